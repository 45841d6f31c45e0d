// The brax2keln command line: the subcommands migrate, check and preview,
// --help and --version, errors on standard error and the exit codes
// 0 (no errors found), 1 (errors found) and 2 (usage or unreadable input).
#pragma once

#include <string>
#include <vector>

int RunBrax2keln(const std::vector<std::string>& args);
