/*
 * Pins down number formatting and parsing, upper-casing, replacement, trimming and word picking by
 * comparing complete results. The table-driven tests loop over local rows, and SCOPED_TRACE adds
 * the current input to a failure message. ReplaceAll and TrimBlanks must also return the very
 * object they were given, which is checked by address. The 255-character limit of Text shapes
 * several expected values. The tests share no state, so they can run in any order.
 */
#include "basics/text_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The sign must not count as a digit: -123456 has six digits, so no comma may follow the "-".
// INT64_MIN has no positive counterpart in 64 bits, so simply negating the number first would
// overflow on that row.
TEST(TextOpsTest, FormatThousandsGroupsDigitsByThree) {
  struct Case {
    std::int64_t n;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {12, "12"},
      {999, "999"},
      {1000, "1,000"},
      {100000, "100,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {2147483647, "2,147,483,647"},
      {-1, "-1"},
      {-123456, "-123,456"},
      {-1234, "-1,234"},
      {INT32_MIN, "-2,147,483,648"},
      {13236800LL * 1000, "13,236,800,000"},  // sizes past the 32-bit range
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(FormatThousands(c.n), c.expected);
  }
}

TEST(TextOpsTest, IntToTextIsPlainDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(65535), "65535");
  EXPECT_EQ(IntToText(-42), "-42");
  EXPECT_EQ(IntToText(INT64_MIN), "-9223372036854775808");
}

// Leading spaces are accepted, but a tab or a trailing space spoils the whole text. Hex digits
// take the same signed range as decimal ones, so "$80000000" gives 0 instead of wrapping to a
// negative number. Since failure is also 0, a caller cannot tell it from a real zero.
TEST(TextOpsTest, TextToIntReadsTheWholeText) {
  struct Case {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"12", 12},
      {" -7", -7},
      {"007", 7},
      {"+5", 5},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"  $7FFFFFFF", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483647", 2147483647},
      // Everything else gives 0.
      {"", 0},
      {"   ", 0},
      {"12 ", 0},
      {"1 2", 0},
      {"abc", 0},
      {"81x", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"$G", 0},
      {"1F", 0},
      {"\t5", 0},
      {"+-5", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$80000000", 0},
      {"99999999999999999999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToInt(c.text), c.expected);
  }
}

TEST(TextOpsTest, UpperCaseChangesOnlyAToZ) {
  // The backtick and "{" sit directly before "a" and after "z", so they catch a range check that
  // is off by one. The two bytes above 127 must pass through untouched, also where char is signed.
  Text t("abz AZ `{ \x82\xE1");
  Text copy = UpCaseText(t);
  EXPECT_EQ(copy, "ABZ AZ `{ \x82\xE1");
  EXPECT_EQ(t, "abz AZ `{ \x82\xE1");  // the argument stays
  EXPECT_EQ(UpCaseInPlace(t), copy);
  EXPECT_EQ(t, copy);
}

// In "`R`r" the first, case-blind search takes "`R" and puts back the same text; the exact
// searches then skip it and change "`r". Were they case-blind too, they would find the first "`R"
// forever. Restarting from the front matters in "aaab": it becomes "aaba", "abaa", then "baaa".
TEST(TextOpsTest, ReplaceAllFirstSearchCaseBlindLaterExact) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"this is it", "IS", "=", "th= is it"},
      {"aabb", "ab", "", ""},       // each removal forms a new "ab"
      {"say \"hi\" \"x\"", "\"", "'", "say 'hi' 'x'"},
      {"abc", "", "X", "abc"},      // an empty pattern replaces nothing
      {"", "a", "b", ""},
      {"ab", "abc", "X", "ab"},
      {"TOWN.REF town.ref", ".ref", ".KSC", "TOWN.KSC town.KSC"},
      {"`R`r", "`r", "`R", "`R`R"}, // replacement differing only in case
      {"xaby", "ab", "ba", "xbay"},
      {"aaab", "ab", "ba", "baaa"}, // the new occurrence ahead of the spot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern);
    Text t(c.text);
    Text& result = ReplaceAll(t, c.pattern, c.replacement);
    EXPECT_EQ(&result, &t);
    EXPECT_EQ(t, c.expected);
  }
}

