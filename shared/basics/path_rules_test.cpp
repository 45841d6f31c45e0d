/*
 * Runs the path rules over tables of cases for both path styles in one build. The style is passed
 * in each call, so the DOS rows also run on a POSIX host and the POSIX rows on Windows. Working
 * directories are plain strings, so the results depend on neither the file system nor the
 * directory the tests start in. The tests share no state and can run in any order.
 */
#include "basics/path_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The name ends at the first dot after the last separator, not at the last dot: "/A.B.C" gives "A"
// and ".B.C". The cuts come after the split, so "LONGFILENAME.REFX" becomes "LONGFILE" (8
// characters) and ".REF" (4, counting the dot).
TEST(Paths, SplitPathCutsNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
    // A row that leaves this out is a POSIX case; DOS rows must name their style.
    PathStyle style = PathStyle::kPosix;
  } cases[] = {
      {"/A.B.C", "/", "A", ".B.C"},
      {"LONGFILENAME.REFX", "", "LONGFILE", ".REF"},
      {"scripts/TOWN.REF", "scripts/", "TOWN", ".REF"},
      {"/games/my.dir/TOWN", "/games/my.dir/", "TOWN", ""},
      {"/games/", "/games/", "", ""},
      {".REF", "", "", ".REF"},
      {"", "", "", ""},
      // DOS paths: drives, both separators, letter case not counting.
      {"C:\\A.B.C", "C:\\", "A", ".B.C", PathStyle::kDos},
      {"C:TOWN.REF", "C:", "TOWN", ".REF", PathStyle::kDos},
      {"scripts/TOWN.REF", "scripts/", "TOWN", ".REF", PathStyle::kDos},
      {"scripts\\sub/TOWN.REF", "scripts\\sub/", "TOWN", ".REF", PathStyle::kDos},
      {"\\\\srv\\share\\X.REF", "\\\\srv\\share\\", "X", ".REF", PathStyle::kDos},
  };
  for (const Case& c : cases) {
    // All rows share the same expectations, so the trace is what tells which row failed.
    SCOPED_TRACE(c.path);
    PathParts p = SplitPath(c.path, c.style);
    EXPECT_EQ(p.dir, c.dir);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.ext, c.ext);
  }
  // The directory has 1 + 80 + 1 = 82 characters. Cut to 67 it is the slash and 66 letters,
  // without its closing separator, so dir + name + ext no longer makes a usable path. Name and
  // extension survive because the split sees the whole path before the limits apply.
  std::string deep = "/" + std::string(80, 'd') + "/X.REF";
  PathParts p = SplitPath(deep, PathStyle::kPosix);
  EXPECT_EQ(p.dir, deep.substr(0, 67));
  EXPECT_EQ(p.name, "X");
  EXPECT_EQ(p.ext, ".REF");
}

TEST(Paths, FileNameOfSeesTheWholeHostPathAndTypedPathsInHostForm) {
  EXPECT_EQ(FileNameOf("/GAMES/WORLD/START.REF", PathStyle::kPosix), "START.REF");
  EXPECT_EQ(FileNameOf("START.REF", PathStyle::kPosix), "START.REF");
  // A path that ends in a separator names a directory and has no file name.
  EXPECT_EQ(FileNameOf("/games/", PathStyle::kPosix), "");
  // A host path longer than 67 characters keeps its whole file name.
  std::string deep = "/home/designer/" + std::string(70, 'n') + "/keln/TOWN.KSC";
  // The directory here is 15 + 70 + 6 = 91 characters long; the limit of 67 belongs to SplitPath's
  // dir alone.
  EXPECT_EQ(FileNameOf(deep, PathStyle::kPosix), "TOWN.KSC");
  EXPECT_EQ(FileNameOf("C:\\GAMES\\WORLD\\START.REF", PathStyle::kDos), "START.REF");
  // The DOS form changes only the letter case and leaves mixed separators mixed;
  // WithHostSeparators does the opposite.
  EXPECT_EQ(HostPathOf("a\\b/c", PathStyle::kDos), "A\\B/C");
  EXPECT_EQ(HostPathOf("a\\b/c", PathStyle::kPosix), "a/b/c");
  EXPECT_EQ(WithHostSeparators("Old World\\b/c.ksc", PathStyle::kDos), "Old World\\b\\c.ksc");
  EXPECT_EQ(WithHostSeparators("Old World\\b/c.ksc", PathStyle::kPosix), "Old World/b/c.ksc");
}

