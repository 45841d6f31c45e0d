// The offsets and sizes in these tests are written out on purpose, apart
// from the layout headers, as an independent check of the layout.
#include "map_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brax2_files.h"
#include "test_support.h"

namespace {

using namespace brax2_files;

// The letters before a number pay for the cut, and its digits stay. A label gets 8 characters or
// what the prefix leaves of 20, whichever is less: "KSX *3TOWN#" takes 11, so "monster12" loses
// one letter and becomes "monste12". Letters go from the end of the leading run, and nothing after
// that run is touched, so "a1234567890" keeps ten digits and "ab`4cdefg" is still 7 long in a room
// of 5. A prefix of 21 leaves no room, yet the digit of "abc1" stays.
TEST(FitLabel, KeepsDigitsAndCutsTheLeadingLetters) {
  const struct {
    const char* prefix;
    const char* label;
    const char* expected;
  } cases[] = {
      {"KSX *3TOWN#", "monster12", "KSX *3TOWN#monste12"},
      {"KSX *3TOWN#", "treasurehunt", "KSX *3TOWN#treasure"},
      {"KSX *3TOWN#", "a123456789", "KSX *3TOWN#123456789"},
      {"KSX *3TOWN#", "a1234567890", "KSX *3TOWN#1234567890"},
      {"KSX *3TOWN#", "abcdefgh", "KSX *3TOWN#abcdefgh"},
      {"KSX *3TOWN#", "", "KSX *3TOWN#"},
      {"KSX *3#", "ninechars", "KSX *3#ninechar"},    // room is never above 8
      {"KSX *3ABCDEFGH#", "abcdefg", "KSX *3ABCDEFGH#abcde"},  // room 5
      {"KSX *3ABCDEFGH#", "ab`4cdefg", "KSX *3ABCDEFGH#`4cdefg"},
      {"KSX *3ABCDEFGH#", "abc1", "KSX *3ABCDEFGH#abc1"},
      {"A prefix of 21 chars#", "abc1", "A prefix of 21 chars#1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + c.label);
    EXPECT_EQ(FitLabel(Text(c.prefix), Text(c.label)), c.expected);
  }
}

std::string Convert(const MapBuilder& map) {
  std::string out;
  ConvertScreen(map.bytes(), out);
  return out;
}

// The script name ends at its first ".REF", in capitals or not: "Gate.refx" gives GATE and
// "inn.REF.ref" gives INN. Another extension stays in the name, so "LONGNAME.TXT#" takes 13 of the
// 17 characters of a reference and leaves AVER of the label. With both names empty the "#" is
// still written.
TEST(ConvertScreen, NameScriptReferenceAndScreenWord) {
  const struct {
    const char* file;
    const char* label;
    const char* reference;
  } cases[] = {
      {"Town.ref", "start", "TOWN#START"},
      {"", "", "#"},
      {"inn.REF.ref", "x", "INN#X"},
      {"Gate.refx", "in", "GATE#IN"},
      {"LONGNAME.TXT", "averylonglabel", "LONGNAME.TXT#AVER"},
      // The label is cut as the script's own definitions are: 13 characters
      // for script name and label, a label never above 8.
      {"G23.REF", "treasure3", "G23#TREASUR3"},
      {"G23.REF", "treasur3", "G23#TREASUR3"},
      {"G23.REF", "trea3", "G23#TREA3"},
      {"MINE.REF", "LOCATION12", "MINE#LOCATI12"},
      {"LONGNAME.REF", "cellar", "LONGNAME#CELLA"},
      {"LONGNAME.REF", "cella", "LONGNAME#CELLA"},
      {"LONGNAME.REF", "cell", "LONGNAME#CELL"},
      {"LONGNAME.REF", "a123456", "LONGNAME#123456"},
      {"LONGNAME.REF", "door`p5", "LONGNAME#DO`P5"},
  };
  // LONGNAME leaves 13 - 8 = 5 characters for the label, so "cellar" becomes CELLA. "a123456"
  // gives up its one letter and keeps six digits, one above the room, and "door`p5" loses two of
  // its leading letters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string out = Convert(MapBuilder().Name("`0Gate`%").ScreenWord(0xBEEF).Script(c.file, c.label));
    // Without hot spots a screen is a header of 43 bytes and 1,600 cells of 5 bytes. A wrong size
    // ends the test here, before the reads at fixed offsets below.
    ASSERT_EQ(out.size(), 8043u);
    EXPECT_EQ(Field(out, 0), "`AGate`F");
    EXPECT_EQ(Field(out, 21), c.reference);
    EXPECT_EQ(Word(out, 39), 0xBEEFu);
    EXPECT_EQ(Word(out, 41), 0u);
  }
  // The name is read as at most 30 characters and kept as at most 20.
  std::string out = Convert(MapBuilder().Name(std::string(40, 'n'), 40));
  EXPECT_EQ(Field(out, 0), std::string(20, 'n'));
}

// The attribute is 16 times the background plus the foreground, where a foreground above 15 first
// loses 7: 16 on 1 gives 16 + 9 = 25, and 127 on 0 gives 120. The result is kept as one byte, so 3
// on -1 gives -13, stored as 243. The flag is 0 for a cell byte of 1 and 1 for the other values
// tried, 0 and 2.
TEST(ConvertScreen, CellsTakeColourAttributeCharacterAndFlag) {
  const struct {
    int foreground, background, cell_byte;
    unsigned attribute, flag;
  } cases[] = {
      {16, 1, 1, 25, 0},  {15, 0, 0, 15, 1},   {16, 0, 2, 9, 1},   {127, 0, 1, 120, 0},
      {7, 2, 1, 39, 0},   {-1, 0, 1, 255, 0},  {3, -1, 1, 243, 0}, {0, 15, 1, 240, 0},
  };
  int x = 1;
  MapBuilder map;
  for (const auto& c : cases) {
    map.Cell(x, 20, c.foreground, c.background, static_cast<char>('a' + x), c.cell_byte);
    ++x;
  }
  std::string out = Convert(map);
  x = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(x);
    std::size_t at = KelnCellAt(x, 20);
    EXPECT_EQ(out[at], static_cast<char>('a' + x));
    EXPECT_EQ(Byte(out, at + 1), c.attribute);
    EXPECT_EQ(Byte(out, at + 2), 0u);
    EXPECT_EQ(Byte(out, at + 3), 0u);
    EXPECT_EQ(Byte(out, at + 4), c.flag);
    ++x;
  }
  // The cell grid is laid out by x first: (2, 1) follows (1, 20).
  std::string corner = Convert(MapBuilder().Cell(2, 1, 4, 0, 'Q'));
  // Twenty cells of 5 bytes come before (2, 1), and the grid starts at byte 43.
  EXPECT_EQ(corner[43 + 100], 'Q');

