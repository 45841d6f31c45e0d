// The check, one small world per case: REF scripts and world records made
// with the test builders, converted in memory as migrate does, the KELN
// folder edited as a designer would, and the findings of one kind compared
// by their place (file, line, column) or their whole line.
#include "check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "convert.h"
#include "test_support.h"

namespace {

using brax2_files::MapBuilder;
using brax2_files::WorldBuilder;

// The same folder names that Fixture::All writes its files under, so finding lines and expected
// lines agree.
const ReportFolders kFolders{"brax2", "keln"};

// A finding line of kFolders as this host writes it, given with "/": the
// folders joined to their files by the host's separator.
std::string OnHost(std::string line) {
  for (const std::string folder : {"brax2/", "keln/"}) {
    const std::string there = folder.substr(0, folder.size() - 1) + PathSeparator();
    // The search goes on behind the text just put in. Where the separator is "/" itself, the
    // replacement equals what is searched for, and starting again at the same place would never
    // end.
    for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at + there.size())) {
      line.replace(at, folder.size(), there);
    }
  }
  return line;
}

// A world of two screens: the hall at BRAX2 map 1 (KELN 4881) running
// HALL.REF#start, with a warp to the yard at map 2 (KELN 4882) and back.
struct Fixture {
  // A map keeps the scripts sorted by name, and All converts them in that order. Edits rely on it:
  // HALL.KSC comes first, and an added INN.KSC comes last, where pop_back finds it.
  std::map<std::string, std::vector<std::string>> refs = {
      {"HALL.REF", {"; the hall", "@#start", "@do write", "Welcome.", "@closescript"}}};
  std::vector<MapBuilder> maps;
  WorldBuilder world;
  // Changes to the KELN scripts after the migration.
  std::function<void(std::vector<NamedFile>&)> edit;

  Fixture() {
    MapBuilder hall;
    // The values of a spot in order: the map a warp leads to, or 0 for a hot spot that runs a
    // script; the column and row of its cell; the column and row arrived at; then the label and
    // the script. This one leads from cell 80,10 of the hall to cell 1,10 of the yard.
    hall.Name("Hall").Script("HALL.REF", "start").Spot(1, {2, 80, 10, 1, 10, "", ""});
    MapBuilder yard;
    yard.Name("Yard").Script("HALL.REF", "start").Spot(1, {1, 1, 10, 79, 10, "", ""});
    maps = {hall, yard};
    // Each pair is a position and the MAP.DAT record shown there. Position 1 becomes KELN screen
    // 4881, position 2 becomes 4882, and so on.
    world.Show(1, 1).Show(2, 2);
  }

  // Builds, converts and checks the whole world anew on each call. Calls therefore do not affect
  // each other, and a test may ask again for its failure message or after setting another edit.
  std::vector<Finding> All() const {
    MemoryFileSystem fs(kHostPathStyle == PathStyle::kDos ? "C:\\W" : "/w");
    std::string map_bytes;
    // Records are numbered by their place in maps, from 1, so a builder pushed behind the hall and
    // the yard becomes record 3.
    for (const MapBuilder& m : maps) map_bytes += m.bytes();
    fs.WriteFile("brax2/WORLD.DAT", world.bytes());
    fs.WriteFile("brax2/MAP.DAT", map_bytes);
    std::vector<NamedFile> scripts;
    for (const auto& [name, lines] : refs) {
      fs.WriteFile("brax2/" + name, Lines(lines));
      // Converted with the default switches. A script converted with others counts as a
      // difference, which one of the tests below uses.
      scripts.push_back({KscNameFor(name), ConvertScriptBytes(name, Lines(lines), {})});
    }
    KelnWorldBytes w = ConvertWorldBytes(world.bytes(), map_bytes);
    fs.WriteFile("keln/KWORLD.DAT", w.kworld);
    fs.WriteFile("keln/KMAP.DAT", w.kmap);
    // Runs after all scripts are converted and before any is stored. An edit therefore changes the
    // KSC side alone, and a script it takes out of the list is missing from the KELN folder.
    if (edit) edit(scripts);
    for (const NamedFile& k : scripts) fs.WriteFile("keln/" + k.name, k.bytes);
    return CheckMigration(ListBrax2Folder(fs, "brax2"), ListKelnFolder(fs, "keln"));
  }

