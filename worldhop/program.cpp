/*
 * Runs a whole conversion of a BRAX2 world, from the command line to the closing report.
 * RunWorldhop leads: CheckArguments fills WorldhopState, the inputs are opened, CreateKelnFiles
 * stages the two outputs, ConvertWorld fills them and KelnFiles::Commit moves them into place. The
 * state hands paths, the decoded world, counters and read failures from step to step, so the calls
 * depend on their order. KWORLD.DAT gets the world first and the map index last, because the index
 * is complete only after the maps are converted. A conversion step that fails is reported on the
 * screen, with the reason on the console, and no file is moved.
 */
#include "program.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "basics/path_rules.h"
#include "basics/text_ops.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/staged_folder.h"
#include "map_file.h"

namespace {

constexpr std::string_view kBannerLine = "WORLDHOP.EXE  --  Version 1. Made for the BRAX2 to KELN migration kit.";

constexpr std::string_view kUsage[] = {
    "Usage : WORLDHOP.EXE [B2_world_path] [New_KELN_world_path] [/Y]",
    "",
    "          [B2_world_path]    Location of WORLD.DAT and MAP.DAT (in B2 format)",
    "    [New_KELN_world_path]    Where to create the Keln output world.",
    "                     [/Y]    Forces overwriting of old Keln world.",
    "",
    "    Examples:  WORLDHOP.EXE",
    "               WORLDHOP.EXE \\BRAX2",
};

// Ends a line that the run cut short, in the plain colour.
void EndLine(Screen& screen) {
  // Columns count from 1, so a cursor in column 1 means an empty line, and a further line end
  // would leave a gap.
  if (screen.Cursor().x != 1) screen.LineEnd();
  screen.SetAttribute(7);
}

// The screen gets the file's name and the console the host's reason. The caller still has to end
// the run; nothing is thrown or returned here.
void ReportWriteFailure(Screen& screen, Console& console, const std::string& name, std::string_view reason) {
  EndLine(screen);
  screen.WriteLine("Error writing " + name + "!");
  console.Error("worldhop: " + name + ": " + std::string(reason));
}

// Serves an input that cannot be opened as well as one whose first read fails.
void ReportReadFailure(Screen& screen, Console& console, const std::string& name, std::string_view reason) {
  EndLine(screen);
  screen.WriteLine("Error reading " + name + "!");
  console.Error("worldhop: " + name + ": " + std::string(reason));
}

// KWORLD.DAT and KMAP.DAT while they are written, staged in the KELN
// folder. They replace the old KELN world together and only when Commit is
// called; until then, and when this goes without a Commit, the old world
// stays as it was. A run stopped between the two moves is finished by the
// next run (StagedFolder).
struct KelnFiles {
  std::string world_name;  // as the designer is shown them
  std::string map_name;
  // Declared before the two sinks and so destroyed after them, since members go in reverse order.
  std::unique_ptr<StagedFolder> staged;
  std::unique_ptr<ByteSink> world;
  std::unique_ptr<ByteSink> map;

