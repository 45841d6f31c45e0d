/*
 * Converts whole scripts in memory and compares the complete KSC text, so blanks and line ends
 * count as well. The cases cover the step from header to statements, the reading of lines and the
 * state that must not pass from one script to the next.
 */
#include "script_pass.h"

#include <gtest/gtest.h>

#include "memory_script.h"
#include "test_support.h"

TEST(ScriptPass, HeaderCommentsAndStatements) {
  struct Case {
    const char* name;
    std::string ref;
    std::string ksc;
  } cases[] = {
      {"empty file", "", ""},
      {"label first", "@#START\r\n", Lines({"#START"})},
      {"header made comments", Lines({";comment", "", "Welcome", "@#START"}),
       Lines({";comment", "", ";Welcome", "#START"})},
      {"no label at all", "one\r\ntwo", Lines({";one", ";two"})},
      {"label only on last line, no line end", "hello\r\n@#END", Lines({";hello", "#END"})},
      {"header tested on first character", Lines({"  ; note", "  @#START", "@#GO"}),
       Lines({";  ; note", ";  @#START", "#GO"})},
      {"comments and empty lines between statements", Lines({"@#A", "; c", "   ; d", "", "sound 3"}),
       Lines({"#A", "; c", "   ; d", "", " sound 3"})},
      {"empty lines at the end", Lines({"@#A", "", ""}), Lines({"#A", "", ""})},
      {"line feed alone is part of a line", "@#A\r\nx\ny\r\n", "#A\r\n x\ny\r\n"},
      {"ctrl-z ends the input", "@#A\r\nsound 1\r\n\x1Asound 2\r\n", Lines({"#A", " sound 1"})},
      {"statement line of blanks is dropped", Lines({"@#A", "    ", "sound"}), Lines({"#A", " sound"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryScript m(c.ref);
    EXPECT_EQ(m.Convert(), c.ksc);
  }
}

TEST(ScriptPass, LongLinesAreCutTo255) {
  // The limit includes the indentation: one blank and 254 of the 300 characters make 255. The
  // remainder is lost and does not become a line of its own.
  std::string ref = "@#A\r\n" + std::string(300, 'x') + "\r\nsound\r\n";
  MemoryScript m(ref);
  EXPECT_EQ(m.Convert(), "#A\r\n " + std::string(254, 'x') + "\r\n sound\r\n");
}

TEST(ScriptPass, OpenIfsAreClosedAtTheEnd) {
  std::string ref = Lines({"@#A", "@if a is 1 then do", "@if b is 2 then do", "sound"});
  MemoryScript m(ref);
  // Both blocks are open when the input ends, so the inner ENDIF is written at three blanks and
  // the outer at one.
  EXPECT_EQ(m.Convert(), Lines({"#A", " IF (a = 1) ", "   IF (b = 2) ", "     sound", "   ENDIF", " ENDIF"}));
  MemoryScript n(ref);
  n.s.NoIndent = true;
  EXPECT_EQ(n.Convert(), Lines({"#A", "IF (a = 1) ", "IF (b = 2) ", "sound", "ENDIF", "ENDIF"}));
}

TEST(ScriptPass, JumpRangeIsClearedForEachScript) {
  MemoryScript m(Lines({"@#A", "@goto room`p20"}));
  // Stands for what an earlier script left behind. The jump below uses the same variable, \20, so
  // a range of 1 to 3 that survived could be taken for its own; the expected hint shows that it
  // was cleared.
  m.s.JumpVariable = "\\20";
  m.s.JumpRangeLow = 1;
  m.s.JumpRangeHigh = 3;
  EXPECT_EQ(m.Convert(), Lines({"#A", " GOTO room`p20 ; replace with IF (\\20 = 1) GOTO room1 : ENDIF",
                                "               ;              IF (\\20 = 2) GOTO room2 : ENDIF etc."}));
}
