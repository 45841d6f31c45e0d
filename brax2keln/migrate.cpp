#include "migrate.h"

#include <map>
#include <memory>
#include <optional>

#include "basics/text_ops.h"
#include "check.h"
#include "map_file.h"
#include "preview.h"
#include "progress.h"

namespace {

struct Output {
  std::string name;
  std::string bytes;
};

// A move into place that failed after `moved` others had succeeded.
struct MoveFailed {
  FileError error;
  std::size_t moved;
};

// name -> hash of what the last migration wrote.
std::map<std::string, std::string> ReadMigrationRecord(FileSystem& fs, const std::string& dir) {
  std::map<std::string, std::string> out;
  std::string path = dir + kMigrationRecord;
  if (!fs.FileExists(path)) return out;
  std::string bytes = ReadWholeFile(fs, path);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (line.size() > 17 && line[16] == ' ') out[line.substr(17)] = line.substr(0, 16);
    at = end + 1;
  }
  return out;
}

// KSC scripts in the KELN folder that neither the last migration nor this
// one wrote as they are: edited by hand since.
std::vector<std::string> EditedScripts(FileSystem& fs, const std::string& dir, const std::vector<Output>& outputs) {
  std::map<std::string, std::string> record = ReadMigrationRecord(fs, dir);
  std::vector<std::string> edited;
  for (const Output& o : outputs) {
    if (o.name.size() < 4 || o.name.substr(o.name.size() - 4) != ".KSC") continue;
    std::string path = dir + o.name;
    if (!fs.FileExists(path)) continue;
    std::string old = ReadWholeFile(fs, path);
    if (old == o.bytes) continue;
    auto it = record.find(o.name);
    if (it != record.end() && it->second == HashOf(old)) continue;
    edited.push_back(o.name);
  }
  return edited;
}

// Writes every output to a temporary file beside its place, then moves
// them all into place; on a failure before the moves the temporary files go
// and the old outputs stay as they were.
void ReplaceOutputs(FileSystem& fs, const std::string& dir, const std::vector<Output>& outputs) {
  std::unique_ptr<Folder> listing = fs.ListFolder(dir);
  std::vector<std::unique_ptr<Replacement>> staged;
  for (const Output& o : outputs) {
    staged.push_back(fs.CreateReplacement(listing->PathFor(o.name), dir + o.name, {}));
    staged.back()->Write(o.bytes);
    staged.back()->Close();  // the file stays, its descriptor goes
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    try {
      staged[i]->Commit();
    } catch (const FileError& e) {
      throw MoveFailed{e, i};
    }
  }
}

// The KELN folder that outputs make, for the check and the picture.
KelnFolder KelnFolderOf(MemoryFileSystem& fs, const std::vector<Output>& outputs) {
  std::string root = fs.CurrentDir();
  for (const Output& o : outputs) fs.WriteFile(o.name, o.bytes);
  return ListKelnFolder(fs, root);
}

}  // namespace

std::string HashOf(std::string_view bytes) { return FingerprintText(Fnv1a64(bytes)); }

