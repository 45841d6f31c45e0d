#include <gtest/gtest.h>

#include "constructs.h"
#include "script_cases.h"

TEST(Conditions, ComparisonWords) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"is", "="}, {"IS", "="}, {"more", ">"}, {"less", "<"}, {"not", "!"}, {"=", "="}, {"<>", "<>"}};
  for (const Case& c : cases) {
    Text t = c.in;
    TranslateComparison(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

TEST(Conditions, BlockIfForms) {
  // Each IF is a block closed by the "@end" behind it.
  ExpectScripts({
      {{"@if money more 500 then do", "@end"}, {" IF (\\100 > 500) ", " ENDIF"}},
      {{"@if x is not 5 then do", "@end"}, {" IF (~1 ! 5) ", " ENDIF"}},
      {{"@if dead is 1 then do", "@end"}, {" GB ~6, 7", " IF (~5 = 0) ", " ENDIF"}},
      {{"@if dead is 0 then do", "@end"}, {" GB ~6, 7", " IF (~5 = 1) ", " ENDIF"}},
      {{"@if name is deadwood then do", "@end"}, {" GB ~6, 7", " IF (~5 = 0) ", " ENDIF"}},
      {{"@if data.dat exists true then do", "@end"}, {" EXIST \"*3data.dat\"", " IF (~5) ", " ENDIF"}},
      {{"@if data.dat exist false then do", "@end"}, {" EXIST \"*3data.dat\"", " IF (~5 = 0) ", " ENDIF"}},
      {{"@if mail\\mail&playernum.dat exists true then do", "@end"},
       {" EXIST \"*3mail\\mail.~10\"", " IF (~5) ", " ENDIF"}},
      {{"@if checkdupe local then do", "@end"}, {" GETPLAYER *5", " IF (~5) ", " ENDIF"}},
      {{"@if `s01 is Bob then do", "@end"}, {" STRCMP $1, \"Bob\"", " IF (~5) ", " ENDIF"}},
      {{"@if `s01 is \"Al\" then do", "@end"}, {" STRCMP $1, \"'Al'\"", " IF (~5) ", " ENDIF"}},
      {{"@if bitcheck flags 3 1 then do", "@end"}, {" GB flags, 3", " IF (~5)", " ENDIF"}},
      {{"@if bitcheck flags 3 0 then do", "@end"}, {" GB flags, 3", " IF (~5 = 0) ", " ENDIF"}},
      {{"@if `i05 more 2 then do", "@end"}, {" HASITEM 5", " IF (~5 > 2) ", " ENDIF"}},
      {{"@if `i12 more this then do", "@end"}, {" HASITEM 12", " IF (~5 > this) ", " ENDIF"}},
      {{"@if map is 81 then do", "@end"}, {" IF (^1 = 5121) ", " ENDIF"}},
      {{"@if 81 is map then do", "@end"}, {" IF (5121 = ^1) ", " ENDIF"}},
      {{"@if a is 1 then", "@end"}, {" IF (a = 1) ", " ENDIF"}},
      {{"@if a is 1 begin", "@end"}, {" IF (a = 1) ", " ENDIF"}},
      // The operands stay as written; only the comparison word changes.
      {{"@if list is 5 then do", "@end"}, {" IF (list = 5) ", " ENDIF"}},
      {{"@if this is not less then do", "@end"}, {" IF (this ! less) ", " ENDIF"}},
      {{"@if notes more island then do", "@end"}, {" IF (notes > island) ", " ENDIF"}},
      // A length operand before "then do" still opens a block.
      {{"@if n is length name then do", "@end"}, {" STRLEN name", " IF (n = ~5) ", " ENDIF"}},
  });
}

TEST(Conditions, BlockBodyIsIndentedAndEndCloses) {
  ExpectScripts({
      {{"@if money more 100 then do", "@do goto rich", "@if a is 1 then do", "sound", "@end", "@end", "after"},
       {" IF (\\100 > 100) ", "   GOTO rich", "   IF (a = 1) ", "     sound", "   ENDIF", " ENDIF", " after"}},
      {{"@end", "sound"}, {" sound"}},
      {{"@if a is 1", "@begin", "sound", "@end"}, {" IF (a = 1) 1 : ENDIF", " sound"}},
  });
}

TEST(Conditions, OneLineIfs) {
  ExpectScripts({
      {{"@if money less 10 then goto broke"}, {" IF (\\100 < 10) GOTO broke : ENDIF"}},
      {{"@if a is 1"}, {" IF (a = 1) 1 : ENDIF"}},
      {{"@if n is length name", "sound"}, {" STRLEN name", " IF (n = ~5) name : ENDIF", " sound"}},
      // With "is not" the condition takes four words; the statement still
      // follows its "then".
      {{"@if a is not 1 then goto x", "sound"}, {" IF (a ! 1) GOTO x : ENDIF", " sound"}},
  });
}

// A one-line IF governs exactly the statement on its line, whether the
// closing step writes it or the construct writes its own lines.
TEST(Conditions, OneLineIfGovernsExactlyItsStatement) {
  ExpectScripts({
      // One line written by the construct itself completes the IF.
      {{"@if money > 5 then @do goto shop", "@do write", "Hello"},
       {" IF (\\100 > 5) GOTO shop : ENDIF", " WT \"Hello\""}},
      {{"@if a is 1 then @do goto gate in castle.ref", "sound"},
       {" IF (a = 1) KSX \"*3castle#gate\" : ENDIF", " sound"}},
      {{"@if a is 1 then @do talk hi there", "sound"}, {" IF (a = 1) NMALL \"hi\" : ENDIF", " sound"}},
      {{"@if a is 1 then @do addlog", "Bob won", "sound"},
       {" IF (a = 1) LD *5, \"Bob won\" : CALL \"*3BRAX2#ADDLOG\" : ENDIF", " sound"}},
      {{"@if a is 1 then @do write", "Hi`\\", "sound"}, {" IF (a = 1) WL \"Hi\" : ENDIF", " sound"}},
      // Several lines become a block around exactly those lines.
      {{"@if a is 1 then @show", "Hi", "there", "@do write", "Bye"},
       {" IF (a = 1) ", "   TEXT", "Hi", "there", "   ENDTEXT", " ENDIF", " WT \"Bye\""}},
      {{"@if a is 1 then @show scroll", "Hi", "@closescript"},
       {" IF (a = 1) ", "   TEXT", "Hi", "   ENDTEXT", "   KEY", " ENDIF", " HALT"}},
      {{"@if a is 1 then @choice", "Yes", "No", "@closescript"},
       {" IF (a = 1) ", "   NEWSTRINGS 20", "   LD $t1, \"Yes\"", "   LD $t2, \"No\"", "   CALL \"*3CHOICE 2 \\101\"",
        "   UNLOADSTRINGS", "   LD \\101, ~5", " ENDIF", " HALT"}},
      {{"@if a is 1 then @writefile log.txt", "one", "@do write", "Bye"},
       {" IF (a = 1) ", "   OPENW \"*3log.txt\"", "   WLF \"one\"", "   CLOSEW", " ENDIF", " WT \"Bye\""}},
      {{"@if a is 1 then @do write", "Hi`\\there", "sound"},
       {" IF (a = 1) ", "   TEXT", "Hi", "there", "   ENDTEXT", " ENDIF", " sound"}},
      {{"@if a is 1 then @dataload f.dat 2 money", "sound"},
       {" IF (a = 1) ", "   IDF_GET f.dat, 2", "   LD \\100, ~5", " ENDIF", " sound"}},
      {{"@do `p20 random 2 1", "@if a is 1 then @do goto room`p20", "sound"},
       {" LD \\20, ?2 + 1", " IF (a = 1) ", "   IF (\\20 = 1) GOTO room1 : ENDIF",
        "   IF (\\20 = 2) GOTO room2 : ENDIF", " ENDIF", " sound"}},
      {{"@if a is 1 then @do goto room`p20", "sound"},
       {" IF (a = 1) ", "   GOTO room`p20 ; replace with IF (\\20 = 1) GOTO room1 : ENDIF",
        "                 ;              IF (\\20 = 2) GOTO room2 : ENDIF etc.", " ENDIF", " sound"}},
      // Nothing written: an empty block, and the next statement is its own.
      {{"@if a is 1 then @do moveback", "sound"}, {" IF (a = 1) ", " ENDIF", " sound"}},
      {{"@do `p20 random 0 5", "@if a is 1 then @do goto r`p20", "sound"},
       {" LD \\20, ?0 + 5", " IF (a = 1) ", " ENDIF", " sound"}},
      // Inside a block IF, one level deeper.
      {{"@if b is 2 then do", "@if a is 1 then @do goto x", "@show", "Hi", "@end"},
       {" IF (b = 2) ", "   IF (a = 1) GOTO x : ENDIF", "   TEXT", "Hi", "   ENDTEXT", " ENDIF"}},
      {{"@if b is 2 then do", "@if a is 1 then @show", "Hi", "@end"},
       {" IF (b = 2) ", "   IF (a = 1) ", "     TEXT", "Hi", "     ENDTEXT", "   ENDIF", " ENDIF"}},
      // Before a label and at the end of the script.
      {{"@if a is 1 then @do goto x", "@#next"}, {" IF (a = 1) GOTO x : ENDIF", "#NEXT"}},
      {{"@if a is 1 then @show", "Hi", "@#next"}, {" IF (a = 1) ", "   TEXT", "Hi", "   ENDTEXT", " ENDIF", "#NEXT"}},
      {{"@if a is 1 then @do goto x"}, {" IF (a = 1) GOTO x : ENDIF"}},
      {{"@if a is 1 then @show", "Hi"}, {" IF (a = 1) ", "   TEXT", "Hi", "   ENDTEXT", " ENDIF"}},
  });
}

// The statement a one-line IF governs follows the "then" behind its
// condition, whatever the number of words the condition takes.
TEST(Conditions, GovernedStatementFollowsTheThenOfAnyCondition) {
  ExpectScripts({
      {{"@if a is not 1 then @do goto start", "@do write", "x"}, {" IF (a ! 1) GOTO start : ENDIF", " WT \"~1\""}},
      {{"@if bitcheck flags 7 0 then @do goto start", "@do write", "x"},
       {" GB flags, 7", " IF (~5 = 0) GOTO start : ENDIF", " WT \"~1\""}},
      {{"@if `i05 is not 2 then money + 5"}, {" HASITEM 5", " IF (~5 ! 2) LD \\100, \\100 + 5 : ENDIF"}},
      {{"@if n is length name then @do goto x"}, {" STRLEN name", " IF (n = ~5) GOTO x : ENDIF"}},
      {{"@if checkdupe local then goto x"}, {" GETPLAYER *5", " IF (~5) GOTO x : ENDIF"}},
      {{"@if checkdupe local then @do moveback", "sound"}, {" GETPLAYER *5", " IF (~5) ", " ENDIF", " sound"}},
      // "goto L in F" without "@do" stays in this script, as with three words.
      {{"@if a is not 1 then goto x in castle.ref"}, {" IF (a ! 1) GOTO x : ENDIF"}},
      {{"@if a is 1 then goto x in castle.ref"}, {" IF (a = 1) GOTO x : ENDIF"}},
      // An operand that reads "then" is no "then".
      {{"@if a is not then then goto x"}, {" IF (a ! then) GOTO x : ENDIF"}},
      // Blocks are blocks still.
      {{"@if a is not 1 then do", "sound", "@end"}, {" IF (a ! 1) ", "   sound", " ENDIF"}},
      {{"@if bitcheck flags 7 0 then", "sound", "@end"}, {" GB flags, 7", " IF (~5 = 0) ", "   sound", " ENDIF"}},
      // Without "then" the rest after the fifth word stays the statement.
      {{"@if a is not 1 goto x"}, {" IF (a ! 1) GOTO x : ENDIF"}},
  });
}

// A governed statement that writes nothing leaves the IF an empty block at
// once: the statement after it is not governed.
TEST(Conditions, StatementThatWritesNothingLeavesAnEmptyBlock) {
  ExpectScripts({
      {{"@if money more 5 then @do moveback", "@do goto start"}, {" IF (\\100 > 5) ", " ENDIF", " GOTO start"}},
      {{"@if a is 1 then @do closescript", "sound"}, {" IF (a = 1) ", " ENDIF", " sound"}},
      {{"@if", "@do moveback", "sound"}, {" IF (  ) ", " ENDIF", " sound"}},
      // Inside a block IF, before a label and at the end of the script.
      {{"@if b is 2 then do", "@if a is 1 then @do moveback", "@do goto x", "@end"},
       {" IF (b = 2) ", "   IF (a = 1) ", "   ENDIF", "   GOTO x", " ENDIF"}},
      {{"@if a is 1 then @do moveback", "@#next"}, {" IF (a = 1) ", " ENDIF", "#NEXT"}},
      {{"@if a is 1 then @do moveback"}, {" IF (a = 1) ", " ENDIF"}},
      // Governed by a nested IF: both are empty blocks.
      {{"@if a is 1 then @if b is 2 then @do moveback", "sound"},
       {" IF (a = 1) ", "   IF (b = 2) ", "   ENDIF", " ENDIF", " sound"}},
      {{"@if b is 2 then do", "@if a is 1 then @if c is 3 then @do moveback", "@end"},
       {" IF (b = 2) ", "   IF (a = 1) ", "     IF (c = 3) ", "     ENDIF", "   ENDIF", " ENDIF"}},
  });
}

// A one-line IF governed by a one-line IF: both complete with the statement
// on one line, or both become blocks.
TEST(Conditions, NestedOneLineIfsCompleteTogether) {
  ExpectScripts({
      {{"@if a is 1 then @if b is 2 then @do goto start", "after"},
       {" IF (a = 1) IF (b = 2) GOTO start : ENDIF : ENDIF", " after"}},
      {{"@if a is 1 then @if b is 2 then @if c is 3 then goto x"},
       {" IF (a = 1) IF (b = 2) IF (c = 3) GOTO x : ENDIF : ENDIF : ENDIF"}},
      {{"@if a is 1 then @if b is 2 then @show", "Hi", "@closescript"},
       {" IF (a = 1) ", "   IF (b = 2) ", "     TEXT", "Hi", "     ENDTEXT", "   ENDIF", " ENDIF", " HALT"}},
      // The inner IF writes a line first: the outer one encloses both.
      {{"@if a is 1 then @if `i05 more 2 then goto x"},
       {" IF (a = 1) ", "   HASITEM 5", "   IF (~5 > 2) GOTO x : ENDIF", " ENDIF"}},
      // Inside a block IF and before a label.
      {{"@if c is 3 then do", "@if a is 1 then @if b is 2 then goto x", "sound", "@end"},
       {" IF (c = 3) ", "   IF (a = 1) IF (b = 2) GOTO x : ENDIF : ENDIF", "   sound", " ENDIF"}},
      {{"@if a is 1 then @if b is 2 then goto x", "@#next"}, {" IF (a = 1) IF (b = 2) GOTO x : ENDIF : ENDIF", "#NEXT"}},
      // An IF that waits for the next line when the label comes first.
      {{"@if a is 1 then @if", "@#next"}, {" IF (a = 1) ", "   IF (  ) ENDIF", "ENDIF", "#NEXT"}},
      // A block IF as the statement of a waiting IF: that IF encloses the
      // block and closes with it.
      {{"@if", "@if b is 2 then do", "@do goto x", "@end", "after"},
       {" IF (  ) ", "   IF (b = 2) ", "     GOTO x", "   ENDIF", " ENDIF", " after"}},
      {{"@if a is 1 then @if", "@if b is 2 then do", "@if c is 3 then do", "sound", "@end", "@end", "after"},
       {" IF (a = 1) ", "   IF (  ) ", "     IF (b = 2) ", "       IF (c = 3) ", "         sound", "       ENDIF",
        "     ENDIF", "   ENDIF", " ENDIF", " after"}},
  });
}

// Comment and empty lines met while an IF waits for its statement follow
// the completed IF.
TEST(Conditions, CommentsMetWhileAnIfWaitsFollowIt) {
  ExpectScripts({
      {{"@if money more 5 then @do moveback", "; a note", "@do goto start"},
       {" IF (\\100 > 5) ", " ENDIF", "; a note", " GOTO start"}},
      {{"@if", "; one", "", "   ; two", "(old)", "@do goto start", "after"},
       {" IF (  ) GOTO start : ENDIF", "; one", "", "   ; two", ";(old)", " after"}},
      {{"@if", "; one", "@show", "Hi", "@do goto x"},
       {" IF (  ) ", "   TEXT", "Hi", "   ENDTEXT", " ENDIF", "; one", " GOTO x"}},
      {{"@if a is 1 then @if", "; one", "goto x"}, {" IF (a = 1) IF (  ) GOTO x : ENDIF : ENDIF", "; one"}},
      // Inside a block IF, before a label and at the end of the script.
      {{"@if b is 2 then do", "@if", "; one", "goto x", "@end"},
       {" IF (b = 2) ", "   IF (  ) GOTO x : ENDIF", "; one", " ENDIF"}},
      {{"@if", "; one", "@#next"}, {" IF (  ) ENDIF", "; one", "#NEXT"}},
      {{"@if", "; one", "; two"}, {" IF (  ) ", " ENDIF", "; one", "; two"}},
  });
}

// One blank stands between an IF text that ends without one and the
// statement that completes it.
TEST(Conditions, StatementStandsOneBlankBehindTheIf) {
  ExpectScripts({
      {{"@if bitcheck flags 5 1 then @do goto x"}, {" GB flags, 5", " IF (~5) GOTO x : ENDIF"}},
      {{"@if bitcheck flags 5 1 then @if", "goto x"}, {" GB flags, 5", " IF (~5) IF (  ) GOTO x : ENDIF : ENDIF"}},
      {{"@if a is 1 then @if bitcheck flags 5 1 then goto x"},
       {" IF (a = 1) ", "   GB flags, 5", "   IF (~5) GOTO x : ENDIF", " ENDIF"}},
  });
}

// A completed one-line IF holds 255 characters at most; a longer one is
// written as a block.
TEST(Conditions, CompletedLinePast255CharactersIsABlock) {
  // "`s01 is " and n letters become "LD $1, \"" and the letters and "\"".
  auto assign = [](std::size_t n) { return "`s01 is " + std::string(n, 'x'); };
  auto ld = [](std::size_t n) { return "LD $1, \"" + std::string(n, 'x') + "\""; };
  std::vector<ScriptCase> cases;
  // " IF (a = 1) " is 12 characters, the LD 9 and the letters, " : ENDIF" 8.
  for (std::size_t length : {254u, 255u, 256u}) {
    const std::size_t n = length - 29;
    const std::string line = " IF (a = 1) " + ld(n) + " : ENDIF";
    ASSERT_EQ(line.size(), length);
    cases.push_back({{"@if a is 1 then " + assign(n)},
                     length <= 255 ? std::vector<std::string>{line}
                                   : std::vector<std::string>{" IF (a = 1) ", "   " + ld(n), " ENDIF"}});
    // One level deeper: two blanks more.
    cases.push_back({{"@if b is 2 then do", "@if a is 1 then " + assign(n - 2), "@end"},
                     length <= 255 ? std::vector<std::string>{" IF (b = 2) ", "  " + line.substr(0, 12) + ld(n - 2) + " : ENDIF",
                                                              " ENDIF"}
                                   : std::vector<std::string>{" IF (b = 2) ", "   IF (a = 1) ", "     " + ld(n - 2),
                                                              "   ENDIF", " ENDIF"}});
    // Nested: " IF (b = 2) IF (a = 1) " and two " : ENDIF" take 19 more.
    const std::size_t m = n - 19;
    cases.push_back({{"@if b is 2 then @if a is 1 then " + assign(m)},
                     length <= 255
                         ? std::vector<std::string>{" IF (b = 2) IF (a = 1) " + ld(m) + " : ENDIF : ENDIF"}
                         : std::vector<std::string>{" IF (b = 2) ", "   IF (a = 1) " + ld(m) + " : ENDIF", " ENDIF"}});
  }
  ExpectScripts(cases);
}

TEST(Conditions, IfWithMissingWords) {
  struct Case {
    const char* line;
    const char* written;
    const char* next;
  } cases[] = {
      {"@if money", " IF (\\100  ) ", "money"},
      // No blank at all: no rest of line, so nothing is translated again.
      {"@if", " IF (  ) ", ""},
      {"if", " IF (  ) ", ""},
      {"@if map", " IF (^1  ) ", "map"},
      {"@if dead", " GB ~6, 7\r\n IF (~5  0) ", "dead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryScript m("");
    EXPECT_EQ(m.Translate(c.line), c.written);
    EXPECT_EQ(m.s.LookaheadLine, c.next);
    EXPECT_EQ(m.s.LineOpen, ScriptState::kFragmentOpen);
    EXPECT_EQ(m.s.IfDepth, 1);
  }
  // A whole script of them ends.
  ExpectScripts({
      {{"@if", "@if", "sound 3"}, {" IF (  ) IF (  ) sound 3 : ENDIF : ENDIF"}},
  });
}

TEST(Conditions, FiftyWordsAtMost) {
  std::string line = "@if a is 1";
  for (int i = 0; i < 46; ++i) line += " x";
  std::string block = line + " then";  // word 51: beyond the scan
  MemoryScript m("");
  m.Translate(block);
  EXPECT_EQ(m.s.LineOpen, ScriptState::kFragmentOpen);
  std::string line50 = line;
  line50.resize(line50.size() - 2);
  MemoryScript n("");
  n.Translate(line50 + " then");  // word 50
  EXPECT_EQ(n.s.LineOpen, ScriptState::kNoLineOpen);
}

TEST(Conditions, BlockEnd) {
  MemoryScript m("");
  m.s.IfDepth = 2;
  EXPECT_EQ(m.Translate("@end"), "   ENDIF\r\n");
  EXPECT_EQ(m.s.IfDepth, 1);
  MemoryScript n("");
  EXPECT_EQ(n.Translate("@end"), "");
  EXPECT_EQ(n.s.IfDepth, 0);
}
