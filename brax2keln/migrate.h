// brax2keln migrate: the three conversions of a BRAX2 folder into a KELN
// folder, the check report and the picture, staged in the KELN folder one
// output at a time and moved into place all together (StagedFolder), so
// that every later run sees the old migration or the new one, whole.
#pragma once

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
};

// Runs the migration, with progress and summary on the console; returns
// the exit code.
int RunMigrate(const MigrateOptions& options, FileSystem& fs, Console& console);