  // "keln/HALL.KSC:2:5", or "keln/KMAP.DAT screen 4881 (Hall) cell 5,5", for
  // each finding of kind: the file named alike on every host.
  std::vector<std::string> Places(Kind kind) const {
    std::vector<std::string> out;
    for (const Finding& f : All()) {
      // Other kinds are passed over, so a case may cause further findings without having to list
      // them.
      if (f.kind != kind) continue;
      std::string place = (f.at.side == Side::Brax2 ? "brax2/" : "keln/") + f.at.DiskName();
      // A finding in a data file has no line, and then the line and column are left out. Such a
      // place is told by WhereOf instead, as in "screen 4881 (Hall) cell 5,5".
      if (f.at.line > 0) place += ":" + std::to_string(f.at.line) + ":" + std::to_string(f.at.column);
      if (std::string where = WhereOf(f); !where.empty()) place += " " + where;
      out.push_back(place);
    }
    return out;
  }
};

// The hall's script with these lines after its label.
std::vector<std::string> Hall(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "@#start");
  return lines;
}

// The KSC script of the hall, edited by hand.
void EditHall(std::vector<NamedFile>& k, const std::function<void(std::string&)>& change) {
  // Scripts are found by name and not by index, so other scripts in the world do not matter.
  // Without a HALL.KSC nothing is changed.
  for (NamedFile& f : k) {
    if (f.name == "HALL.KSC") change(f.bytes);
  }
}

// One row of the table below: plant changes a fresh Fixture, and places lists what must then be
// found of kind, in the order the check reports it.
struct KindCase {
  const char* what;
  Kind kind;
  std::function<void(Fixture&)> plant;
  std::vector<std::string> places;  // empty: the kind must not be found
};

// Replaces the whole script, including the header comment, the text and the closing statement of
// the fixture. A case that wants those kept changes f.edit instead.
void Script(Fixture& f, const std::vector<std::string>& lines) { f.refs["HALL.REF"] = Hall(lines); }

// The ground for the other tests: since the untouched world gives no finding, whatever a case
// finds comes from what it planted.
TEST(Check, TheFixtureWorldIsClean) {
  Fixture f;
  EXPECT_TRUE(f.All().empty()) << FindingReport(f.All(), kFolders);
}

