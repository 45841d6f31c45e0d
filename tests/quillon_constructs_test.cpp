// quillon end to end: scripts that mix the REF constructs across lines,
// converted by the built tool and compared with the whole KSC files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"

// Three scripts lie in one folder and are compared whole, so indents, trailing blanks and
// generated comments count as much as the statements. Each covers its own ground: TOWN nests
// blocks, ROLL computes a jump's target, and ARENA turns a fight's fixed list of lines into
// variables and jumps.
TEST(QuillonConstructs, MixedScriptsConvertByteForByte) {
  TempDir dir;
  // IF blocks around a text block and a menu, one-line IFs closed by their
  // own rest and by a later statement, a label and a write line.
  WriteFile(dir / "TOWN.REF", Lines({
                                  "Town square",
                                  "@#START",
                                  "@if money more 100 then do",
                                  "@show",
                                  "Welcome, rich one!",
                                  "You have &money gold.",
                                  "@choice",
                                  "Buy a sword",
                                  ">money 500 Buy armour",
                                  "Leave",
                                  "@end",
                                  "@if money more 9 then @do talk Hello",
                                  "; a comment",
                                  "sound 3",
                                  "@if a is 1 then addlog",
                                  "Bob won",
                                  "@#grave",
                                  "@do write",
                                  "Rest in peace.`\\",
                              }));
  // A computed jump before any random assignment, then one after it.
  WriteFile(dir / "roll.ref", Lines({
                                  "@#ROLL",
                                  "@goto spot`p5",
                                  "@do `p20 random 3 1",
                                  "@if money more 0 then do",
                                  "@do goto room`p20",
                                  "@end",
                                  "@#room1",
                                  "@closescript",
                              }));
  // A fight whose outcomes go to a label here and chain to other scripts.
  WriteFile(dir / "ARENA.REF", Lines({
                                   "Arena",
                                   "@#FIGHT",
                                   "@fight",
                                   "Troll",
                                   "Grr! \"Fresh meat\"",
                                   "The troll eats you.",
                                   "3",
                                   "; the five moves",
                                   "swings a club",
                                   "roars",
                                   "stomps",
                                   "drools",
                                   "grunts",
                                   "8",
                                   "",
                                   "40",
                                   "40",
                                   "15",
                                   "ARENA.REF|VICTORY",
                                   "TOWN.REF|START",
                                   "CASTLE.REF|dungeon12",
                                   "@#VICTORY",
                                   "@do addlog",
                                   "&money gold won",
                               }));

  // One run takes the three scripts through a bare "*" without an extension. The source named
  // roll.ref must come out as ROLL.KSC, since the comparison below reads the upper-case name.
  RunResult r = RunTool("quillon", {"*"}, dir.path());
  // Success is expected although ROLL keeps a jump to be replaced by hand and names labels it does
  // not hold, and ARENA chains to a CASTLE script that is not in the folder. Asserting here stops
  // the test before it compares files a failed run may not have written.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  // The menu's options become $t1 to $t3, and the one behind ">money 500" is loaded only if \100 >
  // 500, yet CHOICE still gets the full count of 3. The single @end closes both the menu and the
  // IF block. Statements inside the block are indented by three more blanks, while the shown text
  // stays at the margin because its blanks would be displayed. The one-line addlog IF takes the
  // following line, "Bob won", as its text and closes after it.
  EXPECT_EQ(ReadFile(dir / "TOWN.KSC"),
            Lines({
                ";Town square",
                "#START",
                " IF (\\100 > 100) ",
                "   TEXT",
                "Welcome, rich one!",
                "You have \\100 gold.",
                "   ENDTEXT",
                "   NEWSTRINGS 20",
                "   LD $t1, \"Buy a sword\"",
                "   IF (\\100 > 500) LD $t2, \"Buy armour\" : ENDIF",
                "   LD $t3, \"Leave\"",
                "   CALL \"*3CHOICE 3 \\101\"",
                "   UNLOADSTRINGS",
                "   LD \\101, ~5",
                " ENDIF",
                " IF (\\100 > 9) NMALL \"Hello\" : ENDIF",
                "; a comment",
                " sound 3",
                " IF (a = 1) LD *5, \"Bob won\" : CALL \"*3BRAX2#ADDLOG\" : ENDIF",
                "#GRAVE",
                " WL \"Rest in peace.\"",
            }));

  // The jump on `p5 comes before any random assignment, so its possible values are unknown: the
  // line is kept, with a pattern in comments for replacing it by hand. "random 3 1" becomes ?3 +
  // 1, which gives 1 to 3, so the jump on `p20 unrolls into three IFs, for room1, room2 and room3,
  // though only room1 is a label here. Label lines are put in upper case, while the jumps keep the
  // case they were written in.
  EXPECT_EQ(ReadFile(dir / "ROLL.KSC"),
            Lines({
                "#ROLL",
                " GOTO spot`p5 ; replace with IF (\\5 = 1) GOTO spot1 : ENDIF",
                "              ;              IF (\\5 = 2) GOTO spot2 : ENDIF etc.",
                " LD \\20, ?3 + 1",
                " IF (\\100 > 0) ",
                "   IF (\\20 = 1) GOTO room1 : ENDIF",
                "   IF (\\20 = 2) GOTO room2 : ENDIF",
                "   IF (\\20 = 3) GOTO room3 : ENDIF",
                " ENDIF",
                "#ROOM1",
                " HALT",
            }));

  // The fight's lines are read by position and written in another order: the 3 after the kill
  // string is the sex and lands in #t3, the 8 after the moves is the defense in #t2, and the final
  // 15 becomes the strength in \t1. The comment between them takes no position. Double quotes
  // inside a string turn into single ones, as they would end it. The first outcome names this very
  // script and becomes a GOTO, the other two a KSX. The label dungeon12 is shortened to dunge12,
  // its number kept.
  EXPECT_EQ(ReadFile(dir / "ARENA.KSC"),
            Lines({
                ";Arena",
                "#FIGHT",
                " NEWSTRINGS 8",
                " LD $t1, \"Troll\" ; Name of opponent",
                " LD $t2, \"Grr! 'Fresh meat'\" ; String said when you see him",
                " LD $t3, \"The troll eats you.\" ; Power move kill string",
                " LD $t4, \"swings a club\"",
                " LD $t5, \"roars\"",
                " LD $t6, \"stomps\"",
                " LD $t7, \"drools\"",
                " LD $t8, \"grunts\"",
                "",
                " NEWBYTES 3",
                " LD #t1, 1 ; 1 = Allow (R)unning",
                " LD #t2, 8 ; Their Defense",
                " LD #t3, 3 ; Their Sex (1 male, 2 female, 3 it)",
                "",
                " NEWLONGS 3",
                " LD \\t1, 15 ; Opponent's Strength",
                " LD \\t2, 40 ; Opponent's HP",
                " LD \\t3, 40 ; Opponent's HP",
                "",
                " CALL \"*3SFIGHT\"",
                "",
                " IF (~5 = 3) GOTO VICTORY : ENDIF",
                " IF (~5 = 4) KSX \"*3TOWN#START\" : ENDIF",
                " IF (~5 = 1) KSX \"*3CASTLE#dunge12\" : ENDIF",
                "#VICTORY",
                " LD *5, \"\\100 gold won\" : CALL \"*3BRAX2#ADDLOG\"",
            }));
}

