/*
 * Checks how assignment statements become KSC lines, from recognising the operator word to the
 * finished text. Most tests give ExpectScripts pairs of input lines and expected output lines.
 * Where a translation also leaves something behind in the script state, such as the jump range or
 * an open IF, the test drives a MemoryScript itself and looks at that state afterwards.
 */
#include <gtest/gtest.h>

#include "basics/text_ops.h"
#include "constructs.h"
#include "script_cases.h"

// A sign counts by its first character alone, so "-x" and "+=" pass; the word operators must match
// in full, so "adds" does not. The empty word has no first character and is turned away before
// that check.
TEST(Assignments, OperatorWords) {
  for (const char* w : {"+", "+=", "-x", "/", "*", "=", "==", "is", "add", "random"}) {
    EXPECT_TRUE(IsAssignmentOperator(w)) << w;
  }
  for (const char* w : {"", "x", "isnt", "adds", "more", "%"}) {
    EXPECT_FALSE(IsAssignmentOperator(w)) << w;
  }
}

// Each word is set to its own number, so the shift can be read off: word 2 must hold the old 1 and
// word 50 the old 49.
TEST(Assignments, ShiftWordsMovesEveryWordUp) {
  Statement st;
  for (int n = 1; n <= Statement::kWords; ++n) st.W.Set(n) = st.Keep(IntToText(n));
  ShiftWords(st);
  EXPECT_EQ(st.W[1], "do");
  EXPECT_EQ(st.W[2], "1");
  EXPECT_EQ(st.W[50], "49");
}

// An amount is compared as a number, so both 1 and 01 give INC or DEC. The length form writes its
// STRLEN line first and then loads ~5 in place of the operand. For \105 only the operand 0 is
// replaced by 65535; 1 stays as it is.
TEST(Assignments, NumberAssignments) {
  ExpectScripts({
      {{"money + 5"}, {" LD \\100, \\100 + 5"}},
      {{"@do money + 1"}, {" INC \\100"}},
      {{"@do money + 01"}, {" INC \\100"}},
      {{"@do money + lastx"}, {" LD \\100, \\100 + ~1"}},
      {{"@do money - 50"}, {" LD \\100, \\100 - 50"}},
      {{"@do money - 1"}, {" DEC \\100"}},
      {{"@do money * 2"}, {" LD \\100, \\100 * 2"}},
      {{"@do money / x"}, {" LD \\100, \\100 / ~1"}},
      {{"@do money = 0"}, {" LD \\100, 0"}},
      {{"@do money is 0"}, {" LD \\100, 0"}},
      {{"money is bank"}, {" LD \\100, \\141"}},
      {{"@do money is"}, {" LD \\100, nil"}},
      {{"@do money += 5"}, {" LD \\100, "}},
      {{"@do money add 5"}, {" STRCAT \\100, \"5\""}},
      {{"@do money is length name"}, {" STRLEN name", " LD \\100, ~5"}},
      {{"@do map is 81"}, {" LD ^1, 5121"}},
      {{"@do `p105 is 0"}, {" LD \\105, 65535"}},
      {{"@do `p105 is 1"}, {" LD \\105, 1"}},
      // Written without "@do" and not starting with a BRAX2 variable: the
      // word shift brings it into the assignment form.
      {{"count is 3"}, {" LD count, 3"}},
      {{"dead is 1"}, {" SB ~6, 7, 0"}},
      {{"@do dead is 0"}, {" SB ~6, 7, 1"}},
  });
}

// The value is cut from the statement text, not put together from words, so its case and blanks
// survive. In the line with two blanks, three cuts remove "@do", the variable and the operator,
// each with one blank, and the second blank stays in the value. Double quotes inside become single
// ones because the KSC value is itself in double quotes.
TEST(Assignments, StringAssignments) {
  ExpectScripts({
      {{"@do armor is Leather Vest"}, {" LD $17, \"Leather Vest\""}},
      {{"armor is Big \"Axe\" of &money"}, {" LD $17, \"Big 'Axe' of \\100\""}},
      {{"@do armor add Plus"}, {" STRCAT $17, \"Plus\""}},
      {{"@do armor is"}, {" LD $17, \"nil\""}},
      {{"@do armor is  Two blanks"}, {" LD $17, \" Two blanks\""}},
      // The signs take the rest of the line as the words do.
      {{"@do armor = Leather Vest"}, {" LD $17, \"Leather Vest\""}},
      {{"@do armor + Plus Two"}, {" STRCAT $17, \"Plus Two\""}},
      {{"s&weapon = Long Sword"}, {" LD $18, \"Long Sword\""}},
  });
}

