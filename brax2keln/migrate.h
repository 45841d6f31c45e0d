// brax2keln migrate: the three conversions of a BRAX2 folder into a KELN
// folder, the check report and the picture, all replaced together and only
// when every one of them is complete.
#pragma once

#include <string>
#include <vector>

#include "convert.h"
#include "host/console.h"
#include "host/file_system.h"

struct MigrateOptions {
  std::string brax2_dir;
  std::string keln_dir;
  ScriptSwitches switches;
  bool force = false;  // replace KSC scripts edited since the last migration
};

// The file that records what the last migration wrote, one line per file:
// a hash of its bytes and its name.
inline constexpr const char* kMigrationRecord = ".BRAX2KELN-MIGRATION";

// A 64-bit FNV-1a hash of bytes, as 16 hexadecimal digits.
std::string HashOf(std::string_view bytes);

// Runs the migration, with progress and summary on the console; returns
// the exit code (0 no errors found, 1 errors found or refused, 2 unreadable
// input or an unusable KELN folder).
int RunMigrate(const MigrateOptions& options, FileSystem& fs, Console& console);
