// brax2keln migrate: the three conversions of a BRAX2 folder into a KELN
// folder, the check report and the picture, staged in the KELN folder one
// output at a time and moved into place all together (StagedFolder), so
// that every later run sees the old migration or the new one, whole.
#pragma once

#include <chrono>
#include <string>

#include "convert.h"
#include "host/console.h"
#include "host/file_system.h"

// The exit codes of every subcommand.
inline constexpr int kExitDone = 0;         // done, no errors found
inline constexpr int kExitErrorsFound = 1;  // done, errors found
inline constexpr int kExitUsage = 2;        // usage or unreadable input
inline constexpr int kExitRefused = 3;      // outputs edited since the last migration: nothing written
inline constexpr int kExitNotWritten = 4;   // could not write: the old migration kept

struct MigrateOptions {
  std::string brax2_dir;
  std::string keln_dir;
  ScriptSwitches switches;
  bool force = false;  // replace outputs edited since the last migration, start anew over a damaged record
  bool dry_run = false;  // do all but the commit, and say what becomes of each output
  bool diff = false;     // print a unified diff of every KSC script that changes
  // When the run is, for the name of the backup folder of --force.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

// Runs the migration, with progress and summary on the console; returns
// the exit code.
int RunMigrate(const MigrateOptions& options, FileSystem& fs, Console& console);
