#include <gtest/gtest.h>

#include "constructs.h"
#include "construct_test_util.h"

namespace {

// The set-up lines for the given definition texts (1 to 13), unindented
// except for the one blank of depth 0.
std::vector<std::string> FightSetUp(const std::vector<std::string>& d) {
  return {" NEWSTRINGS 8",
          " LD $t1, \"" + d[1] + "\" ; Name of opponent",
          " LD $t2, \"" + d[2] + "\" ; String said when you see him",
          " LD $t3, \"" + d[3] + "\" ; Power move kill string",
          " LD $t4, \"" + d[5] + "\"",
          " LD $t5, \"" + d[6] + "\"",
          " LD $t6, \"" + d[7] + "\"",
          " LD $t7, \"" + d[8] + "\"",
          " LD $t8, \"" + d[9] + "\"",
          "",
          " NEWBYTES 3",
          " LD #t1, 1 ; 1 = Allow (R)unning",
          " LD #t2, " + d[10] + " ; Their Defense",
          " LD #t3, " + d[4] + " ; Their Sex (1 male, 2 female, 3 it)",
          "",
          " NEWLONGS 3",
          " LD \\t1, " + d[13] + " ; Opponent's Strength",
          " LD \\t2, " + d[11] + " ; Opponent's HP",
          " LD \\t3, " + d[12] + " ; Opponent's HP",
          "",
          " CALL \"*3SFIGHT\"",
          ""};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kBandit = {"",          "Bandit",       "Stand and deliver!", "You are robbed blind.",
                                          "1",         "hits you with a club", "stabs you",   "kicks you",
                                          "spits at you", "laughs at you", "5",          "20",
                                          "20",        "12"};

}  // namespace

TEST(Fight, BanditChainsToAnotherScript) {
  ExpectScripts({
      {{"@fight", "Bandit", "Stand and deliver!", "You are robbed blind.", "1", "hits you with a club", "stabs you",
        "kicks you", "spits at you", "laughs at you", "5", "20", "20", "12", "TOWN.REF|WIN", "NONE|NONE",
        "CASTLE.REF|GATE", "sound"},
       Join(FightSetUp(kBandit), {" IF (~5 = 3) GOTO WIN : ENDIF", " IF (~5 = 1) KSX \"*3CASTLE#GATE\" : ENDIF", " sound"})},
  });
}

TEST(Fight, DefinitionLinesSkipCommentsAndKeepQuotes) {
  ExpectScripts({
      {{"@fight", "; the opponent", "`0Big \"Al\"", "", "Say \"hi\"", "; more", "Dies", "2", "a", "b", "c", "d", "e",
        "money", "30", "31", "7", "town.ref|win", "NONE", "CASTLE.REF|throneroom"},
       Join(FightSetUp({"", "`ABig \"Al\"", "Say 'hi'", "Dies", "2", "a", "b", "c", "d", "e", "\\100", "30", "31", "7"}),
            {" IF (~5 = 3) KSX \"*3town#win\" : ENDIF", " IF (~5 = 4) KSX \"*3NONE\" : ENDIF",
             " IF (~5 = 1) KSX \"*3CASTLE#throner\" : ENDIF"})},
      // A line with a blank in front is no comment.
      {{"@fight", " ;x", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "NONE|A", "NONE|B",
        "TOWN.REF|location12"},
       Join(FightSetUp({"", " ;x", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}),
            {" IF (~5 = 1) GOTO locati12 : ENDIF"})},
  });
}

TEST(Fight, BlockCutShortByTheEndOfInput) {
  std::vector<std::string> d(14);
  d[1] = "Bandit";
  d[2] = "nil";
  ExpectScripts({
      {{"@fight", "Bandit", "; nothing more"},
       Join(FightSetUp(d), {" IF (~5 = 3) KSX \"*3\" : ENDIF", " IF (~5 = 4) KSX \"*3\" : ENDIF",
                       " IF (~5 = 1) KSX \"*3\" : ENDIF"})},
  });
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
  EXPECT_EQ(out.substr(out.size() - 22), "   CALL \"*3SFIGHT\"\r\n\r\n");
}