// With + and - the item number is taken from the third character on and loses its leading zero:
// `i05 gives 05, then 5. The "is" form, which "=" is turned into first, keeps 05 and looks only at
// whether the value is 0.
TEST(Assignments, ItemsIgnoreTheAmount) {
  ExpectScripts({
      {{"@do `i05 + 3"}, {" GIVEITEM 5"}},
      {{"@do `i05 + 1"}, {" GIVEITEM 5"}},
      {{"@do `i12 - 1"}, {" DROPITEM 12"}},
      {{"@do `i05 - 2"}, {" DROPITEM 5"}},
      {{"@do `i05 is 0"}, {" DROPITEM 05"}},
      {{"@do `i05 = 4"}, {" GIVEITEM 05"}},
  });
}

// The range starts at the second number and holds as many values as the first: 6 and 1 give 1 to
// 6, 10 and 0 give 0 to 9. In the last case the sum passes the signed maximum before 1 is taken
// off, which the unsigned arithmetic allows, and the result is 2147483647 again.
TEST(Assignments, RandomValueRecordsTheJumpRange) {
  struct Case {
    const char* line;
    const char* ksc;
    const char* variable;
    std::int32_t low, high;
  } cases[] = {
      {"@do money random 6 1", " LD \\100, ?6 + 1\r\n", "\\100", 1, 6},
      {"@do `p20 random 1 3", " LD \\20, ?1 + 3\r\n", "\\20", 3, 3},
      {"@do x random 10 0", " LD ~1, ?10 + 0\r\n", "~1", 0, 9},
      {"@do x random 1 2147483647", " LD ~1, ?1 + 2147483647\r\n", "~1", 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new script for each case, so a range left by an earlier one cannot make a later check
    // pass.
    MemoryScript m("");
    EXPECT_EQ(m.Translate(c.line), c.ksc);
    EXPECT_EQ(m.s.JumpVariable, c.variable);
    EXPECT_EQ(m.s.JumpRangeLow, c.low);
    EXPECT_EQ(m.s.JumpRangeHigh, c.high);
  }
}

// These forms write their three lines themselves and report the statement as finished, so no text
// is left for the usual closing step.
TEST(Assignments, PlayerLookupsEndTheStatement) {
  const std::string unload = " UNLOADSTRINGS : UNLOADBYTES : UNLOADWORDS : UNLOADLONGS ; unload ALTREADPLAYER";
  ExpectScripts({
      {{"@do local is getname 3"}, {" ALTREADPLAYER *3PLAYER.DAT, 3", " LD *5, $t2", unload}},
      {{"@do local = deleted playernum"}, {" ALTREADPLAYER *3PLAYER.DAT, ~10", " LD *5, #t6", unload}},
  });
  // Governed by a one-line IF, the three lines become the IF's block even
  // though the closing step does not run.
  MemoryScript m("");
  m.Translate("@if");  // waits for the next statement
  m.Translate("@do local is getname 3");
  // The block must be closed completely: no line still open, and the IF depth back at zero.
  EXPECT_EQ(m.s.LineOpen, ScriptState::kNoLineOpen);
  EXPECT_EQ(m.s.IfDepth, 0);
  EXPECT_EQ(m.out(), Lines({" IF (  ) ", "   ALTREADPLAYER *3PLAYER.DAT, 3", "   LD *5, $t2", "  " + unload, " ENDIF"}));
}

// An assignment that yields a single line stays on the line of its IF, closed by ENDIF after a
// colon, unlike the block of the player lookups.
TEST(Assignments, OneLineIfGovernsTheAssignment) {
  ExpectScripts({
      {{"@if a is 1 then money + 5"}, {" IF (a = 1) LD \\100, \\100 + 5 : ENDIF"}},
  });
}
