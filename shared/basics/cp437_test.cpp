/*
 * Checks the conversions between code page 437, UTF-8 and UTF-16 with worked examples and with
 * sweeps over the byte values. The sweeps guard the tables: a repeated entry would make two bytes
 * share one character and break the way back. The examples cover malformed input and characters
 * outside the code page.
 */
#include "basics/cp437.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Cp437ToUtf8, Characters) {
  struct Case {
    std::string cp437, utf8;
  };
  // The third case shows that control codes and 127 pass unchanged here; their pictures come from
  // Cp437GlyphsToUtf8 alone.
  const Case cases[] = {
      {"", ""},
      {"Conversion OK.", "Conversion OK."},
      {"\x01\x1B[\r\n\x7F", "\x01\x1B[\r\n\x7F"},
      {"\xFA Converting", "\xC2\xB7 Converting"},  // the progress dot
      {"\xF9", "\xE2\x88\x99"},
      {"\x80\x81", "\xC3\x87\xC3\xBC"},
      {"\x9E", "\xE2\x82\xA7"},
      {"\xB0\xC9\xCD\xBB", "\xE2\x96\x91\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"\xE1\xE3", "\xC3\x9F\xCF\x80"},
      {"\xFE\xFF", "\xE2\x96\xA0\xC2\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp437);
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
  }
}

TEST(Cp437ToUtf8, HighHalfGivesDistinctNonAsciiCharacters) {
  std::set<std::string> seen;
  for (int byte = 128; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    // Two or three bytes mean a code point from 0x80 to 0xFFFF, so an entry left at zero would
    // fail here.
    ASSERT_GE(utf8.size(), 2u);
    ASSERT_LE(utf8.size(), 3u);
    EXPECT_GE(static_cast<unsigned char>(utf8[0]), 0xC2);
    EXPECT_TRUE(seen.insert(utf8).second);
  }
}

}  // namespace

namespace {

TEST(Cp437, EveryCharacterSurvivesTheRoundThroughUnicode) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one);
    // Both routes to UTF-8 must agree, the direct one and the one through UTF-16.
    EXPECT_EQ(Utf16ToUtf8(Cp437ToUtf16(one)), Cp437ToUtf8(one));
  }
  EXPECT_EQ(Cp437ToUtf16("\xFA\xC9\xCD"), u"\u00B7\u2554\u2550");
}

TEST(Cp437, HostTextOutsideTheCodePage) {
  struct Case {
    std::string utf8, cp437;
  };
  // The number of "?" shows how far the reader moves: a well-formed character gives one however
  // many bytes it has, a malformed sequence one for each byte refused.
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\x82"},
      {"\xE2\x82\xAC 5", "? 5"},           // the euro sign is not in the code page
      {"\xF0\x9F\x98\x80!", "?!"},         // nor is anything beyond 16 bits
      {"\xC3", "?"},                       // a sequence cut short
      {"\xC0\xAF", "??"},                  // an overlong "/"
      {"\xED\xA0\x80", "???"},             // a surrogate written as UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437);
  }
}

TEST(Cp437, Utf16AndUtf8) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"TOWN.REF", u"TOWN.REF"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xE2\x95\x94", u"\u2554"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800}) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Cp437GlyphsToUtf8, ControlCodesShowAsTheirPictures) {
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  EXPECT_EQ(Cp437GlyphsToUtf8(std::string("\x00\x01\x05\x1F\x7F", 5)), " \u263A\u2663\u25BC\u2302");
  EXPECT_EQ(Cp437GlyphsToUtf8("A \xFA\xB0"), Cp437ToUtf8("A \xFA\xB0"));
  // Every code but 0 (a blank, as the screen shows it) has a picture of its own.
  std::set<std::string> seen;
  // Code 0 would collide with the blank, code 32.
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_TRUE(seen.insert(Cp437GlyphsToUtf8(std::string(1, static_cast<char>(byte)))).second) << byte;
  }
}

}  // namespace
