// Number formatting and parsing, case, search and replace, trimming and
// words, as every tool of the kit uses them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "basics/text.h"

// "1,234,567": decimal digits grouped by three with commas.
Text FormatThousands(std::int64_t n);
// Decimal text, "-" in front of a negative number.
Text IntToText(std::int64_t n);
// Whole text as a 32-bit number: blanks, sign, decimal or "$" hex digits to
// the end; 0 for anything else or a value out of range.
std::int32_t TextToInt(std::string_view s);

Text& UpCaseInPlace(Text& s);
Text UpCaseText(Text s);

// Replaces pattern by replacement in s: the first search ignores letter case,
// every later one is exact, each from the start of the text. Returns s.
Text& ReplaceAll(Text& s, std::string_view pattern, std::string_view replacement);

Text TrimLeftChar(const Text& s, char c);
// The first character of s that is not a blank; 0 when there is none.
char FirstNonBlank(const Text& s);
Text TrimRightChar(const Text& s, char c);
Text& TrimBlanks(Text& s);
Text RepeatChar(char c, std::size_t count);
// The n-th word of s between single delimiters (n from 1).
Text WordAt(const Text& s, std::string_view delimiter, std::size_t n);
