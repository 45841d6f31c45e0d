// The command line as host tools are used: help (DOS's "/?" too) and
// version on every tool, several patterns in one quillon run (as the shell
// expands them), and
// worldhop's terminal conventions (NO_COLOR, TERM=dumb, the question seen
// on the terminal when the output is not).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "e2e_util.h"
#include "pty_run.h"
#include "tool_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace brax2_files;

const std::string kDot = "\xC2\xB7";
const std::string kItemdumpUsage =
    "Usage: itemdump\n\n"
    "Writes ITEMS.DAT of the current folder as the text list B2ITEMS.TXT,\n"
    "14 lines for each of the 99 items. Other parameters are ignored.\n";

// A folder with something for every tool to read.
void Fixture(const TempDir& dir) {
  WriteFile(dir / "A.REF", "@#A\r\n@if money more 5 then do\r\nsound 1\r\n@end\r\n");
  WriteFile(dir / "B.REF", "@#B\r\nsound 2\r\n");
  WriteFile(dir / "ITEMS.DAT", std::string(20196, '\0'));
  WriteShownScreens(dir.path(), {"One"});
}


TEST(CommandLine, HelpAndVersionReadAndWriteNothing) {
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"quillon", {"--help"}, kQuillonBanner + kQuillonUsage},
      {"quillon", {"-h"}, kQuillonBanner + kQuillonUsage},
      {"quillon", {"A", "/N", "--help"}, kQuillonBanner + kQuillonUsage},
      {"quillon", {"/?"}, kQuillonBanner + kQuillonUsage},
      {"quillon", {"--version"}, "quillon 1.0 (BRAX2 to KELN migration kit)\n"},
      {"worldhop", {"--help"}, kWorldhopUsage},
      {"worldhop", {".", ".", "/Y", "-h"}, kWorldhopUsage},
      {"worldhop", {"/?"}, kWorldhopUsage},
      {"worldhop", {"--version"}, "worldhop 1.0 (BRAX2 to KELN migration kit)\n"},
      {"itemdump", {"--help"}, kItemdumpUsage},
      {"itemdump", {"-h"}, kItemdumpUsage},
      {"itemdump", {"x", "/?"}, kItemdumpUsage},
      {"itemdump", {"--version"}, "itemdump 1.0 (BRAX2 to KELN migration kit)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.back());
    TempDir dir;
    Fixture(dir);
    auto before = FolderSnapshot(dir.path());
    RunResult r = RunTool(c.tool, c.args, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
  }
}

TEST(CommandLine, EveryQuillonPatternIsConvertedInOneRun) {
  const std::string a = kDot + " Converting A.REF -> A.KSC (46 bytes)\n";
  const std::string b = kDot + " Converting B.REF -> B.KSC (14 bytes)\n";
  const std::string two = "\nConversion OK. Created 2 KSX files.\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;  // after the banner
    const char* a_ksc_if;  // the IF line of A.KSC: indented or not
  } cases[] = {
      // One parameter behaves as it always did.
      {{"A"}, kDot + " Converting A.REF\nConversion OK.\n", " IF (\\100 > 5) \r\n"},
      // The shell's expansion of *.REF, with and without switches among the names.
      {{"A.REF", "B.REF"}, a + b + two, " IF (\\100 > 5) \r\n"},
      {{"/N", "A.REF", "B.REF"}, a + b + two, "IF (\\100 > 5) \r\n"},
      {{"A.REF", "/n", "B.REF"}, a + b + two, "IF (\\100 > 5) \r\n"},
      // A file matched twice is converted once.
      {{"A.REF", "*.REF"}, a + b + two, " IF (\\100 > 5) \r\n"},
      // A pattern that matches nothing is named; the others are converted.
      {{"A", "NONE", "B"}, "NONE.REF not found.\n" + a + b + two, " IF (\\100 > 5) \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    TempDir dir;
    Fixture(dir);
    RunResult r = RunTool("quillon", c.args, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kQuillonBanner + c.out);
    EXPECT_NE(ReadFile(dir / "A.KSC").find(std::string("\r\n") + c.a_ksc_if), std::string::npos) << ReadFile(dir / "A.KSC");
  }
  TempDir dir;
  RunResult r = RunTool("quillon", {"X", "Y"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kQuillonBanner + "X.REF not found.\nY.REF not found.\n");
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_.empty()) unsetenv(name_);
    else setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(CommandLine, WorldhopHonoursNoColorAndDumbTerminals) {
  struct Case {
    const char* variable;
    const char* value;
    bool screen_control;
  } cases[] = {{"NO_COLOR", "1", true}, {"TERM", "dumb", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    TempDir dir;
    Fixture(dir);
    ScopedEnv env(c.variable, c.value);
    PtyRun run("worldhop", {}, dir.path());
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_NE(run.out.find("successfully converted"), std::string::npos) << run.out;
    if (c.screen_control) {
      EXPECT_NE(run.out.find("\x1b[2J"), std::string::npos) << run.out;  // cleared, but no colours
      EXPECT_EQ(run.out.find("\x1b[0"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    }
  }
}

TEST(CommandLine, OverwriteQuestionIsSeenWhenTheOutputIsAFile) {
  TempDir dir, out;
  Fixture(dir);
  WriteFile(dir / "KWORLD.DAT", "old");
  PtyRun run("worldhop", {}, dir.path(), false, out / "log.txt");
  ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
  run.Send("y");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_NE(run.out.find("Overwrite world in "), std::string::npos);
  EXPECT_NE(run.out.find("[y/n]? Y"), std::string::npos) << run.out;
  std::string log = ToolText(ReadFile(out / "log.txt"));
  EXPECT_NE(log.find("[y/n]? Y\n"), std::string::npos) << log;
  EXPECT_NE(log.find("successfully converted"), std::string::npos) << log;
  EXPECT_EQ(log.find("\x1b"), std::string::npos);
}

TEST(CommandLine, DumbTerminalShowsTheQuestionOnce) {
  // Output and standard error are the same terminal: the question is
  // written there once, as plain text.
  TempDir dir;
  Fixture(dir);
  WriteFile(dir / "KWORLD.DAT", "old");
  ScopedEnv env("TERM", "dumb");
  PtyRun run("worldhop", {}, dir.path());
  ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
  run.Send("n");
  EXPECT_EQ(run.Wait(), 1);
  const std::string question = "Overwrite world in ";
  std::size_t first = run.out.find(question);
  ASSERT_NE(first, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(question, first + 1), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[y/n]? N\r\n"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(dir / "KWORLD.DAT"), "old");
}

}  // namespace
