#include "basics/codes.h"

#include <gtest/gtest.h>

#include <random>

#include "basics/text_ops.h"
#include "tables_by_rows.h"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(CodesTest, TranslatesBacktickCodesAndPlainDollars) {
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      // Dollar signs not after a backtick get "`G".
      {"$", "$`G"},
      {"Cost: $5", "Cost: $`G5"},
      {"$$", "$`G$`G"},
      {"`$Gold", "`EGold"},
      {"`$$5", "`E$`G5"},
      // Variable codes: the "0" forms and "`p11" go before the bare letters.
      {"`p05", "\\5"},
      {"`p12", "\\12"},
      {"`p11", "^2"},
      {"`s03", "$3"},
      {"`s10", "$10"},
      {"`t07", "#7"},
      {"`t20", "#20"},
      {"`v01", "\\101"},
      {"`v40", "\\140"},
      {"`n", "*2"},
      {"`e", "$19"},  // no "`G" behind a dollar brought in by a row
      {"`*", "~8"},
      // Control and colour codes.
      {"`xx", " x"},
      {"`d", "]8"},
      {"a`\\b", "a\r\nb"},
      {"`c", "\f\r\n\r\n"},
      {"`0Hi", "`AHi"},
      {"`!`@`#`%", "`B`C`D`F"},
      {"`r2", "`R2"},
      {"`k", "`K"},
      {"`b", "`F"},
      // "`!" keeps its colour "`B"; the "`b" code never takes it.
      {"`!", "`B"},
      {"`!x`b", "`Bx`F"},
      {"`B`!", "`F`B"},
      {"`2Hello", "`2Hello"},  // not a code of the table
      // Doubled backticks vanish before any code is read.
      {"````", ""},
      {"```0", "`A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TranslateCodes(c.input), c.expected);
  }
}

TEST(CodesTest, OnlyTheFirstOccurrenceIgnoresLetterCase) {
  const Case cases[] = {
      {"`N", "*2"},
      {"`N`n", "*2*2"},
      {"`n`N", "*2`N"},
      {"`N`N", "*2`N"},
      {"`V05", "\\105"},
      // "`e" runs before the colour rows: a later "`E" (the colour row's
      // own output form) stays, the first is taken as "`e".
      {"`E`E", "$19`E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TranslateCodes(c.input), c.expected);
  }
}

TEST(CodesTest, ResultsAreCutTo255) {
  // 200 dollars grow to 600 characters by the "`G" insertions.
  Text dollars = RepeatChar('$', 200);
  Text out = TranslateCodes(dollars);
  ASSERT_EQ(out.size(), 255u);
  Text expected;
  while (expected.size() < 255) expected += "$`G";
  EXPECT_EQ(out, expected);

  // "`c" grows by three characters per code.
  Text clears;
  while (clears.size() < 254) clears += "`c";
  Text cleared = TranslateCodes(clears);
  EXPECT_EQ(cleared.size(), 255u);
  EXPECT_EQ(SubText(cleared, 1, 5), "\f\r\n\r\n");
}

// A text without a backtick or a "$" passes the code translation unchanged
// and unread: this holds only while every code begins with a backtick.
TEST(CodesTest, EveryCodeBeginsWithABacktick) {
  for (const auto& [code, replacement] : CodeTable) {
    SCOPED_TRACE(code);
    ASSERT_GE(code.size(), 2u);
    EXPECT_EQ(code[0], '`');
  }
}

// The scan must give what the rows give one after another, also where two
// rows could both apply, letters differ in case only from the second
// occurrence on, doubled backticks meet codes, and texts near 255
// characters are cut on the way.
TEST(CodesTest, OneScanGivesWhatTheRowsInTurnGive) {
  const char* worked[] = {
      "`P11`p11`P11", "`p1`P0`p", "``$", "```$", "$``n", "`E`e`E", "`R`r`R", "`s0`S0`s",
      "`", "``", "a`", "`$`", "$`", "`B`b`!",
  };
  for (const char* text : worked) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TranslateCodes(text), CodesRowByRow(text));
  }
  // A "`c" that grows the text pushes the end of a later "`p11" out: the
  // "`p1" left is then read by the bare-letter row.
  Text cut = RepeatChar('.', 247);
  cut += "`c`p11";
  EXPECT_EQ(TranslateCodes(cut), CodesRowByRow(cut));
  EXPECT_EQ(SubText(TranslateCodes(cut), 248), "\f\r\n\r\n\\1");

  // Every text of up to four characters of this alphabet.
  const std::string_view alphabet = "`$pP10sScrRex";
  std::string text;
  for (std::size_t length = 0; length <= 4; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= alphabet.size();
    for (std::size_t k = 0; k < count; ++k) {
      text.clear();
      for (std::size_t i = 0, rest = k; i < length; ++i, rest /= alphabet.size()) text += alphabet[rest % alphabet.size()];
      ASSERT_EQ(TranslateCodes(Text(text)), CodesRowByRow(Text(text))) << text;
    }
  }
  std::mt19937 random(24);
  for (int k = 0; k < 200000; ++k) {
    const Text t = TextOfTablePieces(random);
    ASSERT_EQ(TranslateCodes(t), CodesRowByRow(t)) << t.str();
  }
}

}  // namespace
