/*
 * Checks the KSC lines that come out of talk, log, write, text block, file block and bar
 * statements. Most cases go through ExpectScripts as pairs, the REF lines first and the KSC lines
 * expected of them second, so the reading of the following line and the indentation are tested
 * along with the statement itself. Tests that need to see the state left behind, such as
 * LookaheadLine or the words of a Statement, use a MemoryScript instead.
 */
#include <gtest/gtest.h>

#include "constructs.h"
#include "script_cases.h"

// The word is picked by its place alone, so "@do talking point" sends "point", and a line with no
// third word sends "nil".
TEST(TextOutput, TalkLineSendsTheThirdWordOnly) {
  ExpectScripts({
      {{"@do talk Hello all"}, {" NMALL \"Hello\""}},
      {{"@do talking point"}, {" NMALL \"point\""}},
      {{"@do talk \"Run\" now"}, {" NMALL \"'Run'\""}},
      {{"@do talk &money"}, {" NMALL \"\\100\""}},
      {{"@do talk"}, {" NMALL \"nil\""}},
  });
}

// In "a`\b`cc" the first c belongs to the clear screen code and the second is text. Without a
// following line the logged text is "nil".
TEST(TextOutput, LogLineInBothForms) {
  ExpectScripts({
      {{"@do addlog", "Bob was here"}, {" LD *5, \"Bob was here\" : CALL \"*3BRAX2#ADDLOG\""}},
      {{"@do addlog", "a`\\b`cc"},
       {" LD *5, \"a]13]10b\f]13]10]13]10c\" : CALL \"*3BRAX2#ADDLOG\""}},
      {{"@do addlog"}, {" LD *5, \"nil\" : CALL \"*3BRAX2#ADDLOG\""}},
      {{"@addlog", "Hi \"you\" &money"}, {" LD *5, \"Hi 'you' \\100\" : CALL \"*3BRAX2#ADDLOG\""}},
      // The statement form can be the one statement of a one-line IF.
      {{"@if a is 1 then addlog", "Won"}, {" IF (a = 1) LD *5, \"Won\" : CALL \"*3BRAX2#ADDLOG\" : ENDIF"}},
  });
}

// A leading break is taken off first and written as NL. Of "`\`\" the second break is then the
// whole line, which is cut to nothing and gives WL "nil"; a lone "`\" leaves an empty line with no
// break, so WT "nil".
TEST(TextOutput, WriteLineForms) {
  ExpectScripts({
      {{"@do write", "Hello &money"}, {" WT \"Hello \\100\""}},
      {{"@do write", "z"}, {" WT \"z\""}},
      {{"@do write", "x"}, {" WT \"~1\""}},  // a whole-text BRAX2 word
      {{"@do write", "Say \"no\""}, {" WT \"Say 'no'\""}},
      {{"@do write", "`\\"}, {" NL", " WT \"nil\""}},
      {{"@do write", "Hi`\\"}, {" WL \"Hi\""}},
      {{"@do write", "`\\Hi`\\"}, {" NL", " WL \"Hi\""}},
      {{"@do write", "`\\`\\"}, {" NL", " WL \"nil\""}},
      // A break that is not the last two characters: a text block, unquoted.
      {{"@do write", "a`\\b\"`\\"}, {" TEXT", "a", "b\"", "", " ENDTEXT"}},
      {{"@do write", "`cHi"}, {" TEXT", "\f", "", "Hi", " ENDTEXT"}},
      {{"@do write"}, {" WT \"nil\""}},
      {{"@write", "Hello"}, {" WT \"Hello\""}},
      {{"@write", "a`\\b"}, {" TEXT", "a", "b", " ENDTEXT"}},
      {{"@if a is 1 then write", "Hi"}, {" IF (a = 1) WT \"Hi\" : ENDIF"}},
  });
}

// Called directly, since the words cannot be seen through a whole conversion. The sink stays empty
// because the statement form leaves its result in st.text for the caller to write.
TEST(TextOutput, WriteLineEmptiesTheFirstTwoWords) {
  MemoryScript m("Hi\r\n");
  Statement st;
  st.text = "@write goto x";
  st.LowerLine = st.text;
  st.W.Set(1) = "write";
  st.W.Set(2) = "goto";
  st.W.Set(3) = "x";
  TranslateWriteLine(m.s, st, true);
  EXPECT_EQ(st.text, "WT \"Hi\"");
  EXPECT_TRUE(st.W[1].empty());
  EXPECT_TRUE(st.W[2].empty());
  EXPECT_EQ(st.W[3], "x");
  EXPECT_EQ(m.out(), "");
}

