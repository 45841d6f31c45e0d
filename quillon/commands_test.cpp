/*
 * Runs short scripts through the translation and compares the resulting lines, so a case covers
 * the keyword tests together with variable rewriting and the closing step. The first list of a
 * case is the source and the second the expected output; an empty second list means nothing may be
 * written. Jump results also depend on which script is being converted: town.ref counts as the
 * current one unless a second argument names another.
 */
#include <gtest/gtest.h>

#include "jump.h"

#include "constructs.h"
#include "script_cases.h"

// Operand order differs between source and output: "replaceall a b" gives STRREP the new text "b"
// before the old text "a". For readspecial the key set "yn" becomes "YNyn", upper case first, so
// either case is accepted. A readstring without a fifth word reads into $10.
TEST(Commands, InputAndStringCommands) {
  ExpectScripts({
      {{"@do readspecial money yn"}, {" GETC \"YNyn\"", " LD \\100, *5", " STRUP $1"}},
      {{"@do readnum 5"}, {" GETS *5, 5", " LD \\140, *5"}},
      {{"@readnum 3"}, {" GETS *5, 3", " LD \\140, *5"}},
      {{"@do readchar x"}, {" GETC *13", " LD ~1, *5"}},
      {{"@do readstring 20 armor"}, {" GETS $10, 20"}},
      {{"@do readstring 20 x s&armor"}, {" GETS $17, 20"}},
      {{"@do upcase armor"}, {" STRUP $17"}},
      {{"@do stripbad armor"}, {" LD *5, $17", " CALL \"*3BRAX2#STRIPBAD\"", " LD $17, *5"}},
      {{"@do replaceall a b s&armor"}, {" STRREP $17, \"b\", \"a\""}},
      {{"@do copytoname"}, {" LD *2, $10"}},
      {{"@stripcode armor"}, {" STRIP \"$17\""}},
      {{"@do pad armor 20"}, {" LJUST $17, 20"}},
      // Second-word commands are not known without "@do".
      {{"@pad x 5"}, {" @pad x 5"}},
  });
}

// A routine call with "in" stays a CALL even for the current script, while run and "@do goto" fall
// back to GOTO there. Only the extension that ".ref" turns into is dropped, so "town.scr" keeps
// its own and counts as another script.
TEST(Commands, JumpsAndCalls) {
  ExpectScripts({
      {{"@routine shop"}, {" GOSUB shop"}},
      {{"@routine shop in castle.ref"}, {" CALL \"*3castle#shop\""}},
      {{"@routine shop in town.ref"}, {" CALL \"*3town#shop\""}},
      {{"@run start in town.ref"}, {" GOTO start"}},
      {{"@run start in TOWN.REF"}, {" GOTO start"}},
      {{"@run start in castle.ref"}, {" KSX \"*3castle#start\""}},
      {{"@run start in town.scr"}, {" KSX \"*3town.scr#start\""}},
      {{"@run start"}, {" GOTO start"}},
      {{"@goto location12"}, {" GOTO locati12"}},
      {{"@do goto start in castle.ref"}, {" KSX \"*3castle#start\""}},
      {{"@do goto start in town.ref"}, {" GOTO start"}},
      {{"@do goto end"}, {" GOTO end"}},
      // A first-word jump can be the one statement of a one-line IF.
      {{"@if a is 1 then @goto x"}, {" IF (a = 1) GOTO x : ENDIF"}},
  });
  ExpectScripts({{{"@run start in town.ref"}, {" KSX \"*3town#start\""}}}, "CASTLE.REF");
  // BuildChainOrGoto asks for a KSX chain here too, but within ITEMS.REF the jump must come out as
  // a CALL.
  ExpectScripts({{{"@run start in town.ref"}, {" CALL \"*3town#start\""}}}, "ITEMS.REF");
}

// Directory, letter case and the script's own extension don't matter in the comparison.
TEST(Commands, IsConvertedScript) {
  MemoryScript m("", "scripts/TOWN.REF");
  EXPECT_TRUE(IsConvertedScript(m.s, "town"));
  EXPECT_TRUE(IsConvertedScript(m.s, "TOWN"));
  EXPECT_FALSE(IsConvertedScript(m.s, "town.scr"));
  EXPECT_FALSE(IsConvertedScript(m.s, "castle"));
  // An empty name must not match, or a jump with "in" but no file would become a local GOTO.
  EXPECT_FALSE(IsConvertedScript(m.s, ""));
}

