#include "migrate.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "basics/text_ops.h"
#include "data_files.h"
#include "host/staged_folder.h"
#include "label_room.h"
#include "layouts/map_dat.h"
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

// Hands text on with "\n" written as the host's line end.
class HostLineEnds : public ByteSink {
 public:
  using ByteSink::Write;
  explicit HostLineEnds(ByteSink& next) : next_(next) {}
  void Write(const char* data, std::size_t n) override {
    if (kHostPathStyle == PathStyle::kPosix) return next_.Write(data, n);
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
      if (data[i] == '\n') text += '\r';
      text += data[i];
    }
    next_.Write(text);
  }
  void Close() override { next_.Close(); }
  std::uint64_t Size() const override { return next_.Size(); }

 private:
  ByteSink& next_;
};

// One output while it is written into the staging folder.
struct Output {
  std::string name;
  std::unique_ptr<ByteSink> file;
  std::unique_ptr<HashingSink> hashed;
  bool edits_count = false;  // an output the designer may edit (a KSC script, a data file)
};

// The migration as it is staged, output by output.
class Migration {
 public:
  Migration(const MigrateOptions& options, FileSystem& fs, Brax2Folder& brax2,
            const std::optional<MigrationRecord>& last, StagedFolder& staged, std::string keln)
      : options_(options), fs_(fs), brax2_(brax2), last_(last), staged_(staged), keln_(std::move(keln)) {}

  Output Begin(const std::string& name, bool edits_count) {
    Output out;
    out.name = name;
    out.edits_count = edits_count;
    out.file = staged_.Add(name, keln_ + name);
    out.hashed = std::make_unique<HashingSink>(*out.file);
    return out;
  }
  void End(Output& out) {
    out.hashed->Close();
    std::string hash = out.hashed->Hash();
    record_.outputs[out.name] = hash;
    sizes_[out.name] = out.file->Size();
    if (out.edits_count) NoteEdited(out.name, hash);
  }
  template <typename Write>
  void Stage(const std::string& name, bool edits_count, Write write) {
    Output out = Begin(name, edits_count);
    write(static_cast<ByteSink&>(*out.hashed));
    End(out);
  }

