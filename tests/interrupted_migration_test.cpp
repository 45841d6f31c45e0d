// A migration stopped at any moment, by any signal, a failed move or a full
// disk: the next run sees the old migration or the new one, whole, and no
// staged file is left once it has run. The moments are reached with strace,
// which sends the signal (or fails the call) as the tool makes the system
// call that begins the moment; a full disk and Ctrl-C typed on a terminal
// need no tracer, and are tried on both hosts.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "pty_run.h"
#include "sample_world.h"

namespace fs = std::filesystem;

namespace {

const std::string kStrace = "/usr/bin/strace";
const std::string kStaged = "keln/.BRAX2KELN-STAGING/new/";

// The sample world migrated once, then changed: a script edited, one
// removed (its KSC script goes with the next migration).
void OldMigration(const TempDir& dir) {
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  WriteFile(dir / "brax2/GATE.REF", ReadFile(dir / "brax2/GATE.REF") + "@do goto gate\r\n");
  fs::remove(dir / "brax2/MINE.REF");
}

std::map<std::string, std::string> NewMigration() {
  TempDir dir;
  OldMigration(dir);
  EXPECT_LE(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 1);
  return TreeOf(dir / "keln");
}

// strace's options that stop the run at a system call: on `call` (or on
// its occurrence `when`), for `path` when one is given.
std::vector<std::string> At(const std::string& call, const std::string& action, const std::string& path = "",
                            int when = 1) {
  std::vector<std::string> args = {"-f", "-o", "/dev/null"};
  if (!path.empty()) args.insert(args.end(), {"-P", path});
  args.insert(args.end(), {"-e", "inject=" + call + ":" + action + ":when=" + std::to_string(when)});
  return args;
}

RunResult Traced(const std::vector<std::string>& strace, const std::vector<std::string>& command,
                 const std::string& cwd) {
  // The leak check of a sanitizer build cannot run under a tracer.
  std::vector<std::string> args = {"-E", "ASAN_OPTIONS=detect_leaks=0"};
  args.insert(args.end(), strace.begin(), strace.end());
  args.push_back(ToolPath(command.front()));
  args.insert(args.end(), command.begin() + 1, command.end());
  return RunTool(kStrace, args, cwd);
}

struct Moment {
  std::string name;
  std::vector<std::string> stop;  // what strace stops the run at
  bool journal_whole;             // the journal was written by then: the next run finishes the migration
};

std::vector<Moment> Moments(const std::string& signal) {
  const std::string kill = "signal=" + signal;
  return {
      {"the scripts staged", At("openat", kill, kStaged + "KWORLD.DAT"), false},
      {"the world staged", At("openat", kill, kStaged + "B2ITEMS.TXT"), false},
      {"the item list staged", At("openat", kill, kStaged + "CHECK.TXT"), false},
      {"the report staged", At("openat", kill, kStaged + "WORLD.HTML"), false},
      {"the picture staged", At("openat", kill, kStaged + ".BRAX2KELN-MIGRATION"), false},
      {"everything staged, no journal", At("openat", kill, "keln/.BRAX2KELN-JOURNAL"), false},
      {"the journal written", At("rename", kill), true},
      {"between two moves", At("rename", kill, "", 2), true},
      {"between two outputs", At("rename", kill, "", 3), true},
      {"before the record is moved", At("rename", kill, kStaged + ".BRAX2KELN-MIGRATION"), true},
      {"every move made", At("unlink", kill, "keln/.BRAX2KELN-JOURNAL"), true},
  };
}

TEST(InterruptedMigration, TheNextRunSeesTheOldMigrationOrTheNewOneWhole) {
  const std::map<std::string, std::string> new_tree = NewMigration();
  for (const char* signal : {"KILL", "INT", "TERM", "HUP"}) {
    for (const Moment& m : Moments(signal)) {
      // Every moment is stopped by SIGKILL, which no program can catch; the
      // other signals at a moment before the journal and one after it.
      if (std::string(signal) != "KILL" && m.name != "the report staged" && m.name != "between two moves") continue;
      SCOPED_TRACE(std::string(signal) + ", " + m.name);
      TempDir dir;
      OldMigration(dir);
      const std::map<std::string, std::string> old_tree = TreeOf(dir / "keln");

      RunResult stopped = Traced(m.stop, {"brax2keln", "migrate", "brax2", "keln"}, dir.path());
      EXPECT_EQ(stopped.exit_code, 128 + (std::string(signal) == "KILL" ? SIGKILL
                                         : std::string(signal) == "INT" ? SIGINT
                                         : std::string(signal) == "TERM" ? SIGTERM
                                                                         : SIGHUP))
          << stopped.err;
      // A signal that can be caught takes the staged outputs with it.
      if (std::string(signal) != "KILL" && !m.journal_whole) {
        EXPECT_EQ(TreeOf(dir / "keln"), old_tree);
      }

      // Any later run finds what was left, finishes or removes it, and
      // says so in one line.
      RunResult next = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
      EXPECT_LE(next.exit_code, 1) << next.err;
      EXPECT_EQ(TreeOf(dir / "keln"), m.journal_whole ? new_tree : old_tree);
      if (m.journal_whole) {
        EXPECT_TRUE(next.err.starts_with("brax2keln: a run stopped in keln/ was finished: its ")) << next.err;
        EXPECT_EQ(next.out, ReadFile(dir / "keln/CHECK.TXT"));
      }
    }
  }
}

TEST(InterruptedMigration, AFailedMoveLeavesTheOldMigration) {
  const std::map<std::string, std::string> new_tree = NewMigration();
  TempDir dir;
  OldMigration(dir);
  const std::map<std::string, std::string> old_tree = TreeOf(dir / "keln");

  // The third move fails: the two before it are undone.
  RunResult r = Traced(At("rename", "error=EPERM", "", 3), {"brax2keln", "migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_TRUE(r.err.ends_with("Operation not permitted; the moves made were undone, and the KELN folder holds the "
                              "last migration\n"))
      << r.err;
  EXPECT_EQ(TreeOf(dir / "keln"), old_tree);

  // Every move from the third on fails, undoing too: the journal stays,
  // and the next run finishes the migration.
  std::vector<std::string> every = {"-f", "-o", "/dev/null", "-e", "inject=rename:error=EPERM:when=3+"};
  r = Traced(every, {"brax2keln", "migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_TRUE(r.err.ends_with("the KELN folder holds part of this migration, which the next migrate, check or preview "
                              "finishes\n"))
      << r.err;
  RunResult next = RunTool("brax2keln", {"preview", "brax2", "keln", "-o", "page.html"}, dir.path());
  EXPECT_LE(next.exit_code, 1) << next.err;
  EXPECT_EQ(TreeOf(dir / "keln"), new_tree);
}

TEST(InterruptedMigration, AFullDiskLeavesTheOldMigration) {
  TempDir dir;
  OldMigration(dir);
  const std::map<std::string, std::string> old_tree = TreeOf(dir / "keln");
  // The disk fills up while the outputs are written.
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path(), "", 60, 20000);
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_TRUE(IsHostReason(r.err, "brax2keln: " + InReport("keln/KMAP.DAT"),
                           "File too large; the KELN folder was left as it was"));
  EXPECT_TRUE(r.err.ends_with("; the KELN folder was left as it was\n")) << r.err;
  EXPECT_EQ(TreeOf(dir / "keln"), old_tree);
}

