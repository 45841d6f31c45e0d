#include <gtest/gtest.h>

#include "constructs.h"
#include "construct_test_util.h"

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
      // The jump form of "then goto x" writes its own line behind the IF;
      // the next statement that reaches the end closes it.
      {{"@if a is not 1 then goto x", "sound"}, {" IF (a ! 1)    GOTO x", "sound : ENDIF"}},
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
