// Plain console output: code page 437 text written as UTF-8 on standard
// output, LF line ends, shown at once.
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
