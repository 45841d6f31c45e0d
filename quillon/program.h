// The quillon command: banner, usage, switches, the file pattern, and the
// conversion of every matching REF file with its progress line.
#pragma once

#include <string>
#include <vector>

#include "basics/text.h"
#include "host/console.h"
#include "host/file_system.h"

// The pattern typed, completed: directory part as typed, name and
// extension in upper case, ".REF" when no extension or ".*" was given.
struct InputPatternParts {
  Text InputPattern;   // name and extension, the directory not included
  std::string InputDir;
};
InputPatternParts ParseInputPattern(const std::string& parameter);

// Runs quillon with the parameters that follow the program name; returns
// the exit code.
int RunQuillon(const std::vector<std::string>& params, FileSystem& fs, Console& console);
