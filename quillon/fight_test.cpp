/*
 * Checks fight block translation by comparing the loaded values and the outcome lines with
 * expected lists. ExpectFight runs REF lines through ConvertStatements, and ReadFight splits the
 * resulting KSC text at the SFIGHT call. Two cases call TranslateFight directly on a MemoryScript,
 * to see the raw text and the cleared statement.
 */
#include <gtest/gtest.h>

#include "constructs.h"
#include "script_cases.h"

namespace {

// The set-up the fight block writes, the same for every fight but for the
// values it loads; the end-to-end test of the constructs holds it whole.
// Here: the loaded values in the order written, comments left off, and
// the outcome lines after the call.
struct FightOut {
  std::vector<std::string> values;
  std::vector<std::string> outcomes;
};

// Matches only lines with exactly one leading blank, so it suits output outside any IF block.
FightOut ReadFight(const std::string& ksc) {
  FightOut f;
  bool called = false;
  for (std::size_t at = 0; at < ksc.size();) {
    std::size_t end = ksc.find("\r\n", at);
    std::string line = ksc.substr(at, end - at);
    at = end == std::string::npos ? ksc.size() : end + 2;
    if (called) {
      if (!line.empty()) f.outcomes.push_back(line);
    } else if (line == " CALL \"*3SFIGHT\"") {
      called = true;
    } else if (line.rfind(" LD ", 0) == 0) {
      std::string value = line.substr(line.find(", ") + 2);
      // Without a " ; " rfind gives npos and the whole value stays, as for $t4 to $t8; an empty
      // number leaves " ; " at position 0 and yields "".
      f.values.push_back(value.substr(0, value.rfind(" ; ")));
    }
  }
  return f;
}

void ExpectFight(const std::vector<std::string>& ref, const std::vector<std::string>& values,
                 const std::vector<std::string>& outcomes) {
  FightOut f = ReadFight(ConvertStatements(ref));
  EXPECT_EQ(f.values, values);
  EXPECT_EQ(f.outcomes, outcomes);
}

}  // namespace

TEST(Fight, BanditChainsToAnotherScript) {
  ExpectFight({"@fight", "Bandit", "Stand and deliver!", "You are robbed blind.", "1", "hits you with a club",
               "stabs you", "kicks you", "spits at you", "laughs at you", "5", "20", "20", "12", "TOWN.REF|WIN",
               "NONE|NONE", "CASTLE.REF|GATE", "sound"},
              {"\"Bandit\"", "\"Stand and deliver!\"", "\"You are robbed blind.\"", "\"hits you with a club\"",
               "\"stabs you\"", "\"kicks you\"", "\"spits at you\"", "\"laughs at you\"", "1", "5", "1", "12", "20",
               "20"},
              {" IF (~5 = 3) GOTO WIN : ENDIF", " IF (~5 = 1) KSX \"*3CASTLE#GATE\" : ENDIF", " sound"});
}

// "town" differs in case from TOWN, so it chains; a NONE without "|" has no script part to match
// and chains too. The prefix and "CASTLE#" take 13 of 20 characters, leaving 7 for "throner".
TEST(Fight, DefinitionLinesSkipCommentsAndKeepQuotes) {
  ExpectFight({"@fight", "; the opponent", "`0Big \"Al\"", "", "Say \"hi\"", "; more", "Dies", "2", "a", "b", "c",
               "d", "e", "money", "30", "31", "7", "town.ref|win", "NONE", "CASTLE.REF|throneroom"},
              {"\"`ABig \"Al\"\"", "\"Say 'hi'\"", "\"Dies\"", "\"a\"", "\"b\"", "\"c\"", "\"d\"", "\"e\"", "1",
               "\\100", "2", "7", "30", "31"},
              {" IF (~5 = 3) KSX \"*3town#win\" : ENDIF", " IF (~5 = 4) KSX \"*3NONE\" : ENDIF",
               " IF (~5 = 1) KSX \"*3CASTLE#throner\" : ENDIF"});
  // A line with a blank in front is no comment.
  ExpectFight({"@fight", " ;x", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "NONE|A", "NONE|B",
               "TOWN.REF|location12"},
              {"\" ;x\"", "\"2\"", "\"3\"", "\"5\"", "\"6\"", "\"7\"", "\"8\"", "\"9\"", "1", "10", "4", "13", "11",
               "12"},
              {" IF (~5 = 1) GOTO locati12 : ENDIF"});
}

// Lines never read stay empty, and an empty target is not NONE, so all three outcomes are still
// written.
TEST(Fight, BlockCutShortByTheEndOfInput) {
  ExpectFight({"@fight", "Bandit", "; nothing more"},
              {"\"Bandit\"", "\"nil\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "1", "", "", "", "", ""},
              {" IF (~5 = 3) KSX \"*3\" : ENDIF", " IF (~5 = 4) KSX \"*3\" : ENDIF",
               " IF (~5 = 1) KSX \"*3\" : ENDIF"});
  MemoryScript m("");
  Text statement = "@fight";
  TranslateFight(m.s, statement);
  EXPECT_EQ(statement, "");
  EXPECT_NE(m.out().find(" LD $t1, \"\" ; Name of opponent\r\n"), std::string::npos);
}

TEST(Fight, IndentedInsideAnIf) {
  MemoryScript m(Lines({"Rat", "Squeak", "x", "3", "a", "b", "c", "d", "e", "1", "2", "2", "1", "NONE|X",
                            "NONE|Y", "NONE|Z"}));
  m.s.IfDepth = 1;
  Text statement = "@fight";
  TranslateFight(m.s, statement);
  const std::string& out = m.out();
  EXPECT_EQ(out.substr(0, 17), "   NEWSTRINGS 8\r\n");
  EXPECT_NE(out.find("\r\n\r\n   NEWBYTES 3\r\n"), std::string::npos);
  // With every outcome NONE, the call ends the output: 18 characters and two line breaks make 22.
  EXPECT_EQ(out.substr(out.size() - 22), "   CALL \"*3SFIGHT\"\r\n\r\n");
}
