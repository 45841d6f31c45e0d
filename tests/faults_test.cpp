// Faults, end to end through the built tools: full disks, directories in the
// way, missing parents, broken and hostile inputs, scripts that end inside
// a block, interrupted runs. Each must end with a clear message and its
// exit code, without a crash or a hang, and must never change an input file
// or lose a finished output.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// ------------------------------------------------------------ helpers

// Every file below dir with its bytes, to show that a run changed nothing.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Links are left out, so one that points nowhere is not read. Folders are not recorded, so an
    // empty folder that a run creates goes unnoticed here.
    if (e.is_regular_file() && !e.is_symlink()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path().string());
  }
  return files;
}

// The same pseudo-random bytes on every run.
std::string Noise(std::size_t n, std::uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    // The unsigned arithmetic wraps modulo 2^32, and the byte is taken from bits 23 to 30, since
    // the low bits of such a generator repeat quickly. With seed 7 the first state is 3429651764,
    // shifted 408, which as a byte is 0x98.
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 23);
  }
  return s;
}

// The lines of a KSC file without their indentation; fails the test when a
// line does not end in CR LF.
std::vector<std::string> KscLines(const std::string& ksc) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < ksc.size()) {
    // Only CR LF ends a line here, so a lone CR or LF stays inside its line. When the last line
    // has no end, the failure is recorded without leaving the function, and at then moves past the
    // end and stops the loop.
    std::size_t end = ksc.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "KSC file does not end with a line end: " << ksc.substr(at);
      end = ksc.size();
    }
    std::string line = ksc.substr(at, end - at);
    // Only leading spaces go, and a line of spaces becomes an empty line. Trailing spaces stay, so
    // wanted texts must carry them, as "IF (a = 1) " does.
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// True when want appears in have in this order, each line whole, or as the
// start of the line when the wanted line ends in "*".
bool LineMatches(const std::string& line, const std::string& want) {
  if (!want.empty() && want.back() == '*') return line.compare(0, want.size() - 1, want, 0, want.size() - 1) == 0;
  return line == want;
}
::testing::AssertionResult HasInOrder(const std::vector<std::string>& have, const std::vector<std::string>& want) {
  // i counts the wanted lines found so far, and one line of have can satisfy only one of them.
  // Lines in between are passed over: A, B, C holds A, C but not C, A, where i stops at 1 and the
  // message names A. Two wanted ENDIF need two lines, and an empty want succeeds whatever have
  // holds.
  std::size_t i = 0;
  for (const std::string& line : have) {
    if (i < want.size() && LineMatches(line, want[i])) ++i;
  }
  if (i == want.size()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& l : have) all += "  [" + l + "]\n";
  return ::testing::AssertionFailure() << "missing \"" << want[i] << "\" in:\n" << all;
}

const std::string kDot = "\xC2\xB7";  // the progress dot as UTF-8

// ------------------------------------------------------------ quillon