// Each kind where it is found, and lines like it where it must not be.
TEST(Check, EachKindAtItsPlace) {
  // Many kinds have a second row with an empty list of places, a near miss that must stay quiet. A
  // change that makes a check broader or narrower should fail one row of such a pair.
  const std::vector<KindCase> cases = {
      // Errors.
      {"a REF script without KSC", Kind::KscMissing,
       [](Fixture& f) {
         f.refs["INN.REF"] = {"@#start"};
         f.edit = [](std::vector<NamedFile>& k) { k.pop_back(); };  // INN.KSC, after HALL.KSC
       },
       {"brax2/INN.REF:1:1"}},
      {"a goto to a missing label", Kind::JumpUndef, [](Fixture& f) { Script(f, {"@do goto cellar"}); },
       {"keln/HALL.KSC:2:2"}},
      {"a governed goto", Kind::JumpUndef, [](Fixture& f) { Script(f, {"@if money is 5 then goto cellar"}); },
       {"keln/HALL.KSC:2:16"}},
      {"a goto to a label there", Kind::JumpUndef, [](Fixture& f) { Script(f, {"@do goto start"}); }, {}},
      {"a call to a missing script", Kind::CallNoScript, [](Fixture& f) { Script(f, {"@routine bell in tower.ref"}); },
       {"keln/HALL.KSC:2:2"}},
      {"a chain that names no script", Kind::CallNoScript,
       [](Fixture& f) { f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b += " KSX \"*3#START\"\r\n"; }); }; },
       {"keln/HALL.KSC:5:2"}},
      {"the library's routines", Kind::CallNoScript,
       [](Fixture& f) { Script(f, {"@do addlog", "Bob was here", "@choice", "Yes", "@sellmanager", "@checkmail"}); }, {}},
      {"a chain to a missing label", Kind::CallUndef,
       [](Fixture& f) {
         // The script INN is there but its label is spelled slep, so this is a missing label and
         // not a missing script. The finding belongs to the line that calls, not to INN.
         Script(f, {"@run sleep in inn"});
         f.refs["INN.REF"] = {"@#slep"};
       },
       {"keln/HALL.KSC:2:2"}},
      {"two labels cut into one", Kind::LabelMerged, [](Fixture& f) { Script(f, {"@#treasure1", "@#treasury1"}); },
       {"keln/HALL.KSC:3:1"}},
      {"a label defined twice", Kind::LabelTwice, [](Fixture& f) { Script(f, {"@#shop", "@#shop"}); },
       {"keln/HALL.KSC:3:1"}},
      {"labels merged are not also twice", Kind::LabelTwice, [](Fixture& f) { Script(f, {"@#treasure1", "@#treasury1"}); },
       {}},
      {"a label line read as a write's text", Kind::LabelAsData,
       [](Fixture& f) { Script(f, {"@do write", "@#hidden", "@do goto hidden"}); }, {"brax2/HALL.REF:3:1"}},
      {"an indented label in the header", Kind::LabelAsData,
       [](Fixture& f) { f.refs["HALL.REF"] = {"; the hall", "  @#early", "@#start"}; }, {"brax2/HALL.REF:2:3"}},
      {"an indented label after the header", Kind::LabelAsData, [](Fixture& f) { Script(f, {"   @#later"}); }, {}},
      {"a hot spot to a missing script", Kind::HotNoScript,
       [](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "pray", "CHAPL.REF"}); },
       {"keln/KMAP.DAT screen 4881 (Hall) cell 5,5"}},
      {"a hot spot to a missing label", Kind::HotUndef,
       [](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "strat", "HALL.REF"}); },
       {"keln/KMAP.DAT screen 4881 (Hall) cell 5,5"}},
      {"a screen's missing script", Kind::ScreenNoScript, [](Fixture& f) { f.maps[1].Script("YARD.REF", "start"); },
       {"keln/KMAP.DAT screen 4882 (Yard)"}},
      {"a screen's label without a script", Kind::ScreenNoScript, [](Fixture& f) { f.maps[1].Script("", "start"); },
       {"keln/KMAP.DAT screen 4882 (Yard)"}},
      {"a screen's missing label", Kind::ScreenUndef, [](Fixture& f) { f.maps[1].Script("HALL.REF", "yard"); },
       {"keln/KMAP.DAT screen 4882 (Yard)"}},
      {"a warp to no screen", Kind::WarpNoScreen, [](Fixture& f) { f.maps[0].Spot(2, {81, 40, 20, 40, 1, "", ""}); },
       {"keln/KMAP.DAT screen 4881 (Hall) cell 40,20"}},
      {"a warp off the screen", Kind::WarpOffscreen, [](Fixture& f) { f.maps[0].Spot(2, {2, 40, 20, 40, 21, "", ""}); },
       {"keln/KMAP.DAT screen 4881 (Hall) cell 40,20"}},
      {"a screen the world lacks", Kind::LoadmapNoScreen, [](Fixture& f) { Script(f, {"@loadmap 1599"}); },
       {"keln/HALL.KSC:2:2"}},
      {"a screen the world has", Kind::LoadmapNoScreen, [](Fixture& f) { Script(f, {"@loadmap 2"}); }, {}},
      {"a one-line IF left open", Kind::IfUnclosed,
       [](Fixture& f) {
         f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b += "IF (\\100 > 5) GOTO START\r\n"; }); };
       },
       {"keln/HALL.KSC:5:1"}},
      {"a one-line IF whose string goes on", Kind::IfUnclosed,
       [](Fixture& f) { Script(f, {"@if money is 1 then @do armor is Hi`\\there"}); }, {}},
      {"an IF governing a dropped statement", Kind::IfEmpty,
       [](Fixture& f) { Script(f, {"@if money is 5 then version", "@do write", "hello", "@if x is 1 then @do moveback"}); },
       {"keln/HALL.KSC:2:2", "keln/HALL.KSC:5:2"}},
      {"an IF governing its statement", Kind::IfEmpty,
       [](Fixture& f) { Script(f, {"@if money is 5 then goto start", "@if x is 1 then @do write", "hi"}); }, {}},
      {"both sides of a merge", Kind::MergeConflict,
       [](Fixture& f) {
         f.edit = [](std::vector<NamedFile>& k) {
           EditHall(k, [](std::string& b) {
             // Three markers are added, but one finding is expected for the whole conflict, at its
             // first marker.
             b += "<<<<<<< your edit\r\nGOTO START\r\n=======\r\n>>>>>>> new conversion\r\n";
           });
         };
       },
       {"keln/HALL.KSC:5:1"}},
      {"a marker that is only like one", Kind::MergeConflict,
       [](Fixture& f) {
         // The marker starts at column 3, behind a comment sign. Only one at the start of a line
         // is meant to count.
         f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b += "; <<<<<<< your edit\r\n"; }); };
       },
       {}},
      {"a string split by a line break", Kind::StringSplit, [](Fixture& f) { Script(f, {"@do armor is Hi`\\there"}); },
       {"keln/HALL.KSC:2:10"}},
      {"a split string in a one-line IF", Kind::StringSplit,
       [](Fixture& f) { Script(f, {"@if money is 1 then @do armor is Hi`\\there"}); }, {"keln/HALL.KSC:2:24"}},
      {"a line break in a text block", Kind::StringSplit,
       [](Fixture& f) { Script(f, {"@show", "a`\\b", "@do write", "x`\\y`\\"}); }, {}},
      {"LF line ends", Kind::LineEnds,
       [](Fixture& f) {
         f.edit = [](std::vector<NamedFile>& k) {
           EditHall(k, [](std::string& b) {
             // Deletes the CR of each CRLF pair until none is left. The first line, "; the hall",
             // has 10 characters, so its bare LF is at column 11, and one finding stands for the
             // whole file.
             for (std::size_t at; (at = b.find("\r\n")) != std::string::npos;) b.erase(at, 1);
           });
         };
       },
       {"keln/HALL.KSC:1:11"}},
      {"a KSC line over 255", Kind::LineLong,
       [](Fixture& f) {
         // The line is 266 characters long: 5 up to and including the opening quote, 260 letters
         // and the closing quote. The finding points at column 256, the first one beyond the
         // limit.
         f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b += " WT \"" + std::string(260, 'a') + "\"\r\n"; }); };
       },
       {"keln/HALL.KSC:5:256"}},
      // Warnings.
      {"a computed jump", Kind::Hint, [](Fixture& f) { Script(f, {"@do goto room`p20", "@#room1"}); },
       {"keln/HALL.KSC:2:2"}},
      {"a statement no construct takes", Kind::Untranslated, [](Fixture& f) { Script(f, {"sound 5"}); },
       {"keln/HALL.KSC:2:2"}},
      {"in capitals too", Kind::Untranslated, [](Fixture& f) { Script(f, {"SOUND 5"}); }, {"keln/HALL.KSC:2:2"}},
      {"capitals that are translated", Kind::Untranslated,
       [](Fixture& f) { Script(f, {"@IF money IS 2 THEN GOTO start", "KEY", "GOTO START"}); }, {}},
      {"an unknown directive", Kind::Untranslated,
       [](Fixture& f) { Script(f, {"@show", "a`\\b", "@window 3", "@closescript"}); }, {"keln/HALL.KSC:6:2"}},
      {"an unknown directive cut", Kind::DirectiveCut, [](Fixture& f) { Script(f, {"@frobnicate 3"}); },
       {"keln/HALL.KSC:2:2"}},
      {"statements removed", Kind::Removed,
       [](Fixture& f) {
         Script(f, {"@do frobnicate", "money talks", "x marks the spot", "@flash`p05", "@do moveback", "@do closescript"});
       },
       {"brax2/HALL.REF:2:1", "brax2/HALL.REF:3:1", "brax2/HALL.REF:4:1", "brax2/HALL.REF:5:1", "brax2/HALL.REF:6:1",
        "brax2/HALL.REF:7:1"}},
      {"words meant to go", Kind::Removed,
       [](Fixture& f) { Script(f, {"@version", "@update", "@begin", "then do", "@end", "@do pauseon"}); }, {}},
      {"names where variables belong", Kind::ValueName,
       [](Fixture& f) { Script(f, {"GB flags, 3", "LD level, \\100", "@if list is 5 then do", "@end", "@move"}); },
       {"keln/HALL.KSC:2:5", "keln/HALL.KSC:3:5", "keln/HALL.KSC:4:6", "keln/HALL.KSC:6:5", "keln/HALL.KSC:6:6"}},
      {"values and variables", Kind::ValueName,
       [](Fixture& f) { Script(f, {"money + 5", "@do money random 6 1", "@do armor is Vest", "@if x is 1 then do", "@end"}); },
       {}},
      {"a code KELN does not read", Kind::CodeUnread, [](Fixture& f) { Script(f, {"@do write", "ab`zWelcome"}); },
       {"keln/HALL.KSC:2:8"}},
      {"UTF-8 from an editor", Kind::NotCp437,
       [](Fixture& f) {
         // The two bytes are one accented letter in UTF-8. Eight characters stand before them, so
         // the finding is at column 9, and there is one for the pair. The next case has the same
         // letter as the single byte of code page 437, which is right.
         f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b += " WT \"Caf\xC3\xA9\"\r\n"; }); };
       },
       {"keln/HALL.KSC:5:9"}},
      {"code page 437 itself", Kind::NotCp437,
       [](Fixture& f) { f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b += " WT \"Caf\x82\"\r\n"; }); }; },
       {}},
      {"a REF line over 255", Kind::Cut255, [](Fixture& f) { Script(f, {"@do write", std::string(300, 'a')}); },
       {"brax2/HALL.REF:3:256", "keln/HALL.KSC:2:255"}},
      {"a hot spot cut at 20", Kind::HotCut,
       [](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "a1234567890", "HALL.REF"}); },
       {"keln/KMAP.DAT screen 4881 (Hall) cell 5,5"}},
      {"a screen reference cut at 17", Kind::ScreenCut, [](Fixture& f) { f.maps[1].Script("HALLOFGLORY1", "start"); },
       {"keln/KMAP.DAT screen 4882 (Yard)"}},
      {"a long menu", Kind::MenuLong,
       [](Fixture& f) {
         std::vector<std::string> lines = {"@choice"};
         // Makes 21 options. One finding is expected for the menu as a whole, not one for each
         // option too many.
         for (int i = 1; i <= 21; ++i) lines.push_back("Option " + std::to_string(i));
         Script(f, lines);
       },
       {"keln/HALL.KSC:24:2"}},
      {"a screen shown nowhere", Kind::MapUnplaced,
       [](Fixture& f) {
         MapBuilder cave;
         cave.Name("`4Cave");
         // Becomes record 3, which no Show call places, so the world never shows it.
         f.maps.push_back(cave);
       },
       {"brax2/MAP.DAT record 3"}},
      {"positions KELN leaves empty", Kind::PositionEmpty, [](Fixture& f) { f.world.Show(3, 2).Show(4, 7); },
       {"brax2/WORLD.DAT position 3", "brax2/WORLD.DAT position 4"}},
      // Notes.
      {"a screen without entry script", Kind::NoEntry, [](Fixture& f) { f.maps[1].Script("", ""); },
       {"keln/KMAP.DAT screen 4882 (Yard)"}},
      {"a screen nothing leads to", Kind::Unreached, [](Fixture& f) { f.maps[0].Spot(1, {}); },
       {"keln/KMAP.DAT screen 4882 (Yard)"}},
      {"a KSC edited by hand", Kind::KscEdited,
       [](Fixture& f) {
         f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b.insert(b.find("WT"), "CLS\r\n "); }); };
       },
       {"keln/HALL.KSC:3:1"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.plant(f);
    // Compares the full list, so a finding too many or a different order fails as well as a
    // missing one. The message prints the findings of all kinds, which shows what was reported
    // instead.
    EXPECT_EQ(f.Places(c.kind), c.places) << FindingReport(f.All(), kFolders);
  }
}

