/*
 * Checks how KSC lines are indented and ended, and the small text operations beside that. The
 * writer tests set the depth and flags of a MemoryScript by hand, write to it and compare the
 * bytes in its sink, line ends included.
 */
#include "writer.h"

#include <gtest/gtest.h>

#include "basics/text_ops.h"
#include "memory_script.h"

// The width is 1 + 2 * depth, so depth 2 gives five blanks. Depth 21 is past the limit of 20 and
// is reset to 0, but with NoIndent the writer returns before that check and 21 stays.
TEST(Writer, IndentsByOpenIfDepth) {
  struct Case {
    std::uint16_t depth;
    bool no_indent;
    bool label_line;
    const char* text;
    std::string expected;
    std::uint16_t depth_after;
  } cases[] = {
      {0, false, false, "UNLOADSTRINGS", " UNLOADSTRINGS\r\n", 0},
      {2, false, false, "UNLOADSTRINGS", "     UNLOADSTRINGS\r\n", 2},
      {21, false, false, "UNLOADSTRINGS", " UNLOADSTRINGS\r\n", 0},
      {2, true, false, "UNLOADSTRINGS", "UNLOADSTRINGS\r\n", 2},
      {21, true, false, "UNLOADSTRINGS", "UNLOADSTRINGS\r\n", 21},
      {2, false, true, "UNLOADSTRINGS", "UNLOADSTRINGS\r\n", 2},
      {3, false, false, "; note", "; note\r\n", 3},
      {3, false, false, "", "       \r\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryScript m("");
    m.s.IfDepth = c.depth;
    m.s.NoIndent = c.no_indent;
    m.s.LabelLine = c.label_line;
    WriteStatement(m.s, c.text);
    EXPECT_EQ(m.out(), c.expected);
    EXPECT_EQ(m.s.IfDepth, c.depth_after);
  }
}

// The second fragment brings its own three blanks, which follow the blank that ends the first.
TEST(Writer, FragmentsAreIndentedEachAndHaveNoLineEnd) {
  MemoryScript m("");
  m.s.IfDepth = 1;
  WriteFragment(m.s, "IF (a) ");
  WriteFragment(m.s, "GOTO x");
  EXPECT_EQ(m.out(), "   IF (a)    GOTO x");
}

// Depth 5 takes 11 blanks, so 244 of the 255 characters fit; CR LF comes on top, 257 in all.
TEST(Writer, LongStatementKeepsItsLineEnd) {
  MemoryScript m("");
  m.s.IfDepth = 5;
  WriteStatement(m.s, Text(std::string(255, 'x')));
  const std::string& out = m.out();
  ASSERT_EQ(out.size(), 257u);
  EXPECT_EQ(out.substr(0, 11), std::string(11, ' '));
  EXPECT_EQ(out.substr(255), "\r\n");
}

TEST(Writer, SmallTextOperations) {
  EXPECT_EQ(DropLeadingZero("01"), "1");
  EXPECT_EQ(DropLeadingZero("12"), "12");
  EXPECT_EQ(DropLeadingZero("0"), "0");
  EXPECT_EQ(DropLeadingZero(""), "");
  Text t("AbC-\xC4z");
  EXPECT_EQ(LowerCaseText(t), "abc-\xC4z");
  // The argument itself is changed, not just the returned text.
  EXPECT_EQ(t, "abc-\xC4z");
  // Every byte at every place of a text of every length: only A to Z
  // change, high bytes whose low bits spell a letter included.
  for (int b = 0; b < 256; ++b) {
    // Lengths up to 20 cover the steps of eight characters, the single characters left over, and
    // both together.
    for (std::size_t length = 1; length <= 20; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        Text one = RepeatChar('Q', length);
        one[at] = static_cast<char>(b);
        Text expected = RepeatChar('q', length);
        expected[at] = LowCaseChar(static_cast<char>(b));
        ASSERT_EQ(LowerCaseText(one), expected) << b << " " << length << " " << at;
      }
    }
  }
  // The longest text: 31 steps of eight and seven characters left over.
  Text full = RepeatChar('Z', 255);
  EXPECT_EQ(LowerCaseText(full), RepeatChar('z', 255));
  EXPECT_EQ(QuoteText("say \"hi\""), "say 'hi'");
  EXPECT_EQ(QuoteText(""), "nil");
}
