// The brax2keln command line: the subcommands migrate, check and preview,
// --help and --version, errors on standard error and the exit codes
// 0 (no errors found), 1 (errors found) and 2 (usage or unreadable input).
#pragma once

#include <string>
#include <vector>

#include "host/console.h"
#include "host/file_system.h"

// Reaches files and the console only through fs and console.
int RunBrax2keln(const std::vector<std::string>& args, FileSystem& fs, Console& console);