TEST(Check, FindingLinesSayWhatIsThereAndWhereItCameFrom) {
  // Unlike the table above, these cases compare all findings of the world, not those of one kind.
  // What a case plants must therefore cause nothing beyond the lines it lists.
  const std::vector<std::pair<std::function<void(Fixture&)>, std::vector<std::string>>> cases = {
      {[](Fixture& f) { Script(f, {"@#treasure1", "@#treasury1"}); },
       {"keln/HALL.KSC:3:1: error: LABEL-MERGED: labels TREASURE1 (HALL.REF line 2) and TREASURY1 (line 3) both "
        "became #TREASUR1; rename one in HALL.REF (brax2/HALL.REF:3:1)"}},
      {[](Fixture& f) { Script(f, {"@do moveback"}); },
       {"brax2/HALL.REF:2:1: warning: REMOVED: \"@do moveback\" has no KELN form and was removed: the player is no "
        "longer moved back (keln/HALL.KSC:2:1)"}},
      {[](Fixture& f) { f.maps[0].Spot(2, {0, 5, 5, 0, 0, "pray", ""}); },
       {"keln/KMAP.DAT: error: HOT-NOSCRIPT: screen 4881 (Hall) cell 5,5: hot spot KSX *3#pray: names no script"}},
      {[](Fixture& f) { f.maps[1].Script("", "start"); },
       {"keln/KMAP.DAT: error: SCREEN-NOSCRIPT: screen 4882 (Yard): the screen's script #START names a label but no "
        "script"}},
      {[](Fixture& f) {
         Script(f, {"@if money is 5 then do", "@end"});
         f.edit = [](std::vector<NamedFile>& k) {
           // Replaces the only script, at index 0, with a conversion of the same REF lines under
           // other switches. The lines must stay equal to those given to Script above, or the
           // difference would no longer come from the switches alone.
           k[0].bytes = ConvertScriptBytes("HALL.REF", Lines(Hall({"@if money is 5 then do", "@end"})), {true, true});
         };
       },
       {"keln/HALL.KSC:1:1: note: KSC-EDITED: converted with quillon /N (--no-indent); a new migration writes it "
        "with no switches"}},
      // A computed jump names the labels it may reach in the script its
      // hint leads into, never those of its own script.
      {[](Fixture& f) { Script(f, {"@do goto room`p20", "@#room1", "@#room2"}); },
       {"keln/HALL.KSC:2:2: warning: HINT: computed jump on \\20 left as a hint; write one IF line for each of ROOM1, "
        "ROOM2 (brax2/HALL.REF:2:1)"}},
      {[](Fixture& f) {
         Script(f, {"@do goto room`p20 in castle", "@do goto cellar`p20 in castle", "@#room1"});
         // ROOMY begins like the jump's target but has no number after it, so only ROOM1 and ROOM2
         // are offered. The hall has a #room1 of its own, which must not make the second jump or
         // this one look at the hall.
         f.refs["CASTLE.REF"] = {"@#room1", "@#room2", "@#roomy", "@closescript"};
       },
       {"keln/HALL.KSC:2:2: warning: HINT: computed jump on \\20 into CASTLE.KSC left as a hint; write one IF line for "
        "each of ROOM1, ROOM2 (brax2/HALL.REF:2:1)",
        "keln/HALL.KSC:4:2: warning: HINT: computed jump on \\20 into CASTLE.KSC left as a hint; no label of "
        "CASTLE.KSC begins with CELLAR and a number (brax2/HALL.REF:3:1)"}},
      // MAP.DAT's records by name: one shown nowhere, one shown twice, and
      // a position showing a record MAP.DAT does not hold.
      {[](Fixture& f) {
         MapBuilder cave;
         // The name starts with a colour code, and the expected line shows it without: "Cave".
         cave.Name("`4Cave");
         f.maps.push_back(cave);
         // Position 3 repeats the yard, already placed at position 2, and position 4 asks for
         // record 7 of only three. Both stay empty in KELN, but with different reasons in the
         // message.
         f.world.Show(3, 2).Show(4, 7);
       },
       {"brax2/MAP.DAT: warning: MAP-UNPLACED: record 3: the screen \"Cave\" is shown at no BRAX2 position and was "
        "left out",
        "brax2/WORLD.DAT: warning: POSITION-EMPTY: position 3: shows MAP.DAT record 2 (Yard), which KELN places once, "
        "at position 2 (screen 4882); KELN screen 4883 stays empty",
        "brax2/WORLD.DAT: warning: POSITION-EMPTY: position 4: shows MAP.DAT record 7, which MAP.DAT does not hold; "
        "KELN screen 4884 stays empty"}},
      {[](Fixture& f) { Script(f, {"@routine bell`p20 in tower.ref"}); },
       {"keln/HALL.KSC:2:2: warning: HINT: computed jump on \\20 into TOWER.KSC left as a hint; the KELN folder holds "
        "no TOWER.KSC (brax2/HALL.REF:2:1)"}},
  };
  for (const auto& [plant, lines] : cases) {
    Fixture f;
    plant(f);
    std::vector<std::string> all;
    std::vector<std::string> expected;
    for (const Finding& x : f.All()) all.push_back(FindingLine(x, kFolders));
    // The expected lines are written with "/", while FindingLine uses the separator of the host,
    // so they are converted before the comparison.
    for (const std::string& line : lines) expected.push_back(OnHost(line));
    EXPECT_EQ(all, expected);
  }
}

