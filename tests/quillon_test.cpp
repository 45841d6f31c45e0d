// quillon end to end: the command line, the directory search, progress
// lines, the summary and runtime errors, through the built tool.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "e2e_util.h"
#include "tool_texts.h"

namespace {

namespace fs = std::filesystem;

const std::string kDot = "\xC2\xB7";  // the progress dot as UTF-8
// The 31 byte script and its converted form, used as a pair by most tests here. The text line
// gains a leading ";", "@#START" loses its "@", and the command below the label is indented by one
// space. Both keep CR LF line ends, since files are compared byte for byte.
const std::string kScript = "Town square\r\n@#START\r\nsound 3\r\n";
const std::string kKsc = ";Town square\r\n#START\r\n sound 3\r\n";

}  // namespace

TEST(Quillon, UsageWithoutParameters) {
  TempDir dir;
  RunResult r = RunTool("quillon", {}, dir.path());
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.out, kQuillonBanner + kQuillonUsage);
}

TEST(Quillon, NothingFound) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"/N"}, ShownAsTyped("/N") + ".REF not found.\n"},
      {{"scripts\\x"}, ShownAsTyped("scripts\\") + "X.REF not found.\n"},
      {{"missing/*.*"}, ShownAsTyped("missing/") + "*.REF not found.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RunResult r = RunTool("quillon", c.args, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kQuillonBanner + c.message);
  }
}