  // A record cut after cell (1, 2): the cells it holds are converted, the
  // missing ones read as zero (no character, attribute 0, flag 1).
  std::string cut = MapBuilder().Cell(1, 2, 16, 1, 'Q', 1).bytes().substr(0, 31 + 2 * 6);
  // out still holds the screen converted above. ConvertScreen has to replace it, since an appended
  // screen would leave the old cells at these offsets.
  ConvertScreen(cut, out);
  // The length is passed because a zero byte would end the literal early. 0x19 is 25, the
  // attribute of 16 on 1.
  EXPECT_EQ(out.substr(KelnCellAt(1, 2), 5), std::string("Q\x19\0\0\0", 5));
  EXPECT_EQ(out.substr(KelnCellAt(1, 3), 5), std::string("\0\0\0\0\x01", 5));
  EXPECT_EQ(out.substr(KelnCellAt(80, 20), 5), std::string("\0\0\0\0\x01", 5));
  // An empty record is one cut before its first cell and follows the same rule.
  ConvertScreen(std::string_view(), out);
  EXPECT_EQ(out.substr(KelnCellAt(1, 1), 5), std::string("\0\0\0\0\x01", 5));
}

// A spot whose first number is not 0 is a warp, and its label and script are ignored; with 0 it
// runs a script. Spots outside x 1 to 80 or y 1 to 20 are dropped. Unlike in the screen's
// reference, ".ref" is taken out of the middle of a script name here, so "a.refb" gives "ab", and
// the letters keep their case.
TEST(ConvertScreen, HotSpotsBecomeStatementsAndClearTheirCellFlags) {
  MapBuilder map;
  map.Spot(1, {81, 10, 5, 3, -1, "", ""})                     // a warp
      .Spot(2, {0, 0, 5, 0, 0, "skip", "X.REF"})                // x 0
      .Spot(3, {0, 81, 5, 0, 0, "skip", "X.REF"})               // x 81
      .Spot(4, {0, 12, 0, 0, 0, "skip", "X.REF"})               // y 0
      .Spot(5, {0, 13, 21, 0, 0, "skip", "X.REF"})              // y 21
      .Spot(6, {0, 80, 20, 0, 7, "sleep", "Inn.REF"})
      .Spot(7, {0, 1, 1, -2, 0, "go", "Labyrinth.ref"})         // longer than 8
      .Spot(8, {0, 2, 1, 0, 0, "x", "a.refb"})
      .Spot(9, {0, 3, 1, 0, 0, "a1234567890", "TOWN"})          // cut to 20
      .Spot(10, {-1, 4, 1, 1, 1, "ignored", "ignored"});
  std::string out = Convert(map);
  // Source maps lie 80 to a row and KELN screens 240 to a row, counted from 4880. Map 81 opens the
  // second row: 4880 + 240 + 1 = 5121, while -1 gives 4879. The TOWN statement would be 21
  // characters with all ten digits, so its last digit is lost.
  const struct {
    unsigned x, y;
    const char* statement;
  } expected[] = {
      {10, 5, "GN 5121, 3, -1"},       {80, 20, "KSX *3Inn#sleep"}, {1, 1, "KSX *3Labyrint#go"},
      {2, 1, "KSX *3ab#x"},            {3, 1, "KSX *3TOWN#123456789"}, {4, 1, "GN 4879, 1, 1"},
  };
  const std::size_t count = sizeof expected / sizeof expected[0];
  EXPECT_EQ(Word(out, 41), count);
  ASSERT_EQ(out.size(), 8043 + 23 * count);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(expected[i].statement);
    std::size_t at = 8043 + 23 * i;
    EXPECT_EQ(Byte(out, at), expected[i].x);
    EXPECT_EQ(Byte(out, at + 1), expected[i].y);
    EXPECT_EQ(Field(out, at + 2), expected[i].statement);
  }
  // Counting over the whole grid shows that the four dropped spots clear nothing. This relies on
  // the builder's plain cells getting flag 1 and on the six spots lying on different cells.
  int cleared = 0;
  for (int x = 1; x <= 80; ++x)
    for (int y = 1; y <= 20; ++y) cleared += Byte(out, KelnCellAt(x, y) + 4) == 0;
  EXPECT_EQ(cleared, static_cast<int>(count));
  EXPECT_EQ(Byte(out, KelnCellAt(10, 5) + 4), 0u);
  EXPECT_EQ(Byte(out, KelnCellAt(80, 20) + 4), 0u);
}