TEST(Check, TheLinesOfATextBlockAreShownNotRun) {
  Fixture f;
  // Each shown line looks like something else: an IF left open, a label, and a jump to a label
  // that does not exist. Read as statements, they would give findings of the kinds asked for
  // below.
  Script(f, {"@show", "IF (you) win", "#1 prize", "GOTO `zroom", "@closescript"});
  for (Kind kind : {Kind::IfUnclosed, Kind::JumpUndef, Kind::ValueName, Kind::LabelTwice}) {
    EXPECT_TRUE(f.Places(kind).empty()) << CodeOf(kind);
  }
  EXPECT_EQ(f.Places(Kind::CodeUnread), std::vector<std::string>{"keln/HALL.KSC:5:6"});
}

// The designer mends the KSC script as it lies: findings follow their lines
// when others move, and go once their own lines are mended.
TEST(Check, FindingsOfTheConversionFollowTheKscScriptAsItLies) {
  struct MendCase {
    const char* what;
    Kind kind;
    std::vector<std::string> script;
    std::function<void(std::string&)> mend;
    std::vector<std::string> places;
  };
  auto replace = [](std::string from, std::string to) {
    // Captures copies, because from and to are gone once replace has returned. Only the first
    // match is changed, so of two like lines the second one stays.
    return [from, to](std::string& b) {
      std::size_t at = b.find(from);
      // An assertion that fails leaves only this inner function, which must return void for it.
      // The script then stays unedited and the test goes on.
      ASSERT_NE(at, std::string::npos) << from;
      b.replace(at, from.size(), to);
    };
  };
  // Findings about a KSC line move with that line and vanish when it is changed. One about a
  // removed statement has no such line: it goes when something is written where the statement
  // stood, and an edit elsewhere leaves it at its place in HALL.REF.
  const std::vector<MendCase> cases = {
      {"untouched", Kind::Untranslated, {"sound 5"}, [](std::string&) {}, {"keln/HALL.KSC:2:2"}},
      {"a line put above", Kind::Untranslated, {"sound 5"}, replace("#START", "; my note\r\n#START"), {"keln/HALL.KSC:3:2"}},
      {"the line rewritten", Kind::Untranslated, {"sound 5"}, replace(" sound 5", " PLAYSOUND 5"), {}},
      {"one of two like lines deleted", Kind::Untranslated, {"sound 5", "sound 5"}, replace(" sound 5\r\n", ""),
       {"keln/HALL.KSC:2:2"}},
      {"the second label renamed", Kind::LabelMerged, {"@#treasure1", "@do goto treasury1", "@#treasury1"},
       [](std::string& b) {
         // Both labels were cut to #TREASUR1, so the search from the end finds the second
         // definition. Its jump is renamed along with it. The REF labels stay as they are: it is
         // enough that the KSC labels now differ.
         std::size_t second = b.rfind("#TREASUR1");
         b.replace(second, 9, "#TREASUR2");
         b.replace(b.find("GOTO treasur1"), 13, "GOTO treasur2");
       },
       {}},
      {"an untouched merge moved down", Kind::LabelMerged, {"@#treasure1", "@#treasury1"},
       replace("#START", "#START\r\n CLS"), {"keln/HALL.KSC:4:1"}},
      {"a removed statement mended", Kind::Removed, {"@do moveback", "@closescript"},
       replace(" HALT", " XY ~14, ~15\r\n HALT"), {}},
      {"a removed statement with an edit elsewhere", Kind::Removed, {"@do moveback", "@closescript"},
       replace("#START", "; my note\r\n#START"), {"brax2/HALL.REF:2:1"}},
  };
  for (const MendCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Script(f, c.script);
    // Refers to the case of this round of the loop, which is fine because the Fixture holding the
    // edit ends with the same round.
    f.edit = [&](std::vector<NamedFile>& k) { EditHall(k, c.mend); };
    EXPECT_EQ(f.Places(c.kind), c.places) << FindingReport(f.All(), kFolders);
  }
}

