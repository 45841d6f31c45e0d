#include "jump.h"

#include <gtest/gtest.h>

#include "memory_script.h"
#include "script_cases.h"
#include "test_support.h"

namespace {

struct JumpCase {
  const char* script;
  bool trim;
  const char* prefix;
  const char* target;
  const char* result;
};

}  // namespace

TEST(BuildJump, ShortensLabelsAlikeForDefinitionsAndReferences) {
  const JumpCase cases[] = {
      {"TOWN.REF", false, "GOTO ", "longlabel", "GOTO longlabe"},
      {"LONGNAME.REF", false, "GOTO ", "finish", "GOTO finish"},
      {"TOWN.REF", true, "GOTO ", "location12", "GOTO locati12"},
      {"TOWN.REF", true, "GOTO ", "start12", "GOTO start12"},
      {"LONGNAME.REF", true, "GOTO ", "finish", "GOTO finis"},
      {"LONGNAME.REF", true, "GOTO ", "start", "GOTO start"},
      {"TOWN.REF", true, "", "#location12", "#locati12"},
      {"TOWN.REF", true, "KSX \"*3", "castle#throneroom\"", "KSX \"*3castle#throner\""},
      {"TOWN.REF", true, "CALL \"*3", "castle#throneroom\"", "CALL \"*3castle#throner\""},
      {"TOWN.REF", true, "KSX \"*3", "castle#start\"", "KSX \"*3castle#start\""},
      {"ITEMS.REF", true, "KSX \"*3", "town#start\"", "CALL \"*3town#start\""},
      {"sub/ITEMS.REF", true, "KSX \"*3", "town#start\"", "CALL \"*3town#start\""},
      {"TOWN.REF", true, "GOTO ", "a123456789", "GOTO 123456789"},
      {"TOWN.REF", true, "GOTO ", "room1`p20", "GOTO roo1`p20"},
      {"TOWN.REF", true, "GOTO ", "", "GOTO "},
      {"TOWN.REF", true, "GOSUB ", "shopping", "GOSUB shopping"},
      {"TOWN.REF", true, "@", "window 3", "@window 3"},
      // A target script name longer than any file name: the label keeps 8.
      {"TOWN.REF", true, "KSX \"*3", "averyveryverylongname#throneroom\"",
       "KSX \"*3averyveryverylongname#thronero\""},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.prefix + c.target);
    MemoryScript m("", c.script);
    m.s.TrimLabels = c.trim;
    EXPECT_EQ(BuildJump(m.s, c.prefix, c.target), c.result);
    EXPECT_EQ(m.out(), "");
  }
}

TEST(BuildJump, ComputedTargetWithoutRangeWritesHint) {
  // A range over the single value 0 counts as no range too.
  MemoryScript m("");
  m.s.JumpVariable = "\\20";
  EXPECT_EQ(BuildJump(m.s, "GOTO ", "room`p20"), "");
  EXPECT_EQ(m.out(), Lines({" GOTO room`p20 ; replace with IF (\\20 = 1) GOTO room1 : ENDIF",
                            "               ;              IF (\\20 = 2) GOTO room2 : ENDIF etc."}));
}

