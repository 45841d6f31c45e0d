#include "program.h"

#include <cstdio>
#include <memory>

#include "console.h"
#include "host_fs.h"
#include "map_file.h"
#include "text_ops.h"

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

// A KELN output file being written.
struct Output {
  std::string name;
  std::unique_ptr<ByteSink> sink;
};

[[noreturn]] void ReportWriteFailure(Screen& screen, const std::string& name, const FileError& e) {
  if (screen.Cursor().x != 1) screen.LineEnd();
  screen.SetAttribute(7);
  screen.WriteLine("Error writing " + name + "!");
  ConsoleError("worldhop: " + name + ": " + e.what());
  throw WorldhopExit{1};
}

void CloseOutput(Output& out, Screen& screen) {
  if (!out.sink) return;
  std::unique_ptr<ByteSink> sink = std::move(out.sink);
  try {
    sink->Close();
  } catch (const FileError& e) {
    ReportWriteFailure(screen, out.name, e);
  }
}

// Closing on the way out after another failure: nothing more to report.
void DropOutput(Output& out) {
  if (!out.sink) return;
  try {
    out.sink->Close();
  } catch (const FileError&) {
  }
  out.sink.reset();
}

Output CreateOutput(const std::string& name, Screen& screen) {
  Output out{name, nullptr};
  try {
    out.sink = CreateForWriting(name);
  } catch (const FileError&) {
    ShowUsage(screen, "Cannot create " + name);
  }
  return out;
}

void AskOverwrite(const WorldhopState& state, Screen& screen) {
  screen.Write("Overwrite world in " + state.TargetDir + " [y/n]? ");
  int key = screen.ReadKey();
  char answer = key == kEnterKey ? 'N' : UpCaseChar(static_cast<char>(key));
  screen.WriteCp437(std::string(1, answer));
  screen.LineEnd();
  if (answer != 'Y') throw WorldhopExit{1};
  // Keys typed ahead with the answer (an Enter after the "y") are not meant
  // to stop the conversion that follows.
  while (screen.KeyWaiting()) screen.ReadKey();
  screen.WriteLine();
}

void ReadWorld(WorldhopState& state) {
  std::string record;
  try {
    std::unique_ptr<ByteSource> source = OpenForReading(state.SourceDir + "WORLD.DAT");
    state.WorldReadFailed = !ReadSourceRecord(*source, record);
  } catch (const FileError&) {
    state.WorldReadFailed = true;
  }
  state.WorldBytesRead = record.size();
  state.World = DecodeSourceWorld(record);
}

void NoteDamagedWorld(const WorldhopState& state, Screen& screen) {
  std::string name = state.SourceDir + "WORLD.DAT";
  std::string got = FormatThousands(state.WorldBytesRead).str();
  if (state.WorldReadFailed) {
    screen.WriteLine("(nb.) " + name + " could not be read after " + got + " bytes, the rest read as zero.");
  } else if (state.WorldBytesRead < kSourceWorldSize) {
    screen.WriteLine("(nb.) " + name + " is short: " + got + " of 6,231 bytes, the rest read as zero.");
  }
}

void NoteDamagedMaps(const WorldhopState& state, Screen& screen) {
  std::string name = state.SourceDir + "MAP.DAT";
  if (state.MapReadFailed) {
    screen.WriteLine("(nb.) " + name + " could not be read after map " + std::to_string(state.MapsRead) +
                     ", the rest was left out.");
  } else if (state.PartialMapBytes != 0) {
    screen.WriteLine("(nb.) " + name + " is short: its last map holds " + FormatThousands(state.PartialMapBytes).str() +
                     " of 11,451 bytes and was left out.");
  }
}

void WriteReport(const WorldhopState& state, std::uint64_t kworld_size, std::uint64_t kmap_size, Screen& screen) {
  std::uint64_t total = kworld_size + kmap_size;
  double percent = static_cast<double>(total) / static_cast<double>(state.SourceSize) * 100.0;
  char percent_text[64];
  std::snprintf(percent_text, sizeof percent_text, "%.1f", percent);

  screen.WriteLine();
  screen.Write("World Name    : ");
  screen.WriteCp437(KelnWorldName(state.World).view());
  screen.LineEnd();
  screen.WriteLine("Files created : " + state.TargetDir + "KWORLD.DAT and " + state.TargetDir + "KMAP.DAT");
  screen.WriteLine("File Size     : " + FormatThousands(total).str() + " bytes (" + percent_text + "% of B2 world)");
  screen.WriteLine("Total Screens : " + FormatThousands(state.ScreenCount).str() + " screens");
  if (state.UnplacedMaps > 0) {
    screen.WriteLine();
    screen.WriteLine("(nb.) " + state.SourceDir + "MAP.DAT contains " + std::to_string(state.UnplacedMaps) +
                     " maps that aren't used,");
    screen.WriteLine("resulting in " + FormatThousands(static_cast<std::int64_t>(state.UnplacedMaps) * static_cast<std::int64_t>(kSourceMapSize)).str() +
                     " bytes of wasted space!!");
  }
}

}  // namespace

