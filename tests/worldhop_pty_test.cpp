// worldhop on a pseudo-terminal: colours, the overwrite question, the
// key-press stop and the terminal mode put back on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../worldhop/test_builders.h"
#include "e2e_util.h"

namespace {

namespace fs = std::filesystem;
using namespace worldhop_test;

// worldhop running with a terminal for its standard input and output.
class PtyRun {
 public:
  // With job_control, the tool runs as a job in its own process group
  // under a small stand-in for a shell, which reports "[stopped]" when the
  // job stops and continues it once a file "go" appears.
  PtyRun(const std::vector<std::string>& args, const std::string& cwd, bool job_control = false) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    std::string exe = ToolPath("worldhop");
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      if (job_control) RunAsJob(argv);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    // Held open so the terminal's mode can be read after the tool is gone.
    probe_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PtyRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(probe_);
    close(master_);
  }

  // Reads the terminal until its output holds needle; false on timeout.
  bool ReadUntil(const std::string& needle, int timeout_ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pump(50);
    }
    return true;
  }
  void Send(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  void Signal(int sig) { kill(pid_, sig); }

  // Exit code, or 128 + signal; -1 when it does not end in time.
  int Wait(int timeout_ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      Pump(20);
    }
    exited_ = true;
    Pump(50);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }

  termios Mode() const {
    termios t{};
    tcgetattr(probe_, &t);
    return t;
  }

  std::string out;

 private:
  void Pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      ms = 0;
    }
  }
  [[noreturn]] static void RunAsJob(std::vector<char*>& argv) {
    signal(SIGTTOU, SIG_IGN);
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(0, getpid());
      signal(SIGTTOU, SIG_DFL);
      execv(argv[0], argv.data());
      _exit(127);
    }
    setpgid(job, job);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
      ssize_t ignored = write(1, "[stopped]", 9);
      (void)ignored;
      while (access("go", F_OK) != 0) usleep(10000);
      kill(job, SIGCONT);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int probe_ = -1;
  bool exited_ = false;
};

bool Cooked(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_iflag & ICRNL); }

void Brax2World(const TempDir& dir, const std::vector<std::string>& names) {
  WorldBuilder world;
  std::string maps;
  for (std::size_t i = 0; i < names.size(); ++i) {
    world.Show(static_cast<int>(i) + 1, static_cast<int>(i) + 1);
    maps += MapBuilder().Name(names[i]).bytes();
  }
  WriteFile(dir / "WORLD.DAT", world.bytes());
  WriteFile(dir / "MAP.DAT", maps);
}

TEST(WorldhopPty, ColouredProgressAndKeyPressStop) {
  TempDir dir;
  // The first name waits for Enter, so a key can be waiting before the second.
  Brax2World(dir, {"`4Red`R1Blue`W`Ex", "Second", "Third"});
  PtyRun run({"/Y"}, dir.path());
  ASSERT_TRUE(run.ReadUntil("Blue")) << run.out;
  run.Send("\rk");
  EXPECT_EQ(run.Wait(), 0);

  EXPECT_NE(run.out.find("\x1b[0;37;40m\x1b[2J\x1b[H"), std::string::npos);  // grey, cleared
  EXPECT_NE(run.out.find("1. \x1b[0;31;40mRed\x1b[0;31;44mBlue\x1b[0;93;44mx\x1b[K"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Second"), std::string::npos);
  EXPECT_EQ(run.out.find("(ok)", run.out.find("MAP.DAT")), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 4), "\x1b[0m");
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 8043u);
  EXPECT_EQ(ReadFile(dir / "KWORLD.DAT").size(), 3226u);
  EXPECT_TRUE(Cooked(run.Mode()));
}

TEST(WorldhopPty, ProgressLineIsClearedAtTheEnd) {
  TempDir dir;
  Brax2World(dir, {"One", "Two"});
  PtyRun run({}, dir.path());
  EXPECT_EQ(run.Wait(), 0);
  // "Processing MAP.DAT .... " ends in column 24 of row 6.
  std::string progress = "\x1b[6;25H1. One\x1b[K\x1b[6;25H2. Two\x1b[K\x1b[6;25H\x1b[K(ok)";
  EXPECT_NE(run.out.find(progress), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Total Screens : 2 screens"), std::string::npos);
  EXPECT_TRUE(Cooked(run.Mode()));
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
    Brax2World(dir, {"One"});
    WriteFile(dir / "KMAP.DAT", "old");
    PtyRun run({}, dir.path());
    ASSERT_TRUE(run.ReadUntil("[y/n]? ")) << run.out;
    run.Send(c.key);
    EXPECT_EQ(run.Wait(), c.exit_code);
    std::size_t at = run.out.find("[y/n]? ");
    EXPECT_EQ(run.out.substr(at + 7, 3), std::string(c.shown) + "\r\n");  // the key itself is not echoed
    EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), c.exit_code == 0 ? 8043u : 3u);
    EXPECT_TRUE(Cooked(run.Mode()));
  }
}

TEST(WorldhopPty, EnterTypedAfterTheAnswerDoesNotStopTheConversion) {
  TempDir dir;
  Brax2World(dir, {"One", "Two"});
  WriteFile(dir / "KMAP.DAT", "old");
  PtyRun run({}, dir.path());
  ASSERT_TRUE(run.ReadUntil("[y/n]? ")) << run.out;
  run.Send("y\r");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 2 * 8043u);
  EXPECT_NE(run.out.find("Total Screens : 2 screens"), std::string::npos) << run.out;
}

TEST(WorldhopPty, SignalsPutTheTerminalBack) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    Brax2World(dir, {"One"});
    WriteFile(dir / "KWORLD.DAT", "old");
    PtyRun run({}, dir.path());
    ASSERT_TRUE(run.ReadUntil("[y/n]? ")) << run.out;
    EXPECT_FALSE(Cooked(run.Mode()));  // raw while it waits for the key
    run.Signal(sig);
    EXPECT_EQ(run.Wait(), 128 + sig);
    EXPECT_TRUE(Cooked(run.Mode()));
    EXPECT_EQ(ReadFile(dir / "KWORLD.DAT"), "old");
  }
}

TEST(WorldhopPty, CtrlZGivesTheShellItsModeAndTheJobGetsRawBack) {
  TempDir dir;
  Brax2World(dir, {"One"});
  WriteFile(dir / "KWORLD.DAT", "old");
  PtyRun run({}, dir.path(), true);
  ASSERT_TRUE(run.ReadUntil("[y/n]? ")) << run.out;
  EXPECT_FALSE(Cooked(run.Mode()));
  run.Send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.ReadUntil("[stopped]")) << run.out;
  EXPECT_TRUE(Cooked(run.Mode()));
  WriteFile(dir / "go", "");
  for (int i = 0; i < 200 && Cooked(run.Mode()); ++i) usleep(10000);
  EXPECT_FALSE(Cooked(run.Mode()));
  run.Send("y");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(Cooked(run.Mode()));
  EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 8043u);
}

TEST(WorldhopPty, StopSignalGivesTheModeBackAndResumesRaw) {
  TempDir dir;
  Brax2World(dir, {"One"});
  WriteFile(dir / "KWORLD.DAT", "old");
  PtyRun run({}, dir.path());
  ASSERT_TRUE(run.ReadUntil("[y/n]? ")) << run.out;
  // Without a job-control shell the stop itself is discarded; the tool
  // must go on raw, taking single keys.
  run.Signal(SIGTSTP);
  usleep(100000);
  EXPECT_FALSE(Cooked(run.Mode()));
  run.Send("y");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(Cooked(run.Mode()));
}

}  // namespace
