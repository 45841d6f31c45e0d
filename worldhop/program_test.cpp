/*
 * Checks the path and argument rules with tables, then runs RunWorldhop from start to end against
 * two kinds of file system. RunTest uses a scratch directory on the real host, mostly with the
 * same directory as source and target, to see which files are left. RunInMemory uses a file system
 * and console held in memory, where writes can be made to fail and the error output can be read.
 * Both judge a run by its exit code, the text on the screen and the bytes in the target.
 */
#include "program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "brax2_files.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace brax2_files;

// Closing separators are removed down to the first character and one is added, so "\BRAX2\\" gives
// "/BRAX2/". A lone "/" cannot lose its only character and becomes "//".
TEST(TidyDirectory, OneClosingSeparatorInHostForm) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\\BRAX2\\\\", "/BRAX2/"}, {"b2", "b2/"},   {"b2/", "b2/"}, {"C:\\", "C:/"},
      {"C:", "C:/"},              {"\\", "//"},    {"/", "//"},    {"a\\b", "a/b/"},
      {"My World", "My World/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TidyDirectory(c.in, PathStyle::kPosix), c.out);
  }
}

// Here the parameter is put in capitals, and a slash inside it stays: "a/b" gives "A/B\". A lone
// separator of either kind is returned without a second one.
TEST(TidyDirectory, DosFormKeepsWhatWasTyped) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\\BRAX2\\\\", "\\BRAX2\\"}, {"b2", "B2\\"}, {"b2/", "B2\\"}, {"C:\\", "C:\\"},
      {"c:", "C:\\"},                 {"\\", "\\"},    {"/", "/"},      {"a/b", "A/B\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TidyDirectory(c.in, PathStyle::kDos), c.out);
  }
}

TEST(ParseArguments, SwitchAnywhereFirstDirectoryIsSourceLastIsTarget) {
  // The directories as typed; each is tidied as TidyDirectory says.
  const struct {
    std::vector<std::string> args;
    const char* source;
    const char* target;
    bool force;
  } cases[] = {
      {{}, "", "", false},
      {{"b2"}, "b2", "", false},
      {{"/y", "b2", "keln"}, "b2", "keln", true},
      {{"b2", "/Y"}, "b2", "", true},
      {{"b2", "k1", "k2"}, "b2", "k2", false},
      {{"b2", "k1", "/y", "K2\\"}, "b2", "K2\\", true},
      {{"\\y"}, "\\y", "", false},  // a directory, not the switch
      {{"/yes"}, "/yes", "", false},
      {{"", "b2"}, "b2", "", false},
  };
  // The expected paths go through TidyDirectory too, so the table holds on both kinds of host. An
  // empty entry means no directory was given and must stay empty instead of gaining a separator.
  auto tidy = [](std::string_view typed) { return typed.empty() ? std::string() : TidyDirectory(typed); };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    WorldhopState state;
    // ParseArguments has to clear this, or the first directory given would be taken for the
    // target.
    state.SourceDir = "stale/";
    ParseArguments(state, c.args);
    EXPECT_EQ(state.SourceDir, tidy(c.source));
    EXPECT_EQ(state.TargetDir, tidy(c.target));
    EXPECT_EQ(state.ForceOverwrite, c.force);
  }
}

// A BRAX2 world in a scratch directory.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBrax2Files(dir, WorldBuilder().Name("Testland").Show(1, 1).bytes(), MapBuilder().Name("Home").bytes());
  }
  void Put(const std::string& name, const std::string& bytes) { WriteFile(scratch / name, bytes); }
  std::string Get(const std::string& name) { return ReadFile(scratch / name); }
  TempDir scratch;
  // Must stay below scratch: members are set up in the order of declaration, and this one reads
  // the path from it.
  const std::string dir = scratch.path();
};

