// Stopped, interrupted and failed runs of every tool, end to end: each
// leaves the old output files byte for byte as they were and no temporary
// file behind; outputs that are links or the inputs themselves, and inputs
// that are not regular files, are refused before anything is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "e2e_util.h"
#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using namespace brax2_files;

const std::string kDot = "\xC2\xB7";

// A world of n screens; a name with "`W" waits for Enter on a terminal.
void Brax2World(const std::string& dir, int n, const std::string& first_name = "One") {
  // Screen 1 gets first_name and the others "Screen 2" up to "Screen n". An n below 2 still gives
  // one screen.
  std::vector<std::string> names{first_name};
  for (int i = 2; i <= n; ++i) names.push_back("Screen " + std::to_string(i));
  WriteShownScreens(dir, names);
}

// Waits until a run has its temporary file (a name that starts with ".")
// in dir, so that an interruption finds one to remove.
bool TemporaryAppears(const std::string& dir) {
  // 1000 rounds of 10 ms give the tool about ten seconds before the wait counts as failed.
  for (int i = 0; i < 1000; ++i) {
    for (const std::string& name : EntryNames(dir)) {
      if (name.front() == '.') return true;
    }
    usleep(10000);
  }
  return false;
}

// The KELN world of an earlier run, as worldhop wrote it.
void OldKelnWorld(const TempDir& dir, const std::string& keln = ".") {
  std::string at = dir / keln;
  fs::create_directories(at);
  WriteFile(at + "/KWORLD.DAT", "an older KELN world");
  WriteFile(at + "/KMAP.DAT", "its older maps");
}

// ------------------------------------------------------------ worldhop

TEST(ReplaceWorldhop, KeysTypedAheadDoNotStopTheConversion) {
  for (bool force : {true, false}) {
    SCOPED_TRACE(force ? "/Y" : "answered y");
    TempDir dir;
    Brax2World(dir.path(), 3);
    OldKelnWorld(dir);
    PtyRun run("worldhop", force ? std::vector<std::string>{"/Y"} : std::vector<std::string>{}, dir.path());
    // Typed before the tool reads anything: Enter, or "y" with Enter and more.
    run.Send(force ? "\r" : "y\r\rk");
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_NE(run.out.find("successfully converted"), std::string::npos) << run.out;
    // Each screen takes 8043 bytes in KMAP.DAT, so three screens prove that the old file was
    // replaced by a complete one.
    EXPECT_EQ(ReadFile(dir / "KMAP.DAT").size(), 3u * 8043u);
  }
}

TEST(ReplaceWorldhop, KeyPressCtrlCAndSignalsDuringTheMapsKeepTheOldWorld) {
  // The first screen's name waits for Enter, so the maps are half done
  // and both temporary files exist.
  std::vector<Interruption> ways = Interruptions();
  // Signal number 0 marks the key press, which the loop below sends itself instead of calling
  // Apply.
  ways.insert(ways.begin(), {"a key", 0, true});
  for (const Interruption& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    // The many screens keep the conversion going after the name is answered, so that the key press
    // still finds maps to stop.
    Brax2World(dir.path(), 1600, "Wait`W");
    OldKelnWorld(dir);
    auto before = FolderSnapshot(dir.path());
    PtyRun run("worldhop", {"/Y"}, dir.path());
    // The order matters: the name on the screen shows that the maps have begun, and the temporary
    // file shows that there is something to clean up. Interrupting earlier could pass without
    // testing the removal.
    ASSERT_TRUE(run.ReadUntil("Wait")) << run.out;
    ASSERT_TRUE(TemporaryAppears(dir.path()));
    if (way.sig == 0) {
      run.Send("\rk");  // Enter for the name, then a key press stops the maps
      // Stopping by a key is a normal end with exit code 0, whereas after a signal the run must be
      // seen to have ended by that very signal.
      EXPECT_EQ(run.Wait(), 0);
      EXPECT_NE(run.Unwrapped().find("Conversion stopped: the KELN world in " + ShownIn(dir.path()) +
                                     " was left as it was."),
                std::string::npos)
          << run.out;
      EXPECT_EQ(run.out.find("successfully"), std::string::npos);
    } else {
      way.Apply(run);
      EXPECT_TRUE(EndedBySignal(run.Wait(), way.sig));
    }
    // The snapshot covers the whole folder, so it catches a changed KWORLD.DAT or KMAP.DAT as well
    // as a leftover temporary file.
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
  }
}