TEST(Check, ACommentOnOrAboveALineIgnoresItsFindings) {
  struct SuppressCase {
    std::string edit_from, edit_to;
    // How many UNTRANSLATED findings remain after the edit: 0 when the comment applies, 1 when it
    // does not.
    std::size_t left;
  };
  // Kinds may be listed with commas and in any letter case, and the comment may stand on the line
  // itself or higher up in an unbroken run of comment lines. Naming another kind, or an empty line
  // in between, leaves the finding in the report.
  const std::vector<SuppressCase> cases = {
      {" sound 5", "; brax2keln: ignore UNTRANSLATED\r\n sound 5", 0},
      {" sound 5", "; brax2keln: ignore hint, untranslated\r\n; another note\r\n sound 5", 0},
      {" sound 5", " sound 5 ; brax2keln: ignore UNTRANSLATED", 0},
      {" sound 5", "; brax2keln: ignore HINT\r\n sound 5", 1},
      {" sound 5", "; brax2keln: ignore UNTRANSLATED\r\n\r\n sound 5", 1},
  };
  for (const SuppressCase& c : cases) {
    SCOPED_TRACE(c.edit_to);
    Fixture f;
    Script(f, {"sound 5"});
    f.edit = [&](std::vector<NamedFile>& k) {
      // The text to replace must occur in the converted script: find would otherwise return npos,
      // and replace throws for such a position.
      EditHall(k, [&](std::string& b) { b.replace(b.find(c.edit_from), c.edit_from.size(), c.edit_to); });
    };
    EXPECT_EQ(f.Places(Kind::Untranslated).size(), c.left);
  }
}