// A relative path is appended to the working directory and resolved from left to right: in
// "a/../b/./X" the ".." drops "a" and the "." adds nothing, leaving "/b/X". A last part that is
// empty, "." or ".." names a directory, hence the closing separator of "/games/". A UNC share
// counts as the drive, so ".." stops at "\\srv\share\".
TEST(Paths, ExpandPathResolvesAgainstTheWorkingDirectory) {
  struct Case {
    const char* path;
    const char* cwd;
    const char* expected;
    PathStyle style = PathStyle::kPosix;
  } cases[] = {
      {"", "/games", "/games/"},
      {"", "/", "/"},
      {"TOWN.REF", "/games", "/games/TOWN.REF"},
      {"TOWN.REF", "/", "/TOWN.REF"},
      {"world/", "/games", "/games/world/"},
      {"World/Sub/", "/Games", "/Games/World/Sub/"},  // case is kept
      {"/abs/X.REF", "/games", "/abs/X.REF"},
      {"./X.REF", "/games", "/games/X.REF"},
      {"../X.REF", "/games/world", "/games/X.REF"},
      {"a/../b/./X", "/", "/b/X"},
      {"../../../X", "/games", "/X"},  // never above the root
      {"..", "/games/world", "/games/"},
      {".", "/games", "/games/"},
      {"..", "/", "/"},
      {"a//b", "/", "/a/b"},
      {"/", "/games", "/"},
      // DOS paths: drives, both separators, letter case not counting.
      {"", "C:\\GAMES", "C:\\GAMES\\", PathStyle::kDos},
      {"", "C:\\", "C:\\", PathStyle::kDos},
      {"TOWN.REF", "C:\\GAMES", "C:\\GAMES\\TOWN.REF", PathStyle::kDos},
      {"keln/", "C:\\Games", "C:\\Games\\keln\\", PathStyle::kDos},
      {"\\KELN", "C:\\GAMES", "C:\\KELN", PathStyle::kDos},
      {"/KELN/", "C:\\GAMES", "C:\\KELN\\", PathStyle::kDos},
      {"d:\\world\\", "C:\\GAMES", "D:\\world\\", PathStyle::kDos},
      {"C:", "C:\\GAMES", "C:\\GAMES\\", PathStyle::kDos},
      {"c:x", "C:\\GAMES", "C:\\GAMES\\x", PathStyle::kDos},
      {"D:x", "C:\\GAMES", "D:\\x", PathStyle::kDos},  // another drive: from its root
      {"..\\..\\..", "C:\\GAMES\\WORLD", "C:\\", PathStyle::kDos},
      {"a\\.\\b\\..\\X.REF", "C:\\", "C:\\a\\X.REF", PathStyle::kDos},
      {"X.REF", "\\\\srv\\share\\w", "\\\\srv\\share\\w\\X.REF", PathStyle::kDos},
      {"..\\..", "\\\\srv\\share\\w", "\\\\srv\\share\\", PathStyle::kDos},
      {"\\\\srv/share/x", "C:\\", "\\\\srv\\share\\x", PathStyle::kDos},
  };
  for (const Case& c : cases) {
    // The same path appears under several working directories, so the trace shows both.
    SCOPED_TRACE(testing::Message() << c.path << " in " << c.cwd);
    EXPECT_EQ(ExpandPath(c.path, c.cwd, c.style), c.expected);
  }
  // Host paths may be long: no cut.
  std::string deep = "/" + std::string(100, 'd');
  EXPECT_EQ(ExpandPath("X.REF", deep, PathStyle::kPosix), deep + "/X.REF");
}