// Malformed scripts must still yield a complete KSC file, with gaps where values are absent,
// rather than be refused.
TEST(QuillonConstructs, BrokenInputEnds) {
  // Lines that once made the converter loop or read past the end: an IF
  // without any blank, conditions that leave an option no text, a fight
  // block cut short, a list and a block that run to the end of the input.
  TempDir dir;
  // The bare "@if" leaves an empty condition, ">money" lacks both its amount and its text, and "+"
  // has nothing after it. No @end appears: "@show" ends the menu and "@fight" ends the text block.
  // The fight has only its first line, "Rat", so its remaining strings, numbers and outcomes have
  // no source.
  WriteFile(dir / "BROKEN.REF", Lines({"@#A", "@if", "@choice", ">money", "+", "@show", "text", "@fight", "Rat"}));
  // The name is typed in lower case and without an extension, and must still find BROKEN.REF.
  RunResult r = RunTool("quillon", {"broken"}, dir.path(), "", 20);
  // Exit code 0 is part of what is tested: gaps in a script do not count as a failure. In the
  // expected file both menu options get the text "nil" and CHOICE still counts 2. The absent fight
  // numbers stay blank before their comments, and the three outcomes chain to "*3" with no script
  // name.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // The IF governs the menu alone, as its block; the text block and the
  // fight follow outside it.
  EXPECT_EQ(ReadFile(dir / "BROKEN.KSC"),
            Lines({
                "#A",
                " IF (  ) ",
                "   NEWSTRINGS 20",
                "   IF (\\100 > ) LD $t1, \"nil\" : ENDIF",
                "   GB ,  : IF (~5) LD $t2, \"nil\" : ENDIF",
                "   CALL \"*3CHOICE 2 \\101\"",
                "   UNLOADSTRINGS",
                "   LD \\101, ~5",
                " ENDIF",
                " TEXT",
                "text",
                " ENDTEXT",
                " NEWSTRINGS 8",
                " LD $t1, \"Rat\" ; Name of opponent",
                " LD $t2, \"nil\" ; String said when you see him",
                " LD $t3, \"\" ; Power move kill string",
                " LD $t4, \"\"",
                " LD $t5, \"\"",
                " LD $t6, \"\"",
                " LD $t7, \"\"",
                " LD $t8, \"\"",
                "",
                " NEWBYTES 3",
                " LD #t1, 1 ; 1 = Allow (R)unning",
                " LD #t2,  ; Their Defense",
                " LD #t3,  ; Their Sex (1 male, 2 female, 3 it)",
                "",
                " NEWLONGS 3",
                " LD \\t1,  ; Opponent's Strength",
                " LD \\t2,  ; Opponent's HP",
                " LD \\t3,  ; Opponent's HP",
                "",
                " CALL \"*3SFIGHT\"",
                "",
                " IF (~5 = 3) KSX \"*3\" : ENDIF",
                " IF (~5 = 4) KSX \"*3\" : ENDIF",
                " IF (~5 = 1) KSX \"*3\" : ENDIF",
            }));
}
