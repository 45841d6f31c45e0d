// Folder operations of the host for programs that write a whole folder of
// outputs: creating the folder, and whether standard output is a terminal
// that takes screen control.
#pragma once

#include <string_view>

// Creates the folder and any missing folders above it. Throws FileError.
void MakeDirectories(std::string_view path);
// True when both paths name the same existing folder (links followed).
bool SameFolder(std::string_view a, std::string_view b);
// True when standard output is a terminal that takes screen control (a
// progress bar redrawn in place): not redirected, and TERM not "dumb".
bool StdoutTakesScreenControl();
// True when standard output takes colours: it takes screen control, and
// the user asked for none (NO_COLOR) nowhere.
bool StdoutShowsColour();