TEST(BuildJump, ComputedTargetWithRangeWritesChain) {
  struct Case {
    const char* prefix;
    const char* target;
    std::int32_t low, high;
    std::string lines;
  } cases[] = {
      {"GOTO ", "room`p20", 1, 3,
       Lines({" IF (\\20 = 1) GOTO room1 : ENDIF", " IF (\\20 = 2) GOTO room2 : ENDIF",
              " IF (\\20 = 3) GOTO room3 : ENDIF"})},
      {"GOTO ", "location`p20", 9, 10,
       Lines({" IF (\\20 = 9) GOTO locatio9 : ENDIF", " IF (\\20 = 10) GOTO locati10 : ENDIF"})},
      {"KSX \"*3", "castle#room`p20\"", 1, 2,
       Lines({" IF (\\20 = 1) KSX \"*3castle#room1\" : ENDIF", " IF (\\20 = 2) KSX \"*3castle#room2\" : ENDIF"})},
      // A range that is empty drops the jump.
      {"GOTO ", "room`p20", 5, 4, ""},
      // Values outside 0 to 255 are chained as they are.
      {"GOTO ", "r`p20", -1, 1,
       Lines({" IF (\\20 = -1) GOTO r-1 : ENDIF", " IF (\\20 = 0) GOTO r0 : ENDIF", " IF (\\20 = 1) GOTO r1 : ENDIF"})},
      {"GOTO ", "r`p20", 300, 301, Lines({" IF (\\20 = 300) GOTO r300 : ENDIF", " IF (\\20 = 301) GOTO r301 : ENDIF"})},
      // The name is cut for each value in turn and stays cut: the shorter
      // values after "-1" find it as short.
      {"GOTO ", "location`p20", -1, 1,
       Lines({" IF (\\20 = -1) GOTO locati-1 : ENDIF", " IF (\\20 = 0) GOTO locati0 : ENDIF",
              " IF (\\20 = 1) GOTO locati1 : ENDIF"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    MemoryScript m("");
    m.s.JumpVariable = "\\20";
    m.s.JumpRangeLow = c.low;
    m.s.JumpRangeHigh = c.high;
    EXPECT_EQ(BuildJump(m.s, c.prefix, c.target), "");
    EXPECT_EQ(m.out(), c.lines);
  }
}

TEST(BuildJump, HugeRangeGivesHintInsteadOfEndlessChain) {
  MemoryScript m("");
  m.s.JumpVariable = "\\20";
  m.s.JumpRangeLow = -2147483647 - 1;
  m.s.JumpRangeHigh = 2147483647;
  EXPECT_EQ(BuildJump(m.s, "GOTO ", "room`p20"), "");
  EXPECT_EQ(m.out(), Lines({" GOTO room`p20 ; replace with IF (\\20 = 1) GOTO room1 : ENDIF",
                            "               ;              IF (\\20 = 2) GOTO room2 : ENDIF etc."}));
}

// A computed jump is chained over the last random range only when it names
// that range's variable; otherwise, or with no range, the hint tells the
// designer the KSC variable and the labels as their definitions are cut.
TEST(BuildJump, ComputedJumpsOverTheirOwnVariable) {
  const std::string hint_room21[] = {" GOTO room`p21 ; replace with IF (\\21 = 1) GOTO room1 : ENDIF",
                                     "               ;              IF (\\21 = 2) GOTO room2 : ENDIF etc."};
  ExpectScripts({
      {{"@do `p20 random 2 1", "@do goto room`p20"},
       {" LD \\20, ?2 + 1", " IF (\\20 = 1) GOTO room1 : ENDIF", " IF (\\20 = 2) GOTO room2 : ENDIF"}},
      {{"@do `p20 random 3 1", "@do goto room`p21"}, {" LD \\20, ?3 + 1", hint_room21[0], hint_room21[1]}},
      // The last random assignment decides, whatever came before it.
      {{"@do `p21 random 2 1", "@do money random 2 1", "@goto room`p21"},
       {" LD \\21, ?2 + 1", " LD \\100, ?2 + 1", hint_room21[0], hint_room21[1]}},
      {{"@do `p06 random 2 1", "@do goto guardtalk`p06", "@#guardtalk1", "@#guardtalk2"},
       {" LD \\6, ?2 + 1", " IF (\\6 = 1) GOTO guardta1 : ENDIF", " IF (\\6 = 2) GOTO guardta2 : ENDIF", "#GUARDTA1",
        "#GUARDTA2"}},
      {{"@do goto guardtalk`p06", "@#guardtalk1"},
       {" GOTO guardtalk`p06 ; replace with IF (\\6 = 1) GOTO guardta1 : ENDIF",
        "                    ;              IF (\\6 = 2) GOTO guardta2 : ENDIF etc.", "#GUARDTA1"}},
  });
  // A long script name leaves labels less room, in the hint as in the
  // definitions.
  ExpectScripts({{{"@goto cellar`p3", "@#cellar1"},
                  {" GOTO cellar`p3 ; replace with IF (\\3 = 1) GOTO cell1 : ENDIF",
                   "                ;              IF (\\3 = 2) GOTO cell2 : ENDIF etc.", "#CELL1"}}},
                "LONGNAME.REF");
}

// The hint of a computed jump into another script suggests the chain or
// call that the chain would write for the same target.
TEST(BuildJump, ComputedJumpIntoAnotherScriptHintsItsOwnForm) {
  ExpectScripts({
      {{"@do goto room`p20 in castle"},
       {" GOTO room`p20 ; replace with IF (\\20 = 1) KSX \"*3castle#room1\" : ENDIF",
        "               ;              IF (\\20 = 2) KSX \"*3castle#room2\" : ENDIF etc."}},
      {{"@do `p20 random 2 1", "@do goto room`p20 in castle"},
       {" LD \\20, ?2 + 1", " IF (\\20 = 1) KSX \"*3castle#room1\" : ENDIF",
        " IF (\\20 = 2) KSX \"*3castle#room2\" : ENDIF"}},
      // The label cut to the room the target script's name leaves.
      {{"@do goto throneroom`p20 in castle"},
       {" GOTO throneroom`p20 ; replace with IF (\\20 = 1) KSX \"*3castle#throne1\" : ENDIF",
        "                     ;              IF (\\20 = 2) KSX \"*3castle#throne2\" : ENDIF etc."}},
      {{"@routine hall`p20 in castle.ref"},
       {" GOTO hall`p20 ; replace with IF (\\20 = 1) CALL \"*3castle#hall1\" : ENDIF",
        "               ;              IF (\\20 = 2) CALL \"*3castle#hall2\" : ENDIF etc."}},
      // Within this script it stays a GOTO.
      {{"@do goto room`p20 in town"},
       {" GOTO room`p20 ; replace with IF (\\20 = 1) GOTO room1 : ENDIF",
        "               ;              IF (\\20 = 2) GOTO room2 : ENDIF etc."}},
  });
  // In ITEMS.REF a chain into another script is a call.
  ExpectScripts({{{"@do goto room`p20 in castle"},
                  {" GOTO room`p20 ; replace with IF (\\20 = 1) CALL \"*3castle#room1\" : ENDIF",
                   "               ;              IF (\\20 = 2) CALL \"*3castle#room2\" : ENDIF etc."}}},
                "ITEMS.REF");
}