TEST(Quillon, NamesBeyondAsciiAreShownAsTheConsoleShowsHostText) {
  // Folder and file names are host text (UTF-8): written as they are on
  // POSIX; on Windows in the console's characters, or in code page 437
  // when redirected, where a character it lacks becomes "?".
  TempDir dir;
  fs::create_directories(dir / "Caf\xC3\xA9");
  WriteFile(dir / "Caf\xC3\xA9/No\xC3\xABl.ref", kScript);
  RunResult r = RunTool("quillon", {"Caf\xC3\xA9/*.*"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  // Just the ASCII letters are raised to upper case: the two bytes of the accented letter stay as
  // they are, both in the progress line and in the name of the new KSC.
  EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting NO\xC3\xABL.REF\nConversion OK.\n");
  EXPECT_EQ(ReadFile(dir / "Caf\xC3\xA9/NO\xC3\xABL.KSC"), kKsc);
  r = RunTool("quillon", {"Caf\xC3\xA9/x"}, dir.path());
  EXPECT_EQ(r.out, kQuillonBanner + ShownAsTyped("Caf\xC3\xA9/") + "X.REF not found.\n");
  // The literal is broken before the "d" because a hex escape takes in every hex digit that
  // follows it, and "\xB3d" would be read as one value.
  r = RunTool("quillon", {"\xC5\x81\xC3\xB3""d\xC5\xBA/x"}, dir.path());  // Lodz: two letters code page 437 lacks
  EXPECT_EQ(r.out, kQuillonBanner + (RunsWindowsTools() ? "?\xC3\xB3""D?/" : "\xC5\x81\xC3\xB3""d\xC5\xBA/") +
                       "X.REF not found.\n");
}

TEST(Quillon, FilesWithTheHiddenOrSystemAttributeAreLeftOutOnWindows) {
  // Wine keeps a file's DOS attributes in an extended attribute; POSIX
  // hosts have no such attributes, and convert all three.
  TempDir dir;
  for (const char* name : {"HIDDEN.REF", "PLAIN.REF", "SYSTEM.REF"}) WriteFile(dir / name, kScript);
  // The length 3 stores the characters "0x2" without the terminating null. 0x2 is the DOS hidden
  // bit and 0x4 the system bit. The temporary directory must be on a file system with user
  // extended attributes, or the test fails here.
  ASSERT_EQ(setxattr((dir / "HIDDEN.REF").c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
  ASSERT_EQ(setxattr((dir / "SYSTEM.REF").c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
  RunResult r = RunTool("quillon", {"*.*"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  // With two of the three files left out, a single match remains and the run uses the short form
  // without sizes or a count. On POSIX all three match, which brings the long form.
  if (RunsWindowsTools()) {
    EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting PLAIN.REF\nConversion OK.\n");
    EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{"HIDDEN.REF", "PLAIN.KSC", "PLAIN.REF", "SYSTEM.REF"}));
  } else {
    EXPECT_NE(r.out.find("Conversion OK. Created 3 KSX files."), std::string::npos) << r.out;
  }
}

// The number of matches decides the form of the output, not the wildcard: "GAME.*" finds one file
// and prints the same as "game". The parameter "game.ksc" also leads to GAME.REF, so naming the
// output converts its script.
TEST(Quillon, OneFileLeavesProgressLineToSummary) {
  for (std::string param : {"game", "GAME.*", "game.ksc"}) {
    SCOPED_TRACE(param);
    TempDir dir;
    WriteFile(dir / "GAME.REF", kScript);
    RunResult r = RunTool("quillon", {param}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting GAME.REF\nConversion OK.\n");
    EXPECT_EQ(ReadFile(dir / "GAME.KSC"), kKsc);
    EXPECT_EQ(ReadFile(dir / "GAME.REF"), kScript);
  }
}

// Up to 1,024 the size is shown in bytes, above that in whole kb rounded down: 1025 gives 1 kb,
// 2100 gives 2 kb and 1049600 / 1024 gives 1,025 kb. The files are created out of order so that
// the sorted output can't come from the order of creation. "*.*" is searched as "*.REF", which
// leaves NOTES.TXT alone.
TEST(Quillon, SeveralFilesInNameOrderWithSizes) {
  TempDir dir;
  WriteFile(dir / "B.REF", std::string(1024, ';'));
  WriteFile(dir / "A.REF", std::string(2100, ';'));
  WriteFile(dir / "C.REF", "");
  WriteFile(dir / "D.REF", std::string(1049600, ';'));
  WriteFile(dir / "E.REF", std::string(1025, ';'));
  WriteFile(dir / "NOTES.TXT", "x");
  RunResult r = RunTool("quillon", {"*.*"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting A.REF -> A.KSC (2 kb)\n" + kDot +
                       " Converting B.REF -> B.KSC (1,024 bytes)\n" + kDot + " Converting C.REF -> C.KSC (0 bytes)\n" +
                       kDot + " Converting D.REF -> D.KSC (1,025 kb)\n" + kDot + " Converting E.REF -> E.KSC (1 kb)\n" +
                       "\nConversion OK. Created 5 KSX files.\n");
  EXPECT_EQ(ReadFile(dir / "C.KSC"), "");
  EXPECT_FALSE(PathExists(dir / "NOTES.KSC"));
}

TEST(Quillon, SwitchesAnywhere) {
  TempDir dir;
  WriteFile(dir / "GAME.REF", "@#A\r\n@if a is 1 then do\r\n@goto longerlabel\r\n@end\r\n");
  RunResult r = RunTool("quillon", {"game", "/t", "/n"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  // /N keeps GOTO at the left margin inside the IF. With /T the label "longerlabel" is cut to its
  // first eight characters, "longerla". The blank after the condition is part of the expected
  // bytes.
  EXPECT_EQ(ReadFile(dir / "GAME.KSC"), "#A\r\nIF (a = 1) \r\nGOTO longerla\r\nENDIF\r\n");
}

// The typed "scripts\*.ref" has to find the folder "Scripts" and both spellings of the extension,
// so the search ignores letter case and takes a backslash as separator. Progress lines show file
// names without the folder, and one.ref yields a new file in upper case, ONE.KSC.
TEST(Quillon, PatternWithDirectoryWritesBesideTheScripts) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "Scripts").c_str(), 0755), 0);
  WriteFile(dir / "Scripts/one.ref", kScript);
  WriteFile(dir / "Scripts/TWO.REF", kScript);
  RunResult r = RunTool("quillon", {"scripts\\*.ref"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting ONE.REF -> ONE.KSC (" + std::to_string(kScript.size()) +
                       " bytes)\n" + kDot + " Converting TWO.REF -> TWO.KSC (" + std::to_string(kScript.size()) +
                       " bytes)\n\nConversion OK. Created 2 KSX files.\n");
  EXPECT_EQ(ReadFile(dir / "Scripts/ONE.KSC"), kKsc);
  EXPECT_EQ(ReadFile(dir / "Scripts/TWO.KSC"), kKsc);
}

// A KSC that exists in another letter case is replaced under its own name. If the upper case name
// were used regardless, a case-sensitive host would end up with both town.ksc and TOWN.KSC.
TEST(Quillon, LetterCaseOfExistingFilesIsKept) {
  TempDir dir;
  WriteFile(dir / "town.ref", kScript);
  WriteFile(dir / "town.ksc", "old");
  RunResult r = RunTool("quillon", {"TOWN"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "town.ksc"), kKsc);
  EXPECT_FALSE(PathExists(dir / "TOWN.KSC"));
}

TEST(Quillon, OtherExtensionNeverOverwritesTheInput) {
  TempDir dir;
  WriteFile(dir / "TOWN.TXT", kScript);
  RunResult r = RunTool("quillon", {"*.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting TOWN.TXT\nConversion OK.\n");
  EXPECT_EQ(ReadFile(dir / "TOWN.TXT"), kScript);
  EXPECT_EQ(ReadFile(dir / "TOWN.KSC"), kKsc);
}

TEST(Quillon, FailedCreateStopsTheRun) {
  TempDir dir;
  WriteFile(dir / "A.REF", kScript);
  WriteFile(dir / "B.REF", kScript);
  WriteFile(dir / "C.REF", kScript);
  // A directory in the place of B.KSC makes creating that output fail. Files are converted in name
  // order, so A is already complete and C must not be started.
  ASSERT_EQ(mkdir((dir / "B.KSC").c_str(), 0755), 0);
  RunResult r = RunTool("quillon", {"*"}, dir.path());
  EXPECT_EQ(r.exit_code, 5);
  // The progress line of B.REF has no line end yet when the error comes, so the error text follows
  // it directly. The exit code is the number of the runtime error.
  EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting A.REF -> A.KSC (" + std::to_string(kScript.size()) + " bytes)\n" +
                       kDot + " Converting B.REFRuntime error 005 at B.KSC.\n");
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(ReadFile(dir / "A.KSC"), kKsc);
  EXPECT_FALSE(PathExists(dir / "C.KSC"));
}

TEST(Quillon, FailedWriteReportsError101AndKeepsTheOldKsc) {
  TempDir dir;
  std::string ref = "@#START\r\n";
  while (ref.size() < 300'000) ref += "@show\r\nA line of text for s&armor\r\n";
  WriteFile(dir / "TOWN.REF", ref);
  WriteFile(dir / "TOWN.KSC", "edited\r\n");
  // The script has at least 300,000 bytes, far more than the 100,000 given here, so the output is
  // expected to fail partway with the host's "File too large". That is error 101, unlike the 005
  // of an output that can't be created.
  RunResult r = RunTool("quillon", {"town"}, dir.path(), "", 60, 100'000);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.out, kQuillonBanner + kDot + " Converting TOWN.REFRuntime error 101 at TOWN.KSC.\n");
  EXPECT_TRUE(IsHostReason(r.err, "quillon: TOWN.KSC", "File too large"));
  EXPECT_EQ(ReadFile(dir / "TOWN.REF"), ref);
  EXPECT_EQ(ReadFile(dir / "TOWN.KSC"), "edited\r\n");
  // The exact list of entries also proves that no partly written temporary file is left.
  EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{"TOWN.KSC", "TOWN.REF"}));
}

TEST(Quillon, RemovedWorkingDirectoryIsARuntimeError) {
  TempDir dir;
  // The shell removes the directory it stands in and then starts the tool there. Output goes to
  // the parent because nothing can be created in a removed directory. The ";" before echo records
  // the exit code even when the tool fails, so the status checked below is that of echo and not
  // the tool's.
  std::string cmd = "cd '" + dir.path() + "' && mkdir gone && cd gone && rmdir ../gone && '" + ToolPath("quillon") +
                    "' '*.*' >../out.txt 2>/dev/null; echo $? >../rc.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "rc.txt"), "3\n");
  EXPECT_EQ(ReadFile(dir / "out.txt"), kQuillonBanner + "Runtime error 003 at QUILLON.\n");
}