  // Closes both files, then moves both into place, so that a write that
  // fails late leaves both old files; false after a reported failure.
  bool Commit(Screen& screen, Console& console) {
    // Both files are closed before either is moved. The pairs point at the members, so a failed
    // Close can be reported under the name of its own file.
    for (auto [name, file] : {std::pair{&map_name, map.get()}, std::pair{&world_name, world.get()}}) {
      try {
        // Closing can still fail on data not yet written out, which is why it is inside the try
        // and before the move.
        file->Close();
      } catch (const FileError& e) {
        ReportWriteFailure(screen, console, *name, e.what());
        return false;
      }
    }
    try {
      staged->Commit();
    } catch (const FileError& e) {
      // This exception does not say which file it concerns, so the world's name stands for both.
      ReportWriteFailure(screen, console, world_name, e.what());
      return false;
    } catch (const CommitFailed& e) {
      // The error holds the path the move used, while the designer is shown the expanded name, so
      // the end of the path picks the name to print.
      ReportWriteFailure(screen, console, e.error.path.ends_with("KMAP.DAT") ? map_name : world_name,
                         e.error.what());
      return false;
    }
    return true;
  }
};

// Starts both KELN files; nullopt after a reported failure.
std::optional<KelnFiles> CreateKelnFiles(const WorldhopState& state, Screen& screen, FileSystem& fs,
                                         Console& console) {
  // The names come from TargetDir, the absolute form for display. The files themselves are reached
  // through TargetPath, as typed.
  KelnFiles files{state.TargetDir + "KWORLD.DAT", state.TargetDir + "KMAP.DAT", nullptr, nullptr, nullptr};
  std::string world_in = state.SourceDir + "WORLD.DAT";
  std::string maps_in = state.SourceDir + "MAP.DAT";
  // Follows the file being started so that the handler can name it. Whatever fails before the
  // switch to map_name, the folder lookup included, is reported for KWORLD.DAT.
  const std::string* creating = &files.world_name;
  try {
    std::string folder = state.TargetPath.empty() ? std::string() : fs.FindEntry(state.TargetPath);
    // An empty folder stands for the current directory. A directory that was typed but not found
    // must therefore keep its typed path, or the world would be created in the wrong place instead
    // of failing with "Cannot create".
    if (!state.TargetPath.empty() && folder.empty()) folder = state.TargetPath;
    files.staged = std::make_unique<StagedFolder>(fs, folder);
    // The check against the two inputs comes before the first Add, so nothing is staged yet when
    // it refuses.
    files.staged->RefuseOutputsThatAre({{fs.StatusOf(fs.FindEntry(world_in)), world_in},
                                        {fs.StatusOf(fs.FindEntry(maps_in)), maps_in}});
    files.world = files.staged->Add("KWORLD.DAT", files.world_name);
    creating = &files.map_name;
    files.map = files.staged->Add("KMAP.DAT", files.map_name);
  } catch (const FileError& e) {
    ShowUsage(screen, "Cannot create " + *creating);
    console.Error("worldhop: " + *creating + ": " + e.what());
    return std::nullopt;
  }
  return files;
}

// Opens an input; nullptr after a reported failure.
std::unique_ptr<ByteSource> OpenInput(const std::string& name, Screen& screen, FileSystem& fs, Console& console) {
  // CheckArguments has already found the file, but it can have gone since then or be closed to
  // this user.
  try {
    return fs.OpenForReading(name);
  } catch (const FileError& e) {
    ReportReadFailure(screen, console, name, e.what());
    return nullptr;
  }
}

bool AskOverwrite(const WorldhopState& state, Screen& screen) {
  screen.WriteQuestion("Overwrite world in " + state.TargetDir + " [y/n]? ");
  int key = screen.ReadKey();
  // Enter counts as the default, N, and is replaced before the echo so that a letter is shown.
  // Other keys are echoed in capitals: "x" shows X and declines like N.
  char answer = key == kEnterKey ? 'N' : UpCaseChar(static_cast<char>(key));
  screen.WriteAnswer(std::string(1, answer));
  screen.LineEnd();
  if (answer != 'Y') return false;
  screen.WriteLine();
  return true;
}

// A short file is no failure here: the read succeeds with fewer bytes, and WorldBytesRead alone
// tells. Either way the bytes that came are decoded and the missing ones read as zero.
void ReadWorld(WorldhopState& state, ByteSource& source) {
  std::string record;
  state.WorldReadFailed = !ReadSourceRecord(source, record, &state.ReadFailure);
  state.WorldBytesRead = record.size();
  state.World = DecodeSourceWorld(record);
}

void NoteDamagedWorld(const WorldhopState& state, Screen& screen) {
  std::string name = state.SourceDir + "WORLD.DAT";
  std::string got = FormatThousands(state.WorldBytesRead).str();
  // A failed read leaves the count short too, so it has to be tested first or it would be reported
  // as a short file.
  if (state.WorldReadFailed) {
    screen.WriteLine("(nb.) " + name + " could not be read after " + got + " bytes, the rest read as zero.");
  } else if (state.WorldBytesRead < kSourceWorldSize) {
    screen.WriteLine("(nb.) " + name + " is short: " + got + " of " + FormatThousands(kSourceWorldSize).str() +
                     " bytes, the rest read as zero.");
  }
}

// Runs after the "(ok)" of the maps, since a note written earlier would land in the middle of the
// "Processing" line.
void NoteDamagedMaps(const WorldhopState& state, Screen& screen) {
  std::string name = state.SourceDir + "MAP.DAT";
  if (state.MapReadFailed) {
    screen.WriteLine("(nb.) " + name + " could not be read after map " + std::to_string(state.MapsRead) +
                     ", the rest was left out.");
  } else if (state.PartialMapBytes != 0) {
    screen.WriteLine("(nb.) " + name + " is short: its last map holds " + FormatThousands(state.PartialMapBytes).str() +
                     " of " +
                     FormatThousands(kSourceMapSize).str() + " bytes and was left out.");
  }
}

void WriteReport(const WorldhopState& state, std::uint64_t kworld_size, std::uint64_t kmap_size, Screen& screen) {
  std::uint64_t total = kworld_size + kmap_size;
  // ConvertMaps must have run, as it sets SourceSize; that includes WORLD.DAT, so it is above 0
  // even without maps. One screen and one index entry from a source of two maps give 3,226 + 7 +
  // 8,043 = 11,276 bytes of 29,133, shown as 38.7%.
  double percent = static_cast<double>(total) / static_cast<double>(state.SourceSize) * 100.0;
  char percent_text[64];
  std::snprintf(percent_text, sizeof percent_text, "%.1f", percent);

  screen.WriteLine();
  screen.Write("World Name    : ");
  // The world name is in code page 437 and needs its own call; the other lines are plain host
  // text.
  screen.WriteCp437(KelnWorldName(state.World).view());
  screen.LineEnd();
  screen.WriteLine("Files created : " + state.TargetDir + "KWORLD.DAT and " + state.TargetDir + "KMAP.DAT");
  screen.WriteLine("File Size     : " + FormatThousands(total).str() + " bytes (" + percent_text + "% of B2 world)");
  screen.WriteLine("Total Screens : " + FormatThousands(state.ScreenCount).str() + " screens");
  if (state.UnplacedMaps > 0) {
    screen.WriteLine();
    screen.WriteLine("(nb.) " + state.SourceDir + "MAP.DAT contains " + std::to_string(state.UnplacedMaps) +
                     " maps that aren't used,");
    // Both factors are widened first, so the product is worked out in 64 bits. One unused map
    // gives 11,451.
    screen.WriteLine("resulting in " + FormatThousands(static_cast<std::int64_t>(state.UnplacedMaps) * static_cast<std::int64_t>(kSourceMapSize)).str() +
                     " bytes of wasted space!!");
  }
}

}  // namespace

