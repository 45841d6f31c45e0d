/*
 * Gathers the findings on a BRAX2 folder and its KELN folder. StartCheck readies the KELN folder
 * and settles the switches; the CheckStart it returns feeds GoneFindings, whose list a caller can
 * hand to WholeCheck as found. WholeCheck sends its findings to a sink in a fixed order, and its
 * second form collects the same stream in a vector.
 */
#include "whole_check.h"

#include <utility>

#include "data_files.h"
#include "host/staged_folder.h"

namespace {

class ListSink : public FindingSink {
 public:
  void Add(Finding f) override { findings.push_back(std::move(f)); }
  std::vector<Finding> findings;
};

}  // namespace

CheckStart StartCheck(FileSystem& fs, Console& console, const std::string& command, const std::string& brax2_dir,
                      const std::string& keln_dir, ScriptSwitches given, bool switches_given) {
  // This runs before the recovery, so if it throws, nothing in the KELN folder has been finished
  // or removed yet.
  CheckFolders(fs, command, brax2_dir, keln_dir, false);
  const std::string keln = FolderPrefix(keln_dir);
  std::string line = RecoveryText(RecoverFolder(fs, fs.FindEntry(keln.empty() ? "." : keln)), keln);
  if (!line.empty()) console.Error("brax2keln: " + line);
  CheckStart start{given, std::nullopt};
  const std::string why = "; the scripts are checked as converted without switches";
  try {
    start.record = ReadMigrationRecord(fs, keln);
  } catch (const RecordDamaged& e) {
    console.Error("brax2keln: " + keln + kMigrationRecord + ": the migration record is damaged: " + e.what() + why);
  } catch (const FileError& e) {
    console.Error("brax2keln: " + keln + kMigrationRecord + ": " + e.what() + why);
  }
  // Switches given by the caller win over the record's. After a failed read start.record is empty,
  // so the ones passed in stay.
  if (!switches_given && start.record && start.record->switches) start.switches = *start.record->switches;
  return start;
}

std::vector<Finding> GoneFindings(FileSystem& fs, const CheckStart& start, const Brax2Folder& brax2,
                                  const KelnFolder& keln) {
  std::vector<Finding> gone;
  if (!start.record) return gone;
  std::vector<std::string> refs;
  for (const ListedFile& ref : brax2.scripts) refs.push_back(ref.name);
  for (const GoneOutput& g : GoneOutputs(fs, *start.record, keln.dir, refs, brax2.items.has_value())) {
    gone.push_back(GoneFinding(g));
  }
  return gone;
}

void WholeCheck(Brax2Folder& brax2, KelnFolder& keln, ScriptSwitches switches, const std::vector<Finding>& found,
                std::function<bool(const std::string&)> keln_has, FindingSink& sink) {
  if (!keln_has) keln_has = [&keln](const std::string& name) { return keln.Find(name).has_value(); };
  // Worked out before CheckMigration runs but added after it, so the DATA-MISSING findings close
  // the list.
  std::vector<Finding> data = MissingDataFiles(DataFileUsesOf(keln), keln_has,
                                               [&brax2](const std::string& name) { return brax2.Find(name).has_value(); });
  // std::as_const gives the three pointers one type, which the braced list needs. The findings are
  // copied, so the folders keep theirs.
  for (const std::vector<Finding>* list : {&std::as_const(brax2.findings), &std::as_const(keln.findings), &found}) {
    for (const Finding& f : *list) sink.Add(f);
  }
  CheckMigration(brax2, keln, switches, sink);
  for (Finding& f : data) sink.Add(std::move(f));
}

std::vector<Finding> WholeCheck(Brax2Folder& brax2, KelnFolder& keln, ScriptSwitches switches,
                                const std::vector<Finding>& found, std::function<bool(const std::string&)> keln_has) {
  ListSink sink;
  WholeCheck(brax2, keln, switches, found, std::move(keln_has), sink);
  // A member of a local is not moved on return by itself; std::move spares copying the whole list.
  return std::move(sink.findings);
}
