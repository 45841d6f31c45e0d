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
      // The jump form of "then goto x" writes its own line; that line
      // completes the IF.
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
      // Nothing written: the IF waits for the next statement, as before.
      {{"@if a is 1 then @do moveback", "sound"}, {" IF (a = 1) sound : ENDIF"}},
      {{"@do `p20 random 0 5", "@if a is 1 then @do goto r`p20", "sound"},
       {" LD \\20, ?0 + 5", " IF (a = 1) sound : ENDIF"}},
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
      {{"@if", "@if", "sound 3"}, {" IF (  )    IF (  ) sound 3 : ENDIF", " ENDIF"}},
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