TEST(ReplaceWorldhop, ImmutableKmapLeavesTheOldWorld) {
  TempDir dir;
  Brax2World(dir.path(), 2);
  OldKelnWorld(dir, "keln");
  std::string kmap = dir / "keln/KMAP.DAT";
  // The immutable flag stops even root from replacing or removing the file, which plain
  // permissions would not. Setting it needs privileges and a file system that has it, hence the
  // skip.
  if (std::system(("chattr +i '" + kmap + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not possible here (no root, or the file system has no such flag)";
  }
  auto before = FolderSnapshot(dir / "keln");
  RunResult r = RunTool("worldhop", {".", "keln"}, dir.path(), "y");
  // The flag is taken off before any check, because a failed ASSERT leaves the test at once and
  // the temporary directory could then not be removed.
  std::system(("chattr -i '" + kmap + "'").c_str());
  EXPECT_EQ(r.exit_code, 1);
  std::string line = "\nCannot create " + fs::canonical(dir.path()).string() + "/keln/KMAP.DAT\n";
  ASSERT_GE(r.out.size(), line.size());
  EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
  EXPECT_NE(r.err.find("Operation not permitted"), std::string::npos) << r.err;
  // KWORLD.DAT is in the snapshot too: a failure at KMAP.DAT must not leave a new KWORLD.DAT
  // beside the old maps.
  EXPECT_EQ(FolderSnapshot(dir / "keln"), before);
}

TEST(ReplaceWorldhop, InputsThatCannotBeReadAreFailures) {
  // A FIFO is refused without waiting for a writer; reading the start of a
  // process's own memory fails with an I/O error.
  struct Case {
    const char* name;
    const char* file;
    void (*make)(const std::string& path);
    bool fifo = false;  // FIFOs are files of POSIX hosts
  } cases[] = {
      {"WORLD.DAT a FIFO", "WORLD.DAT", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }, true},
      {"MAP.DAT a FIFO", "MAP.DAT", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }, true},
      {"WORLD.DAT unreadable", "WORLD.DAT", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }},
      {"MAP.DAT unreadable", "MAP.DAT", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }},
  };
  for (const Case& c : cases) {
    if (c.fifo && RunsWindowsTools()) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    Brax2World(dir / "b2", 2);
    // The valid file has to go first, since neither mkfifo nor create_symlink replaces an existing
    // one.
    fs::remove(dir / ("b2/" + std::string(c.file)));
    c.make(dir / ("b2/" + std::string(c.file)));
    OldKelnWorld(dir, "keln");
    auto before = FolderSnapshot(dir / "keln");
    RunResult r = RunTool("worldhop", {"b2", "keln", "/Y"}, dir.path(), "", 10);
    EXPECT_EQ(r.exit_code, 1);
    std::string line = "Error reading " + Shown("b2/") + c.file + "!\n";
    ASSERT_GE(r.out.size(), line.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
    // rfind with position 0 can match just at the start, so this tests that the error text begins
    // with the tool and file name. The reason after it is left open.
    EXPECT_EQ(r.err.rfind("worldhop: " + Shown("b2/") + c.file + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    EXPECT_EQ(FolderSnapshot(dir / "keln"), before);
  }
}

TEST(ReplaceWorldhop, WorksBelowTheHostsPathLimit) {
  // A working directory deeper than PATH_MAX, reached one level at a time;
  // the KELN folder is named relative to it.
  TempDir dir;
  Brax2World(dir.path(), 2);
  // Each level is a "d" and 200 zeros, 201 characters and so within the limit of 255 for one name.
  // With the slashes, 25 levels make 5050 characters, beyond the 4096 of PATH_MAX on Linux. Exit
  // code 9 tells a failed setup from a failed conversion, whose code goes to rc.txt.
  WriteFile(dir / "deep.sh",
            "top=$PWD; for i in $(seq 25); do mkdir d$(printf '%0200d' 0) && cd d$(printf '%0200d' 0) || exit 9; done\n"
            "mkdir keln && cp \"$top/WORLD.DAT\" \"$top/MAP.DAT\" . || exit 9\n"
            "\"$1\" . keln >\"$top/out.txt\" 2>\"$top/err.txt\"; echo $? >\"$top/rc.txt\"\n"
            "ls keln >\"$top/ls.txt\"\n");
  std::string command = "cd '" + dir.path() + "' && bash deep.sh '" + ToolPath("worldhop") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "rc.txt"), "0\n") << ReadFile(dir / "out.txt") << ReadFile(dir / "err.txt");
  EXPECT_NE(ReadFile(dir / "out.txt").find("successfully converted"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "ls.txt"), "KMAP.DAT\nKWORLD.DAT\n");
}

