// Code page 437, the character set of every DOS text the kit reads and
// writes, and the Unicode forms the hosts show text in: UTF-8 on POSIX,
// UTF-16 in the Windows console and its file names.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of code page 437 text; bytes below 128 stay as they are.
std::string Cp437ToUtf8(std::string_view s);
// Code page 437 characters as a text screen shows them, in UTF-8: also the
// codes below 32 and 127 as their pictures (a smiling face for 1, a house
// for 127; 0 as a blank).
std::string Cp437GlyphsToUtf8(std::string_view s);
// The UTF-16 form of code page 437 text; bytes below 128 stay as they are.
std::u16string Cp437ToUtf16(std::string_view s);
// Code page 437 bytes of UTF-8 text; a character the code page lacks, or a
// byte that is not UTF-8, becomes "?".
std::string Utf8ToCp437(std::string_view s);

// UTF-8 and UTF-16 into each other; a byte that is not UTF-8, or a lone
// surrogate, becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// The code point that starts at s[i], i moved past it; a byte that does not
// start a well-formed, shortest UTF-8 sequence is one U+FFFD.
char32_t NextUtf8(std::string_view s, std::size_t& i);
// Code point cp appended to out in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
