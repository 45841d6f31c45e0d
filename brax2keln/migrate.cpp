#include "migrate.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "basics/text_ops.h"
#include "data_files.h"
#include "host/staged_folder.h"
#include "host/text_file.h"
#include "kept.h"
#include "label_room.h"
#include "layouts/map_dat.h"
#include "line_diff.h"
#include "plan.h"
#include "preview.h"
#include "progress.h"
#include "record.h"
#include "whole_check.h"

namespace {

// The outputs a migration makes of the world as a whole; a data file the
// scripts name is never copied over one of them.
constexpr const char* kWorldOutputs[] = {"KWORLD.DAT", "KMAP.DAT", "B2ITEMS.TXT", "CHECK.TXT", "WORLD.HTML",
                                         kMigrationRecord};

bool IsWorldOutput(const std::string& name) {
  for (const char* o : kWorldOutputs) {
    if (name == o) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Hands every byte on to the first sink and to the second, if any.
class TeeSink : public ByteSink {
 public:
  using ByteSink::Write;
  TeeSink(ByteSink& first, ByteSink* second) : first_(first), second_(second) {}
  void Write(const char* data, std::size_t n) override {
    first_.Write(data, n);
    if (second_) second_->Write(data, n);
  }
  void Close() override {
    first_.Close();
    if (second_) second_->Close();
  }
  std::uint64_t Size() const override { return first_.Size(); }

 private:
  ByteSink& first_;
  ByteSink* second_;
};

// A KSC script larger than this, as it lies or as its base, is not merged
// line by line (the three texts are held whole while they are merged); a
// designer's edit of one is refused as that of a script without a base.
constexpr std::uint64_t kMostMergedBytes = 8u << 20;

// Whether two files hold the same bytes, read a piece at a time.
bool SameBytes(FileSystem& fs, const std::string& a, const std::string& b) {
  if (fs.StatusOf(a).size != fs.StatusOf(b).size) return false;
  std::unique_ptr<ByteSource> in_a = fs.OpenHostFile(a, a);
  std::unique_ptr<ByteSource> in_b = fs.OpenHostFile(b, b);
  char buf_a[65536], buf_b[65536];
  for (;;) {
    std::size_t got = ReadFully(*in_a, buf_a, sizeof buf_a);
    if (ReadFully(*in_b, buf_b, sizeof buf_b) != got || std::string_view(buf_a, got) != std::string_view(buf_b, got)) {
      return false;
    }
    if (got < sizeof buf_a) return true;
  }
}

bool IsPlainFile(FileSystem& fs, const std::string& path) {
  EntryStatus status = fs.StatusOf(path);
  return status.kind == EntryStatus::Kind::kFile && !status.link;
}

// One output while it is written into the staging folder.
struct Output {
  std::string name;
  std::unique_ptr<ByteSink> file;
  std::unique_ptr<HashingSink> hashed;
};

// What a KSC script in the KELN folder is, next to its base.
enum class ScriptEdit {
  kNone,      // no file of that name, or none to read (a link, a folder): nothing of the designer's
  kAsBase,    // the bytes of its base
  kMergeable, // edited since its base
  kTooLarge,  // edited since its base, too large to merge
  kNoBase,    // the last migration kept no base: the record tells
};

// The migration as it is staged, output by output.
class Migration {
 public:
  Migration(const MigrateOptions& options, FileSystem& fs, Brax2Folder& brax2,
            const std::optional<MigrationRecord>& last, StagedFolder& staged, ScriptBases& bases, std::string keln)
      : options_(options), fs_(fs), brax2_(brax2), last_(last), staged_(staged), bases_(bases),
        keln_(std::move(keln)) {}

  Output Begin(const std::string& name) {
    Output out;
    out.name = name;
    out.file = staged_.Add(name, keln_ + name);
    out.hashed = std::make_unique<HashingSink>(*out.file);
    return out;
  }
  // The hash of the output's bytes.
  std::string End(Output& out) {
    out.hashed->Close();
    std::string hash = out.hashed->Hash();
    record_.outputs[out.name] = hash;
    sizes_[out.name] = out.file->Size();
    return hash;
  }
  // An output the designer may edit is planned by the record (a KSC
  // script, a data file, the world and the item list); the reports are
  // the migration's own.
  template <typename Write>
  void Stage(const std::string& name, bool designers, Write write) {
    Output out = Begin(name);
    write(static_cast<ByteSink&>(*out.hashed));
    Planned(PlanByRecord(name, End(out), designers));
  }

  // Every REF script into its KSC script, one at a time, merged into the
  // designer's edits of it; the data files the conversion's lines name are
  // noted on the way, and its bytes are this run's base of the script.
  void ConvertScripts(Progress& progress) {
    for (const ListedFile& ref : brax2_.scripts) {
      const std::string name = KscNameFor(ref.name);
      const std::string target = staged_.TargetPath(name);
      const std::optional<std::string> base_path = bases_.PathOf(name);
      const ScriptEdit edit = EditOf(target, base_path);
      std::unique_ptr<ByteSink> base = bases_.Add(name);
      Output out = Begin(name);
      if (edit == ScriptEdit::kMergeable) {
        StringSink converted;
        TeeSink both(converted, base.get());
        Convert(ref, name, both);
        ScriptOutcome o =
            PlanScript(name, ReadWholeFile(fs_, target), Lying::kEdited, ReadWholeFile(fs_, *base_path), converted.data());
        out.hashed->Write(o.result.text);
        End(out);
        Planned(o.plan);
      } else {
        TeeSink both(*out.hashed, base.get());
        Convert(ref, name, both);
        OutputPlan plan = PlanByRecord(name, End(out), true);
        if (edit == ScriptEdit::kAsBase) plan.lying = Lying::kAsWritten;
        if (edit == ScriptEdit::kTooLarge) plan.lying = Lying::kEdited;
        Planned(plan);
      }
      progress.Step();
    }
  }

  // The files the scripts show, read or look for, from the BRAX2 folder.
  void CopyDataFiles() {
    for (const auto& [name, use] : uses_.uses()) {
      if (staged_.IsStaged(name) || IsWorldOutput(name)) continue;
      std::optional<ListedFile> source = brax2_.Find(name);
      if (!source) continue;
      Stage(name, true, [&](ByteSink& out) {
        std::unique_ptr<ByteSource> in = brax2_.Open(*source);
        char buf[65536];
        while (std::size_t got = in->Read(buf, sizeof buf)) out.Write(buf, got);
      });
      copied_.push_back(name);
    }
  }

  KelnWorldCounts ConvertWorld(Progress& progress) {
    Output kworld = Begin("KWORLD.DAT");
    Output kmap = Begin("KMAP.DAT");
    std::unique_ptr<ByteSource> world_in = brax2_.Open(brax2_.world);
    std::unique_ptr<ByteSource> maps_in = brax2_.Open(brax2_.maps);
    KelnWorldCounts counts = ::ConvertWorld(*world_in, *maps_in, *kworld.hashed, *kmap.hashed, [&] { progress.Step(); });
    if (counts.world_unread) throw InputError(brax2_.world.path + ": " + counts.read_failure);
    if (counts.maps_unread) throw InputError(brax2_.maps.path + ": " + counts.read_failure);
    Planned(PlanByRecord("KWORLD.DAT", End(kworld), true));
    Planned(PlanByRecord("KMAP.DAT", End(kmap), true));
    if (brax2_.items) {
      Stage("B2ITEMS.TXT", true, [&](ByteSink& out) {
        std::unique_ptr<ByteSource> in = brax2_.Open(*brax2_.items);
        ConvertItems(*in, out);
      });
    }
    return counts;
  }

  // The outputs of the last migration that this one does not make: gone
  // with their sources, or files no script names any more. One unchanged
  // since goes; an edited one stays, a script or item list as a finding.
  void LetGoneOutputsGo() {
    if (!last_) return;
    std::vector<std::string> refs;
    for (const ListedFile& ref : brax2_.scripts) refs.push_back(ref.name);
    for (const GoneOutput& gone : GoneOutputs(fs_, *last_, keln_, refs, brax2_.items.has_value())) {
      if (gone.edited) gone_.push_back(GoneFinding(gone));
    }
    for (const auto& [name, hash] : last_->outputs) {
      if (staged_.IsStaged(name) || (IsWorldOutput(name) && name != "B2ITEMS.TXT")) continue;
      std::string path = fs_.FindEntry(keln_ + name);
      if (path.empty()) continue;
      EntryStatus status = fs_.StatusOf(path);
      if (status.kind == EntryStatus::Kind::kFile && !status.link && HashOfFile(fs_, path) == hash) {
        staged_.Remove(name);
        removed_.insert(name);
        Planned({name, OutputAction::kRemove, Lying::kAsWritten, 0});
      } else {
        record_.outputs[name] = hash;  // still the last migration's, should its source come back
      }
    }
  }

  // The KELN folder as the commit leaves it: the staged outputs, the files
  // kept, without those that go.
  KelnFolder FolderAsLeft() {
    KelnFolder left;
    left.fs = &fs_;
    left.dir = keln_;
    left.side = Side::Keln;
    left.resolved = fs_.ResolvedPath(fs_.FindEntry(keln_.empty() ? "." : keln_));
    auto staged = [this](const std::string& name) {
      return ListedFile{name, staged_.PathOf(name), sizes_[name], LastComponent(staged_.TargetPath(name))};
    };
    left.kworld = staged("KWORLD.DAT");
    left.kmap = staged("KMAP.DAT");
    if (staged_.IsStaged("B2ITEMS.TXT")) left.list = staged("B2ITEMS.TXT");
    else if (removed_.count("B2ITEMS.TXT") == 0) left.list = left.Find("B2ITEMS.TXT");
    std::map<std::string, ListedFile> scripts;
    for (const FoundFile& f : fs_.FindFiles(keln_, Text("*.KSC"))) {
      if (staged_.IsStaged(f.name) || removed_.count(f.name) != 0 || scripts.count(f.name) != 0) continue;
      std::string path = keln_ + f.host_name;
      if (left.MayRead(f.name, path)) scripts[f.name] = ListedFile{f.name, path, f.size};
    }
    for (const ListedFile& ref : brax2_.scripts) scripts[KscNameFor(ref.name)] = staged(KscNameFor(ref.name));
    for (auto& [name, file] : scripts) left.scripts.push_back(std::move(file));
    return left;
  }

  // CHECK.TXT, the check of the KELN folder as it is left, and WORLD.HTML,
  // both written as the findings come; for --diff the codes of each KSC
  // line's findings.
  FindingTotals CheckAndDraw() {
    KelnFolder left = FolderAsLeft();
    auto has = [&](const std::string& name) {
      return staged_.IsStaged(name) || (removed_.count(name) == 0 && left.Find(name).has_value());
    };
    Output report = Begin("CHECK.TXT");
    HostLineEnds lines(*report.hashed);
    // Its paths as check gives them, for the folders as given.
    std::unique_ptr<ReportWriter> writer =
        MakeReportWriter(ReportFormat::Text, {options_.brax2_dir, options_.keln_dir}, false,
                         [&lines](std::string_view text) { lines.Write(text); });
    Output picture = Begin("WORLD.HTML");
    PreviewWriter page(*picture.hashed, brax2_, left, options_.switches);
    struct Report : FindingSink {
      ReportWriter& writer;
      PreviewWriter& page;
      FindingTotals totals;
      Report(ReportWriter& w, PreviewWriter& p) : writer(w), page(p) {}
      std::map<std::pair<std::string, int>, std::string>* codes = nullptr;
      void Add(Finding f) override {
        writer.Add(f);
        page.Add(f);
        totals.Count(f);
        if (codes == nullptr || f.at.side != Side::Keln || f.at.line <= 0) return;
        std::string& c = (*codes)[{f.at.file, f.at.line}];
        if (c.find(f.code()) == std::string::npos) c += (c.empty() ? "" : ", ") + std::string(f.code());
      }
    } sink(*writer, page);
    if (options_.diff) sink.codes = &line_codes_;
    WholeCheck(brax2_, left, options_.switches, gone_, has, sink);
    writer->Finish(sink.totals);
    Planned(PlanByRecord("CHECK.TXT", End(report), false));
    page.Finish();
    Planned(PlanByRecord("WORLD.HTML", End(picture), false));
    return sink.totals;
  }

  void StageRecord() {
    record_.switches = options_.switches;
    std::unique_ptr<ByteSink> out = staged_.Add(kMigrationRecord, keln_ + kMigrationRecord);
    out->Write(RecordText(record_));
    out->Close();
  }

  // The unified diff of every KSC script this run changes, from the file
  // as it lies to the one it leaves, with the findings of the lines added.
  std::string Diffs() {
    const auto& codes = line_codes_;
    std::string out;
    for (const OutputPlan& plan : plans_) {
      if (!plan.name.ends_with(".KSC") || plan.action == OutputAction::kKeep) continue;
      const std::string target = staged_.TargetPath(plan.name);
      const bool lies = plan.lying != Lying::kNothing && IsPlainFile(fs_, target);
      const bool stays = plan.action != OutputAction::kRemove;
      const std::string shown = keln_ + plan.name;
      out += UnifiedDiff(lies ? shown : "/dev/null", stays ? shown + " (migrated)" : "/dev/null",
                         lies ? ReadWholeFile(fs_, target) : "",
                         stays ? ReadWholeFile(fs_, staged_.PathOf(plan.name)) : "", [&](int line) {
                           auto it = codes.find({plan.name, line});
                           return it == codes.end() ? std::string() : it->second;
                         });
    }
    return out;
  }

  // A copy of every file of the designer's that the commit replaces or
  // merges away.
  void BackUp(Backup& backup) {
    for (const OutputPlan& plan : plans_) {
      if (plan.BackedUp()) backup.Keep(plan.name, staged_.TargetPath(plan.name));
    }
  }

  const std::vector<OutputPlan>& plans() const { return plans_; }
  const std::vector<std::string>& copied() const { return copied_; }
  const std::set<std::string>& removed() const { return removed_; }

 private:
  void Convert(const ListedFile& ref, const std::string& name, ByteSink& out) {
    LineTap lines(out, [&](int n, std::string_view text) { uses_.Line(name, n, text); });
    std::unique_ptr<ByteSource> in = brax2_.Open(ref);
    try {
      ConvertScript(ref.name, *in, lines, options_.switches);
    } catch (const FileError& e) {
      if (e.code == 100) throw InputError(ref.path + ": " + e.what());
      throw;
    }
    lines.Close();
    uses_.EndScript();
  }

  ScriptEdit EditOf(const std::string& target, const std::optional<std::string>& base) {
    if (!IsPlainFile(fs_, target)) return ScriptEdit::kNone;
    if (!base) return ScriptEdit::kNoBase;
    if (SameBytes(fs_, target, *base)) return ScriptEdit::kAsBase;
    if (fs_.StatusOf(target).size > kMostMergedBytes || fs_.StatusOf(*base).size > kMostMergedBytes) {
      return ScriptEdit::kTooLarge;
    }
    return ScriptEdit::kMergeable;
  }

  // What becomes of an output by the hashes of what lies in its place,
  // what the last migration wrote there, and its new bytes.
  OutputPlan PlanByRecord(const std::string& name, const std::string& hash, bool designers) {
    const std::string target = staged_.TargetPath(name);
    EntryStatus status = fs_.StatusOf(target);
    std::optional<std::string> lying, recorded;
    if (status.kind == EntryStatus::Kind::kFile && !status.link) lying = HashOfFile(fs_, target);
    if (lying && lying->empty()) lying.reset();  // unreadable: nothing to tell by
    if (last_) {
      auto it = last_->outputs.find(name);
      if (it != last_->outputs.end()) recorded = it->second;
    }
    OutputPlan plan = PlanOutput(name, lying, recorded, hash);
    // A link or a folder in an output's place holds nothing of the
    // designer's to keep; nor do the reports.
    if (!lying && (status.Exists() || status.link)) plan = {name, OutputAction::kReplace, Lying::kAsWritten, 0};
    if (!designers && plan.Designers()) plan.lying = Lying::kAsWritten;
    return plan;
  }

  void Planned(OutputPlan plan) { plans_.push_back(std::move(plan)); }

  const MigrateOptions& options_;
  FileSystem& fs_;
  Brax2Folder& brax2_;
  const std::optional<MigrationRecord>& last_;
  StagedFolder& staged_;
  ScriptBases& bases_;
  std::string keln_;
  MigrationRecord record_;
  std::map<std::string, std::uint64_t> sizes_;
  DataFileUses uses_;
  std::vector<OutputPlan> plans_;
  std::map<std::pair<std::string, int>, std::string> line_codes_;  // (KSC, line) -> codes of its findings
  std::vector<std::string> copied_;
  std::set<std::string> removed_;
  std::vector<Finding> gone_;
};

// The folders of path (as typed) that do not exist, the deepest first.
std::vector<std::string> MissingFolders(FileSystem& fs, std::string path) {
  std::vector<std::string> missing;
  while (!path.empty() && !fs.DirectoryExists(path)) {
    missing.push_back(path);
    while (!path.empty() && IsPathSeparator(path.back())) path.pop_back();
    while (!path.empty() && !IsPathSeparator(path.back())) path.pop_back();
    while (path.size() > 1 && IsPathSeparator(path.back()) && !IsPathSeparator(path[path.size() - 2])) path.pop_back();
  }
  return missing;
}

void ListPlans(Console& console, const std::vector<OutputPlan>& plans, bool force) {
  for (const OutputPlan& plan : plans) console.WriteLine(PlanText(plan, force));
}

// A failure in the staging folder named as the designer knows the output.
FileError AsShown(const FileError& e, const std::string& keln) {
  if (e.path.find(kStagingFolder) == std::string::npos) return e;
  return FileError(e.code, keln + LastComponent(e.path), e.what());
}

std::vector<std::pair<EntryStatus, std::string>> InputsOf(FileSystem& fs, const Brax2Folder& brax2) {
  std::vector<std::pair<EntryStatus, std::string>> inputs;
  auto add = [&](const ListedFile& f) { inputs.push_back({fs.StatusOf(fs.FindEntry(f.path)), f.path}); };
  add(brax2.world);
  add(brax2.maps);
  if (brax2.items) add(*brax2.items);
  for (const ListedFile& f : brax2.scripts) add(f);
  return inputs;
}

}  // namespace

int RunMigrate(const MigrateOptions& options, FileSystem& fs, Console& console) {
  auto fail = [&console](const std::string& message, int code) {
    console.Error("brax2keln: " + message);
    return code;
  };
  const std::string keln = FolderPrefix(options.keln_dir.empty() ? "." : options.keln_dir);
  Brax2Folder brax2;
  std::optional<MigrationRecord> last;
  try {
    CheckFolders(fs, "migrate", options.brax2_dir, options.keln_dir, true);
    if (fs.DirectoryExists(keln)) {
      std::string line = RecoveryText(RecoverFolder(fs, fs.FindEntry(keln)), keln);
      if (!line.empty()) console.Error("brax2keln: " + line);
    }
    brax2 = ListBrax2Folder(fs, options.brax2_dir);
    if (!options.switches.TrimLabels) {
      std::vector<TrimConflict> conflicts = NoTrimConflicts(brax2);
      if (!conflicts.empty()) {
        const TrimConflict& c = conflicts.front();
        return fail("--no-trim does not fit this world: KMAP.DAT holds the labels of hot spots and screens cut to "
                    "their room, so " + std::to_string(conflicts.size()) +
                        " of them would run labels no script defines (MAP.DAT record " + std::to_string(c.record) +
                        " runs " + c.reference + ", the script defines " + c.defined +
                        "); migrate without --no-trim",
                    kExitUsage);
      }
    }
    try {
      last = ReadMigrationRecord(fs, keln);
    } catch (const RecordDamaged& e) {
      if (!options.force) {
        return fail(keln + kMigrationRecord + ": the migration record is damaged: " + e.what() +
                        "; migrate --force to start anew",
                    kExitUsage);
      }
    }
  } catch (const InputError& e) {
    return fail(e.what(), kExitUsage);
  } catch (const FileError& e) {
    return fail(e.path + ": " + e.what() + "; the KELN folder was left as it was", kExitNotWritten);
  }

  Progress progress(console);
  std::size_t scripts = brax2.scripts.size();
  KelnWorldCounts world;
  FindingTotals totals;
  std::vector<std::string> copied;
  std::vector<std::string> removed;
  std::vector<OutputPlan> plans;
  std::string diffs;
  std::string backup_folder;
  // A dry run stages in a KELN folder that it makes, and removes it again.
  std::vector<std::string> made = options.dry_run ? MissingFolders(fs, options.keln_dir) : std::vector<std::string>{};
  struct RemoveMade {
    FileSystem& fs;
    const std::vector<std::string>& made;
    ~RemoveMade() {
      for (const std::string& folder : made) {
        try {
          fs.RemoveFolder(fs.FindEntry(folder));
        } catch (const FileError&) {
          // left as a folder of nothing
        }
      }
    }
  } remove_made{fs, made};
  try {
    fs.MakeDirectories(options.keln_dir.empty() ? "." : options.keln_dir);
    StagedFolder staged(fs, fs.FindEntry(keln));
    staged.RefuseOutputsThatAre(InputsOf(fs, brax2));
    ScriptBases bases(fs, fs.FindEntry(keln), options.dry_run ? nullptr : &staged);
    Migration m(options, fs, brax2, last, staged, bases, keln);

    progress.Start("scripts", scripts);
    m.ConvertScripts(progress);
    progress.Finish("Converted " + std::to_string(scripts) + " REF scripts");
    m.CopyDataFiles();
    progress.Start("screens", static_cast<std::size_t>(brax2.maps.size / kSourceMapSize));
    world = m.ConvertWorld(progress);
    progress.Finish("Converted " + std::to_string(world.maps_read) + " MAP.DAT records into " +
                    std::to_string(world.screens) + " KELN screens");
    if (world.partial_map_bytes != 0) {
      auto bytes = [](std::size_t n) { return FormatThousands(static_cast<std::int64_t>(n)).str(); };
      console.WriteLine("MAP.DAT is short: its last record holds " + bytes(world.partial_map_bytes) + " of " +
                        bytes(kSourceMapSize) + " bytes and was left out");
    }
    std::vector<OutputPlan> refused;
    for (const OutputPlan& plan : m.plans()) {
      if (plan.Refused()) refused.push_back(plan);
    }
    if (!refused.empty() && !options.force) {
      if (options.dry_run) ListPlans(console, m.plans(), false);
      console.Error("brax2keln: these files in " + ShownFolder(options.keln_dir) +
                    " are not as the last migration left them; " +
                    (options.dry_run ? "migrate would write nothing:" : "nothing was written:"));
      for (const OutputPlan& plan : refused) {
        console.Error("  " + plan.name +
                      (plan.lying == Lying::kEdited ? " (changed since the last migration)" : " (written by no migration)"));
      }
      console.Error("brax2keln: keep your edits elsewhere, or run again with --force to replace them (a copy of each "
                    "is kept in " + keln + kBackupFolder + ")");
      return kExitRefused;
    }
    m.LetGoneOutputsGo();
    totals = m.CheckAndDraw();
    if (options.diff) diffs = m.Diffs();
    plans = m.plans();
    if (!options.dry_run) {
      Backup backup(fs, fs.FindEntry(keln), options.now);
      if (options.force) m.BackUp(backup);
      if (backup.files() != 0) backup_folder = keln + backup.name();
      m.StageRecord();
      try {
        staged.Commit();
      } catch (const CommitFailed& e) {
        // The next run finishes a commit whose moves were not undone.
        if (!e.undone) backup.Kept();
        throw;
      }
      backup.Kept();
    }
    copied = m.copied();
    removed.assign(m.removed().begin(), m.removed().end());
  } catch (const InputError& e) {
    return fail(e.what(), kExitUsage);
  } catch (const FileError& e) {
    FileError shown = AsShown(e, keln);
    return fail(shown.path + ": " + shown.what() + "; the KELN folder was left as it was", kExitNotWritten);
  } catch (const CommitFailed& e) {
    FileError shown = AsShown(e.error, keln);
    return fail(shown.path + ": " + shown.what() +
                    (e.undone ? "; the moves made were undone, and the KELN folder holds the last migration"
                              : "; the KELN folder holds part of this migration, which the next migrate, check or "
                                "preview finishes"),
                kExitNotWritten);
  }

  // Lines that name the folders are host text, as the folders' names are.
  auto with_paths = [&console](const std::string& line) { console.WriteHost(line + "\n"); };
  if (options.dry_run) {
    ListPlans(console, plans, options.force);
    console.WriteHost(diffs);
    with_paths("Nothing was written (--dry-run). migrate would leave " + keln + " with");
  } else {
    console.WriteHost(diffs);
    with_paths("Migrated " + FolderPrefix(options.brax2_dir) + " into " + keln);
  }
  console.WriteLine("  " + std::to_string(scripts) + " KSC scripts, KWORLD.DAT and KMAP.DAT (" +
                    std::to_string(world.screens) + " screens)" + (brax2.items ? ", B2ITEMS.TXT" : ""));
  // The scripts merged, the first few by name (the dry run lists them all).
  constexpr std::size_t kNamed = 10;
  std::vector<std::string> merged;
  std::size_t merges = 0;
  for (const OutputPlan& plan : plans) {
    if (plan.action != OutputAction::kMerge || ++merges > kNamed) continue;
    merged.push_back(plan.name + (plan.conflicts == 0 ? "" : " (" + std::to_string(plan.conflicts) + " conflict" +
                                                                   (plan.conflicts == 1 ? ")" : "s)")));
  }
  if (merges > kNamed) merged.push_back("and " + std::to_string(merges - kNamed) + " more");
  if (!merged.empty()) console.WriteLine("  your edits merged with the new conversion: " + Joined(merged));
  if (!copied.empty()) console.WriteLine("  files the scripts show or read: " + Joined(copied));
  if (!removed.empty()) console.WriteLine("  removed, their sources gone: " + Joined(removed));
  if (!backup_folder.empty()) with_paths("  your files it replaced or merged, as they were: " + backup_folder);
  console.WriteLine("  check: " + TotalsText(totals));
  if (!options.dry_run) {
    with_paths("  report:  " + keln + "CHECK.TXT");
    with_paths("  picture: " + keln + "WORLD.HTML");
  }
  return totals.errors > 0 ? kExitErrorsFound : kExitDone;
}
