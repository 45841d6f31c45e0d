// worldhop end to end: BRAX2 worlds built field by field in a scratch
// directory, the tool run with its output piped, console and files compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "e2e_util.h"
#include "tool_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace brax2_files;

// Runs the worldhop tool on BRAX2 inputs made in a scratch directory and compares exit code,
// console text and output files with what the conversion should give. A test writes WORLD.DAT and
// MAP.DAT, starts the tool with the scratch directory as its working directory, then reads
// KWORLD.DAT and KMAP.DAT back at known offsets. The fixture is built anew for each test, so
// several runs inside one test share their files, while separate tests do not. Where cases need
// directories of their own, the test calls RunTool directly.
class WorldhopRun : public ::testing::Test {
 protected:
  // rel in the working directory, as the tool names it.
  std::string Here(const std::string& rel = "") const { return ShownIn(dir.path(), rel); }
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool("worldhop", args, dir.path(), input);
  }
  TempDir dir;
};

// Three maps: the first shown at 1600, the second nowhere, the third at 5.
std::string ThreeMaps() {
  // The first map's spot 1 has target x 3, above 0, so it becomes a GN jump; the two spots with
  // target x 0 become KSX chains to a script label.
  MapBuilder first, unused, third;
  first.Name("`0Gate`%").Spot(1, {81, 10, 5, 3, -1, "", ""}).Spot(2, {0, 80, 20, 0, 0, "sleep", "Inn.REF"});
  unused.Name("Unused");
  third.Name("Well").Spot(1, {0, 1, 1, 0, 0, "drink", "WELL"});
  return first.bytes() + unused.bytes() + third.bytes();
}

TEST_F(WorldhopRun, ConvertsAWorldAndReportsUnusedMaps) {
  fs::create_directories(dir / "b2");
  // Maps 5 and 6 both show record 3; the lower number wins, so that screen is written once and
  // indexed as map 5. The last argument is the position byte: 3 gives index flag 0, and 0 gives
  // flag 1.
  WriteFile(dir / "b2/world.dat", WorldBuilder().Name("`0Green`% Vale").Show(1600, 1, 3).Show(5, 3, 0).Show(6, 3, 0).bytes());
  WriteFile(dir / "b2/Map.Dat", ThreeMaps());
  // The trailing backslash and the mixed-case file names must still lead to the inputs, which the
  // report names with a slash and in capitals.
  RunResult r = Run({"b2\\"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  // The size adds 16,155 bytes of KMAP.DAT and 3,240 of KWORLD.DAT. The BRAX2 side is 6,231 + 3 *
  // 11,451 = 40,584 bytes, and 19,395 of that is 47.8%.
  EXPECT_EQ(r.out, kWorldhopBanner +
                       "Processing " + Shown("b2/") + "WORLD.DAT .. (ok)\n"
                       "Processing " + Shown("b2/") + "MAP.DAT .... (ok)\n"
                       "\n"
                       "Brax2 world successfully converted to +KELN+ format.\n"
                       "\n"
                       "World Name    : `AGreen`F Vale\n"
                       "Files created : " + Here("KWORLD.DAT") + " and " + Here("KMAP.DAT") + "\n"
                       "File Size     : 19,395 bytes (47.8% of B2 world)\n"
                       "Total Screens : 2 screens\n"
                       "\n"
                       "(nb.) " + Shown("b2/") + "MAP.DAT contains 1 maps that aren't used,\n"
                       "resulting in 11,451 bytes of wasted space!!\n");

  std::string kmap = ReadFile(dir / "KMAP.DAT");
  // Each screen takes 8,043 bytes and is followed by its hot spots at 23 bytes apiece, so the
  // second screen starts at 8,043 + 46 = 8,089.
  ASSERT_EQ(kmap.size(), 8043u + 46 + 8043 + 23);
  EXPECT_EQ(Field(kmap, 0), "`AGate`F");
  // A hot-spot record starts with its x and y bytes, hence the + 2 to reach the statement. Target
  // map 81 is screen 5121 in KELN numbering.
  EXPECT_EQ(Field(kmap, 8043 + 2), "GN 5121, 3, -1");
  EXPECT_EQ(Field(kmap, 8043 + 23 + 2), "KSX *3Inn#sleep");
  EXPECT_EQ(Field(kmap, 8089), "Well");
  EXPECT_EQ(Field(kmap, 8089 + 8043 + 2), "KSX *3WELL#drink");

  std::string kworld = ReadFile(dir / "KWORLD.DAT");
  ASSERT_EQ(kworld.size(), 3226u + 14);
  EXPECT_EQ(Field(kworld, 0), "`AGreen`F Vale");
  // Entries follow the record order of MAP.DAT, not the map numbers: map 1600 (screen 9520) comes
  // before map 5 (screen 4885).
  const struct {
    unsigned screen;
    unsigned long offset;
    unsigned flag;
  } index[] = {{9520, 0, 0}, {4885, 8089, 1}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // An index entry is 7 bytes: a 2-byte screen number, a 4-byte offset into KMAP.DAT and a flag
    // byte.
    std::size_t at = 3226 + 7 * i;
    EXPECT_EQ(Word(kworld, at), index[i].screen);
    EXPECT_EQ(Long(kworld, at + 2), index[i].offset);
    EXPECT_EQ(Byte(kworld, at + 6), index[i].flag);
  }
}

TEST_F(WorldhopRun, EmptyMapFileGivesTheBareWorldRecord) {
  WriteBrax2Files(dir.path(), WorldBuilder().Name("Void").bytes(), "");
  RunResult r = Run({});
  EXPECT_EQ(r.exit_code, 0);
  // 3,226 of 6,231 bytes is 51.8%. Comparing the very end of the output also proves that no note
  // on unused maps follows.
  const std::string tail =
      "File Size     : 3,226 bytes (51.8% of B2 world)\n"
      "Total Screens : 0 screens\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_NE(r.out.find("Processing WORLD.DAT .. (ok)\nProcessing MAP.DAT .... (ok)\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "KWORLD.DAT").size(), 3226u);
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT"), "");
}