// MAP.DAT records one after another.
std::string Maps(const std::vector<MapBuilder>& maps) {
  std::string s;
  for (const auto& m : maps) s += m.bytes();
  return s;
}

// The spots are warps to map 1 at (1, 1), (2, 1) and so on, all inside the grid for up to 80 of
// them, so each adds 23 bytes to the converted screen.
MapBuilder Named(const char* name, int spots = 0) {
  MapBuilder m;
  m.Name(name);
  for (int j = 1; j <= spots; ++j) m.Spot(j, {1, j, 1, 1, 1, "", ""});
  return m;
}

class ConvertMapsTest : public ::testing::Test {
 protected:
  void Run(const std::string& maps, bool draw = false) {
    // The world must be decoded before ConvertMaps runs, as it says which record is shown at which
    // map number.
    state.World = DecodeSourceWorld(world.bytes());
    screen = std::make_unique<MemoryScreen>(draw);
    StringSource source(maps);
    ConvertMaps(state, source, kmap, *screen, [this] { records_done.push_back(kmap.data().size()); });
  }
  WorldBuilder world;
  WorldhopState state;
  // The size of KMAP.DAT each time a record was done.
  std::vector<std::size_t> records_done;
  StringSink kmap;
  std::unique_ptr<MemoryScreen> screen;
};