TEST(TextOpsTest, ReplaceAllCutsTo255AfterEachReplacement) {
  // The text starts at 252 characters and gains one per replacement, so it is full after three.
  // From the fourth on, each replacement pushes one character off the end: first "b", then "a",
  // then the remaining x's.
  Text t = RepeatChar('x', 250) + "ab";
  ReplaceAll(t, "x", "yy");  // every x doubles; the tail falls off
  EXPECT_EQ(t, std::string(255, 'y'));

  Text u = RepeatChar('-', 254) + "a";
  ReplaceAll(u, "a", "BCD");
  EXPECT_EQ(u, RepeatChar('-', 254) + "B");
}

// The views point into the text being changed. Once the first "a" is gone the text is "Xa", and a
// pattern still read through the view could become "X", so ReplaceAll must not depend on the view
// after its first change.
TEST(TextOpsTest, ReplaceAllTakesPatternAndReplacementFromTheTextItself) {
  Text t("aXa");
  ReplaceAll(t, t.view().substr(0, 1), "");
  EXPECT_EQ(t, "X");
  Text u("AB-b");
  ReplaceAll(u, "-", u.view().substr(0, 2));
  EXPECT_EQ(u, "ABABb");
}

TEST(TextOpsTest, ReplaceAllEndsEvenWhenTheReplacementHoldsThePattern) {
  // No caller passes such a pair; the text fills to 255 and then stops
  // changing, which must not hang.
  Text t("a");
  ReplaceAll(t, "a", "aa");
  EXPECT_EQ(t, std::string(255, 'a'));
}

TEST(TextOpsTest, TrimmingRules) {
  EXPECT_EQ(TrimLeftChar("  x", ' '), "x");
  // Left trimming keeps the last character even when it matches, so "00" still leaves a digit.
  // TrimRightChar and TrimBlanks do empty such a text.
  EXPECT_EQ(TrimLeftChar("   ", ' '), " ");
  EXPECT_EQ(TrimLeftChar("", ' '), "");
  EXPECT_EQ(TrimLeftChar("x  ", ' '), "x  ");
  EXPECT_EQ(TrimLeftChar("00", '0'), "0");
  EXPECT_EQ(FirstNonBlank("  @x"), '@');
  EXPECT_EQ(FirstNonBlank("   "), '\0');
  EXPECT_EQ(FirstNonBlank(""), '\0');
  EXPECT_EQ(TrimRightChar("x  ", ' '), "x");
  EXPECT_EQ(TrimRightChar("   ", ' '), "");
  EXPECT_EQ(TrimRightChar("  x", ' '), "  x");

  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"  a b  ", "a b"}, {"   ", ""}, {"", ""}, {"a", "a"}, {" a", "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text t(c.text);
    Text& result = TrimBlanks(t);
    EXPECT_EQ(&result, &t);
    EXPECT_EQ(t, c.expected);
  }
}

TEST(TextOpsTest, RepeatChar) {
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar(' ', 3), "   ");
  EXPECT_EQ(RepeatChar('-', 255), std::string(255, '-'));
  EXPECT_EQ(RepeatChar('-', 300), std::string(255, '-'));
}

// Two delimiters in a row enclose an empty word, so "X" is word 3 of "GOTO  X". An empty result
// therefore does not prove that the words have run out.
TEST(TextOpsTest, WordAtTakesPiecesBetweenSingleDelimiters) {
  struct Case {
    const char* text;
    const char* delimiter;
    std::size_t n;
    const char* expected;
  } cases[] = {
      {"@do goto end", " ", 1, "@do"},
      {"@do goto end", " ", 2, "goto"},
      {"@do goto end", " ", 3, "end"},
      {"@do goto end", " ", 4, ""},
      {"@do goto end", " ", 0, ""},  // N = 0 names no word
      {"GOTO  X", " ", 1, "GOTO"},
      {"GOTO  X", " ", 2, ""},
      {"GOTO  X", " ", 3, "X"},
      {"GOTO  X", " ", 4, ""},
      {"a ", " ", 2, ""},            // a closing delimiter gives an empty last word
      {"a ", " ", 3, ""},
      {"word", " ", 1, "word"},
      {"word", " ", 2, ""},
      {"", " ", 1, ""},
      {"a,b", "", 1, "a,b"},
      // Only the first character of a longer delimiter goes with the word.
      {"a::b::c", "::", 1, "a"},
      {"a::b::c", "::", 2, ":b"},
      {"a::b::c", "::", 3, ":c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" " << c.n);
    EXPECT_EQ(WordAt(c.text, c.delimiter, c.n), c.expected);
  }
}

}  // namespace
