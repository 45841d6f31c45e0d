// Plain console output: code page 437 text written as UTF-8 on standard
// output, LF line ends, shown at once.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of code page 437 text; bytes below 128 stay as they are.
std::string Cp437ToUtf8(std::string_view s);
// Code page 437 characters as a text screen shows them, in UTF-8: also the
// codes below 32 and 127 as their pictures (a smiling face for 1, a house
// for 127; 0 as a blank).
std::string Cp437GlyphsToUtf8(std::string_view s);

void ConsoleWrite(std::string_view cp437);
// Host text (UTF-8) on standard output, as it is, shown at once.
void ConsoleWriteHost(std::string_view utf8);
void ConsoleWriteLine(std::string_view cp437 = {});
// A short explanation on standard error, one line. The message is host
// text (a path as the host names it, the host's reason) and is written as
// it is, without conversion.
void ConsoleError(std::string_view message);
