// The check, one small world per kind of finding: REF scripts and world
// records made with the test builders, converted in memory as migrate does,
// and the whole finding line compared.
#include "check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "convert.h"
#include "test_support.h"

namespace {

using brax2_files::MapBuilder;
using brax2_files::WorldBuilder;

// A world of two screens: the hall at BRAX2 map 1 (KELN 4881) running
// HALL.REF#start, with a warp to the yard at map 2 (KELN 4882) and back.
struct Fixture {
  std::map<std::string, std::string> refs = {
      {"HALL.REF", Lines({"; the hall", "@#start", "@do write", "Welcome.", "@closescript"})}};
  std::vector<MapBuilder> maps;
  WorldBuilder world;
  // Changes to the KELN scripts after the migration.
  std::function<void(std::vector<NamedFile>&)> edit;

  Fixture() {
    MapBuilder hall;
    hall.Name("Hall").Script("HALL.REF", "start").Spot(1, {2, 80, 10, 1, 10, "", ""});
    MapBuilder yard;
    yard.Name("Yard").Script("HALL.REF", "start").Spot(1, {1, 1, 10, 79, 10, "", ""});
    maps = {hall, yard};
    world.Show(1, 1).Show(2, 2);
  }

  std::vector<std::string> Found(const std::string& kind) const {
    MemoryFileSystem fs(kHostPathStyle == PathStyle::kDos ? "C:\\W" : "/w");
    std::string map_bytes;
    for (const MapBuilder& m : maps) map_bytes += m.bytes();
    fs.WriteFile("brax2/WORLD.DAT", world.bytes());
    fs.WriteFile("brax2/MAP.DAT", map_bytes);
    std::vector<NamedFile> scripts;
    for (const auto& [name, bytes] : refs) {
      fs.WriteFile("brax2/" + name, bytes);
      scripts.push_back({KscNameFor(name), ConvertScriptBytes(name, bytes, {})});
    }
    KelnWorldBytes w = ConvertWorldBytes(world.bytes(), map_bytes);
    fs.WriteFile("keln/KWORLD.DAT", w.kworld);
    fs.WriteFile("keln/KMAP.DAT", w.kmap);
    if (edit) edit(scripts);
    for (const NamedFile& k : scripts) fs.WriteFile("keln/" + k.name, k.bytes);
    std::vector<std::string> out;
    for (const Finding& f : CheckMigration(ListBrax2Folder(fs, "brax2"), ListKelnFolder(fs, "keln"))) {
      if (f.code() == kind) out.push_back(FindingLine(f));
    }
    return out;
  }
};

struct KindCase {
  std::string kind;
  std::function<void(Fixture&)> plant;
  std::vector<std::string> expected;
};

void Script(Fixture& f, const std::string& name, const std::vector<std::string>& lines) { f.refs[name] = Lines(lines); }

TEST(Check, TheFixtureWorldIsClean) {
  Fixture f;
  for (const char* kind : {"JUMP-UNDEF", "HOT-UNDEF", "UNREACHED", "NO-ENTRY", "MAP-UNPLACED", "KSC-EDITED"}) {
    EXPECT_TRUE(f.Found(kind).empty()) << kind;
  }
}

TEST(Check, EachKindOfFindingWithItsWholeLine) {
  const std::vector<KindCase> cases = {
      // Errors.
      {"JUMP-UNDEF", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@do goto cellar"}); },
       {"HALL.KSC:2: error: JUMP-UNDEF: GOTO cellar: HALL.KSC defines no label CELLAR"}},
      {"CALL-NOSCRIPT", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@routine bell in tower.ref"}); },
       {"HALL.KSC:2: error: CALL-NOSCRIPT: CALL \"*3tower#bell\": no script TOWER.KSC in the KELN folder"}},
      {"CALL-UNDEF",
       [](Fixture& f) {
         Script(f, "HALL.REF", {"@#start", "@run sleep in inn"});
         Script(f, "INN.REF", {"@#slep", "@closescript"});
       },
       {"HALL.KSC:2: error: CALL-UNDEF: KSX \"*3inn#sleep\": INN.KSC defines no label SLEEP"}},
      {"LABEL-MERGED", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@#treasure1", "@#treasury1"}); },
       {"HALL.KSC:3: error: LABEL-MERGED: labels TREASURE1 (HALL.REF line 2) and TREASURY1 (line 3) both became "
        "#TREASUR1; rename one in HALL.REF"}},
      {"HOT-NOSCRIPT", [](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "pray", "CHAPL.REF"}); },
       {"KMAP.DAT screen 4881 (Hall) 5,5: error: HOT-NOSCRIPT: hot spot KSX *3CHAPL#pray: no script CHAPL.KSC in "
        "the KELN folder"}},
      {"HOT-UNDEF", [](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "strat", "HALL.REF"}); },
       {"KMAP.DAT screen 4881 (Hall) 5,5: error: HOT-UNDEF: hot spot KSX *3HALL#strat: HALL.KSC defines no label "
        "STRAT"}},
      {"SCREEN-NOSCRIPT", [](Fixture& f) { f.maps[1].Script("YARD.REF", "start"); },
       {"KMAP.DAT screen 4882 (Yard): error: SCREEN-NOSCRIPT: the screen's script YARD#START names YARD.KSC, which "
        "the KELN folder lacks"}},
      {"SCREEN-UNDEF", [](Fixture& f) { f.maps[1].Script("HALL.REF", "yard"); },
       {"KMAP.DAT screen 4882 (Yard): error: SCREEN-UNDEF: the screen's script HALL#YARD: HALL.KSC defines no label "
        "YARD"}},
      {"WARP-NOSCREEN", [](Fixture& f) { f.maps[0].Spot(2, {81, 40, 20, 40, 1, "", ""}); },
       {"KMAP.DAT screen 4881 (Hall) 40,20: error: WARP-NOSCREEN: warp GN 5121, 40, 1: the world's index holds no "
        "screen 5121 (BRAX2 map 81)"}},
      {"WARP-OFFSCREEN", [](Fixture& f) { f.maps[0].Spot(2, {2, 40, 20, 40, 21, "", ""}); },
       {"KMAP.DAT screen 4881 (Hall) 40,20: error: WARP-OFFSCREEN: warp GN 4882, 40, 21: the cell 40,21 lies off "
        "the 80 x 20 screen"}},
      {"IF-UNCLOSED",
       [](Fixture& f) {
         f.edit = [](std::vector<NamedFile>& k) { k[0].bytes += "IF (\\100 > 5) GOTO START\r\n"; };
       },
       {"HALL.KSC:5: error: IF-UNCLOSED: the one-line IF governing \"GOTO START\" does not close on its line "
        "(\" : ENDIF\")"}},
      // Warnings.
      {"HINT", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@do goto room`p20", "@#room1", "@#room2"}); },
       {"HALL.KSC:2: warning: HINT: computed jump on \\20 left as a hint; write one IF line for each of ROOM1, "
        "ROOM2"}},
      {"UNTRANSLATED", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "sound 5"}); },
       {"HALL.KSC:2: warning: UNTRANSLATED: \"sound 5\" passed into the KSC script untranslated"}},
      {"DIRECTIVE-CUT", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@frobnicate 3"}); },
       {"HALL.KSC:2: warning: DIRECTIVE-CUT: \"@frobnicate 3\" is no statement quillon knows and was cut like a "
        "label to \"@frobnic3\""}},
      {"REMOVED", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@do frobnicate", "@do moveback"}); },
       {"HALL.REF:2: warning: REMOVED: \"@do frobnicate\" was removed without output"}},
      {"VALUE-NAME", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@if list is 5 then do", "@end"}); },
       {"HALL.KSC:2: warning: VALUE-NAME: \"list\" is neither a KSC variable, a number nor a string"}},
      {"CODE-UNREAD", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@do write", "`zWelcome"}); },
       {"HALL.KSC:2: warning: CODE-UNREAD: the code `z is not one KELN reads; it shows as it stands"}},
      {"CUT-255", [](Fixture& f) { Script(f, "HALL.REF", {"@#start", "@do write", std::string(300, 'a')}); },
       {"HALL.KSC:2: warning: CUT-255: HALL.REF line 3 holds 300 characters; all after the 255th were dropped",
        "HALL.KSC:2: warning: CUT-255: the line is 255 characters long and was cut there"}},
      {"HOT-CUT", [](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "a1234567890", "HALL.REF"}); },
       {"KMAP.DAT screen 4881 (Hall) 5,5: warning: HOT-CUT: hot spot KSX *3HALL#1234567890 was cut to 20 "
        "characters, so it runs KSX *3HALL#123456789"}},
      {"SCREEN-CUT", [](Fixture& f) { f.maps[1].Script("HALLOFGLORY1", "start"); },
       {"KMAP.DAT screen 4882 (Yard): warning: SCREEN-CUT: the script reference HALLOFGLORY1#START was cut to 17 "
        "characters: HALLOFGLORY1#STAR"}},
      {"MENU-LONG",
       [](Fixture& f) {
         std::vector<std::string> lines = {"@#start", "@choice"};
         for (int i = 1; i <= 21; ++i) lines.push_back("Option " + std::to_string(i));
         lines.push_back("@closescript");
         Script(f, "HALL.REF", lines);
       },
       {"HALL.KSC:24: warning: MENU-LONG: a menu of 21 entries; KELN holds 20"}},
      {"MAP-UNPLACED",
       [](Fixture& f) {
         MapBuilder cave;
         cave.Name("`4Cave");
         f.maps.push_back(cave);
       },
       {"MAP.DAT record 3: warning: MAP-UNPLACED: the screen \"Cave\" is shown at no BRAX2 position and was left "
        "out"}},
      {"POSITION-EMPTY", [](Fixture& f) { f.world.Show(3, 2).Show(4, 7); },
       {"WORLD.DAT position 3: warning: POSITION-EMPTY: shows MAP.DAT record 2 (Yard), which KELN places once, at "
        "position 2 (screen 4882); KELN screen 4883 stays empty",
        "WORLD.DAT position 4: warning: POSITION-EMPTY: shows MAP.DAT record 7, which MAP.DAT does not hold; KELN "
        "screen 4884 stays empty"}},
      // Notes.
      {"NO-ENTRY", [](Fixture& f) { f.maps[1].Script("", ""); },
       {"KMAP.DAT screen 4882 (Yard): note: NO-ENTRY: the screen runs no script when a player enters it"}},
      {"UNREACHED", [](Fixture& f) { f.maps[0].Spot(1, {}); },
       {"KMAP.DAT screen 4882 (Yard): note: UNREACHED: no warp and no script leads to this screen"}},
      {"KSC-EDITED",
       [](Fixture& f) {
         Script(f, "INN.REF", {"@#start", "@if money more 5 then do", "@do goto start", "@end"});
         f.edit = [](std::vector<NamedFile>& k) {
           k[0].bytes.insert(k[0].bytes.find("WT"), "CLS\r\n ");
           k[1].bytes = ConvertScriptBytes("INN.REF", Lines({"@#start", "@if money more 5 then do", "@do goto start", "@end"}),
                                                   {true, true});
         };
       },
       {"HALL.KSC:3: note: KSC-EDITED: differs from a fresh conversion of HALL.REF from this line on (edited by "
        "hand?); a new migration would replace it",
        "INN.KSC: note: KSC-EDITED: converted with quillon /N (--no-indent); a new migration writes it with no "
        "switches"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Fixture f;
    c.plant(f);
    EXPECT_EQ(f.Found(c.kind), c.expected);
  }
}