std::string TidyDirectory(std::string_view parameter, PathStyle style) {
  // The loop below spares the first character, so on POSIX "/" ends up as "//", while "C:\" loses
  // its separator and gets it back. If nothing comes back from HostPathOf, the result is a lone
  // separator, which is the root and not the current directory.
  std::string dir = HostPathOf(parameter, style);
  while (dir.size() > 1 && IsPathSeparator(dir.back(), style)) dir.pop_back();
  // A lone "\" stays one on DOS hosts, where two would start a share name.
  if (style == PathStyle::kDos && dir.size() == 1 && IsPathSeparator(dir[0], style)) return dir;
  dir += PathSeparator(style);
  return dir;
}

void ParseArguments(WorldhopState& state, const std::vector<std::string>& args) {
  // All three are reset first, because an empty SourceDir is what marks the first directory as not
  // yet seen.
  state.ForceOverwrite = false;
  state.TargetDir.clear();
  state.SourceDir.clear();
  for (const std::string& arg : args) {
    if (arg.empty()) continue;  // names no directory; DOS never passes one
    // The switch is exactly two characters with a slash: "/yes" and "\y" are taken as directories.
    if (arg.size() == 2 && arg[0] == '/' && UpCaseChar(arg[1]) == 'Y') {
      state.ForceOverwrite = true;
    } else if (state.SourceDir.empty()) {
      state.SourceDir = TidyDirectory(arg);
    } else {
      // A later directory replaces an earlier one, so "b2 k1 k2" writes to k2. With one directory
      // TargetDir stays empty, which means the current one.
      state.TargetDir = TidyDirectory(arg);
    }
  }
}