// ------------------------------------------------------------ quillon

std::string LongScript() {
  // About 40 MB of script keep the tool busy long enough for the interruption to arrive during the
  // conversion.
  std::string ref = "@#START\r\n";
  while (ref.size() < 40'000'000) ref += "@show\r\nA line of text for s&armor\r\n@do money + 5\r\n";
  return ref;
}

TEST(ReplaceQuillon, CtrlCAndSignalsDuringAScriptKeepTheOldKscAndLeaveNoTemporary) {
  TempDir dir;
  WriteFile(dir / "BIG.REF", LongScript());
  WriteFile(dir / "BIG.KSC", "edited\r\n");
  auto before = FolderSnapshot(dir.path());
  // All interruptions share one folder, because each run must leave it just as it found it. The
  // big script is thus written once, and a run that leaves something behind also fails the
  // comparison of the next ones.
  for (Interruption way : Interruptions()) {
    SCOPED_TRACE(way.name);
    PtyRun run("quillon", {"big"}, dir.path());
    ASSERT_TRUE(run.ReadUntil("Converting BIG.REF")) << run.out;
    ASSERT_TRUE(TemporaryAppears(dir.path()));
    way.Apply(run);
    EXPECT_TRUE(EndedBySignal(run.Wait(), way.sig));
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
  }
}

// The pattern matches the KSC itself, and the progress line shows that name, but the script to
// read is A.REF. As it doesn't exist, the run ends with error 002 before the edited KSC is
// touched.
TEST(ReplaceQuillon, MissingRefKeepsItsKsc) {
  TempDir dir;
  WriteFile(dir / "A.KSC", "edited\r\n");
  RunResult r = RunTool("quillon", {"*.K?C"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.out.find(kDot + " Converting A.KSCRuntime error 002 at A.REF.\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / "A.KSC"), "edited\r\n");
  EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"A.KSC"});
}

TEST(ReplaceQuillon, KscThatIsTheScriptItselfIsRefused) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    TempDir dir;
    WriteFile(dir / "INN.REF", "@#INN\r\nsound 3\r\n");
    if (hard) fs::create_hard_link(dir / "INN.REF", dir / "INN.KSC");
    else fs::create_symlink("INN.REF", dir / "INN.KSC");
    RunResult r = RunTool("quillon", {"INN"}, dir.path());
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_NE(r.out.find(kDot + " Converting INN.REFRuntime error 005 at INN.KSC.\n"), std::string::npos) << r.out;
    // The two names differ, so the tool must compare the files behind them. Writing through either
    // link would destroy the script being read.
    EXPECT_EQ(r.err, "quillon: INN.KSC: the same file as the input INN.REF\n");
    EXPECT_EQ(ReadFile(dir / "INN.REF"), "@#INN\r\nsound 3\r\n");
    EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{"INN.KSC", "INN.REF"}));
  }
}

