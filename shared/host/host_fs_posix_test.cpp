/*
 * Checks the POSIX side of the host file layer against real files in a scratch directory. Each
 * test lays out entries whose names differ in case, length or kind, calls the layer, and compares
 * the spelling, order, error code or bytes that come back. The lookup tests expect DOS-like names
 * over a case-sensitive file system, and the write tests expect a target to stay untouched until
 * its sink commits. Some tests change the working directory, and one changes a process-wide limit
 * and signal action, so each such change has to be undone before the next test runs.
 */
#include "host/host_fs.h"
#include "host/host_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory; the working directory is put back after each test.
class HostFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working directory is held as an open descriptor, not as a path, so the way back does not
    // depend on how deep a test has gone or on the old path still resolving.
    saved_cwd_ = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(saved_cwd_, 0);
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the process has left the
    // scratch directory by the time dir_ goes.
    ASSERT_EQ(::fchdir(saved_cwd_), 0);
    ::close(saved_cwd_);
  }

  // Joins without tidying: doubled slashes, dots and a trailing slash in rel reach the function
  // under test as written.
  std::string At(const std::string& rel) const { return root_ + "/" + rel; }
  void MakeFile(const std::string& rel, const std::string& data = "") const { WriteFile(At(rel), data); }
  void MakeDir(const std::string& rel) const { fs::create_directories(At(rel)); }
  std::string ReadAll(const std::string& rel) const {
    std::ifstream in(At(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A failed ASSERT here returns from this helper only; the test that called it records the
  // failure but runs on.
  void EnterRoot() const { ASSERT_EQ(::chdir(root_.c_str()), 0); }

  TempDir dir_;
  // Initialised from dir_, so it must stay declared after it: members are built in declaration
  // order.
  const std::string root_ = dir_.path();
  int saved_cwd_ = -1;
};

TEST_F(HostFsTest, FindEntryMatchesEachComponentIgnoringCase) {
  MakeDir("World/Sub");
  MakeFile("World/town.ref");
  // Three spellings of one name: an exact match wins, else the first in
  // byte order, whatever order the directory lists them in.
  MakeFile("World/mix.txt");
  MakeFile("World/Mix.txt");
  MakeFile("World/MIX.TXT");
  struct Case {
    std::string path, found;
  };
  // An empty found means no match. A trailing slash, "." and ".." survive in the answer while a
  // doubled slash becomes one, and a trailing slash after a plain file finds nothing. For mIX.txt
  // no spelling is exact, so MIX.TXT wins: 'I' sorts before 'i', and 'M' before 'm'.
  const Case cases[] = {
      {"World/town.ref", "World/town.ref"},
      {"WORLD/TOWN.REF", "World/town.ref"},
      {"world/sub", "World/Sub"},
      {"world/sub/", "World/Sub/"},
      {"world//sub", "World/Sub"},
      {"world/./TOWN.ref", "World/./town.ref"},
      {"world/SUB/../Town.Ref", "World/Sub/../town.ref"},
      {"World/mix.txt", "World/mix.txt"},
      {"World/Mix.txt", "World/Mix.txt"},
      {"World/mIX.txt", "World/MIX.TXT"},
      {"world/none.ref", ""},
      {"none/town.ref", ""},
      {"world/town.ref/x", ""},
      {"world/town.ref/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // At("") would give the root with a slash, so a missing entry is compared with the bare empty
    // string instead.
    EXPECT_EQ(FindEntry(At(c.path)), c.found.empty() ? "" : At(c.found));
  }
  EnterRoot();
  // A relative path gets a relative answer, and a leading "./" is kept.
  EXPECT_EQ(FindEntry("WORLD/TOWN.REF"), "World/town.ref");
  EXPECT_EQ(FindEntry("./world"), "./World");
  EXPECT_EQ(FindEntry("World/Sub/.."), "World/Sub/..");
  EXPECT_EQ(FindEntry(""), "");
  EXPECT_EQ(FindEntry("/"), "/");
}

TEST_F(HostFsTest, CreateReusesAnEntryOfTheSameNameInAnotherCase) {
  MakeDir("World/Sub");
  MakeFile("World/town.ksc", "old contents");
  // Three outcomes: an existing entry keeps its stored spelling, a new name in an existing folder
  // is put in upper case, and a path whose folder is missing comes back unchanged, case included.
  EXPECT_EQ(PathForCreate(At("WORLD/TOWN.KSC")), At("World/town.ksc"));
  EXPECT_EQ(PathForCreate(At("world/sub/new.ksc")), At("World/Sub/NEW.KSC"));
  EXPECT_EQ(PathForCreate(At("missing/new.ksc")), At("missing/new.ksc"));

  auto sink = CreateReplacement(PathForCreate(At("WORLD/TOWN.KSC")), "TOWN.KSC");
  sink->Write("new");
  sink->Commit();
  EXPECT_EQ(ReadAll("World/town.ksc"), "new");
  // On a case-sensitive file system a second entry could appear beside town.ksc; this shows that
  // the old one was reused.
  EXPECT_FALSE(fs::exists(At("World/TOWN.KSC")));

  EnterRoot();
  // Committing with nothing written still creates the file, here an empty one.
  CreateReplacement(PathForCreate("world/game.ksc"), "GAME.KSC")->Commit();
  EXPECT_TRUE(fs::exists(At("World/GAME.KSC")));
}

TEST_F(HostFsTest, FileAndDirectoryExistence) {
  MakeDir("World");
  MakeFile("World/items.dat");
  MakeFile("World/.hidden");
  struct Case {
    std::string path;
    bool file, dir;
  };
  const Case cases[] = {
      {"World/ITEMS.DAT", true, false},
      {"world/.HIDDEN", true, false},
      {"WORLD", false, true},
      {"World/none.dat", false, false},
      {"World/items.dat/x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(At(c.path)), c.file);
    EXPECT_EQ(DirectoryExists(At(c.path)), c.dir);
  }
  EnterRoot();
  // The file lies in World, and a bare name is looked up in the working directory alone.
  EXPECT_FALSE(FileExists("ITEMS.DAT"));
  EXPECT_TRUE(FileExists("world/items.dat"));
}

TEST_F(HostFsTest, FindFilesSeesOnlyRegularValidDosNamesInNameOrder) {
  MakeDir("Scripts/sub.ref");
  MakeFile("Scripts/town.ref", "12345");
  MakeFile("Scripts/TOWN.REF", "1");
  MakeFile("Scripts/b.Ref", "bb");
  MakeFile("Scripts/A.REF");
  MakeFile("Scripts/ab.ref");
  MakeFile("Scripts/c.txt");
  MakeFile("Scripts/NOEXT");
  MakeFile("Scripts/.hidden.ref");
  MakeFile("Scripts/longname1.ref");
  MakeFile("Scripts/has blank.ref");
  MakeFile("Scripts/two.dots.ref");
  MakeFile("Scripts/x.refx");
  // Links count by what they lead to: link.ref reaches a regular file and is listed, dangling.ref
  // reaches nothing and is left out.
  fs::create_symlink("A.REF", At("Scripts/link.ref"));
  fs::create_symlink("nowhere", At("Scripts/dangling.ref"));

  // Pairs the upper-case DOS name with the name on disk, so one string checks the selection, both
  // spellings and the order.
  auto names = [](const std::vector<FoundFile>& found) {
    std::string out;
    for (const FoundFile& f : found) out += f.name + "=" + f.host_name + " ";
    return out;
  };
  std::vector<FoundFile> refs = FindFiles(At("SCRIPTS"), "*.REF");
  // Sorted by DOS name, with ties settled by the host name's bytes: TOWN.REF comes before
  // town.ref. The folder sub.ref and the names that do not fit the 8.3 form are absent.
  EXPECT_EQ(names(refs),
            "A.REF=A.REF AB.REF=ab.ref B.REF=b.Ref LINK.REF=link.ref "
            "TOWN.REF=TOWN.REF TOWN.REF=town.ref ");
  ASSERT_EQ(refs.size(), 6u);
  // Index 2 is b.Ref with "bb", and index 5 is town.ref with "12345"; its twin TOWN.REF at index 4
  // holds one byte.
  EXPECT_EQ(refs[2].size, 2u);
  EXPECT_EQ(refs[5].size, 5u);

  // "*.*" also takes NOEXT, which has no dot, as DOS does.
  EXPECT_EQ(names(FindFiles(At("scripts/"), "*.*")),
            "A.REF=A.REF AB.REF=ab.ref B.REF=b.Ref C.TXT=c.txt LINK.REF=link.ref "
            "NOEXT=NOEXT TOWN.REF=TOWN.REF TOWN.REF=town.ref ");
  // The "?" may stand for no character at the end of the base name, so A.REF matches as well as
  // ab.ref.
  EXPECT_EQ(names(FindFiles(At("Scripts"), "a?.ref")), "A.REF=A.REF AB.REF=ab.ref ");
  EXPECT_TRUE(FindFiles(At("missing"), "*.*").empty());
  EXPECT_TRUE(FindFiles(At("Scripts/town.ref"), "*.*").empty());

  ASSERT_EQ(::chdir(At("Scripts").c_str()), 0);
  // An empty folder name means the working directory.
  EXPECT_EQ(names(FindFiles("", "B.REF")), "B.REF=b.Ref ");
  EXPECT_EQ(names(FindFiles("../SCRIPTS", "B.REF")), "B.REF=b.Ref ");
}

TEST_F(HostFsTest, FailedOpensGiveDosErrorNumbers) {
  MakeDir("World");
  MakeFile("World/file.txt", "x");
  struct Case {
    std::string path;
    int read_code, create_code;
  };
  // Code 2 is a missing file in a folder that exists, 3 a folder part that is missing or is itself
  // a file, and 5 a directory where a file is wanted. A create_code of 0 skips the second half,
  // since creating missing.ref would succeed.
  const Case cases[] = {
      {"World/missing.ref", 2, 0},
      {"nodir/x.ref", 3, 3},
      {"World/nodir/x.ref", 3, 3},
      {"World/file.txt/x.ref", 3, 3},
      {"World", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      OpenForReading(At(c.path));
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, c.read_code);
      EXPECT_EQ(e.path, At(c.path));
    }
    if (c.create_code == 0) continue;
    try {
      CreateReplacement(PathForCreate(At(c.path)), At(c.path));
      ADD_FAILURE() << "created";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, c.create_code);
    }
  }
  // ENOENT is not in this table; the opens above show a missing name giving either 2 or 3,
  // depending on whether its folder exists.
  const std::pair<int, int> errnos[] = {
      {EACCES, 5}, {EPERM, 5}, {EROFS, 5}, {EISDIR, 5}, {EMFILE, 4}, {ENFILE, 4}, {ENOTDIR, 3},
  };
  for (auto [err, code] : errnos) {
    SCOPED_TRACE(err);
    EXPECT_EQ(DosErrorForOpen(err, At("World/x")), code);
  }
}

TEST_F(HostFsTest, WrittenBytesReadBackWhole) {
  std::string data = PatternedBytes(300000);
  auto sink = CreateReplacement(At("BIG.DAT"), "BIG.DAT");
  WriteInPieces(*sink, data);
  EXPECT_EQ(sink->Size(), data.size());
  sink->Commit();
  // Compared inside EXPECT_TRUE, so a mismatch does not print both 300000-byte strings. The
  // lower-case name also has to find BIG.DAT.
  EXPECT_TRUE(ReadAllOf(*OpenForReading(At("big.dat"))) == data);
}

TEST_F(HostFsTest, FullDiskFailsWith101AndKeepsTheOldFile) {
  // Files limited in size stand for a full disk: a write beyond the limit
  // fails as it would there.
  MakeFile("OLD.DAT", "old");
  struct sigaction ignore {};
  // By default SIGXFSZ ends the process; once ignored, the write beyond the limit returns an error
  // instead.
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved_action;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &saved_action), 0);
  rlimit saved_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // Only the soft limit is lowered. The hard limit stays, so the old value can be restored without
  // privileges.
  rlimit limit{1000, saved_limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Gives the code of a FileError, or 0 when the action throws nothing.
  auto code_of = [](auto&& action) {
    try {
      action();
    } catch (const FileError& e) {
      return e.code;
    }
    return 0;
  };
  // Buffered: the failure shows at the commit.
  auto sink = CreateReplacement(At("OLD.DAT"), "OLD.DAT");
  sink->Write(std::string(2000, 'x'));
  // Size counts the bytes accepted, even though none beyond the limit of 1000 can reach the file.
  EXPECT_EQ(sink->Size(), 2000u);
  EXPECT_EQ(code_of([&] { sink->Commit(); }), 101);
  sink.reset();
  // Beyond the buffer: at the write itself.
  sink = CreateReplacement(At("OLD.DAT"), "OLD.DAT");
  EXPECT_EQ(code_of([&] { sink->Write(std::string(70000, 'x')); }), 101);
  sink.reset();
  // Both settings belong to the whole process and would carry over into later tests. The limit is
  // lifted while the signal is still ignored.
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  sigaction(SIGXFSZ, &saved_action, nullptr);
  EXPECT_EQ(ReadAll("OLD.DAT"), "old");
  EXPECT_EQ(EntryNames(root_), std::vector<std::string>{"OLD.DAT"});
}

TEST_F(HostFsTest, CurrentDirWorksInDeepDirectories) {
  EnterRoot();
  EXPECT_EQ(CurrentDir(), root_);
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(CurrentDir(), "/");

  // Deeper than the host's usual path limit, built one level at a time.
  EnterRoot();
  const std::string level(200, 'd');
  // With a PATH_MAX of 4096 this is 20 + 5 = 25 levels of 201 bytes each, 5025 in all.
  const int depth = PATH_MAX / 200 + 5;
  std::string expected = root_;
  for (int i = 0; i < depth; ++i) {
    // Each step uses one short relative name, because the full path would be too long for a single
    // call.
    ASSERT_EQ(::mkdir(level.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(level.c_str()), 0);
    expected += "/" + level;
  }
  EXPECT_EQ(CurrentDir(), expected);
  // Removed from the innermost level outwards, since rmdir takes only an empty directory.
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(level.c_str()), 0);
  }
}