void ShowUsage(Screen& screen, std::string_view message) {
  for (std::string_view line : kUsage) screen.WriteLine(line);
  if (!message.empty()) {
    screen.WriteLine();
    screen.WriteLine(message);
  }
}

void WriteUsageText(Console& console) {
  for (std::string_view line : kUsage) console.WriteLine(line);
}

bool CheckArguments(WorldhopState& state, const std::vector<std::string>& args, Screen& screen, FileSystem& fs) {
  ParseArguments(state, args);
  for (std::string_view input : {"WORLD.DAT", "MAP.DAT"}) {
    // An empty SourceDir leaves the bare file name, which is looked up in the current directory.
    std::string name = state.SourceDir + std::string(input);
    if (!fs.FileExists(name)) {
      ShowUsage(screen, name + " not found!");
      return false;
    }
  }

  // The files are opened by the path as typed, which works at any depth;
  // the designer is shown the absolute one.
  state.TargetPath = state.TargetDir;
  std::string cwd;
  try {
    // The current directory is needed to expand a relative target. If it cannot be had, an
    // absolute target goes on with cwd empty.
    cwd = fs.CurrentDir();
  } catch (const FileError&) {
    // A working directory that is gone cannot take a relative KELN world.
    if (!IsAbsolutePath(state.TargetDir)) {
      ShowUsage(screen, "Cannot create " + state.TargetDir + "KWORLD.DAT");
      return false;
    }
  }
  state.TargetDir = ShownCase(ExpandPath(state.TargetDir, cwd));
  // Later code joins file names straight onto TargetDir, so it must end in a separator, and in one
  // only.
  if (state.TargetDir.empty() || !IsPathSeparator(state.TargetDir.back())) state.TargetDir += PathSeparator();

  // A run stopped while it moved its files into place is finished (or
  // undone) first, so that the world asked about is whole.
  std::string folder = state.TargetPath.empty() ? std::string() : fs.FindEntry(state.TargetPath);
  // A typed directory that is not found has nothing to finish. With no target typed, the current
  // directory is searched.
  if (state.TargetPath.empty() || !folder.empty()) {
    try {
      state.Recovered = RecoverFolder(fs, folder);
    } catch (const FileError&) {
      // Named when the KELN files cannot be created.
    }
  }

  // Comes after the recovery on purpose: a forced run also has to start from a whole world.
  if (state.ForceOverwrite) return true;
  // One old file is enough to ask. The lookup uses the typed path, the question the absolute one.
  if (!fs.FileExists(state.TargetPath + "KWORLD.DAT") && !fs.FileExists(state.TargetPath + "KMAP.DAT")) return true;
  return AskOverwrite(state, screen);
}

enum class ConversionEnd { kConverted, kStopped, kFailed };

