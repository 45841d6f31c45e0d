// Plain console output, shown at once: code page 437 text on standard
// output in the host's form (UTF-8 and LF line ends on POSIX; the console's
// own characters, or code page 437 bytes, and CR LF on Windows).
#pragma once

#include <string>
#include <string_view>

#include "cp437.h"

void ConsoleWrite(std::string_view cp437);
void ConsoleWriteLine(std::string_view cp437 = {});
// A short explanation on standard error, one line. The message is host
// text (a path as the host names it, the host's reason) and is written as
// it is, without conversion.
void ConsoleError(std::string_view message);