TEST_F(HostFsTest, FolderListingLooksNamesUpAsPathForCreateDoes) {
  MakeDir("World");
  for (const char* name : {"mix.txt", "Mix.txt", "town.ref", "Town.ksc"}) MakeFile(std::string("World/") + name);
  FolderListing listing(At("world"));
  for (const char* name : {"mix.txt", "MIX.TXT", "Mix.txt", "TOWN.REF", "town.KSC", "NEW.KSC", "new.ksc"}) {
    SCOPED_TRACE(name);
    // PathForCreate is the yardstick: MIX.TXT has no exact match and goes to Mix.txt, while
    // NEW.KSC and new.ksc both end up as NEW.KSC.
    EXPECT_EQ(listing.PathFor(name), PathForCreate(At("world/") + name));
  }
  // A folder that is missing lists nothing and names files as given.
  FolderListing none(At("none"));
  EXPECT_EQ(none.PathFor("a.ksc"), At("none/a.ksc"));
  EXPECT_TRUE(none.Match("*.*").empty());
}

TEST_F(HostFsTest, PatternWithoutWildcardsFindsWhatTheDosRuleFinds) {
  // A name typed in full (as the shell hands quillon every file of a
  // folder) finds exactly the entries the DOS rule matches among all.
  MakeDir("W/sub.ref");
  for (const char* name : {"town.ref", "TOWN.REF", "Town.Ref", "TOWNSQUA.REF", "b.Ref", "NOEXT", "NOEXT.X",
                           ".hidden.ref", "two.dots.ref", "longname1.ref", "c.txt"}) {
    MakeFile(std::string("W/") + name);
  }
  FolderListing listing(At("w"));
  auto names = [](const std::vector<FoundFile>& found) {
    std::string out;
    for (const FoundFile& f : found) out += f.name + "=" + f.host_name + " ";
    return out;
  };
  const std::vector<FoundFile> all = listing.Match("*.*");
  for (const char* pattern : {"TOWN.REF", "town.ref", "TOWNSQUARE.REF", "TOWNSQUA.REFX", "B.REF", "NOEXT", "NOEXT.",
                              "SUB.REF", ".HIDDEN.REF", "LONGNAME1.REF", "MISSING.REF", ".REF", "C.TXT"}) {
    SCOPED_TRACE(pattern);
    // The expected result filters the full listing with the DOS rule and keeps its order, so a
    // direct lookup must agree in order as well as in content.
    std::vector<FoundFile> expected;
    for (const FoundFile& f : all) {
      if (MatchesDosPattern(Text(f.name), pattern)) expected.push_back(f);
    }
    EXPECT_EQ(names(listing.Match(pattern)), names(expected));
  }
  EXPECT_EQ(names(listing.Match("town.ref")), "TOWN.REF=TOWN.REF TOWN.REF=Town.Ref TOWN.REF=town.ref ");
  // The base name is cut to eight characters before matching: TOWNSQUARE becomes TOWNSQUA.
  EXPECT_EQ(names(listing.Match("TOWNSQUARE.REF")), "TOWNSQUA.REF=TOWNSQUA.REF ");
}