TEST(Commands, DataAndFileCommands) {
  ExpectScripts({
      {{"@dataload data.idf 3 money"}, {" IDF_GET data.idf, 3", " LD \\100, ~5"}},
      {{"@datasave data.idf 3 10"}, {" IDF_PUT data.idf, 3, 10"}},
      {{"@datanewday data.idf"}, {" IDF_NEWDAY data.idf"}},
      {{"@sellmanager"}, {" CALL \"*3SELLMGR\""}},
      {{"@convert_file_to_ascii a.ans b.asc"}, {" COPY a.ans, b.asc"}},
      {{"@convert_file_to_ansi a.asc b.ans"}, {" COPY a.asc, b.ans"}},
      {{"@displayfile menu.ans"}, {" DS \"*3menu.ans\""}},
      {{"@delete old.dat"}, {" ERASE \"*3old.dat\""}},
      {{"@do delete old.dat"}, {" ERASE \"*3old.dat\""}},
      {{"@do rename a.dat b.dat"}, {" REN \"*3a.dat\", \"*3b.dat\""}},
  });
}

// Both clearblock bounds are inclusive, so 5 to 7 clears three rows. After the modulo, 256 to 1
// runs from 0 to 1, two rows, and 250 to 260 from 250 to 4, none; XY still shows the number as
// written.
TEST(Commands, ScreenAndMapCommands) {
  ExpectScripts({
      {{"@clearblock 5 7"}, {" BG 0", " XY 1, 5", " CLREOL : NL", " CLREOL : NL", " CLREOL : NL"}},
      {{"@clearblock 7 5"}, {" BG 0", " XY 1, 7"}},
      {{"@clearblock 3 3"}, {" BG 0", " XY 1, 3", " CLREOL : NL"}},
      // Row numbers are taken modulo 256.
      {{"@clearblock 256 1"}, {" BG 0", " XY 1, 256", " CLREOL : NL", " CLREOL : NL"}},
      {{"@clearblock 250 260"}, {" BG 0", " XY 1, 250"}},
      {{"@savecursor"}, {" LD ~14, ~3", " LD ~15, ~4"}},
      {{"@loadmap 81"}, {" LD ^1, 5121", " RM"}},
      {{"@loadmap"}, {" RM"}},
      {{"@loadcursor"}, {" XY ~14, ~15"}},
      {{"@overheadmap"}, {" SM 1, 1, 80, 20"}},
      {{"@move 5 10"}, {" XY 5, 10"}},
      {{"@move"}, {" XY , "}},
      {{"@do move 5 10"}, {" XY 5, 10"}},
      {{"@do moveback 5 10"}, {}},
      {{"@drawpart 3 lastx"}, {" CB 3, ~1"}},
      {{"@update_update"}, {" UDNF"}},
      {{"@key"}, {" KEY"}},
      {{"@statbar"}, {" CLEARSY"}},
      {{"@offmap"}, {" OM"}},
      {{"@busy"}, {" BUSY"}},
      {{"@drawmap"}, {" CLS", " DT : DM : SP"}},
  });
}

// "@closescript" gives HALT and "@halt" gives EXITWORLD: the table compares the source word, not
// the new text, so one result can't trigger the other row.
TEST(Commands, GameRoutinesAndPlayerCommands) {
  ExpectScripts({
      {{"@checkmail"}, {" GETMSG", " CALL \"*3BRAX2#READMSG\""}},
      {{"@progname", "Hill \"Village\" &money"}, {" LD *7, \"Hill \"Village\" &money\""}},
      {{"@progname"}, {" LD *7, \"\""}},
      {{"@chooseplayer local"}, {" CALL *3BRAX2#CHOOSEPL", " LD *5, ~5"}},
      {{"@braxrank money"}, {" CALL \"*3BRAX2#BRAXRANK *3\\100\""}},
      {{"@whoison"}, {" CALL *3BRAX2#WHOISON"}},
      {{"@addchar"}, {" WRITEPLAYER"}},
      {{"@halt"}, {" EXITWORLD"}},
      {{"@closescript"}, {" HALT"}},
      {{"closescript"}, {" HALT"}},
      {{"@do closescript"}, {}},
      {{"@itemexit"}, {" LD #104, 1"}},
      {{"@bitset `p05 3 money"}, {" SB \\5, 3, \\100"}},
  });
}

// Operands go with the keyword, and "nocheck" is dropped without an "@" as well.
TEST(Commands, DroppedKeywords) {
  ExpectScripts({
      {{"@update", "@version 2", "@pauseon", "@pauseoff", "@declare x 5", "nocheck"}, {}},
  });
}