TEST_F(RunTest, OverwriteQuestionTakesOnlyYes) {
  const struct {
    int key;
    const char* shown;
    int exit_code;
  } cases[] = {
      {'y', "Y", 0}, {'Y', "Y", 0}, {'n', "N", 1}, {kEnterKey, "N", 1}, {'x', "X", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Put("KMAP.DAT", "old");  // one old file is enough to ask
    // An earlier round answered with yes has left a new KWORLD.DAT here. Without it KMAP.DAT alone
    // triggers the question, and the last check can tell that a declined run created nothing.
    fs::remove(fs::path(dir) / "KWORLD.DAT");
    MemoryScreen screen(false);
    screen.keys = {c.key};
    EXPECT_EQ(RunWorldhop({dir, dir}, screen, HostFileSystem(), HostConsole()), c.exit_code);
    std::string question = "Overwrite world in " + ShownCase(dir + PathSeparator()) + " [y/n]? " + c.shown + "\n";
    std::size_t at = screen.stream().find(question);
    ASSERT_NE(at, std::string::npos) << screen.stream();
    std::string after = screen.stream().substr(at + question.size());
    if (c.exit_code == 0) {
      // The empty line comes from AskOverwrite, which writes it after a yes.
      EXPECT_EQ(after.substr(0, 12), "\nProcessing ");
      EXPECT_EQ(Get("KMAP.DAT").size(), 8043u);
    } else {
      EXPECT_EQ(after, "");  // nothing more is written
      EXPECT_EQ(Get("KMAP.DAT"), "old");
      EXPECT_FALSE(fs::exists(fs::path(dir) / "KWORLD.DAT"));
    }
  }
}

TEST_F(RunTest, ForceSkipsTheQuestion) {
  Put("KWORLD.DAT", "old");
  MemoryScreen screen(false);
  EXPECT_EQ(RunWorldhop({dir, "/y", dir}, screen, HostFileSystem(), HostConsole()), 0);
  EXPECT_EQ(screen.keys_read, 0);
  // The world part takes 3,226 bytes, and the one map shown adds an index entry of 7.
  EXPECT_EQ(Get("KWORLD.DAT").size(), 3226u + 7);
}

TEST_F(RunTest, MissingTargetDirectoryCannotBeCreated) {
  MemoryScreen screen(false);
  const std::string sep(1, PathSeparator());
  // Two levels are missing, so neither the folder nor its parent exists. The run must fail instead
  // of falling back to the current directory.
  EXPECT_EQ(RunWorldhop({dir, dir + sep + "none" + sep + "deeper"}, screen, HostFileSystem(), HostConsole()), 1);
  // The message is the last thing on the screen, after the usage text, and names the expanded
  // path.
  std::string tail = "\nCannot create " + ShownCase(dir + sep + "none" + sep + "deeper" + sep) + "KWORLD.DAT\n";
  EXPECT_EQ(screen.stream().substr(screen.stream().size() - tail.size()), tail);
}

TEST_F(RunTest, KeyPressStopKeepsTheOldWorldAndSaysSo) {
  Put("MAP.DAT", MapBuilder().Name("Home").bytes() + MapBuilder().Name("Next").bytes());
  Put("WORLD.DAT", WorldBuilder().Show(1, 1).Show(2, 2).bytes());
  Put("KWORLD.DAT", "old world");
  Put("KMAP.DAT", "old maps");
  MemoryScreen screen(true);
  // The key shows up at the second look, so one map has already been converted into the staged
  // file when the run stops.
  screen.key_press_at = 2;
  EXPECT_EQ(RunWorldhop({dir, dir, "/y"}, screen, HostFileSystem(), HostConsole()), 0);
  EXPECT_EQ(Get("KMAP.DAT"), "old maps");
  EXPECT_EQ(Get("KWORLD.DAT"), "old world");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  // The two inputs and the two old outputs.
  EXPECT_EQ(files, 4u);  // no temporary file left
  const std::string& s = screen.stream();
  const std::string tail =
      "\nConversion stopped: the KELN world in " + ShownCase(dir + PathSeparator()) + " was left as it was.\n";
  ASSERT_GE(s.size(), tail.size());
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
}

// The whole run over the file system and console in memory.
class RunInMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    // Map 2 points at record 5 of a file that holds two. It gets no index entry, and the record
    // named Unused is shown nowhere.
    fs.WriteFile("b2/WORLD.DAT", WorldBuilder().Name("Testland").Show(1, 1).Show(2, 5).bytes());
    fs.WriteFile("b2/MAP.DAT", MapBuilder().Name("Home").bytes() + MapBuilder().Name("Unused").bytes());
    fs.MakeDirectory("keln");
  }
  // The name as the screen shows it: absolute, although the tests pass the relative "keln".
  std::string Keln(const std::string& file) const { return ShownCase(kHome + kSep + "keln" + kSep) + file; }

  const std::string kHome = kHostPathStyle == PathStyle::kDos ? "C:\\GAMES" : "/games";
  const std::string kSep = std::string(1, PathSeparator());
  // Takes kHome as its current directory, so kHome has to be declared above it.
  MemoryFileSystem fs{kHome};
  MemoryConsole console;
  MemoryScreen screen{false};
};