TEST_F(HostFsTest, SearchGivesSizesBeyond32Bits) {
  MakeFile("BIG.REF");
  // 5368709120 bytes; cut to 32 bits it would read as 1073741824.
  const std::uint64_t size = 5ull << 30;  // sparse: no bytes on the disk
  ASSERT_EQ(::truncate(At("BIG.REF").c_str(), static_cast<off_t>(size)), 0);
  std::vector<FoundFile> found = FindFiles(root_, "*.REF");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, size);
}

TEST_F(HostFsTest, ReplacementReplacesOnlyOnCommit) {
  MakeFile("OLD.TXT", "old");
  ASSERT_EQ(::chmod(At("OLD.TXT").c_str(), 0640), 0);
  {
    auto out = CreateReplacement(At("OLD.TXT"), "OLD.TXT");
    out->Write("new bytes");
    EXPECT_EQ(ReadAll("OLD.TXT"), "old");  // not before the commit
  }
  EXPECT_EQ(ReadAll("OLD.TXT"), "old");  // dropped: the temporary is gone
  // Dropping the sink without a commit must leave no second entry behind.
  EXPECT_EQ(EntryNames(root_), std::vector<std::string>{"OLD.TXT"});

  auto out = CreateReplacement(At("OLD.TXT"), "OLD.TXT");
  out->Write("new bytes");
  out->Commit();
  EXPECT_EQ(ReadAll("OLD.TXT"), "new bytes");
  EXPECT_EQ(out->Size(), 9u);
  struct stat st;
  ASSERT_EQ(::stat(At("OLD.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the permissions of the file it replaced
  EXPECT_EQ(EntryNames(root_), std::vector<std::string>{"OLD.TXT"});

  // A link is replaced by the file, and what it points at stays.
  MakeFile("TARGET", "kept");
  fs::create_symlink("TARGET", At("LINK"));
  out = CreateReplacement(At("LINK"), "LINK");
  out->Write("mine");
  out->Commit();
  // symlink_status looks at the entry itself; plain status would follow a link and report a
  // regular file either way.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(At("LINK"))));
  EXPECT_EQ(ReadAll("LINK"), "mine");
  EXPECT_EQ(ReadAll("TARGET"), "kept");
}

TEST_F(HostFsTest, ReplacementAndOpenRefuseWhatIsNoRegularFile) {
  MakeFile("IN.REF", "script");
  fs::create_symlink("IN.REF", At("SYM.KSC"));
  fs::create_hard_link(At("IN.REF"), At("HARD.KSC"));
  ASSERT_EQ(::mkfifo(At("PIPE").c_str(), 0666), 0);
  MakeDir("DIR");
  struct Case {
    const char* name;
    std::string reason;
  } cases[] = {
      {"SYM.KSC", "the same file as the input " + At("IN.REF")},
      {"HARD.KSC", "the same file as the input " + At("IN.REF")},
      {"PIPE", "not a regular file"},
      {"DIR", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The third argument lists the inputs. Both the symbolic and the hard link lead to IN.REF,
      // so comparing names would not catch them; replacing either is refused with code 5.
      CreateReplacement(At(c.name), c.name, {At("IN.REF")});
      ADD_FAILURE() << "not refused";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, 5);
      // The error carries the name passed for display, not the host path.
      EXPECT_EQ(e.path, c.name);
      EXPECT_EQ(std::string(e.what()), c.reason);
    }
  }
  // A FIFO is refused at once, never waited on.
  try {
    // Opening a FIFO for reading normally blocks until a writer comes, so a regression here could
    // hang the test instead of failing it.
    OpenForReading(At("pipe"));
    ADD_FAILURE() << "opened";
  } catch (const FileError& e) {
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(std::string(e.what()), "not a regular file");
  }
  EXPECT_EQ(ReadAll("IN.REF"), "script");
  // The refused attempts leave no temporary file among the entries.
  EXPECT_EQ(EntryNames(root_), (std::vector<std::string>{"DIR", "HARD.KSC", "IN.REF", "PIPE", "SYM.KSC"}));
}

TEST_F(HostFsTest, StatusTellsLinksAndWhereTheyLead) {
  MakeDir("world");
  MakeDir("elsewhere");
  MakeFile("world/IN.REF", "script");
  fs::create_symlink("IN.REF", At("world/SYM.REF"));
  fs::create_hard_link(At("world/IN.REF"), At("world/HARD.REF"));
  fs::create_symlink("../elsewhere", At("world/out"));
  fs::create_symlink("nowhere", At("world/DANGLING.REF"));
  ASSERT_EQ(::mkfifo(At("world/PIPE").c_str(), 0666), 0);

  EntryStatus file = StatusOf(At("world/IN.REF"));
  EntryStatus sym = StatusOf(At("world/SYM.REF"));
  // The link flag describes the entry itself, while kind, size and identity describe what it leads
  // to.
  EXPECT_TRUE(sym.link);
  EXPECT_EQ(sym.kind, EntryStatus::Kind::kFile);
  EXPECT_EQ(sym.size, 6u);
  EXPECT_TRUE(sym.SameAs(file));
  EXPECT_TRUE(StatusOf(At("world/HARD.REF")).SameAs(file));
  // A hard link is a second name for the same file, so it shares the identity without counting as
  // a link.
  EXPECT_FALSE(StatusOf(At("world/HARD.REF")).link);
  EntryStatus dangling = StatusOf(At("world/DANGLING.REF"));
  EXPECT_TRUE(dangling.link);
  // A dangling link is still reported as a link, but Exists looks at its missing target.
  EXPECT_FALSE(dangling.Exists());
  EXPECT_EQ(StatusOf(At("world/PIPE")).kind, EntryStatus::Kind::kOther);
  EXPECT_EQ(StatusOf(At("world/out")).kind, EntryStatus::Kind::kFolder);

  EXPECT_EQ(ResolvedPath(At("world/SYM.REF")), At("world/IN.REF"));
  // The relative target is taken from the link's own folder, world, and the trailing slash is
  // dropped.
  EXPECT_EQ(ResolvedPath(At("world/out/")), At("elsewhere"));
  EXPECT_EQ(ResolvedPath(At("world/DANGLING.REF")), "");
}

}  // namespace