// The conversion into the KELN files, up to the "(ok)" of the maps. A stop
// or a failure is reported here; no file is moved into place.
ConversionEnd ConvertWorld(WorldhopState& state, ByteSource& world_in, ByteSource& maps_in, KelnFiles& out,
                           Screen& screen, Console& console) {
  std::string world_name = state.SourceDir + "WORLD.DAT";
  std::string maps_name = state.SourceDir + "MAP.DAT";
  screen.Write("Processing " + world_name + " .. ");
  ReadWorld(state, world_in);
  // Nothing at all was read, so there is no world to convert. A failure after some bytes goes on
  // with zeros for the rest and is noted below.
  if (state.WorldReadFailed && state.WorldBytesRead == 0) {
    ReportReadFailure(screen, console, world_name, state.ReadFailure);
    return ConversionEnd::kFailed;
  }
  try {
    // The world has to be written before the map index, which WriteMapIndex adds behind it.
    out.world->Write(BuildKelnWorld(state.World));
  } catch (const FileError& e) {
    ReportWriteFailure(screen, console, out.world_name, e.what());
    return ConversionEnd::kFailed;
  }
  screen.WriteLine("(ok)");
  NoteDamagedWorld(state, screen);

  screen.Write("Processing " + maps_name + " .... ");
  // Only a key pressed while the maps are converted stops the conversion.
  screen.DiscardKeys();
  MapsOutcome outcome;
  try {
    outcome = ConvertMaps(state, maps_in, *out.map, screen);
  } catch (const FileError& e) {
    ReportWriteFailure(screen, console, out.map_name, e.what());
    return ConversionEnd::kFailed;
  }
  // The stop can fall behind a progress text, so that line is ended before the message.
  if (outcome == MapsOutcome::kStopped) {
    EndLine(screen);
    screen.WriteLine("Conversion stopped: the KELN world in " + state.TargetDir + " was left as it was.");
    return ConversionEnd::kStopped;
  }
  // The rule of the world again: with no whole map read the run fails, while a failure in the 18th
  // map keeps the first 17 and is noted at the end. An empty MAP.DAT without a failure passes and
  // gives a world of no screens.
  if (state.MapReadFailed && state.MapsRead == 0) {
    ReportReadFailure(screen, console, maps_name, state.ReadFailure);
    return ConversionEnd::kFailed;
  }
  // The result is the number of entries that failed, and a single one spoils the index.
  // WriteMapIndex swallows the reasons, so a fixed text goes to the console.
  if (WriteMapIndex(state.MapIndexList, *out.world, screen) != 0) {
    ReportWriteFailure(screen, console, out.world_name, "map index entries not written");
    return ConversionEnd::kFailed;
  }
  state.MapIndexList.clear();
  return ConversionEnd::kConverted;
}

void WriteBanner(Screen& screen) {
  screen.SetAttribute(7);
  screen.ClearScreen();
  screen.WriteLine();
  screen.WriteLine(kBannerLine);
  screen.WriteLine("Converts Brax2 worlds to +KELN+ format.");
  screen.WriteLine();
}

int RunWorldhop(const std::vector<std::string>& args, Screen& screen, FileSystem& fs, Console& console) {
  WorldhopState state;
  WriteBanner(screen);
  // Held back instead of returning at once, so that a recovery is reported even when the designer
  // then declines to overwrite.
  bool go_on = CheckArguments(state, args, screen, fs);
  if (std::string line = RecoveryText(state.Recovered, state.TargetDir); !line.empty()) {
    console.Error("worldhop: " + line);
  }
  if (!go_on) return 1;

  // Both inputs are opened before anything is staged, so an unreadable input leaves the target
  // folder alone.
  std::unique_ptr<ByteSource> world_in = OpenInput(state.SourceDir + "WORLD.DAT", screen, fs, console);
  if (!world_in) return 1;
  std::unique_ptr<ByteSource> maps_in = OpenInput(state.SourceDir + "MAP.DAT", screen, fs, console);
  if (!maps_in) return 1;
  std::optional<KelnFiles> out = CreateKelnFiles(state, screen, fs, console);
  if (!out) return 1;

  ConversionEnd end = ConvertWorld(state, *world_in, *maps_in, *out, screen, console);
  // A stop by key is a normal end and gives 0. On either return the staged files go without a
  // Commit.
  if (end != ConversionEnd::kConverted) return end == ConversionEnd::kStopped ? 0 : 1;
  // The sizes are taken while the files are still open, because Commit closes them.
  std::uint64_t kworld_size = out->world->Size();
  std::uint64_t kmap_size = out->map->Size();
  if (!out->Commit(screen, console)) return 1;

  screen.SetAttribute(7);
  // Ends the "Processing" line of the maps, and only now, when both files are in place.
  screen.WriteLine("(ok)");
  NoteDamagedMaps(state, screen);
  screen.WriteLine();
  screen.WriteLine("Brax2 world successfully converted to +KELN+ format.");
  WriteReport(state, kworld_size, kmap_size, screen);
  return 0;
}
