/*
 * Matches whole arguments from left to right, so "--version -h" gives kVersion, and builds the
 * version line around KIT_VERSION.
 */
#include "info_options.h"

InfoOption FindInfoOption(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") return InfoOption::kHelp;
    if (arg == "--version") return InfoOption::kVersion;
  }
  return InfoOption::kNone;
}

std::string VersionLine(std::string_view tool) {
  return std::string(tool) + " " + KIT_VERSION + " (BRAX2 to KELN migration kit)";
}
