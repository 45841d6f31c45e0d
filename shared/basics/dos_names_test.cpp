/*
 * Checks wildcard matching, name validity, case folding and the cut to 8.3 form against tables and
 * single examples. Matching and DosNameOf accept names that the validity test refuses, so each is
 * checked by itself.
 */
#include "basics/dos_names.h"

#include <string>

#include <gtest/gtest.h>

TEST(DosPattern, NameAndExtensionMatchApartCaseBlind) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // "A?" matches "A" but "?A" does not: a "?" can stand for the padding behind a name, yet it
  // never shifts the characters after it. "*" alone leaves the extension blank and so matches only
  // names without one.
  const Case cases[] = {
      {"TOWN.REF", "*.*", true},     {"NOEXT", "*.*", true},
      {"TOWN.REF", "*.REF", true},   {"town.ref", "*.REF", true},
      {"TOWN.KSC", "*.REF", false},  {"GAME.REF", "GAME.REF", true},
      {"GAME.REF", "game.ref", true}, {"GAMES.REF", "GAME.REF", false},
      {"GAM.REF", "GAME.REF", false}, {"A.REF", "A?.REF", true},
      {"AB.REF", "A?.REF", true},    {"ABC.REF", "A?.REF", false},
      {"A.REF", "?A.REF", false},    {"TOWN.REF", "T*.R*", true},
      // What follows a "*" in its part is ignored, as DOS did.
      {"TOWN.REF", "T*X.REF", true}, {"XYZ.REF", "*B.REF", true},
      {"TOWN", "TOWN", true},        {"TOWN.REF", "TOWN", false},
      {"TOWN", "*", true},           {"TOWN.REF", "*", false},
      {"TOWN.REF", "TOWN.*", true},  {"TOWN.RE", "TOWN.RE?", true},
      {"TOWN.REF", "TOWN.RE", false}, {"LONGNAME.REF", "LONGNAM?.REF", true},
      {"TOWN.REF", "????????.???", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.match);
  }
}

TEST(DosPattern, ValidDosNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // A dot must be followed by an extension, so "A." fails while "A" passes.
  const Case cases[] = {
      {"A.REF", true},           {"A", true},
      {"ABCDEFGH.REF", true},    {"_1-$~!.A", true},
      {"ABCDEFGHI.REF", false},  {"A.REFX", false},
      {"A.", false},             {".REF", false},
      {"", false},               {"A B.REF", false},
      {"A.R F", false},          {"A.B.C", false},
      {"A*.REF", false},         {"A?.REF", false},
      {"A\\B.REF", false},       {"A:B", false},
      {"A+B.REF", false},        {"A\x01.REF", false},
      // Bytes above 127 are name characters to DOS.
      {"\xC3\x89T\xC3\x89.REF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidDosName(c.name), c.valid);
  }
}

TEST(DosNames, CaseBlindComparisonTouchesOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsIgnoringCase("Town.Ref", "TOWN.REF"));
  EXPECT_FALSE(EqualsIgnoringCase("TOWN.REF", "TOWN.RE"));
  // These bytes differ by 0x20, just as ASCII upper and lower case do, but lie outside a to z and
  // must stay distinct.
  EXPECT_FALSE(EqualsIgnoringCase("\xE9", "\xC9"));
  EXPECT_EQ(UpperAscii("town-\x82.ref"), "TOWN-\x82.REF");
}

TEST(DosNames, NameAsDosHoldsIt) {
  EXPECT_EQ(DosNameOf("town.ref"), "TOWN.REF");
  // Both parts are too long and are cut, not refused: ten characters to eight, four to three.
  EXPECT_EQ(DosNameOf("townsquare.refx"), "TOWNSQUA.REF");
  EXPECT_EQ(DosNameOf("NOEXT"), "NOEXT");
  // An empty extension drops the dot as well.
  EXPECT_EQ(DosNameOf("A."), "A");
}
