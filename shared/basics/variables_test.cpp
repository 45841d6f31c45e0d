#include "basics/variables.h"

#include <gtest/gtest.h>

#include <random>

#include "basics/codes.h"
#include "basics/text_ops.h"
#include "tables_by_rows.h"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(VariablesTest, TranslatesNamesPrefixesAndWords) {
  const Case cases[] = {
      {"", ""},
      {"x", "~1"},
      {"X", "X"},
      {"&x", "~1"},
      {"s&x", "~1"},
      {"&s&x", "~1"},
      {"money", "\\100"},
      {"money.", "money."},
      {"&money", "\\100"},
      {"You have &money gold.", "You have \\100 gold."},
      {"lastx,lasty", "~1,~2"},
      {"&timeleft", "Unknown"},
      {"&timer", "^3r"},
      {"s&armour", "$17"},
      {"&armor", "$17"},
      {"&realname", "*1"},
      {"s&realname", "*1"},
      {"realname", "*1"},
      {"&", ""},
      {"s&", ""},
      {"hello", "hello"},
      {"map", "^1"},
      {"responce", "~5"},
      {"sexmale", "#103"},
      {"nwep", "#101"},
      {"narm", "#102"},
      {"s&narm", "#102"},
      {"s&his horse", "$16 horse"},
      {"&playernum", "~10"},
      {"S&x", "S&x"},  // the prefix tests are exact
      {"Money", "Money"},
      // Names match inside longer words too.
      {"blastx", "b~1"},
      // Codes come first: "`v01" and plain dollars.
      {"`v01", "\\101"},
      {"$ &money", "$`G \\100"},
      {"`e", "$19"},
      // A doubled backtick that goes forms the name it split.
      {"la``stx", "~1"},
      {"s``&son", "$11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TranslateVariables(c.input), c.expected);
  }
}

TEST(VariablesTest, OnlyTheFirstOccurrenceOfANameIgnoresLetterCase) {
  const Case cases[] = {
      {"&MONEY", "\\100"},
      {"&MONEY &MONEY", "\\100 &MONEY"},
      {"&MONEY &money", "\\100 \\100"},
      {"LASTX lastx LASTX", "~1 ~1 LASTX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TranslateVariables(c.input), c.expected);
  }
}

TEST(VariablesTest, ResultsAreCutTo255) {
  // A full text of names shrinks name by name.
  Text t;
  while (t.size() + 6 <= 255) t += "&money";
  Text expected;
  for (std::size_t i = 0; i < t.size() / 6; ++i) expected += "\\100";
  EXPECT_EQ(TranslateVariables(t), expected);

  // The "`G" insertions push the name off the end.
  Text grown = TranslateVariables(RepeatChar('$', 100) + "&money");
  EXPECT_EQ(grown.size(), 255u);
  EXPECT_EQ(SubText(grown, 253, 3), "$`G");
}

// TranslateVariables passes over the "last" rows in a text without "last"
// and over the other rows and the prefix rules in a text without "&": this
// holds only while the rows keep these marks.
TEST(VariablesTest, NameRowsHoldTheMarksThatLetTextsPassThem) {
  for (std::size_t i = 0; i < std::size(NameTable); ++i) {
    const auto& [name, replacement] = NameTable[i];
    SCOPED_TRACE(name);
    if (i < kFirstAmpersandRow) {
      EXPECT_EQ(name.substr(0, 4), "last");
      EXPECT_EQ(name.find('&'), std::string_view::npos);
      EXPECT_EQ(replacement.find('&'), std::string_view::npos);
    } else {
      EXPECT_NE(name.find('&'), std::string_view::npos);
    }
  }
}

// The marks of a text are taken before its codes are translated: no code
// may bring in or take away an "&" or an "l".
TEST(VariablesTest, CodesHoldNoMarkOfTheNameSteps) {
  for (const auto& [code, replacement] : CodeTable) {
    SCOPED_TRACE(code);
    for (std::string_view part : {code, replacement}) {
      EXPECT_EQ(part.find_first_of("&lL"), std::string_view::npos);
    }
  }
}

// The scan must give what the rows give one after another, also where two
// names meet or overlap, and where doubled backticks join a name.
TEST(VariablesTest, OneScanGivesWhatTheRowsInTurnGive) {
  const Case worked[] = {
      // "s&son" runs before "s&his" and takes the "s" they share; then the
      // "s&" prefix goes.
      {"s&his&son", "hi$11"},
      {"S&HIS&son", "S&HI$11"},
      // "s&his" runs before "s&armor".
      {"s&his&armor", "$16&armor"},
      {"la``stx", "~1"},
      {"&timeleft &TIMELEFT &timeleft", "Unknown ^3LEFT Unknown"},
      {"&TIMELEFT &timeleft", "Unknown Unknown"},
      {"LASTy lasTY lasty", "~2 lasTY ~2"},
  };
  for (const Case& c : worked) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TranslateVariables(c.input), c.expected);
    EXPECT_EQ(VariablesRowByRow(c.input), c.expected);
  }
  std::mt19937 random(24);
  for (int k = 0; k < 200000; ++k) {
    const Text t = TextOfTablePieces(random);
    ASSERT_EQ(TranslateVariables(t), VariablesRowByRow(t)) << t.str();
  }
}

// A text MayTranslate passes must come back unchanged: the first-word test
// of every statement relies on it.
TEST(VariablesTest, TextsMayTranslatePassesStayUnchanged) {
  std::mt19937 random(7);
  int passed = 0;
  for (int k = 0; k < 200000; ++k) {
    Text t = TextOfTablePieces(random);
    if (k % 2 == 0) t.Truncate(k % 12);  // short words, WordTable's among them
    if (MayTranslate(t)) continue;
    ++passed;
    ASSERT_EQ(TranslateVariables(t), t) << t.str();
  }
  EXPECT_GT(passed, 1000);
  for (const auto& [word, reference] : WordTable) EXPECT_TRUE(MayTranslate(word)) << word;
}

}  // namespace