TEST_F(ConvertMapsTest, PlacesEachScreenOnceAtItsSmallestMapNumber) {
  // Record 1 at 1600 only; record 2 nowhere; record 3 at 5 and at 81;
  // record 9 is past the end of the file; entries below 1 match nothing.
  world.Show(1600, 1, 7).Show(81, 3, 0).Show(5, 3, 0).Show(10, 9).Show(2, -1).Show(3, 0);
  Run(Maps({Named("first", 2), Named("unused"), Named("third", 1)}));

  EXPECT_EQ(state.ScreenCount, 2);
  EXPECT_EQ(state.UnplacedMaps, 1);
  // Whole records count whether they are used or not, plus 6,231 bytes for WORLD.DAT.
  EXPECT_EQ(state.SourceSize, 3u * 11451 + 6231);
  const std::string& k = kmap.data();
  // The two spots of the first screen add 46 bytes and the one of the third adds 23. The unused
  // record leaves no gap between them.
  ASSERT_EQ(k.size(), 8043u + 2 * 23 + 8043 + 23);
  EXPECT_EQ(Field(k, 0), "first");
  EXPECT_EQ(Field(k, 8043 + 46), "third");

  // MAP.DAT order, not map number order.
  ASSERT_EQ(state.MapIndexList.size(), 2u);
  // Map 1600 has 19 full rows before it and is the 80th in its own: 4880 + 19 * 240 + 80 = 9520.
  // Record 3 takes map 5, hence 4885, and not map 81, which would be 5121.
  EXPECT_EQ(state.MapIndexList[0].screen, 9520);
  EXPECT_EQ(state.MapIndexList[0].offset, 0u);
  // The flag is turned round: the 7 given with map 1600 becomes 0, and the 0 given with map 5
  // becomes 1.
  EXPECT_EQ(state.MapIndexList[0].flag, 0);
  EXPECT_EQ(state.MapIndexList[1].screen, 4885);
  EXPECT_EQ(state.MapIndexList[1].offset, 8043u + 46);
  EXPECT_EQ(state.MapIndexList[1].flag, 1);
  EXPECT_EQ(screen->stream(), "");  // a log shows no progress line
  // Every record is reported once it is done, placed or not.
  EXPECT_EQ(records_done, (std::vector<std::size_t>{8043 + 46, 8043 + 46, k.size()}));
}

TEST_F(ConvertMapsTest, EmptyMapFileWritesNothing) {
  Run("");
  EXPECT_EQ(state.ScreenCount, 0);
  EXPECT_EQ(state.UnplacedMaps, 0);
  // WORLD.DAT counts even without maps, which keeps the divisor of the report's percentage above
  // 0.
  EXPECT_EQ(state.SourceSize, 6231u);
  EXPECT_EQ(kmap.data(), "");
  EXPECT_EQ(state.PartialMapBytes, 0u);
}

TEST_F(ConvertMapsTest, PartialRecordAtTheEndIsIgnoredAndNoted) {
  world.Show(1, 1).Show(2, 2);
  Run(Maps({Named("one")}) + std::string(500, 'x'));
  EXPECT_EQ(state.ScreenCount, 1);
  EXPECT_EQ(records_done.size(), 1u);  // the partial record is none
  EXPECT_EQ(state.PartialMapBytes, 500u);
  // The 500 bytes are left out of the source size too. Map 2 asks for the record they would have
  // begun and gets no screen.
  EXPECT_EQ(state.SourceSize, 11451u + 6231);
}

TEST_F(ConvertMapsTest, FailedReadEndsTheInputAndIsNoted) {
  // The records read before the failure are converted, also beyond the
  // first read of several records; the part of a record it cuts is dropped.
  for (int whole : {1, 17}) {
    // With 0 the failure falls between two records, with 500 inside one. PartialMapBytes stays 0
    // in both cases, because it stands for a file that ends early and not for a failed read.
    for (std::size_t part : {std::size_t{0}, std::size_t{500}}) {
      SCOPED_TRACE(std::to_string(whole) + " records and " + std::to_string(part) + " bytes");
      WorldBuilder shown;
      std::vector<MapBuilder> records;
      for (int k = 1; k <= whole; ++k) {
        // Record k is shown at map k, so none goes unplaced and ScreenCount has to equal MapsRead.
        shown.Show(k, static_cast<std::int16_t>(k));
        records.push_back(Named("map"));
      }
      WorldhopState fresh;
      fresh.World = DecodeSourceWorld(shown.bytes());
      MemoryScreen log(false);
      StringSink out;
      FailingSource source(Maps(records) + Named("cut").bytes().substr(0, part), "MAP.DAT");
      ConvertMaps(fresh, source, out, log);
      EXPECT_TRUE(fresh.MapReadFailed);
      EXPECT_EQ(fresh.ScreenCount, whole);
      EXPECT_EQ(fresh.MapsRead, static_cast<std::uint32_t>(whole));
      EXPECT_EQ(fresh.PartialMapBytes, 0u);
      EXPECT_EQ(out.data().size(), static_cast<std::size_t>(whole) * 8043);
    }
  }
}