  // Every REF script into its KSC script, one at a time; the data files
  // the KSC lines name are noted on the way.
  void ConvertScripts(Progress& progress) {
    for (const ListedFile& ref : brax2_.scripts) {
      const std::string name = KscNameFor(ref.name);
      Stage(name, true, [&](ByteSink& out) {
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
      });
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
    Output kworld = Begin("KWORLD.DAT", false);
    Output kmap = Begin("KMAP.DAT", false);
    std::unique_ptr<ByteSource> world_in = brax2_.Open(brax2_.world);
    std::unique_ptr<ByteSource> maps_in = brax2_.Open(brax2_.maps);
    KelnWorldCounts counts = ::ConvertWorld(*world_in, *maps_in, *kworld.hashed, *kmap.hashed, [&] { progress.Step(); });
    if (counts.world_unread) throw InputError(brax2_.world.path + ": " + counts.read_failure);
    if (counts.maps_unread) throw InputError(brax2_.maps.path + ": " + counts.read_failure);
    End(kworld);
    End(kmap);
    if (brax2_.items) {
      Stage("B2ITEMS.TXT", false, [&](ByteSink& out) {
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

  // CHECK.TXT, the check of the KELN folder as it is left, written as the
  // findings come, and WORLD.HTML.
  std::vector<Finding> CheckAndDraw() {
    KelnFolder left = FolderAsLeft();
    auto has = [&](const std::string& name) {
      return staged_.IsStaged(name) || (removed_.count(name) == 0 && left.Find(name).has_value());
    };
    Output report = Begin("CHECK.TXT", false);
    HostLineEnds lines(*report.hashed);
    // Its paths as check gives them, for the folders as given.
    std::unique_ptr<ReportWriter> writer =
        MakeReportWriter(ReportFormat::Text, {options_.brax2_dir, options_.keln_dir}, false,
                         [&lines](std::string_view text) { lines.Write(text); });
    struct Report : FindingSink {
      ReportWriter& writer;
      std::vector<Finding> findings;  // for the picture
      FindingTotals totals;
      explicit Report(ReportWriter& w) : writer(w) {}
      void Add(Finding f) override {
        writer.Add(f);
        totals.Count(f);
        findings.push_back(std::move(f));
      }
    } sink(*writer);
    WholeCheck(brax2_, left, options_.switches, gone_, has, sink);
    writer->Finish(sink.totals);
    End(report);
    Stage("WORLD.HTML", false, [&](ByteSink& out) { out.Write(BuildPreview(brax2_, left, sink.findings)); });
    return std::move(sink.findings);
  }

  void StageRecord() {
    record_.switches = options_.switches;
    std::unique_ptr<ByteSink> out = staged_.Add(kMigrationRecord, keln_ + kMigrationRecord);
    out->Write(RecordText(record_));
    out->Close();
  }

  const std::vector<std::string>& edited() const { return edited_; }
  const std::vector<std::string>& copied() const { return copied_; }
  const std::set<std::string>& removed() const { return removed_; }

 private:
  // An output that neither the last migration nor this one wrote as it
  // lies was edited by hand since.
  void NoteEdited(const std::string& name, const std::string& hash) {
    if (options_.force) return;
    std::string target = staged_.TargetPath(name);
    EntryStatus status = fs_.StatusOf(target);
    if (status.kind != EntryStatus::Kind::kFile || status.link) return;
    std::string old = HashOfFile(fs_, target);
    if (old.empty() || old == hash) return;
    if (last_ && last_->outputs.count(name) != 0 && last_->outputs.at(name) == old) return;
    edited_.push_back(name);
  }

  const MigrateOptions& options_;
  FileSystem& fs_;
  Brax2Folder& brax2_;
  const std::optional<MigrationRecord>& last_;
  StagedFolder& staged_;
  std::string keln_;
  MigrationRecord record_;
  std::map<std::string, std::uint64_t> sizes_;
  DataFileUses uses_;
  std::vector<std::string> edited_;
  std::vector<std::string> copied_;
  std::set<std::string> removed_;
  std::vector<Finding> gone_;
};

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
  std::vector<Finding> findings;
  std::vector<std::string> copied;
  std::vector<std::string> removed;
  try {
    fs.MakeDirectories(options.keln_dir.empty() ? "." : options.keln_dir);
    StagedFolder staged(fs, fs.FindEntry(keln));
    staged.RefuseOutputsThatAre(InputsOf(fs, brax2));
    Migration m(options, fs, brax2, last, staged, keln);

    progress.Start("scripts", scripts);
    m.ConvertScripts(progress);
    progress.Finish("Converted " + std::to_string(scripts) + " REF scripts");
    m.CopyDataFiles();
    if (!m.edited().empty()) {
      bool scripts_only = true;
      for (const std::string& name : m.edited()) scripts_only = scripts_only && name.ends_with(".KSC");
      console.Error("brax2keln: these " + std::string(scripts_only ? "KSC scripts" : "files") + " in " +
                    ShownFolder(options.keln_dir) + " were changed since the last migration; nothing was written:");
      for (const std::string& name : m.edited()) console.Error("  " + name);
      console.Error("brax2keln: keep your edits elsewhere, or run again with --force to replace them");
      return kExitRefused;
    }

    progress.Start("screens", static_cast<std::size_t>(brax2.maps.size / kSourceMapSize));
    world = m.ConvertWorld(progress);
    progress.Finish("Converted " + std::to_string(world.maps_read) + " MAP.DAT records into " +
                    std::to_string(world.screens) + " KELN screens");
    if (world.partial_map_bytes != 0) {
      auto bytes = [](std::size_t n) { return FormatThousands(static_cast<std::int64_t>(n)).str(); };
      console.WriteLine("MAP.DAT is short: its last record holds " + bytes(world.partial_map_bytes) + " of " +
                        bytes(kSourceMapSize) + " bytes and was left out");
    }
    m.LetGoneOutputsGo();
    findings = m.CheckAndDraw();
    m.StageRecord();
    staged.Commit();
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

  FindingTotals totals = TotalsOf(findings);
  console.WriteLine("Migrated " + FolderPrefix(options.brax2_dir) + " into " + keln);
  console.WriteLine("  " + std::to_string(scripts) + " KSC scripts, KWORLD.DAT and KMAP.DAT (" +
                    std::to_string(world.screens) + " screens)" + (brax2.items ? ", B2ITEMS.TXT" : ""));
  if (!copied.empty()) console.WriteLine("  files the scripts show or read: " + Joined(copied));
  if (!removed.empty()) console.WriteLine("  removed, their sources gone: " + Joined(removed));
  console.WriteLine("  check: " + TotalsText(totals));
  console.WriteLine("  report:  " + keln + "CHECK.TXT");
  console.WriteLine("  picture: " + keln + "WORLD.HTML");
  return totals.errors > 0 ? kExitErrorsFound : kExitDone;
}