// Ctrl-C typed while migrate converts the scripts, on either host (and
// SIGINT, which Wine takes for one): the staged outputs go with the run at
// once, and the KELN folder holds the last migration as it was. The cases
// above stop POSIX runs by each signal at set moments.
TEST(InterruptedMigration, CtrlCWhileTheScriptsAreConvertedLeavesTheLastMigration) {
  TempDir big;
  fs::create_directories(big / "gen");
  ASSERT_EQ(RunTool(kKitgen, {"scripts", "gen", "20", "6000000"}, big.path()).exit_code, 0);
  ASSERT_EQ(RunTool(kKitgen, {"world", "gen", "120", "6"}, big.path()).exit_code, 0);
  for (const Interruption& way : Interruptions()) {
    if (!way.typed && !RunsWindowsTools()) continue;
    SCOPED_TRACE(way.name);
    TempDir dir;
    MakeSampleWorld(dir);
    ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
    const std::map<std::string, std::string> old_tree = TreeOf(dir / "keln");
    PtyRun run("brax2keln", {"migrate", big / "gen", "keln"}, dir.path());
    bool staging = false;
    for (int i = 0; i < 3000 && !staging; ++i) {
      staging = fs::exists(dir / "keln/.BRAX2KELN-STAGING");
      if (!staging) usleep(10000);
    }
    ASSERT_TRUE(staging) << run.out;
    way.Apply(run);
    EXPECT_TRUE(EndedBySignal(run.Wait(), way.sig));
    EXPECT_EQ(TreeOf(dir / "keln"), old_tree);
  }
}

TEST(InterruptedMigration, WorldhopStoppedBetweenItsTwoFilesIsFinishedByTheNextWorldhop) {
  TempDir dir;
  MakeSampleWorld(dir);
  fs::create_directory(dir / "keln");
  ASSERT_EQ(RunTool("worldhop", {"brax2", "keln", "/Y"}, dir.path()).exit_code, 0);
  const std::map<std::string, std::string> converted = TreeOf(dir / "keln");
  WriteFile(dir / "keln/KWORLD.DAT", "an older world");
  WriteFile(dir / "keln/KMAP.DAT", "its older maps");

  // Killed after KWORLD.DAT's moves, before KMAP.DAT's.
  RunResult stopped = Traced(At("rename", "signal=KILL", "", 3), {"worldhop", "brax2", "keln", "/Y"}, dir.path());
  EXPECT_EQ(stopped.exit_code, 128 + SIGKILL);
  // The next worldhop finishes the moves before it asks about the world.
  RunResult next = RunTool("worldhop", {"brax2", "keln"}, dir.path(), "n");
  EXPECT_EQ(next.exit_code, 1);
  EXPECT_TRUE(next.err.starts_with("worldhop: a run stopped in ")) << next.err;
  EXPECT_EQ(TreeOf(dir / "keln"), converted);
}

}  // namespace
