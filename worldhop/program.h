// The worldhop program around its two conversions: banner, arguments and
// input checks, the overwrite question, the output files and the report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "basics/path_rules.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/screen.h"
#include "worldhop_state.h"

// A directory parameter in host form, trailing separators removed (never
// the first character) and one separator added; on POSIX "\" counts as "/".
std::string TidyDirectory(std::string_view parameter, PathStyle style = kHostPathStyle);
// SourceDir, TargetDir (not yet expanded) and ForceOverwrite from the
// parameters.
void ParseArguments(WorldhopState& state, const std::vector<std::string>& args);

// The usage text and, when message is not empty, an empty line and the
// message; the run then ends with exit code 1.
void ShowUsage(Screen& screen, std::string_view message);
// The usage text alone, on standard output, for "--help".
void WriteUsageText(Console& console);

// Fills SourceDir, TargetDir, TargetPath and ForceOverwrite, checks the
// input files and asks before an existing KELN world is overwritten; false
// when the run ends here (usage shown or overwrite declined).
bool CheckArguments(WorldhopState& state, const std::vector<std::string>& args, Screen& screen, FileSystem& fs);

// The whole run over the screen, the file system and the console (for the
// host's reasons on standard error); returns the exit code.
int RunWorldhop(const std::vector<std::string>& args, Screen& screen, FileSystem& fs, Console& console);