// An empty line belongs to the block; a line whose first nonblank character is "@", or the end of
// the input, closes it. KEY follows for "@show scroll" only.
TEST(TextOutput, TextBlocks) {
  ExpectScripts({
      {{"@clear screen"}, {" CLS"}},
      {{"@show", "Welcome", "to town", "@closescript"}, {" TEXT", "Welcome", "to town", " ENDTEXT", " HALT"}},
      // Lines are translated only: no quoting, codes become real line breaks.
      {{"@show scroll", "  You have &money \"gold\"", "a`\\b", "   @do goto end"},
       {" TEXT", "  You have \\100 \"gold\"", "a", "b", " ENDTEXT", " KEY", " GOTO end"}},
      {{"@show"}, {" TEXT", " ENDTEXT"}},
      {{"@show", "last line"}, {" TEXT", "last line", " ENDTEXT"}},
      {{"@show", "", "@end"}, {" TEXT", "", " ENDTEXT"}},
  });
}

// TEXT and ENDTEXT stand behind three blanks, 1 + 2 * 1 for the one open IF, while the block's own
// line gets none.
TEST(TextOutput, TextBlockEndsAnOpenIfFragment) {
  // The IF's line ends before the block; the IF then stays open as a block.
  ExpectScripts({
      {{"@if a is 1 then @show", "Hi", "@end", "sound"},
       {" IF (a = 1) ", "   TEXT", "Hi", "   ENDTEXT", " ENDIF", " sound"}},
  });
}

// The closing line is handed back with its blanks, for the next statement to start from. A last
// line without a line end still counts as part of the block, and nothing is handed back then.
TEST(TextOutput, TextBlockHandsBackTheNextStatement) {
  MemoryScript m("one\r\n   @end\r\nafter\r\n");
  m.Translate("@show");
  EXPECT_EQ(m.s.LookaheadLine, "   @end");
  MemoryScript n("one\r\ntwo");
  n.Translate("@show");
  EXPECT_EQ(n.s.LookaheadLine, "");
  EXPECT_EQ(n.out(), " TEXT\r\none\r\ntwo\r\n ENDTEXT\r\n");
}

// Only the reading form trims its lines, so "  padded  " keeps its blanks behind WLF and loses
// them behind RLF. The file name comes out in lower case, as the words of the statement do.
TEST(TextOutput, FileBlocks) {
  ExpectScripts({
      {{"@writefile log.txt", "Bob", "@do goto end"}, {" OPENW \"*3log.txt\"", " WLF \"Bob\"", " CLOSEW", " GOTO end"}},
      {{"@writefile LOG.TXT", "  padded  ", "", "say \"a`\\b\""},
       {" OPENW \"*3log.txt\"", " WLF \"  padded  \"", " WLF \"nil\"", " WLF \"say 'a]13]10b'\"", " CLOSEW"}},
      {{"@readfile data.txt", "  padded  ", "   ", "a`cb", "  @end"},
       {" OPENR \"*3data.txt\"", " RLF \"padded\"", " RLF \"nil\"", " RLF \"a\f]13]10]13]10b\"", " CLOSER"}},
      {{"readfile &money"}, {" OPENR \"*3\\100\"", " CLOSER"}},
  });
  // The block that runs to the end of the input hands nothing back.
  MemoryScript m("Bob\r\n");
  m.Translate("@writefile log.txt");
  EXPECT_EQ(m.s.LookaheadLine, "");
  EXPECT_EQ(m.out(), " OPENW \"*3log.txt\"\r\n WLF \"Bob\"\r\n CLOSEW\r\n");
}

// An empty line clears the status bar but queues "nil"; the two bars differ only there and in the
// statement word.
TEST(TextOutput, StatusAndQueueBars) {
  ExpectScripts({
      {{"@do saybar", ""}, {" CLEARSY"}},
      {{"@do saybar", "Hi &money"}, {" SY \"Hi \\100\""}},
      {{"saybar", "\"x\""}, {" SY \"'x'\""}},
      {{"@saybar", "Hi"}, {" SY \"Hi\""}},
      {{"@do quebar", "Hi"}, {" QU \"Hi\""}},
      {{"quebar", ""}, {" QU \"nil\""}},
      {{"@do quebar"}, {" QU \"nil\""}},
      // Not the queue bar: an unknown directive, then its text as a statement.
      {{"@quebar", "Hi"}, {" @quebar", " Hi"}},
      {{"@if a is 1 then saybar", "Hi"}, {" IF (a = 1) SY \"Hi\" : ENDIF"}},
  });
}