TEST_F(ConvertMapsTest, ManyScreensComeOutWholeAndInOrderWhateverTheReads) {
  // Enough screens for several large writes, read in pieces that cut
  // records: KMAP.DAT is the screens one after another, each where its
  // index entry says.
  std::vector<MapBuilder> records;
  std::string expected;
  std::vector<std::uint32_t> offsets;
  for (int k = 1; k <= 70; ++k) {
    world.Show(k, static_cast<std::int16_t>(k));
    // Zero to three spots give screens of 8,043 to 8,112 bytes, so offsets worked out as multiples
    // of one size would not match.
    records.push_back(Named(("map" + std::to_string(k)).c_str(), k % 4));
    offsets.push_back(static_cast<std::uint32_t>(expected.size()));
    std::string screen;
    // ConvertScreen itself supplies the expected bytes, so this test covers the joining and the
    // offsets, not the layout of a screen.
    ConvertScreen(records.back().bytes(), screen);
    expected += screen;
  }
  state.World = DecodeSourceWorld(world.bytes());
  MemoryScreen log(false);
  // 7,000 bytes are less than a record of 11,451, so a record takes at least two reads.
  ChunkSource source(Maps(records), 7000);
  EXPECT_EQ(ConvertMaps(state, source, kmap, log), MapsOutcome::kDone);
  EXPECT_EQ(kmap.data(), expected);
  ASSERT_EQ(state.MapIndexList.size(), offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(state.MapIndexList[i].offset, offsets[i]);
}

TEST_F(ConvertMapsTest, ProgressLineShowsCountAndColouredNameThenGoes) {
  world.Show(1, 1).Show(2, 2);
  state.World = DecodeSourceWorld(world.bytes());
  MemoryScreen tty(true);
  // These 24 characters put the progress text in column 25, and it has to be wiped back to exactly
  // there.
  tty.Write("Processing MAP.DAT .... ");
  StringSource source(Maps({Named("`4Red`R1Blue"), Named("Two")}));
  ConvertMaps(state, source, kmap, tty);
  EXPECT_EQ(tty.Shown(), "Processing MAP.DAT ....");
  EXPECT_EQ(tty.Cursor(), (CursorPos{25, 1}));
  const std::string& s = tty.stream();
  std::size_t first = s.find("1. RedBlue");
  std::size_t second = s.find("2. Two");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // The count is in 7 and Red in 4. Blue is 0x14, as `R1 sets background 1 and keeps foreground 4.
  // The colour codes themselves print nothing.
  EXPECT_EQ(tty.stream_attributes().substr(first, 10), "\x07\x07\x07\x04\x04\x04\x14\x14\x14\x14");
  EXPECT_EQ(tty.stream_attributes()[second], '\x07');  // reset before each count
}

TEST_F(ConvertMapsTest, KeyPressStopsBetweenRecords) {
  world.Show(1, 1).Show(2, 2);
  state.World = DecodeSourceWorld(world.bytes());
  MemoryScreen tty(true);
  tty.key_press_at = 2;  // no key before the first record, one before the second
  StringSource source(Maps({Named("one"), Named("two")}));
  EXPECT_EQ(ConvertMaps(state, source, kmap, tty), MapsOutcome::kStopped);
  // The first screen is written whole and nothing of the second.
  EXPECT_EQ(kmap.data().size(), 8043u);
  EXPECT_EQ(tty.keys_read, 0);  // the key is left unread
}

TEST_F(ConvertMapsTest, FailedWriteOfKmapIsThrown) {
  world.Show(1, 1);
  state.World = DecodeSourceWorld(world.bytes());
  MemoryScreen log(false);
  StringSource source(Maps({Named("one")}));
  FailingSink sink;
  // ConvertMaps lets the exception through, so its caller decides what to report.
  EXPECT_THROW(ConvertMaps(state, source, sink, log), FileError);
}

// An entry is the screen number in two bytes, the offset in four and the flag in one, low byte
// first and without padding: 4881 is 0x1311 and comes out as 11 13.
TEST(WriteMapIndex, WritesSevenBytesPerEntryAndReportsFailures) {
  std::vector<MapIndexEntry> entries = {{4881, 0, 1}, {9520, 0x01020304, 0}};
  StringSink sink;
  MemoryScreen screen(false);
  EXPECT_EQ(WriteMapIndex(entries, sink, screen), 0);
  EXPECT_EQ(sink.data(), std::string("\x11\x13\x00\x00\x00\x00\x01"
                                     "\x30\x25\x04\x03\x02\x01\x00",
                                     14));
  EXPECT_EQ(screen.stream(), "");

  FailingSink full;
  // The result counts the entries that were not written. A failed entry does not end the loop, so
  // two entries give two lines.
  EXPECT_EQ(WriteMapIndex(entries, full, screen), 2);
  EXPECT_EQ(screen.stream(), "Error writing map index!!\nError writing map index!!\n");
}

}  // namespace