TEST(Check, TheLinesOfATextBlockAreShownNotRun) {
  Fixture f;
  Script(f, "HALL.REF", {"@#start", "@show", "IF (you) win", "#1 prize", "GOTO `zroom", "@closescript"});
  for (const char* kind : {"IF-UNCLOSED", "JUMP-UNDEF", "VALUE-NAME"}) EXPECT_TRUE(f.Found(kind).empty()) << kind;
  EXPECT_EQ(f.Found("CODE-UNREAD"),
            std::vector<std::string>{"HALL.KSC:5: warning: CODE-UNREAD: the code `z is not one KELN reads; it shows as it stands"});
}

TEST(Check, FindingsOfTheConversionFollowAScriptEditedByHand) {
  // The untranslated line moves down by one in the edited KSC; once the
  // designer rewrites it, it is no longer reported.
  Fixture f;
  Script(f, "HALL.REF", {"@#start", "sound 5"});
  f.edit = [](std::vector<NamedFile>& k) { k[0].bytes.insert(0, "; my note\r\n"); };
  EXPECT_EQ(f.Found("UNTRANSLATED"),
            std::vector<std::string>{"HALL.KSC:3: warning: UNTRANSLATED: \"sound 5\" passed into the KSC script untranslated"});
  f.edit = [](std::vector<NamedFile>& k) { k[0].bytes = "#START\r\n PLAYSOUND 5\r\n"; };
  EXPECT_TRUE(f.Found("UNTRANSLATED").empty());
}

}  // namespace