TEST_F(WorldhopRun, MissingInputsShowTheUsage) {
  const struct {
    std::vector<std::string> args;
    bool world, maps;
    std::string message;
  } cases[] = {
      {{}, false, false, "WORLD.DAT not found!"},
      {{"/y"}, false, true, "WORLD.DAT not found!"},
      {{"b2\\\\"}, true, false, Shown("b2/") + "MAP.DAT not found!"},
      {{"b2", "keln", "/Y"}, false, false, Shown("b2/") + "WORLD.DAT not found!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir d;
    fs::create_directories(d / "b2");
    // Only a first argument that is a directory moves the inputs; with "/y" alone they are looked
    // for in the working directory.
    std::string prefix = c.args.empty() || c.args[0] == "/y" ? "" : "b2/";
    if (c.world) WriteFile(d / (prefix + "WORLD.DAT"), "");
    if (c.maps) WriteFile(d / (prefix + "MAP.DAT"), "");
    RunResult r = RunTool("worldhop", c.args, d.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kWorldhopBanner + kWorldhopUsage + "\n" + c.message + "\n");
    EXPECT_FALSE(PathExists(d / "KWORLD.DAT"));
    EXPECT_FALSE(PathExists(d / "KMAP.DAT"));
  }
}

TEST_F(WorldhopRun, OverwriteQuestionFromAPipe) {
  WriteBrax2Files(dir / "b2", WorldBuilder().Show(1, 1).bytes(), MapBuilder().Name("One").bytes());
  fs::create_directories(dir / "keln");
  // The first byte decides, so "Yes" counts as Y, while an empty pipe or a bare line end counts as
  // N.
  const struct {
    std::string input;
    const char* answer;
    int exit_code;
  } cases[] = {
      {"y", "Y", 0}, {"n", "N", 1}, {"", "N", 1}, {"\n", "N", 1}, {"\r", "N", 1}, {"Yes\n", "Y", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer + std::to_string(c.exit_code));
    WriteFile(dir / "keln/kworld.dat", "old");  // either old file is asked about
    // An earlier Y case leaves a KMAP.DAT behind. Without it, kworld.dat alone has to raise the
    // question, and the N cases can check that none is created.
    fs::remove(dir / "keln/KMAP.DAT");
    RunResult r = Run({"b2", "keln"}, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code);
    std::string question = "Overwrite world in " + Here("keln/") + " [y/n]? " + c.answer + "\n";
    EXPECT_EQ(r.out.substr(kWorldhopBanner.size(), question.size()), question);
    if (c.exit_code == 1) {
      EXPECT_EQ(r.out, kWorldhopBanner + question);
      EXPECT_EQ(ReadFile(dir / "keln/kworld.dat"), "old");
      EXPECT_FALSE(PathExists(dir / "keln/KMAP.DAT"));
    } else {
      EXPECT_EQ(r.out.substr(kWorldhopBanner.size() + question.size(), 12), "\nProcessing ");
      // The old entry is replaced, never joined by an upper-case twin.
      EXPECT_EQ(ReadFile(dir / "keln/kworld.dat").size(), 3226u + 7);
      EXPECT_FALSE(PathExists(dir / "keln/KWORLD.DAT"));
    }
  }
}

TEST_F(WorldhopRun, OutputsThatCannotBeCreated) {
  WriteBrax2Files(dir.path(), WorldBuilder().bytes(), "");
  RunResult r = Run({".", "missing/deeper"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, kWorldhopBanner + kWorldhopUsage + "\nCannot create " + Here("missing/deeper/KWORLD.DAT") + "\n");

  // KMAP.DAT blocked by a directory: the old KWORLD.DAT stays as it was,
  // and the host's reason goes to standard error.
  fs::create_directories(dir / "keln/KMAP.DAT");
  WriteFile(dir / "keln/KWORLD.DAT", "old world");
  // "/Y" skips the overwrite question, which the old KWORLD.DAT would otherwise raise.
  r = Run({".", "keln", "/Y"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, kWorldhopBanner + kWorldhopUsage + "\nCannot create " + Here("keln/KMAP.DAT") + "\n");
  EXPECT_TRUE(IsHostReason(r.err, "worldhop: " + Here("keln/KMAP.DAT"), "Is a directory"));
  EXPECT_EQ(ReadFile(dir / "keln/KWORLD.DAT"), "old world");
  // The listing shows that the failed run left no further file beside the old ones.
  EXPECT_EQ(EntryNames(dir / "keln"), (std::vector<std::string>{"KMAP.DAT", "KWORLD.DAT"}));
}

TEST_F(WorldhopRun, FailedWritesEndWithCodeOneAndKeepTheOldWorld) {
  // Files limited to 5,000 bytes: one screen (8,043 bytes) overflows
  // KMAP.DAT; with no screen placed, the world record (3,226) overflows
  // KWORLD.DAT at 1,000.
  const struct {
    const char* name;
    int shown;
    unsigned long limit;
  } cases[] = {{"KMAP.DAT", 1, 5000}, {"KWORLD.DAT", 0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorldBuilder world;
    if (c.shown) world.Show(1, 1);
    WriteBrax2Files(dir.path(), world.bytes(), MapBuilder().Name("One").bytes());
    // The outputs get a directory apart from the inputs, new for each case, so the listing below
    // holds nothing but the two old files.
    TempDir keln;
    WriteFile(keln / "KWORLD.DAT", "old world");
    WriteFile(keln / "KMAP.DAT", "old maps");
    RunResult r = RunTool("worldhop", {".", keln.path(), "/Y"}, dir.path(), "", 60, c.limit);
    EXPECT_EQ(r.exit_code, 1);
    std::string line = "\nError writing " + ShownIn(keln.path(), c.name) + "!\n";
    ASSERT_GE(r.out.size(), line.size());
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    EXPECT_TRUE(IsHostReason(r.err, "worldhop: " + ShownIn(keln.path(), c.name), "File too large"));
    EXPECT_EQ(ReadFile(keln / "KWORLD.DAT"), "old world");
    EXPECT_EQ(ReadFile(keln / "KMAP.DAT"), "old maps");
    EXPECT_EQ(EntryNames(keln.path()), (std::vector<std::string>{"KMAP.DAT", "KWORLD.DAT"}));
  }
}

TEST_F(WorldhopRun, ShortInputsAreConvertedAndNamed) {
  // The name and the entry for map 1 lie before the cut at byte 1,000, so the screen is still
  // placed.
  std::string world = WorldBuilder().Name("Cut").Show(1, 1).bytes().substr(0, 1000);
  // The 500 extra bytes are less than one 11,451-byte record; conversion ends there and keeps the
  // whole map before them.
  WriteBrax2Files(dir / "b2", world, MapBuilder().Name("One").bytes() + std::string(500, 'x'));
  RunResult r = Run({"b2"});
  EXPECT_EQ(r.exit_code, 0);
  const std::string b2 = Shown("b2/");
  EXPECT_NE(r.out.find("Processing " + b2 + "WORLD.DAT .. (ok)\n"
                       "(nb.) " + b2 + "WORLD.DAT is short: 1,000 of 6,231 bytes, the rest read as zero.\n"
                       "Processing " + b2 + "MAP.DAT .... (ok)\n"
                       "(nb.) " + b2 + "MAP.DAT is short: its last map holds 500 of 11,451 bytes and was left out.\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Total Screens : 1 screens\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 8043u);
}

}  // namespace