std::string TidyDirectory(std::string_view parameter) {
  std::string dir = HostPathOf(parameter);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  dir += '/';
  return dir;
}

void ParseArguments(WorldhopState& state, const std::vector<std::string>& args) {
  state.ForceOverwrite = false;
  state.TargetDir.clear();
  state.SourceDir.clear();
  for (const std::string& arg : args) {
    if (arg.empty()) continue;  // names no directory; DOS never passes one
    if (arg.size() == 2 && arg[0] == '/' && UpCaseChar(arg[1]) == 'Y') {
      state.ForceOverwrite = true;
    } else if (state.SourceDir.empty()) {
      state.SourceDir = TidyDirectory(arg);
    } else {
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
  throw WorldhopExit{1};
}

void CheckArguments(WorldhopState& state, const std::vector<std::string>& args, Screen& screen) {
  ParseArguments(state, args);
  if (!FileExists(state.SourceDir + "WORLD.DAT")) ShowUsage(screen, state.SourceDir + "WORLD.DAT not found!");
  if (!FileExists(state.SourceDir + "MAP.DAT")) ShowUsage(screen, state.SourceDir + "MAP.DAT not found!");

  std::string cwd;
  try {
    cwd = CurrentDir();
  } catch (const FileError&) {
    // A working directory that is gone cannot take a relative KELN world.
    if (state.TargetDir.empty() || state.TargetDir.front() != '/') {
      ShowUsage(screen, "Cannot create " + state.TargetDir + "KWORLD.DAT");
    }
  }
  state.TargetDir = ExpandPath(state.TargetDir, cwd);
  if (state.TargetDir.empty() || state.TargetDir.back() != '/') state.TargetDir += '/';

  if (state.ForceOverwrite) return;
  if (!FileExists(state.TargetDir + "KWORLD.DAT") && !FileExists(state.TargetDir + "KMAP.DAT")) return;
  AskOverwrite(state, screen);
}

int RunWorldhop(const std::vector<std::string>& args, Screen& screen) {
  WorldhopState state;
  Output kworld;
  Output kmap;
  try {
    screen.SetAttribute(7);
    screen.ClearScreen();
    screen.WriteLine();
    screen.WriteLine(kBannerLine);
    screen.WriteLine("Converts Brax2 worlds to +KELN+ format.");
    screen.WriteLine();

    CheckArguments(state, args, screen);
    kworld = CreateOutput(state.TargetDir + "KWORLD.DAT", screen);
    kmap = CreateOutput(state.TargetDir + "KMAP.DAT", screen);

    screen.Write("Processing " + state.SourceDir + "WORLD.DAT .. ");
    ReadWorld(state);
    try {
      kworld.sink->Write(BuildKelnWorld(state.World));
    } catch (const FileError& e) {
      ReportWriteFailure(screen, kworld.name, e);
    }
    screen.WriteLine("(ok)");
    NoteDamagedWorld(state, screen);

    screen.Write("Processing " + state.SourceDir + "MAP.DAT .... ");
    {
      std::unique_ptr<ByteSource> maps;
      try {
        maps = OpenForReading(state.SourceDir + "MAP.DAT");
      } catch (const FileError&) {
        maps = std::make_unique<StringSource>("");
        state.MapReadFailed = true;
      }
      bool open_failed = state.MapReadFailed;
      try {
        ConvertMaps(state, *maps, *kmap.sink, screen);
      } catch (const FileError& e) {
        ReportWriteFailure(screen, kmap.name, e);
      }
      state.MapReadFailed = state.MapReadFailed || open_failed;
    }
    int index_failures = WriteMapIndex(state.MapIndexList, *kworld.sink, screen);
    state.MapIndexList.clear();
    std::uint64_t kworld_size = kworld.sink->Size();
    std::uint64_t kmap_size = kmap.sink->Size();
    CloseOutput(kmap, screen);
    if (index_failures != 0) {
      ReportWriteFailure(screen, kworld.name, FileError(101, kworld.name, "map index entries not written"));
    }
    CloseOutput(kworld, screen);
    screen.SetAttribute(7);
    screen.WriteLine("(ok)");
    NoteDamagedMaps(state, screen);
    screen.WriteLine();
    screen.WriteLine("Brax2 world successfully converted to +KELN+ format.");
    WriteReport(state, kworld_size, kmap_size, screen);
    return 0;
  } catch (const WorldhopExit& e) {
    int code = e.code;
    if (code == 0) {
      // Stopped by a key: what was written so far must reach the disk.
      try {
        CloseOutput(kmap, screen);
        CloseOutput(kworld, screen);
      } catch (const WorldhopExit& failed) {
        code = failed.code;
      }
    }
    DropOutput(kmap);
    DropOutput(kworld);
    return code;
  }
}
