// worldhop on a pseudo-terminal: colours, the overwrite question, the
// key-press stop and the terminal mode put back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "e2e_util.h"
#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using namespace brax2_files;

TEST(WorldhopPty, ColouredProgressAndKeyPressStop) {
  TempDir dir;
  // The first name waits for Enter, so a key can be waiting before the second.
  WriteShownScreens(dir.path(), {"`4Red`R1Blue`W`Ex", "Second", "Third"});
  WriteFile(dir / "KWORLD.DAT", "old world");
  WriteFile(dir / "KMAP.DAT", "old maps");
  PtyRun run("worldhop", {"/Y"}, dir.path());
  ASSERT_TRUE(run.ReadUntil("Blue")) << run.out;
  run.Send("\rk");
  EXPECT_EQ(run.Wait(), 0);

  // Wine's console draws the screen with sequences of its own; the Windows
  // console tests look at its cells.
  if (!RunsWindowsTools()) {
    EXPECT_NE(run.out.find("\x1b[0;37;40m\x1b[2J\x1b[H"), std::string::npos);  // grey, cleared
    EXPECT_NE(run.out.find("1. \x1b[0;31;40mRed\x1b[0;31;44mBlue\x1b[0;93;44mx\x1b[K"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - 4), "\x1b[0m");
    EXPECT_TRUE(run.ModeRestored());
  }
  EXPECT_EQ(run.out.find("Second"), std::string::npos);
  EXPECT_EQ(run.out.find("(ok)", run.out.find("MAP.DAT")), std::string::npos);
  EXPECT_NE(run.out.find("Conversion stopped: the KELN world in "), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT"), "old maps");
  EXPECT_EQ(ReadFile(dir / "KWORLD.DAT"), "old world");
  EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{"KMAP.DAT", "KWORLD.DAT", "MAP.DAT", "WORLD.DAT"}));
}

TEST(WorldhopPty, ProgressLineIsClearedAtTheEnd) {
  TempDir dir;
  WriteShownScreens(dir.path(), {"One", "Two"});
  PtyRun run("worldhop", {}, dir.path());
  EXPECT_EQ(run.Wait(), 0);
  // "Processing MAP.DAT .... " ends in column 24 of row 6.
  std::string progress = "\x1b[6;25H1. One\x1b[K\x1b[6;25H2. Two\x1b[K\x1b[6;25H\x1b[K(ok)";
  EXPECT_NE(run.out.find(progress), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Total Screens : 2 screens"), std::string::npos);
  EXPECT_TRUE(run.ModeRestored());
}

TEST(WorldhopPty, OverwriteQuestionReadsOneUnechoedKey) {
  const struct {
    const char* key;
    const char* shown;
    int exit_code;
  } cases[] = {{"y", "Y", 0}, {"\r", "N", 1}, {"n", "N", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    TempDir dir;
    WriteShownScreens(dir.path(), {"One"});
    WriteFile(dir / "KMAP.DAT", "old");
    PtyRun run("worldhop", {}, dir.path());
    ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
    run.Send(c.key);
    EXPECT_EQ(run.Wait(), c.exit_code);
    std::size_t at = run.out.find("[y/n]? ");
    const std::string answer = c.shown + PtyRun::LineEnd();
    EXPECT_EQ(run.out.substr(at + 7, answer.size()), answer);  // the key itself is not echoed
    EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), c.exit_code == 0 ? 8043u : 3u);
    if (!RunsWindowsTools()) {
      EXPECT_TRUE(run.ModeRestored());
    }
  }
}

TEST(WorldhopPty, EnterTypedAfterTheAnswerDoesNotStopTheConversion) {
  TempDir dir;
  WriteShownScreens(dir.path(), {"One", "Two"});
  WriteFile(dir / "KMAP.DAT", "old");
  PtyRun run("worldhop", {}, dir.path());
  ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
  run.Send("y\r");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 2 * 8043u);
  EXPECT_NE(run.out.find("Total Screens : 2 screens"), std::string::npos) << run.out;
}

TEST(WorldhopPty, SignalsPutTheTerminalBack) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    WriteShownScreens(dir.path(), {"One"});
    WriteFile(dir / "KWORLD.DAT", "old");
    PtyRun run("worldhop", {}, dir.path());
    ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
    EXPECT_TRUE(run.KeysRaw());  // raw while it waits for the key
    run.Signal(sig);
    EXPECT_EQ(run.Wait(), 128 + sig);
    EXPECT_TRUE(run.ModeRestored());
    EXPECT_EQ(ReadFile(dir / "KWORLD.DAT"), "old");
  }
}

TEST(WorldhopPty, CtrlZGivesTheShellItsModeAndTheJobGetsRawBack) {
  TempDir dir;
  WriteShownScreens(dir.path(), {"One"});
  WriteFile(dir / "KWORLD.DAT", "old");
  PtyRun run("worldhop", {}, dir.path(), true);
  ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
  EXPECT_TRUE(run.KeysRaw());
  run.Send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.ReadUntil("[stopped]")) << run.out;
  EXPECT_TRUE(run.ModeRestored());
  WriteFile(dir / "go", "");
  for (int i = 0; i < 200 && !run.KeysRaw(); ++i) usleep(10000);
  EXPECT_TRUE(run.KeysRaw());
  run.Send("y");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(run.ModeRestored());
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 8043u);
}

TEST(WorldhopPty, StopSignalGivesTheModeBackAndResumesRaw) {
  TempDir dir;
  WriteShownScreens(dir.path(), {"One"});
  WriteFile(dir / "KWORLD.DAT", "old");
  PtyRun run("worldhop", {}, dir.path());
  ASSERT_TRUE(run.ReadUntil("[y/n]?")) << run.out;
  // Without a job-control shell the stop itself is discarded; the tool
  // must go on raw, taking single keys.
  run.Signal(SIGTSTP);
  usleep(100000);
  EXPECT_TRUE(run.KeysRaw());
  run.Send("y");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(run.ModeRestored());
}

}  // namespace