int RunMigrate(const MigrateOptions& options, FileSystem& fs, Console& console) {
  Brax2Folder brax2;
  std::string world_bytes;
  std::string map_bytes;
  std::optional<std::string> item_bytes;
  try {
    brax2 = ListBrax2Folder(fs, options.brax2_dir);
    world_bytes = brax2.Read(brax2.world);
    map_bytes = brax2.Read(brax2.maps);
    if (brax2.items) item_bytes = brax2.Read(*brax2.items);
  } catch (const InputError& e) {
    console.Error(std::string("brax2keln: ") + e.what());
    return 2;
  }
  std::string keln_dir = FolderPrefix(options.keln_dir.empty() ? "." : options.keln_dir);
  if (fs.FileExists(options.keln_dir)) {
    console.Error("brax2keln: " + options.keln_dir + ": is a file, not a folder");
    return 2;
  }
  if (fs.SameFolder(options.brax2_dir, options.keln_dir)) {
    console.Error("brax2keln: " + options.keln_dir + ": is the BRAX2 folder; migrate writes into a folder of its own");
    return 2;
  }

  Progress progress(console);
  std::vector<Output> outputs;
  std::size_t scripts = brax2.scripts.size();
  progress.Start("scripts", scripts);
  try {
    for (const ListedFile& ref : brax2.scripts) {
      outputs.push_back({KscNameFor(ref.name), ConvertScriptBytes(ref.name, brax2.Read(ref), options.switches)});
      progress.Step();
    }
  } catch (const InputError& e) {
    console.Error(std::string("brax2keln: ") + e.what());
    return 2;
  }
  progress.Finish("Converted " + std::to_string(scripts) + " REF scripts");
  progress.Start("screens", map_bytes.size() / kSourceMapSize);
  KelnWorldBytes world = ConvertWorldBytes(world_bytes, map_bytes, [&] { progress.Step(); });
  progress.Finish("Converted " + std::to_string(world.maps_read) + " MAP.DAT records into " +
                  std::to_string(world.screens) + " KELN screens");
  if (world.partial_map_bytes != 0) {
    auto bytes = [](std::size_t n) { return FormatThousands(static_cast<std::int64_t>(n)).str(); };
    console.WriteLine("MAP.DAT is short: its last record holds " + bytes(world.partial_map_bytes) + " of " +
                      bytes(kSourceMapSize) + " bytes and was left out");
  }
  outputs.push_back({"KWORLD.DAT", world.kworld});
  outputs.push_back({"KMAP.DAT", world.kmap});
  if (item_bytes) outputs.push_back({"B2ITEMS.TXT", ConvertItemBytes(*item_bytes)});

  std::vector<Finding> findings;
  try {
    MemoryFileSystem converted(kHostPathStyle == PathStyle::kDos ? "C:\\" : "/");
    KelnFolder keln = KelnFolderOf(converted, outputs);
    findings = CheckMigration(brax2, keln, options.switches);
    outputs.push_back({"CHECK.TXT", FindingReport(findings, {options.brax2_dir, options.keln_dir})});
    outputs.push_back({"WORLD.HTML", BuildPreview(brax2, keln, findings)});
  } catch (const InputError& e) {
    console.Error(std::string("brax2keln: ") + e.what());
    return 2;
  }

  std::string record;
  for (const Output& o : outputs) record += HashOf(o.bytes) + " " + o.name + "\n";

  try {
    if (!fs.DirectoryExists(keln_dir)) fs.MakeDirectories(options.keln_dir);
    if (!options.force) {
      std::vector<std::string> edited = EditedScripts(fs, keln_dir, outputs);
      if (!edited.empty()) {
        console.Error("brax2keln: these KSC scripts in " + options.keln_dir +
                      " were changed since the last migration; nothing was written:");
        for (const std::string& name : edited) console.Error("  " + name);
        console.Error("brax2keln: keep your edits elsewhere, or run again with --force to replace them");
        return 1;
      }
    }
    outputs.push_back({kMigrationRecord, record});
    ReplaceOutputs(fs, keln_dir, outputs);
  } catch (const MoveFailed& m) {
    console.Error("brax2keln: " + m.error.path + ": " + m.error.what() + "; " + std::to_string(m.moved) +
                  " outputs before it were replaced, the rest were left as they were");
    return 1;
  } catch (const FileError& e) {
    console.Error("brax2keln: " + e.path + ": " + e.what() + "; the KELN folder was left as it was");
    return 1;
  } catch (const InputError& e) {
    console.Error(std::string("brax2keln: ") + e.what());
    return 2;
  }

  FindingTotals totals = TotalsOf(findings);
  console.WriteLine("Migrated " + FolderPrefix(options.brax2_dir) + " into " + keln_dir);
  console.WriteLine("  " + std::to_string(scripts) + " KSC scripts, KWORLD.DAT and KMAP.DAT (" +
                    std::to_string(world.screens) + " screens)" + (item_bytes ? ", B2ITEMS.TXT" : ""));
  console.WriteLine("  check: " + TotalsText(totals));
  console.WriteLine("  report:  " + keln_dir + "CHECK.TXT");
  console.WriteLine("  picture: " + keln_dir + "WORLD.HTML");
  return totals.errors > 0 ? 1 : 0;
}