TEST(FaultsQuillon, FailureInTheMiddleOfManyScriptsKeepsWhatWasDone) {
  // 300 scripts, the 150th cannot be written. A clean run elsewhere gives
  // the KSC files the scripts before it must keep.
  const int kScripts = 300;
  const int kFailing = 150;
  TempDir clean, dir;
  for (int i = 1; i <= kScripts; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%03d.REF", i);
    std::string ref = Lines({"Script " + std::to_string(i), "@#START", "@if money more " + std::to_string(i) + " then do",
                             "@do goto room" + std::to_string(i), "@end", "@show", "Hello s&armor", "@closescript"});
    WriteFile(clean / name, ref);
    WriteFile(dir / name, ref);
  }
  ASSERT_EQ(RunTool("quillon", {"*.*"}, clean.path()).exit_code, 0);

  struct Case {
    const char* name;
    // Puts something at S150.KSC before the run. The code below also selects the setup: only 101
    // gets a file size limit.
    void (*block)(const std::string& ksc);
    int code;
  } cases[] = {
      // Files limited in size: only the long KSC of S150 goes beyond it.
      {"disk full", [](const std::string& ksc) { WriteFile(ksc, "an older KSC file"); }, 101},
      {"directory in the way", [](const std::string& ksc) { fs::create_directory(ksc); }, 5},
  };
  // At least 300,000 bytes of script, so that its KSC passes the 100,000 byte limit while those of
  // the short scripts stay below it.
  std::string long_ref = "@#START\r\n";
  while (long_ref.size() < 300'000) long_ref += "@show\r\nA line of text for s&armor\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    for (const auto& e : fs::directory_iterator(dir.path())) fs::copy(e.path(), run / e.path().filename().string());
    WriteFile(run / "S150.REF", long_ref);
    c.block(run / "S150.KSC");
    WriteFile(run / "S200.KSC", "an older KSC file");
    auto refs_before = Snapshot(run.path());

    RunResult r = RunTool("quillon", {"*.*"}, run.path(), "", 60, c.code == 101 ? 100'000 : 0);
    EXPECT_EQ(r.exit_code, c.code);
    char tail[64];
    std::snprintf(tail, sizeof tail, " Converting S150.REFRuntime error %03d at S150.KSC.\n", c.code);
    ASSERT_GE(r.out.size(), std::string(tail).size());
    EXPECT_EQ(r.out.substr(r.out.size() - std::string(tail).size()), tail);
    EXPECT_EQ(r.out.find("Conversion OK"), std::string::npos);
    EXPECT_FALSE(r.err.empty());

    for (int i = 1; i <= kScripts; ++i) {
      char ref[16], ksc[16];
      std::snprintf(ref, sizeof ref, "S%03d.REF", i);
      std::snprintf(ksc, sizeof ksc, "S%03d.KSC", i);
      EXPECT_EQ(ReadFile(run / ref), refs_before[ref]) << ref;
      // Before S150 the output must equal the clean run. S200 keeps its older file, and so does
      // S150 on the full disk: a failed write must not cost the old KSC. The other later scripts
      // must have no KSC. With code 5, S150.KSC is a directory and no branch looks at it.
      if (i < kFailing) {
        EXPECT_EQ(ReadFile(run / ksc), ReadFile(clean / ksc)) << ksc;
      } else if (i == 200 || (i == kFailing && c.code == 101)) {
        EXPECT_EQ(ReadFile(run / ksc), "an older KSC file");
      } else if (i > kFailing) {
        EXPECT_FALSE(PathExists(run / ksc)) << ksc;
      }
    }
  }
}

TEST(FaultsQuillon, AKscThatIsALinkIsReplacedNotFollowed) {
  // A link into a directory that does not exist: the link itself becomes
  // the KSC file.
  TempDir dir;
  WriteFile(dir / "A.REF", "@#A\r\nsound 3\r\n");
  fs::create_symlink("/nonexistent-kit-dir/x/A.KSC", dir / "A.KSC");
  RunResult r = RunTool("quillon", {"a"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find(kDot + " Converting A.REF\nConversion OK.\n"), std::string::npos) << r.out;
  // symlink_status looks at the entry itself; is_regular_file on the path alone would follow a
  // link.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "A.KSC")));
  EXPECT_EQ(ReadFile(dir / "A.REF"), "@#A\r\nsound 3\r\n");
}

TEST(FaultsQuillon, InputsThatAreDirectoriesAreNotScripts) {
  TempDir dir;
  fs::create_directory(dir / "X.REF");
  // X.REF is asked for by name and must be reported as not found; D.REF is met only through the
  // wildcard, which must pass over it and still convert A.REF. Both runs end with exit code 0.
  fs::create_directory(dir / "D.REF");
  WriteFile(dir / "A.REF", "@#A\r\nsound 3\r\n");
  RunResult r = RunTool("quillon", {"x"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("X.REF not found.\n"), std::string::npos) << r.out;

  r = RunTool("quillon", {"*.*"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find(kDot + " Converting A.REF\nConversion OK.\n"), std::string::npos) << r.out;
  EXPECT_FALSE(PathExists(dir / "D.KSC"));
  EXPECT_FALSE(PathExists(dir / "X.KSC"));
}

TEST(FaultsQuillon, BrokenAndHostileScriptsConvertWithoutLoss) {
  const std::string long_line(5000, 'x');
  // The text holds NUL bytes, so the case below takes its length from sizeof, less 1 for the
  // closing NUL; a string made from the pointer alone would end at the first NUL.
  static const char kWithNul[] = "@#A\r\nsound \0 3\r\n@show\r\na\0b\r\n@closescript\r\n";
  struct Case {
    const char* name;
    std::string ref;
    // HasInOrder allows extra lines, so an empty list asks for no certain line, while exit code,
    // message and unchanged input are still checked. Two long cases expect a KSC line cut to 255
    // characters: 255 of the 5,000 in a text block, and ";" plus 254 for the script without a
    // label.
    std::vector<std::string> want;  // KSC lines, unindented, in this order
  } cases[] = {
      {"empty", "", {}},
      {"only a Ctrl-Z", "\x1a@#A\r\nsound 3\r\n", {}},
      {"statement of 5,000 characters", "@#A\r\nsound " + long_line + "\r\n@closescript\r\n",
       {"#A", "sound " + long_line.substr(0, 200) + "*", "HALT"}},
      {"text block line of 5,000 characters", "@#A\r\n@show\r\n" + long_line + "\r\n@closescript\r\n",
       {"#A", "TEXT", long_line.substr(0, 255), "ENDTEXT", "HALT"}},
      {"one line of 100,000 characters", std::string(100'000, 'y'), {";" + std::string(254, 'y')}},
      {"NUL bytes", std::string(kWithNul, sizeof kWithNul - 1),
       {"#A", std::string("sound \0 3", 9), "TEXT", std::string("a\0b", 3), "ENDTEXT", "HALT"}},
      {"Unix line ends", "@#A\nsound 3\n@closescript\n", {}},
      {"CR without LF", "@#A\rsound 3\r@closescript\r", {"#A", "sound 3", "HALT"}},
      {"noise", Noise(65536, 7), {}},
      {"noise after a label", "@#A\r\n" + Noise(65536, 11), {"#A"}},
      {"noise in lines", [] {
         std::string s = "@#A\r\n";
         // The seeds 0 to 499 change the text from line to line. The noise may itself hold CR, LF
         // or Ctrl-Z, so no KSC line after "#A" is expected by its text.
         for (int i = 0; i < 500; ++i) s += Noise(40, static_cast<std::uint32_t>(i)) + "\r\n";
         return s;
       }(),
       {"#A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "T.REF", c.ref);
    RunResult r = RunTool("quillon", {"t"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Conversion OK.\n"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "T.REF"), c.ref);
    ASSERT_TRUE(PathExists(dir / "T.KSC"));
    std::string ksc = ReadFile(dir / "T.KSC");
    if (c.ref.empty()) {
      EXPECT_EQ(ksc, "");
    }
    // KscLines checks the CR LF ends as it splits, so the call matters even where want is empty.
    EXPECT_TRUE(HasInOrder(KscLines(ksc), c.want));
  }
}

TEST(FaultsQuillon, ScriptEndingInsideEveryKindOfBlock) {
  // Each script stops in the middle of a construct, without a final line
  // end; the construct is closed and every KSC line is complete.
  struct Case {
    const char* name;
    std::string ref;
    // What must come out at the end of input: the closing line of the construct and, where entries
    // are collected, the code that uses them. After Buy and Sell the CALL carries 2, the same as
    // after 12 and 15. Other lines may stand between the wanted ones.
    std::vector<std::string> want;
  } cases[] = {
      {"@show", "@#A\r\n@show\r\nWelcome", {"TEXT", "Welcome", "ENDTEXT"}},
      {"@show scroll, no lines", "@#A\r\n@show scroll", {"TEXT", "ENDTEXT", "KEY"}},
      {"@choice", "@#A\r\n@choice\r\nBuy\r\n>money 100 Sell",
       {"NEWSTRINGS 20", "LD $t1, \"Buy\"", "IF (\\100 > 100) LD $t2, \"Sell\" : ENDIF", "CALL \"*3CHOICE 2 \\101\"",
        "UNLOADSTRINGS", "LD \\101, ~5"}},
      {"@choice, condition without text", "@#A\r\n@choice\r\n>money", {"NEWSTRINGS 20", "UNLOADSTRINGS", "LD \\101, ~5"}},
      {"buymanager", "@#A\r\n@buymanager\r\n12\r\n15",
       {"NEWWORDS 20", "LD %t1, 12", "LD %t2, 15", "CALL \"*3BUYMGR 2\"", "UNLOADWORDS"}},
      {"readfile", "@#A\r\n@readfile x.txt\r\n  a b  ", {"OPENR \"*3x.txt\"", "RLF \"a b\"", "CLOSER"}},
      {"writefile", "@#A\r\n@writefile log.txt\r\nBob", {"OPENW \"*3log.txt\"", "WLF \"Bob\"", "CLOSEW"}},
      {"@fight after two lines", "@#A\r\n@fight\r\nBandit\r\nHi",
       {"NEWSTRINGS 8", "LD $t1, \"Bandit\" ; Name of opponent", "LD $t2, \"Hi\" ; String said when you see him",
        "NEWBYTES 3", "NEWLONGS 3", "CALL \"*3SFIGHT\""}},
      {"@fight alone", "@#A\r\n@fight", {"NEWSTRINGS 8", "CALL \"*3SFIGHT\""}},
      {"@if block", "@#A\r\n@if money more 5 then do\r\nsound 3", {"IF (\\100 > 5) ", "sound 3", "ENDIF"}},
      {"@if block, nested", "@#A\r\n@if a is 1 then do\r\n@if b is 2 then do", {"IF (a = 1) ", "IF (b = 2) ", "ENDIF", "ENDIF"}},
      {"one-line @if whose statement is dropped", "@#A\r\n@if a is 1 then do x", {}},
      {"@if alone", "@#A\r\n@if", {}},
      {"@do write", "@#A\r\n@do write", {"WT \"nil\""}},
      {"@do addlog", "@#A\r\n@do addlog", {"LD *5, \"nil\" : CALL \"*3BRAX2#ADDLOG\""}},
      {"@progname", "@#A\r\n@progname", {"LD *7, \"\""}},
      {"@do saybar", "@#A\r\n@do saybar", {"CLEARSY"}},
      {"Ctrl-Z inside a text block", "@#A\r\n@show\r\nA\r\n\x1a@closescript\r\nB\r\n", {"TEXT", "A", "ENDTEXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "T.REF", c.ref);
    RunResult r = RunTool("quillon", {"t"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir / "T.REF"), c.ref);
    std::string ksc = ReadFile(dir / "T.KSC");
    std::vector<std::string> lines = KscLines(ksc);
    EXPECT_TRUE(HasInOrder(lines, c.want));
    // The case is picked by its name, so renaming it drops these checks. What follows the Ctrl-Z
    // must be ignored: @closescript would give HALT, and B would be text.
    if (std::string(c.name).find("Ctrl-Z") != std::string::npos) {
      EXPECT_EQ(ksc.find("HALT"), std::string::npos);
      EXPECT_EQ(ksc.find('B'), std::string::npos);
    }
    // Every IF that the script opened is closed in the output.
    int ifs = 0, endifs = 0;
    for (const std::string& l : lines) {
      // A one-line IF, such as the one for Sell with ": ENDIF" at its end, is left out of ifs but
      // counted in endifs, giving 0 and 1. That is why the check below is "at most" and not
      // "equal"; the nested case gives 2 and 2.
      if (l.rfind("IF (", 0) == 0 && l.find(": ENDIF") == std::string::npos) ++ifs;
      if (l.size() >= 5 && l.compare(l.size() - 5, 5, "ENDIF") == 0) ++endifs;
    }
    EXPECT_LE(ifs, endifs) << ksc;
  }
}

// ------------------------------------------------------------ worldhop

// A BRAX2 world of n screens, each shown at the map number of its record.
void MakeBrax2World(const std::string& dir, int n, const std::string& first_name = "One") {
  std::vector<std::string> names{first_name};
  for (int i = 2; i <= n; ++i) names.push_back("Screen " + std::to_string(i));
  WriteShownScreens(dir, names, {{81, 10, 5, 3, -1, "", ""}, {0, 80, 20, 0, 0, "sleep", "Inn.REF"}});
}

TEST(FaultsWorldhop, OutputsThatCannotBeWrittenLeaveTheInputs) {
  struct Case {
    const char* name;
    // Prepares the KELN directory; returns the worldhop target parameter.
    std::string (*prepare)(const TempDir& dir);
    // What follows "@" is a path below the working directory: "Cannot create @keln/KMAP.DAT" is
    // split there, and ShownIn puts the full path in the tools' own form after "Cannot create ".
    // The position is used unchecked, so a new message needs its "@".
    std::string message;  // the last line, "@" for the working directory
    bool links = false;   // about links, which only POSIX hosts make here
  } cases[] = {
      {"target directory missing", [](const TempDir&) { return std::string("keln/deeper"); },
       "Cannot create @keln/deeper/KWORLD.DAT"},
      {"target below a regular file",
       [](const TempDir& d) {
         WriteFile(d / "plain", "x");
         return std::string("plain/keln");
       },
       "Cannot create @plain/keln/KWORLD.DAT"},
      {"target is a regular file",
       [](const TempDir& d) {
         WriteFile(d / "plain", "x");
         return std::string("plain");
       },
       "Cannot create @plain/KWORLD.DAT"},
      {"KWORLD.DAT is a directory",
       [](const TempDir& d) {
         fs::create_directories(d / "keln/KWORLD.DAT");
         return std::string("keln");
       },
       "Cannot create @keln/KWORLD.DAT"},
      {"KMAP.DAT is a directory",
       [](const TempDir& d) {
         fs::create_directories(d / "keln/KMAP.DAT");
         return std::string("keln");
       },
       "Cannot create @keln/KMAP.DAT"},
      {"KMAP.DAT is a link to MAP.DAT",
       [](const TempDir& d) {
         fs::create_directories(d / "keln");
         // The target is read from the link's own folder, hence "../". Opening KMAP.DAT for
         // writing through it would overwrite the input MAP.DAT, so the tool must refuse.
         fs::create_symlink("../b2/MAP.DAT", d / "keln/KMAP.DAT");
         return std::string("keln");
       },
       "Cannot create @keln/KMAP.DAT", true},
      {"KWORLD.DAT is a hard link of WORLD.DAT",
       [](const TempDir& d) {
         fs::create_directories(d / "keln");
         // A hard link is the input file itself under a second name, which a comparison of paths
         // would not show.
         fs::create_hard_link(d / "b2/WORLD.DAT", d / "keln/KWORLD.DAT");
         return std::string("keln");
       },
       "Cannot create @keln/KWORLD.DAT", true},
  };
  for (const Case& c : cases) {
    if (c.links && RunsWindowsTools()) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The world must exist before prepare runs, since one case makes a hard link to its WORLD.DAT;
    // the snapshot comes after both, so it holds the state the tool finds.
    MakeBrax2World(dir / "b2", 3);
    std::string target = c.prepare(dir);
    auto before = Snapshot(dir / "b2");
    RunResult r = RunTool("worldhop", {"b2", target, "/Y"}, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    std::size_t at = c.message.find('@');
    std::string line = c.message.substr(0, at) + ShownIn(dir.path(), c.message.substr(at + 1)) + "\n";
    ASSERT_GE(r.out.size(), line.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line) << r.out;
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    EXPECT_EQ(Snapshot(dir / "b2"), before);
  }
}

TEST(FaultsWorldhop, InputsThatAreDirectoriesOrMissing) {
  struct Case {
    const char* name;
    void (*prepare)(const TempDir& dir);
    std::string message;
  } cases[] = {
      {"WORLD.DAT is a directory",
       [](const TempDir& d) {
         fs::create_directories(d / "b2/WORLD.DAT");
         WriteFile(d / "b2/MAP.DAT", "");
       },
       Shown("b2/") + "WORLD.DAT not found!"},
      {"MAP.DAT is a directory",
       [](const TempDir& d) {
         fs::create_directories(d / "b2/MAP.DAT");
         WriteFile(d / "b2/WORLD.DAT", "");
       },
       Shown("b2/") + "MAP.DAT not found!"},
      {"source directory missing", [](const TempDir&) {}, Shown("b2/") + "WORLD.DAT not found!"},
      {"source is a regular file", [](const TempDir& d) { WriteFile(d / "b2", "x"); }, Shown("b2/") + "WORLD.DAT not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir);
    RunResult r = RunTool("worldhop", {"b2", "keln"}, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    // The leading line end makes the message start a line of its own.
    std::string line = "\n" + c.message + "\n";
    ASSERT_GE(r.out.size(), line.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
    // A run that finds no input must not leave an empty target folder behind.
    EXPECT_FALSE(PathExists(dir / "keln"));
  }
}

TEST(FaultsWorldhop, BrokenInputsConvertAndStayConsistent) {
  struct Case {
    const char* name;
    // World and map bytes are chosen apart, so the two can disagree: the cut cases leave a record
    // incomplete, and the noise cases give meaningless numbers. A map record takes 11451 bytes, so
    // 11451 * 5 + 100 is five records and the start of a sixth.
    std::string world;
    std::string maps;
  } cases[] = {
      {"both empty", "", ""},
      {"world cut short", WorldBuilder().Show(1, 1).Show(2, 2).bytes().substr(0, 70), MapBuilder().bytes() + MapBuilder().bytes()},
      {"last map cut short", WorldBuilder().Show(1, 1).Show(2, 2).bytes(), MapBuilder().bytes() + MapBuilder().bytes().substr(0, 9000)},
      {"noise", Noise(6231, 3), Noise(11451 * 5 + 100, 4)},
      {"noise placed everywhere",
       [] {
         // Every position shows one of the five noise records.
         WorldBuilder w;
         // Position 7, for example, shows record 1 + 7 % 5 = 3, with 1 as the last argument.
         for (int n = 1; n <= 1600; ++n) w.Show(n, 1 + n % 5, n % 2);
         return w.bytes();
       }(),
       Noise(11451 * 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "WORLD.DAT", c.world);
    WriteFile(dir / "MAP.DAT", c.maps);
    RunResult r = RunTool("worldhop", {}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("successfully converted"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "WORLD.DAT"), c.world);
    EXPECT_EQ(ReadFile(dir / "MAP.DAT"), c.maps);
    // The index holds one entry per screen, each pointing inside KMAP.DAT
    // at a screen whose hot-spot count fits before the next one.
    std::string kworld = ReadFile(dir / "KWORLD.DAT");
    std::string kmap = ReadFile(dir / "KMAP.DAT");
    // KWORLD.DAT is 3226 fixed bytes and then 7 bytes for each screen, with the offset into
    // KMAP.DAT at byte 2 of an entry. A remainder beyond 3226 means an incomplete entry, and a
    // shorter file would make the subtraction wrap.
    ASSERT_GE(kworld.size(), 3226u);
    ASSERT_EQ((kworld.size() - 3226) % 7, 0u);
    std::size_t entries = (kworld.size() - 3226) / 7;
    std::size_t expected_at = 0;
    for (std::size_t i = 0; i < entries; ++i) {
      // A screen takes 8043 bytes and 23 more for each hot spot, so the offsets can be foretold:
      // the first is 0, and after a screen with 2 spots the next is 8043 + 46 = 8089.
      std::size_t offset = Long(kworld, 3226 + i * 7 + 2);
      EXPECT_EQ(offset, expected_at);
      // An ASSERT, because Word would otherwise read beyond the end of kmap.
      ASSERT_LE(offset + 8043, kmap.size());
      unsigned spots = Word(kmap, offset + 41);
      EXPECT_LE(spots, 10u);
      expected_at = offset + 8043 + 23 * spots;
    }
    // The last screen ends exactly at the end of KMAP.DAT, so no bytes are left over; without
    // entries the file must be empty.
    EXPECT_EQ(expected_at, kmap.size());
    EXPECT_NE(r.out.find("Total Screens : " + std::to_string(entries) + " screens"), std::string::npos) << r.out;
  }
}

TEST(FaultsWorldhop, DeclinedOverwriteKeepsTheOldWorldByteForByte) {
  TempDir dir;
  MakeBrax2World(dir / "b2", 4);
  fs::create_directories(dir / "keln");
  // The folder is still empty, so this first run converts without a question; the later runs find
  // its world and ask.
  ASSERT_EQ(RunTool("worldhop", {"b2", "keln"}, dir.path()).exit_code, 0);
  const auto old_world = Snapshot(dir / "keln");
  ASSERT_EQ(old_world.size(), 2u);
  // A different BRAX2 world, so an overwrite would show.
  MakeBrax2World(dir / "b2", 2, "Changed");
  const auto inputs = Snapshot(dir / "b2");
  // The empty answer gives no input at all, so the end of input must count as a refusal just as
  // "n", a bare Enter and a foreign key do. The answers share one old world, since none of them
  // may change it.
  for (std::string answer : {"n", "", "\r", "x", "N\n"}) {
    SCOPED_TRACE("answer [" + answer + "]");
    RunResult r = RunTool("worldhop", {"b2", "keln"}, dir.path(), answer);
    EXPECT_EQ(r.exit_code, 1);
    // ShownIn without rel leaves the separator at the end, so this host's tools show the folder as
    // "keln/" in the question.
    std::string question = "Overwrite world in " + ShownIn(dir / "keln") + " [y/n]? ";
    EXPECT_NE(r.out.find(question), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Processing"), std::string::npos);
    EXPECT_EQ(Snapshot(dir / "keln"), old_world);
    EXPECT_EQ(Snapshot(dir / "b2"), inputs);
  }
}


TEST(FaultsWorldhop, SignalInTheMiddleOfTheMapsRestoresTheTerminal) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    TempDir dir;
    // The first screen's name waits for Enter (a backtick and W), which
    // holds the run in the middle of the map conversion, keys read raw.
    MakeBrax2World(dir / "b2", 30, "Wait`Where");
    const auto inputs = Snapshot(dir / "b2");
    fs::create_directories(dir / "keln");
    PtyRun term("worldhop", {"b2", "keln"}, dir.path());
    // The signal must wait for this text: sent earlier, it could arrive before the tool has
    // changed the terminal mode, and the restore would prove nothing.
    ASSERT_TRUE(term.ReadUntil("1. Wait")) << term.out;
    EXPECT_TRUE(term.KeysRaw());  // raw while it runs
    term.Signal(sig);
    // 130 for SIGINT and 143 for SIGTERM.
    EXPECT_EQ(term.Wait(), 128 + sig);
    EXPECT_TRUE(term.ModeRestored());
    // The colours are reset after the signal.
    std::size_t wait_at = term.out.find("1. Wait");
    // Searched from the screen's name on, as a reset printed before it would not show what the
    // signal did.
    EXPECT_NE(term.out.find("\x1b[0m", wait_at), std::string::npos) << term.out;
    // "here" is what follows the pause in the name "Wait`Where", so its absence shows that the run
    // never went past the pause.
    EXPECT_EQ(term.out.find("here"), std::string::npos);
    EXPECT_EQ(Snapshot(dir / "b2"), inputs);
  }
}

TEST(FaultsWorldhop, CtrlCAndSignalsAtTheQuestionKeepTheOldWorld) {
  for (const Interruption& way : Interruptions()) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    MakeBrax2World(dir / "b2", 3);
    fs::create_directories(dir / "keln");
    // This run creates the old world through pipes; only the second, on a terminal, finds it and
    // stops at the question.
    ASSERT_EQ(RunTool("worldhop", {"b2", "keln"}, dir.path()).exit_code, 0);
    const auto old_world = Snapshot(dir / "keln");
    PtyRun term("worldhop", {"b2", "keln"}, dir.path());
    ASSERT_TRUE(term.ReadUntil("[y/n]?")) << term.out;
    way.Apply(term);
    EXPECT_TRUE(EndedBySignal(term.Wait(), way.sig));
    // Under Wine the terminal is its console's; the console's own mode is
    // tested in the Windows console tests.
    if (!RunsWindowsTools()) {
      EXPECT_TRUE(term.ModeRestored());
    }
    EXPECT_EQ(Snapshot(dir / "keln"), old_world);
  }
}

TEST(FaultsAll, ReadOnlyDirectoriesRefuseTheOutputs) {
  // Root writes anywhere, so this only shows under an ordinary user.
  if (geteuid() == 0) GTEST_SKIP() << "running as root: permissions are not enforced";
  TempDir dir;
  WriteFile(dir / "A.REF", "@#A\r\nsound 3\r\n");
  WriteFile(dir / "ITEMS.DAT", Noise(20196, 21));
  MakeBrax2World(dir / "b2", 2);
  fs::create_directories(dir / "keln");
  auto before = Snapshot(dir.path());
  // Read and execute still allow listing and opening files; without write no entry can be created,
  // replaced or removed. The mode is not inherited, so keln, where worldhop writes, needs its own
  // change.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(dir / "keln", fs::perms::owner_read | fs::perms::owner_exec);

  RunResult q = RunTool("quillon", {"a"}, dir.path());
  EXPECT_EQ(q.exit_code, 5);
  EXPECT_NE(q.out.find(kDot + " Converting A.REFRuntime error 005 at A.KSC.\n"), std::string::npos) << q.out;
  RunResult w = RunTool("worldhop", {"b2", "keln"}, dir.path());
  EXPECT_EQ(w.exit_code, 1);
  EXPECT_NE(w.out.find("\nCannot create " + ShownIn(dir / "keln", "KWORLD.DAT") + "\n"), std::string::npos) << w.out;
  RunResult i = RunTool("itemdump", {}, dir.path());
  EXPECT_EQ(i.exit_code, 1);
  EXPECT_NE(i.out.find("B2ITEMS.TXT could not be written, aborting.\n"), std::string::npos) << i.out;

  // The rights come back before the folder is cleared away. The checks on the three runs are
  // EXPECT, which carry on after a failure; an ASSERT there would leave the test with the folders
  // still locked.
  fs::permissions(dir.path(), fs::perms::owner_all);
  fs::permissions(dir / "keln", fs::perms::owner_all);
  // Equal snapshots also mean that no tool left a new file, whole or partial, behind.
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// ------------------------------------------------------------ itemdump

TEST(FaultsItemdump, BrokenItemFilesAndOutputsInTheWay) {
  struct Case {
    const char* name;
    // 20196 bytes are 99 items of 204 bytes. The truncated case, 204 * 3 + 40 = 652, stops 40
    // bytes into the fourth item and must still give a list of all 99.
    void (*prepare)(const TempDir& dir);
    int code;
    std::string last_line;
  } cases[] = {
      {"ITEMS.DAT is a directory", [](const TempDir& d) { fs::create_directory(d / "ITEMS.DAT"); }, 1,
       "ITEMS.DAT not found in current directory, aborting."},
      {"noise", [](const TempDir& d) { WriteFile(d / "ITEMS.DAT", Noise(20196, 9)); }, 0, "done."},
      {"noise, longer than the items", [](const TempDir& d) { WriteFile(d / "ITEMS.DAT", Noise(100000, 10)); }, 0, "done."},
      {"truncated in a text", [](const TempDir& d) { WriteFile(d / "ITEMS.DAT", Noise(204 * 3 + 40, 12)); }, 0, "done."},
      {"B2ITEMS.TXT a link to ITEMS.DAT",
       [](const TempDir& d) {
         WriteFile(d / "ITEMS.DAT", Noise(20196, 13));
         // Writing through this link would overwrite the input, so it must be refused, while the
         // link to a missing folder below is replaced.
         fs::create_symlink("ITEMS.DAT", d / "B2ITEMS.TXT");
       },
       1, "B2ITEMS.TXT could not be written, aborting."},
      {"B2ITEMS.TXT is a directory",
       [](const TempDir& d) {
         WriteFile(d / "ITEMS.DAT", Noise(20196, 14));
         fs::create_directory(d / "B2ITEMS.TXT");
       },
       1, "B2ITEMS.TXT could not be written, aborting."},
      // The link is replaced by the list, never followed.
      {"B2ITEMS.TXT a link into a missing directory",
       [](const TempDir& d) {
         WriteFile(d / "ITEMS.DAT", Noise(20196, 15));
         fs::create_symlink("/nonexistent-kit-dir/B2ITEMS.TXT", d / "B2ITEMS.TXT");
       },
       0, "done."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir);
    // In the first case ITEMS.DAT is a directory, which cannot be read as a file, hence the test
    // here and again below.
    std::string items_before = fs::is_regular_file(dir / "ITEMS.DAT") ? ReadFile(dir / "ITEMS.DAT") : "";
    RunResult r = RunTool("itemdump", {}, dir.path());
    EXPECT_EQ(r.exit_code, c.code);
    std::string line = c.last_line + "\n";
    ASSERT_GE(r.out.size(), line.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line) << r.out;
    if (fs::is_regular_file(dir / "ITEMS.DAT")) {
      EXPECT_EQ(ReadFile(dir / "ITEMS.DAT"), items_before);
    }
    if (c.code == 0) {
      // 99 items of 14 lines, each ended by CR LF, whatever the bytes were.
      std::string list = ReadFile(dir / "B2ITEMS.TXT");
      std::size_t crlf = 0;
      for (std::size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2)) ++crlf;
      // "At least" 1386, as the noise may bring CR LF pairs of its own.
      EXPECT_GE(crlf, 99u * 14u);
      EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
    }
  }
}

}  // namespace