TEST(Check, FingerprintsStayAcrossEditsElsewhere) {
  Fixture f;
  // The same statement twice, with a jump to a missing label between, so that the fingerprints of
  // two like lines can be compared as well.
  Script(f, {"sound 5", "@do goto cellar", "sound 5"});
  std::vector<Finding> before = f.All();
  // Set only after the first findings were taken. The two notes at the top move every later line
  // of the script down by two.
  f.edit = [](std::vector<NamedFile>& k) { EditHall(k, [](std::string& b) { b.insert(0, "; a note\r\n; and another\r\n"); }); };
  std::vector<Finding> after;
  for (Finding& x : f.All()) {
    // The added notes are themselves reported as an edit, which has no partner in before. Without
    // leaving it out, the two lists could not be compared index by index.
    if (x.kind != Kind::KscEdited) after.push_back(std::move(x));
  }
  // Has to stop the test here, since the loop below reads both lists with the same index.
  ASSERT_EQ(after.size(), before.size());
  std::set<std::uint64_t> prints;
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(FindingLine(before[i], kFolders));
    // Proves that the finding did move. If the lines were equal, equal fingerprints would show
    // nothing.
    EXPECT_NE(before[i].at.line, after[i].at.line);
    EXPECT_EQ(before[i].fingerprint, after[i].fingerprint);
    prints.insert(before[i].fingerprint);
  }
  EXPECT_EQ(prints.size(), before.size());  // the two like lines differ by their count
}

}  // namespace
