// Folder operations of the host for programs that write a whole folder of
// outputs at once: creating folders, moving a finished file into place,
// removing leftovers, and whether standard output is a terminal.
#pragma once

#include <string_view>

// Creates the folder and any missing folders above it. Throws FileError.
void MakeDirectories(std::string_view path);
// Moves a file over another in the same folder in one step. Throws FileError.
void ReplaceEntry(std::string_view from, std::string_view to);
// Removes a file, or an empty folder, if it is there; a failure is
// ignored (a leftover only).
void RemoveFileQuietly(std::string_view path);
void RemoveDirectoryQuietly(std::string_view path);
// True when standard output is a terminal that takes screen control: not
// redirected, TERM not "dumb", NO_COLOR not set.
bool StdoutTakesScreenControl();
