// The options that every tool of the kit answers as host tools do: help
// and version, given anywhere on the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class InfoOption { kNone, kHelp, kVersion };

// The first of "-h", "--help" and "--version" among args; kNone when none
// of them is there.
InfoOption FindInfoOption(const std::vector<std::string>& args);

// The line "--version" prints: "<tool> <version> (BRAX2 to KELN migration kit)".
std::string VersionLine(std::string_view tool);
