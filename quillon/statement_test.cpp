#include "statement.h"

#include <gtest/gtest.h>

#include "memory_script.h"
#include "script_cases.h"

namespace {

struct StatementCase {
  const char* line;
  std::uint16_t depth;
  std::string written;
  std::uint16_t depth_after;
};

void RunCases(std::initializer_list<StatementCase> cases) {
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryScript m("");
    m.s.IfDepth = c.depth;
    EXPECT_EQ(m.Translate(c.line), c.written);
    EXPECT_EQ(m.s.IfDepth, c.depth_after);
  }
}

}  // namespace

TEST(TranslateStatement, PreparationCommentsAndLabels) {
  RunCases({
      {"      ", 0, "", 0},
      {"(see the well)", 2, ";(see the well)\r\n", 2},
      {"  / old REF code  ", 1, ";/ old REF code\r\n", 1},
      {"@#Start", 2, "ENDIF\r\nENDIF\r\n#START\r\n", 0},
      {"@#location12", 0, "#LOCATI12\r\n", 0},
      {"@label here", 1, "@HERE\r\n", 1},
  });
}

TEST(TranslateStatement, LinesNoTestTakesPassThrough) {
  RunCases({
      {"sound 3", 1, "   sound 3\r\n", 1},
      {"Play the REF tune", 0, " Play the REF tune\r\n", 0},
      {"@window 3", 0, " @window 3\r\n", 0},
      {"@do  write", 0, "", 0},
      {"@do closescript", 0, "", 0},
      {"@then", 0, "", 0},
      {"@begin", 0, "", 0},
  });
}

TEST(TranslateStatement, AssignmentShorthandAndRefInWords) {
  RunCases({
      {"money + 5", 0, " LD \\100, \\100 + 5\r\n", 0},
  });
}

TEST(TranslateStatement, OpenFragmentIsClosedByNextStatement) {
  MemoryScript m("");
  m.Translate("@if");  // an IF with no rest of line waits for the next statement
  EXPECT_EQ(m.s.IfDepth, 1);
  EXPECT_EQ(m.s.LineOpen, ScriptState::kFragmentOpen);
  EXPECT_EQ(m.Translate("sound 3"), " IF (  ) sound 3 : ENDIF\r\n");
  EXPECT_EQ(m.s.LineOpen, ScriptState::kNoLineOpen);
  EXPECT_EQ(m.s.IfDepth, 0);
  // A depth already dropped by the indentation reset does not wrap around.
  MemoryScript n("");
  n.Translate("@if");
  n.s.IfDepth = 0;
  n.Translate("sound 3");
  EXPECT_EQ(n.s.IfDepth, 0);
}

TEST(TranslateStatement, LabelLineClosesOpenFragment) {
  MemoryScript m("");
  m.s.IfDepth = 1;
  m.s.LineOpen = ScriptState::kFragmentOpen;
  EXPECT_EQ(m.Translate("@#next"), "ENDIF\r\n#NEXT\r\n");
  EXPECT_EQ(m.s.LineOpen, ScriptState::kNoLineOpen);
  EXPECT_TRUE(m.s.LabelLine);
}

TEST(TranslateStatement, OnlyScriptExtensionsBecomeKsx) {
  ExpectScripts({
      // "ref" in a label, at its start, in its middle and at its end.
      {{"@#refill", "@do goto refill", "@do goto prefect", "@goto chefref"},
       {"#REFILL", " GOTO refill", " GOTO prefect", " GOTO chefref"}},
      {{"@do goto refill in town.ref"}, {" KSX \"*3town#refill\""}},
      {{"@run start in Town.Ref", "@do goto gate in CASTLE.REF"}, {" KSX \"*3town#start\"", " KSX \"*3castle#gate\""}},
      {{"@routine refund in bank.rEf"}, {" CALL \"*3bank#refund\""}},
      // Texts carried in statements and lines that pass through.
      {{"`s01 is Refreshing ale"}, {" LD $1, \"Refreshing ale\""}},
      {{"copy a.ref b.REF", "Say REF.Reference"}, {" copy a.KSX b.KSX", " Say REF.KSXerence"}},
      // The script being converted, in any letter case: a jump within it.
      {{"@do goto refill in inn.Ref"}, {" GOTO refill"}},
  }, "INN.REF");
}