// Whole components are compared, not characters: "/WORK" and "/WORKS" have nothing in common, and
// the result stays rooted. From "/GAMES/WORLD/NEW" to "/GAMES/OLD" one component is shared; the
// two left over become "../../", followed by "OLD/".
TEST(Paths, RelativePathNamesTheFileFromTheWorkingDirectory) {
  struct Case {
    // The working directory comes first in these rows, while the ExpandPath table and both
    // functions take the path first.
    const char* cwd;
    const char* path;
    const char* expected;
    PathStyle style = PathStyle::kPosix;
  } cases[] = {
      {"/GAMES", "/GAMES/START.REF", "START.REF"},
      {"/GAMES", "/GAMES/WORLD/START.REF", "WORLD/START.REF"},
      {"/", "/GAMES/START.REF", "GAMES/START.REF"},
      {"/GAMES/WORLD", "/GAMES/START.REF", "../START.REF"},
      {"/GAMES/WORLD/NEW", "/GAMES/OLD/START.REF", "../../OLD/START.REF"},
      {"/TOOLS", "/GAMES/START.REF", "/GAMES/START.REF"},
      {"/WORK", "/WORKS/START.REF", "/WORKS/START.REF"},
      {"/GAMES", "START.REF", "START.REF"},
      {"/GAMES", "scripts/../TOWN.KSC", "TOWN.KSC"},
      {"/GAMES", "/START.REF", "/START.REF"},
      {"/", "/START.REF", "START.REF"},
      {"/GAMES/WORLD", "/GAMES/WORLD2/A.REF", "../WORLD2/A.REF"},
      {"/games", "/GAMES/START.REF", "/GAMES/START.REF"},  // exact case
      {"/GAMES/", "/GAMES/START.REF", "START.REF"},
      // DOS paths: drives, both separators, letter case not counting.
      {"C:\\GAMES", "C:\\GAMES\\START.REF", "START.REF", PathStyle::kDos},
      {"C:\\GAMES", "C:\\GAMES\\WORLD\\START.REF", "WORLD\\START.REF", PathStyle::kDos},
      {"C:\\", "C:\\GAMES\\START.REF", "GAMES\\START.REF", PathStyle::kDos},
      {"C:\\GAMES\\WORLD", "C:\\GAMES\\START.REF", "..\\START.REF", PathStyle::kDos},
      {"C:\\TOOLS", "C:\\GAMES\\START.REF", "\\GAMES\\START.REF", PathStyle::kDos},
      {"C:\\GAMES", "D:\\GAMES\\START.REF", "D:\\GAMES\\START.REF", PathStyle::kDos},
      {"C:\\Games", "c:\\GAMES\\WORLD\\A.REF", "WORLD\\A.REF", PathStyle::kDos},  // case-blind
      {"C:\\GAMES", "scripts/A.REF", "scripts\\A.REF", PathStyle::kDos},
      {"\\\\srv\\share\\w", "\\\\srv\\share\\w\\A.REF", "A.REF", PathStyle::kDos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " in " << c.cwd);
    // With nothing in common on the same DOS drive the result starts at the root without the drive
    // letter, as "\GAMES\START.REF"; only a file on another drive keeps its "D:".
    EXPECT_EQ(RelativePath(c.path, c.cwd, c.style), c.expected);
  }
}

TEST(Paths, RelativePathWorksInDeepHostDirectories) {
  // This directory has 15 + 60 + 11 = 86 characters. A cut at 67 would lose "/keln/world", and the
  // file would no longer be found below the working directory.
  std::string deep = "/home/designer/" + std::string(60, 'p') + "/keln/world";
  EXPECT_EQ(RelativePath("scripts/TOWN.REF", deep, PathStyle::kPosix), "scripts/TOWN.REF");
  EXPECT_EQ(RelativePath("TOWN.REF", deep, PathStyle::kPosix), "TOWN.REF");
  // Four of the five components match, so one "../" leaves "world" before "other/" is added.
  std::string sibling = "/home/designer/" + std::string(60, 'p') + "/keln/other/TOWN.REF";
  EXPECT_EQ(RelativePath(sibling, deep, PathStyle::kPosix), "../other/TOWN.REF");
}

}  // namespace