TEST_F(RunInMemory, ConvertsTheWorldAndReports) {
  EXPECT_EQ(RunWorldhop({"b2", "keln"}, screen, fs, console), 0);
  // Two map numbers are filled in the world, but one record was placed, so there is one index
  // entry.
  EXPECT_EQ(fs.ReadFile("keln/KWORLD.DAT").size(), 3226u + 7);
  EXPECT_EQ(fs.ReadFile("keln/KMAP.DAT").size(), 8043u);
  const std::string& s = screen.stream();
  EXPECT_NE(s.find("Files created : " + Keln("KWORLD.DAT") + " and " + Keln("KMAP.DAT") + "\n"), std::string::npos)
      << s;
  EXPECT_NE(s.find("MAP.DAT contains 1 maps that aren't used,\nresulting in 11,451 bytes of wasted space!!\n"),
            std::string::npos);
  EXPECT_EQ(console.err, "");
}

TEST_F(RunInMemory, MissingInputShowsTheUsage) {
  EXPECT_EQ(RunWorldhop({"none", "keln"}, screen, fs, console), 1);
  // An input is named by its tidied path and not made absolute, unlike the output files.
  const std::string tail = "\n" + ShownCase("none" + kSep) + "WORLD.DAT not found!\n";
  ASSERT_GE(screen.stream().size(), tail.size());
  EXPECT_EQ(screen.stream().substr(screen.stream().size() - tail.size()), tail);
  EXPECT_FALSE(fs.FileExists("keln/KWORLD.DAT"));
}

TEST_F(RunInMemory, FailedWriteKeepsTheOldWorldAndGivesTheReason) {
  fs.WriteFile("keln/KWORLD.DAT", "old world");
  fs.WriteFile("keln/KMAP.DAT", "old maps");
  // KWORLD.DAT has its world part staged by the time KMAP.DAT fails, so this is the case where
  // half a new world could replace the old one.
  fs.FailWritesTo("keln/KMAP.DAT");
  EXPECT_EQ(RunWorldhop({"b2", "keln", "/Y"}, screen, fs, console), 1);
  EXPECT_NE(screen.stream().find("Error writing " + Keln("KMAP.DAT") + "!\n"), std::string::npos) << screen.stream();
  // The screen names the file; the host's reason appears on the console alone.
  EXPECT_EQ(console.err, "worldhop: " + Keln("KMAP.DAT") + ": No space left on device\n");
  EXPECT_EQ(fs.ReadFile("keln/KWORLD.DAT"), "old world");
  EXPECT_EQ(fs.ReadFile("keln/KMAP.DAT"), "old maps");
}

}  // namespace
