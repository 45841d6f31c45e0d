/*
 * Runs @choice menus and @buymanager lists through the translator and compares the KSC lines they
 * produce. Most cases are pairs of REF lines and expected output. The others drive a MemoryScript
 * directly, because they also check LookaheadLine, where a construct leaves the line that ended
 * it, or a text changed in place. In these cases both constructs read until a line whose first
 * nonblank is "@" or until the input ends.
 */
#include <gtest/gtest.h>

#include "constructs.h"
#include "script_cases.h"

TEST(ChoiceMenu, OptionsAndTheirConditions) {
  // A conditional option keeps its own number and counts in the CALL: the first menu passes 3
  // although $t2 is loaded only when \100 is above 100. Each condition opens an IF of its own, so
  // "-flags 3 =money 5" needs two ENDIFs.
  ExpectScripts({
      {{"@choice", "Buy a sword", ">money 100 Buy armour", "Leave", "@show"},
       {" NEWSTRINGS 20", " LD $t1, \"Buy a sword\"", " IF (\\100 > 100) LD $t2, \"Buy armour\" : ENDIF",
        " LD $t3, \"Leave\"", " CALL \"*3CHOICE 3 \\101\"", " UNLOADSTRINGS", " LD \\101, ~5", " TEXT", " ENDTEXT"}},
      {{"@choice", "a", "b", "c", "+flags 3 Open the door", "-flags 3 =money 5 Wait", "!x 0 <y 9 Both", "@end"},
       {" NEWSTRINGS 20", " LD $t1, \"a\"", " LD $t2, \"b\"", " LD $t3, \"c\"",
        " GB flags, 3 : IF (~5) LD $t4, \"Open the door\" : ENDIF",
        " GB flags, 3 : IF (~5 ! 1) IF (\\100 = 5) LD $t5, \"Wait\" : ENDIF : ENDIF",
        " IF (~1 ! 0) IF (~2 < 9) LD $t6, \"Both\" : ENDIF : ENDIF",
        " CALL \"*3CHOICE 6 \\101\"", " UNLOADSTRINGS", " LD \\101, ~5"}},
      // Item conditions test HASITEM; the values stay as written.
      {{"@choice", "=`i05 1 Use the \"key\"", "<`i12 this Few", ">list is Go"},
       {" NEWSTRINGS 20", " HASITEM 5 : IF (~5 = 1) LD $t1, \"Use the 'key'\" : ENDIF",
        " HASITEM 12 : IF (~5 < this) LD $t2, \"Few\" : ENDIF", " IF (list > is) LD $t3, \"Go\" : ENDIF",
        " CALL \"*3CHOICE 3 \\101\"", " UNLOADSTRINGS", " LD \\101, ~5"}},
      {{"@choice", "@end"}, {" NEWSTRINGS 20", " CALL \"*3CHOICE 0 \\101\"", " UNLOADSTRINGS", " LD \\101, ~5"}},
      // An empty line is an option; a blank in front makes a plain option.
      {{"@choice", "", "  >money 5 x", "You have &money"},
       {" NEWSTRINGS 20", " LD $t1, \"nil\"", " LD $t2, \"  >money 5 x\"", " LD $t3, \"You have \\100\"",
        " CALL \"*3CHOICE 3 \\101\"", " UNLOADSTRINGS", " LD \\101, ~5"}},
  });
}

TEST(ChoiceMenu, ConditionsWithoutTextEnd) {
  // A condition that is the last thing on its line leaves the option no
  // text; the translation ends and the line shows it.
  ExpectScripts({
      {{"@choice", ">money", ">a >b", ">money 5", "+"},
       {" NEWSTRINGS 20", " IF (\\100 > ) LD $t1, \"nil\" : ENDIF",
        " IF (a > >b) IF (b > ) LD $t2, \"nil\" : ENDIF : ENDIF", " IF (\\100 > 5) LD $t3, \"5\" : ENDIF",
        " GB ,  : IF (~5) LD $t4, \"nil\" : ENDIF", " CALL \"*3CHOICE 4 \\101\"", " UNLOADSTRINGS", " LD \\101, ~5"}},
  });
}

TEST(ChoiceMenu, HandsBackTheLineThatEndsIt) {
  // The line that ends a menu comes back with its leading blanks.
  MemoryScript m("One\r\n  @do goto x\r\n");
  m.Translate("@choice");
  EXPECT_EQ(m.s.LookaheadLine, "  @do goto x");
  // When the input runs out nothing is handed back, and the menu is still completed.
  MemoryScript n("One\r\nTwo");
  n.Translate("@choice");
  EXPECT_EQ(n.s.LookaheadLine, "");
  EXPECT_EQ(n.out(), Lines({" NEWSTRINGS 20", " LD $t1, \"One\"", " LD $t2, \"Two\"", " CALL \"*3CHOICE 2 \\101\"",
                                " UNLOADSTRINGS", " LD \\101, ~5"}));
}

TEST(ChoiceMenu, OptionLineCarriesTheIndentationOnce) {
  MemoryScript m("");
  m.s.IfDepth = 2;
  Text line = ">money 5 +flags 2 Go";
  // Depth 2 gives five blanks, one plus two for each open IF, and the nested conditions add none.
  // The conditions are cut from line itself, which leaves "Go".
  TranslateChoiceOption(m.s, 7, line);
  EXPECT_EQ(m.out(), "     IF (\\100 > 5) GB flags, 2 : IF (~5) LD $t7, \"Go\" : ENDIF : ENDIF\r\n");
  EXPECT_EQ(line, "Go");
}

TEST(BuyList, ItemsAsWritten) {
  // Blanks around an item go, but an empty line still takes a number and counts. The word works
  // without its "@" because the list is recognised by W[1], from which SplitWords drops it;
  // @choice is compared with the whole line.
  ExpectScripts({
      {{"@buymanager", "12", "15", "@closescript"},
       {" NEWWORDS 20", " LD %t1, 12", " LD %t2, 15", " CALL \"*3BUYMGR 2\"", " UNLOADWORDS", " HALT"}},
      {{"@buymanager", "  7  ", "", "money", "   @end"},
       {" NEWWORDS 20", " LD %t1, 7", " LD %t2, ", " LD %t3, money", " CALL \"*3BUYMGR 3\"", " UNLOADWORDS"}},
      {{"buymanager", "3"}, {" NEWWORDS 20", " LD %t1, 3", " CALL \"*3BUYMGR 1\"", " UNLOADWORDS"}},
      {{"@buymanager", "@end"}, {" NEWWORDS 20", " CALL \"*3BUYMGR 0\"", " UNLOADWORDS"}},
  });
  // Unlike a menu, the list hands back its last line with the blanks trimmed.
  MemoryScript m("4\r\n   @do goto x   \r\n");
  m.Translate("@buymanager");
  EXPECT_EQ(m.s.LookaheadLine, "@do goto x");
}