TEST(ReplaceQuillon, FifoAsKscIsRefusedWithoutWaiting) {
  TempDir dir;
  WriteFile(dir / "A.REF", "@#A\r\nsound 3\r\n");
  // Opening a FIFO for writing normally blocks until a reader comes. None does here, so the tool
  // has to look at the type of the file first.
  ASSERT_EQ(mkfifo((dir / "A.KSC").c_str(), 0666), 0);
  RunResult r = RunTool("quillon", {"a"}, dir.path(), "", 10);
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_NE(r.out.find(kDot + " Converting A.REFRuntime error 005 at A.KSC.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "quillon: A.KSC: not a regular file\n");
}

TEST(ReplaceQuillon, NamesakesInTwoLetterCasesAreEachConvertedOnceOrSkipped) {
  TempDir dir;
  WriteFile(dir / "TOWN.REF", "; upper\r\n@#A\r\nsound 1\r\n");
  WriteFile(dir / "town.ref", "; lower\r\n@#A\r\nsound 2\r\n");
  WriteFile(dir / "Inn.ref", "; inn\r\n@#A\r\nsound 3\r\n");
  RunResult r = RunTool("quillon", {"*.*"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find(kDot + " Converting INN.REF -> INN.KSC (21 bytes)\n" + kDot +
                       " Converting TOWN.REF -> TOWN.KSC (23 bytes)\n" + kDot +
                       " Skipped town.ref: TOWN.KSC is made from TOWN.REF in this run.\n\n"
                       "Conversion OK. Created 2 KSX files.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile(dir / "TOWN.KSC").substr(0, 9), "; upper\r\n");
  EXPECT_EQ(ReadFile(dir / "INN.KSC").substr(0, 7), "; inn\r\n");
  EXPECT_EQ(EntryNames(dir.path()),
            (std::vector<std::string>{"INN.KSC", "Inn.ref", "TOWN.KSC", "TOWN.REF", "town.ref"}));
}

// ------------------------------------------------------------ itemdump

TEST(ReplaceItemdump, ItemsThatAreNoFileOrTheListItself) {
  struct Case {
    const char* name;
    void (*make)(const TempDir& dir);
    std::string out;
    bool fifo = false;  // FIFOs are files of POSIX hosts
  } cases[] = {
      {"ITEMS.DAT a FIFO", [](const TempDir& d) { ASSERT_EQ(mkfifo((d / "ITEMS.DAT").c_str(), 0666), 0); },
       "Reading ITEMS.DAT..  \nITEMS.DAT could not be read, aborting.\n", true},
      {"B2ITEMS.TXT a hard link of ITEMS.DAT",
       [](const TempDir& d) {
         // The list must be readable, so that the run gets past reading and is refused at the
         // output, as the two expected lines show. Writing B2ITEMS.TXT would otherwise overwrite
         // the list through the shared file.
         WriteFile(d / "ITEMS.DAT", std::string(20196, '\x01'));
         fs::create_hard_link(d / "ITEMS.DAT", d / "B2ITEMS.TXT");
       },
       "Reading ITEMS.DAT..  \nWriting B2ITEMS.TXT..\nB2ITEMS.TXT could not be written, aborting.\n"},
  };
  for (const Case& c : cases) {
    if (c.fifo && RunsWindowsTools()) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    auto before = FolderSnapshot(dir.path());
    RunResult r = RunTool("itemdump", {}, dir.path(), "", 10);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(r.err.empty());
    // In the second case this proves that neither name of the shared file was written.
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
  }
}

}  // namespace
