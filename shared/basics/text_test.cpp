/*
 * Fixes the basic rules of Text and its free functions: positions count from 1, and results keep
 * at most 255 characters. Cutting is silent and happens at the end, whether text is constructed,
 * joined, appended or inserted. Out-of-range positions and counts are clamped or ignored rather
 * than reported.
 */
#include "basics/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built without std::string concatenation, whose inlined copy GCC 12
// misreports under -Warray-bounds.
Text RepeatText(char c, std::size_t n) {
  Text t;
  for (std::size_t i = 0; i < n; ++i) t += c;
  return t;
}

TEST(TextTest, LongerResultsKeepTheirFirst255Characters) {
  std::string long_text(300, 'a');
  // Index 254 is the 255th character, the last one that fits, so Last() shows exactly where the
  // cut falls.
  long_text[254] = 'z';
  Text t(long_text);
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(t.Last(), 'z');

  Text joined = Text(std::string(200, 'b')) + Text(std::string(100, 'c'));
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.Last(), 'c');
  joined += 'd';
  EXPECT_EQ(joined.Last(), 'c');
}

// A start below 1 moves to 1 without using up the count: start -5 with count 2 still gives "ab".
TEST(TextTest, SubTextClampsStartAndCount) {
  struct Case {
    long start, count;
    const char* expected;
  } cases[] = {
      {1, 3, "abc"}, {0, 2, "ab"}, {-5, 2, "ab"}, {4, 10, "def"},
      {6, 1, "f"},   {7, 1, ""},   {3, 0, ""},    {2, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
    EXPECT_EQ(SubText("abcdef", c.start, c.count), c.expected);
  }
  EXPECT_EQ(SubText("abcdef", 3), "cdef");
}

TEST(TextTest, DeleteTextClampsCountAndIgnoresAStartPastTheEnd) {
  struct Case {
    long start, count;
    const char* expected;
  } cases[] = {
      {1, 2, "cdef"}, {3, 100, "ab"}, {6, 1, "abcde"}, {7, 1, "abcdef"}, {2, 0, "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
    Text t("abcdef");
    DeleteText(t, c.start, c.count);
    EXPECT_EQ(t, c.expected);
  }
}

// Position 4, one past the end of "abc", appends, and larger positions do the same.
TEST(TextTest, InsertTextClampsPositionAndCutsTo255) {
  struct Case {
    long pos;
    const char* expected;
  } cases[] = {{1, "XYabc"}, {0, "XYabc"}, {-3, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {99, "abcXY"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    Text t("abc");
    InsertText(t, "XY", c.pos);
    EXPECT_EQ(t, c.expected);
  }
  // Inserting two characters into 255 makes 257, so the "z" and one "a" are lost.
  Text full = RepeatText('a', 254) + "z";
  InsertText(full, "XY", 1);
  EXPECT_EQ(full.size(), 255u);
  EXPECT_EQ(SubText(full, 1, 3), "XYa");
  EXPECT_EQ(full.Last(), 'a');  // the "z" fell off the end
}

// Because positions start at 1, 0 is free to mean "not found", which is also the answer for an
// empty pattern.
TEST(TextTest, PosOfFindsTheLeftmostExactOccurrence) {
  EXPECT_EQ(PosOf("is", "this is it"), 3u);
  EXPECT_EQ(PosOf("IS", "this is it"), 0u);
  EXPECT_EQ(PosOf("", "abc"), 0u);
  EXPECT_EQ(PosOf("abcd", "abc"), 0u);
  EXPECT_EQ(PosOf("c", "abc"), 3u);
}

TEST(TextTest, UpCaseCharChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpCaseChar('a'), 'A');
  EXPECT_EQ(UpCaseChar('z'), 'Z');
  EXPECT_EQ(UpCaseChar('`'), '`');
  EXPECT_EQ(UpCaseChar('{'), '{');
  EXPECT_EQ(UpCaseChar('\x82'), '\x82');  // code page 437 e acute stays
}

}  // namespace
