// brax2keln and the two folders as they are given and as it leaves them:
// no output over an input, the folders as they resolve, the KELN folder as
// the migration leaves it (outputs gone with their sources, the files the
// scripts show copied, the switches recorded), links that lead out of a
// folder, the migration record in every state, the exit codes and the
// messages a designer reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "pty_run.h"
#include "sample_world.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    out[e.path().filename().string()] = e.is_regular_file() ? ReadFile(e.path().string()) : "(not a file)";
  }
  return out;
}

// CHECK.TXT as the console shows a report: its lines end in LF, wherever
// it was written.
std::string Report(const std::string& path) {
  std::string text = ReadFile(path);
  std::erase(text, '\r');
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST(MigrateFolders, NoOutputOfAnyCommandTakesThePlaceOfAnInput) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  fs::create_symlink("brax2/MAP.DAT", dir / "link.html");
  fs::create_hard_link(dir / "keln/GATE.KSC", dir / "hard.html");
  const std::map<std::string, std::string> brax2 = FilesOf(dir / "brax2");
  const std::map<std::string, std::string> keln = FilesOf(dir / "keln");
  struct Case {
    std::string output;
    std::string err;
  };
  // The paths as typed, in the host's form; a link and a hard link to an
  // input are known by the file they lead to.
  const Case cases[] = {
      {"brax2/WORLD.DAT", "brax2keln: brax2/WORLD.DAT: lies in the BRAX2 folder, which preview only reads\n"},
      {"brax2/page.html", "brax2keln: brax2/page.html: lies in the BRAX2 folder, which preview only reads\n"},
      {"keln/GATE.KSC", "brax2keln: keln/GATE.KSC: is keln/GATE.KSC, an input of this run; preview writes no input\n"},
      {"keln/.BRAX2KELN-MIGRATION",
       "brax2keln: keln/.BRAX2KELN-MIGRATION: is keln/.BRAX2KELN-MIGRATION, an input of this run; preview writes no "
       "input\n"},
      {"link.html", "brax2keln: link.html: is brax2/MAP.DAT, an input of this run; preview writes no input\n"},
      {"hard.html", "brax2keln: hard.html: is keln/GATE.KSC, an input of this run; preview writes no input\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    RunResult r = RunTool("brax2keln", {"preview", "brax2", "keln", "-o", c.output}, dir.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, InReport(c.err));
    EXPECT_EQ(r.out, "");
  }
  // Run from inside the BRAX2 folder, a page named alone lies in it too.
  RunResult inside = RunTool("brax2keln", {"preview", ".", "../keln", "-o", "page.html"}, dir / "brax2");
  EXPECT_EQ(inside.exit_code, 2);
  EXPECT_EQ(FilesOf(dir / "brax2"), brax2);
  EXPECT_EQ(FilesOf(dir / "keln"), keln);

  // "-" sends the page down standard output, and nothing else.
  RunResult piped = RunTool("brax2keln", {"preview", "brax2", "keln", "-o", "-"}, dir.path());
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_TRUE(piped.out_bytes == ReadFile(dir / "keln/WORLD.HTML"));
  EXPECT_EQ(piped.err, "");
}

TEST(MigrateFolders, FoldersAreComparedAsTheyResolveAndMistakesAreNamed) {
  TempDir dir;
  MakeSampleWorld(dir);
  // The KELN folder inside the BRAX2 folder, not there yet.
  RunResult r = RunTool("brax2keln", {"migrate", ".", "keln"}, dir / "brax2");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "brax2/keln/KMAP.DAT"));

  fs::create_directory(dir / "old");
  WriteFile(dir / "afile", "x");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"migrate", "old/MyWrold", "keln"}, 2, "brax2keln: old/MyWrold: no such folder\n"},
      {{"check", "brax2", "kelm"}, 2, "brax2keln: kelm: no such folder\n"},
      {{"migrate", "afile", "keln"}, 2, "brax2keln: afile: is a file, not a folder\n"},
      {{"migrate", "brax2/keln", "brax2"}, 2,
       "brax2keln: brax2/keln holds a KELN world and brax2 a BRAX2 world; the BRAX2 folder comes first: brax2keln "
       "migrate brax2 brax2/keln\n"},
      {{"check", "brax2/keln", "brax2"}, 2,
       "brax2keln: brax2/keln holds a KELN world and brax2 a BRAX2 world; the BRAX2 folder comes first: brax2keln "
       "check brax2 brax2/keln\n"},
      {{"migrate", "brax2", "brax2/keln/.."}, 2,
       "brax2keln: brax2/keln/..: is the BRAX2 folder; migrate writes into a folder of its own\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    RunResult run = RunTool("brax2keln", c.args, dir.path());
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_EQ(run.err, InReport(c.err));
  }
  EXPECT_FALSE(fs::exists(dir / "keln"));

  // Folders named beyond ASCII, in the lines that name them as in the rest.
  fs::rename(dir / "brax2", dir / "Caf\xC3\xA9");
  r = RunTool("brax2keln", {"migrate", "Caf\xC3\xA9", "No\xC3\xABl"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Migrated " + InReport("Caf\xC3\xA9/") + " into " + InReport("No\xC3\xABl/") + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  picture: " + InReport("No\xC3\xABl/WORLD.HTML") + "\n"), std::string::npos) << r.out;
  r = RunTool("brax2keln", {"preview", "Caf\xC3\xA9", "No\xC3\xABl", "-o", "No\xC3\xABl/Page.html"}, dir.path());
  EXPECT_EQ(r.out, "Wrote " + InReport("No\xC3\xABl/PAGE.HTML") + " (check: 0 errors, 3 warnings, 1 note)\n");
}

TEST(MigrateFolders, TheKelnFolderIsWhatTheMigrationLeaves) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);

  // WELL.REF goes (its KSC script, unchanged, goes with it); POND.REF goes
  // too, but its KSC script was edited (it stays, and is named); a new
  // script shows a file the BRAX2 folder holds and reads one it lacks.
  fs::remove(dir / "brax2/WELL.REF");
  fs::remove(dir / "brax2/POND.REF");
  WriteFile(dir / "keln/POND.KSC", ReadFile(dir / "keln/POND.KSC") + "; my own line\r\n");
  WriteFile(dir / "brax2/SHOW.REF", Lines({"@#start", "@displayfile intro.ans", "@readfile news.txt", "x",
                                           "@writefile log.txt", "y", "@readfile log.txt", "z", "@closescript"}));
  WriteFile(dir / "brax2/INTRO.ANS", "ANSI ART\r\n");
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.err;  // the scripts that chain to WELL now miss it
  EXPECT_NE(r.out.find("  files the scripts show or read: INTRO.ANS\n  removed, their sources gone: WELL.KSC\n"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir / "keln/WELL.KSC"));
  EXPECT_NE(ReadFile(dir / "keln/POND.KSC").find("; my own line"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "keln/INTRO.ANS"), "ANSI ART\r\n");
  const std::string report = Report(dir / "keln/CHECK.TXT");
  EXPECT_NE(report.find(InReport("keln/POND.KSC") + ": warning: SOURCE-GONE: the last migration wrote it, and its source is gone from the "
                        "BRAX2 folder; it was edited since, so migrate keeps it\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(InReport("keln/SHOW.KSC") + ":3: warning: DATA-MISSING: OPENR \"*3NEWS.TXT\": the KELN folder holds no "
                        "NEWS.TXT, nor does the BRAX2 folder\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("LOG.TXT"), std::string::npos);  // a script writes it
  EXPECT_NE(report.find("hot spot KSX *3WELL#wish: no script WELL.KSC"), std::string::npos);
  // CHECK.TXT is the check of the folder as it is left.
  RunResult c = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_EQ(c.out, report);
  EXPECT_EQ(c.exit_code, r.exit_code);

  // A script of an older migration, edited, still in the folder: CHECK.TXT
  // sees it as check does.
  WriteFile(dir / "keln/WELL.KSC", "#WELL\r\n#WISH\r\n HALT\r\n");
  r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  c = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_EQ(c.out, Report(dir / "keln/CHECK.TXT"));
  EXPECT_EQ(c.out.find("hot spot KSX *3WELL#wish: no script"), std::string::npos) << c.out;
}

TEST(MigrateFolders, TheSwitchesOfTheMigrationAreRecordedAndCheckedWith) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln", "--no-indent"}, dir.path()).exit_code, 0);
  EXPECT_TRUE(ReadFile(dir / "keln/.BRAX2KELN-MIGRATION").starts_with("BRAX2KELN MIGRATION 2\nswitches --no-indent\n"));
  RunResult c = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_EQ(c.out, Report(dir / "keln/CHECK.TXT"));
  EXPECT_EQ(c.out.find("KSC-EDITED"), std::string::npos) << c.out;
  // Switches given on the command line win.
  c = RunTool("brax2keln", {"check", "brax2", "keln", "--no-trim"}, dir.path());
  EXPECT_NE(c.out.find("KSC-EDITED"), std::string::npos) << c.out;
}

TEST(MigrateFolders, LinksLeadingOutOfTheBrax2FolderAreNotRead) {
  TempDir dir;
  MakeSampleWorld(dir);
  WriteFile(dir / "secret.key", "@#start\r\n@do write\r\nTHE KEY\r\n");
  fs::create_symlink("/proc/self/environ", dir / "brax2/ENV.REF");
  fs::create_symlink("../secret.key", dir / "brax2/KEY.REF");
  fs::create_symlink("GATE.REF", dir / "brax2/DOOR.REF");  // inside: read
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_FALSE(fs::exists(dir / "keln/ENV.KSC"));
  EXPECT_FALSE(fs::exists(dir / "keln/KEY.KSC"));
  EXPECT_TRUE(fs::exists(dir / "keln/DOOR.KSC"));
  for (const char* name : {"CHECK.TXT", "WORLD.HTML"}) {
    std::string bytes = ReadFile(dir / ("keln/" + std::string(name)));
    EXPECT_EQ(bytes.find("THE KEY"), std::string::npos) << name;
    EXPECT_EQ(bytes.find("PATH="), std::string::npos) << name;
  }
  std::string report = ReadFile(dir / "keln/CHECK.TXT");
  EXPECT_NE(report.find("brax2/ENV.REF: error: LINK-OUTSIDE: a link that leads out of the BRAX2 folder; it was not "
                        "read\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("brax2/KEY.REF: error: LINK-OUTSIDE: "), std::string::npos);
  // A required input that leads out is refused by name.
  fs::rename(dir / "brax2/WORLD.DAT", dir / "WORLD.DAT");
  fs::create_symlink("../WORLD.DAT", dir / "brax2/WORLD.DAT");
  r = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "brax2keln: brax2/WORLD.DAT: a link that leads out of the BRAX2 folder; it was not read\n");
}

TEST(MigrateFolders, NamesakesAreMigratedOnceAsQuillonConvertsThem) {
  TempDir dir;
  MakeSampleWorld(dir);
  WriteFile(dir / "brax2/gate.ref", "@#start\r\n@do goto nowhere\r\n");
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("  12 KSC scripts"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / "keln/GATE.KSC").find("nowhere"), std::string::npos);  // GATE.REF's
}

TEST(MigrateFolders, ARecordInAnyStateIsReadWithinItsBoundAndNamedAsTheCause) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  const std::string record = dir / "keln/.BRAX2KELN-MIGRATION";
  const std::string good = ReadFile(record);
  const std::string next_line = std::to_string(std::count(good.begin(), good.end(), '\n') + 1);
  struct Case {
    std::string name;
    std::function<void()> make;
    std::string cause;
  };
  const Case cases[] = {
      {"damaged", [&] { WriteFile(record, good + "not a line of ours\n"); },
       "line " + next_line + " is not one a migration writes"},
      {"huge", [&] { fs::resize_file(record, 3ull << 30); }, "it holds 3221225472 bytes, far more than any record"},
      {"a link", [&] {
         fs::create_symlink("/proc/self/environ", record);
       }, "it is a link"},
      {"a folder", [&] { fs::create_directory(record); }, "it is a folder"},
  };
  for (const Case& c : cases) {
    // Wine shows a Windows program the file a link leads to, not the link.
    if (c.name == "a link" && RunsWindowsTools()) continue;
    SCOPED_TRACE(c.name);
    fs::remove(record);
    WriteFile(record, good);
    if (c.name != "damaged" && c.name != "huge") fs::remove(record);
    c.make();
    // The scripts stand as the last migration wrote them, but one.
    WriteFile(dir / "keln/GATE.KSC", ReadFile(dir / "keln/GATE.KSC") + "; mine\r\n");
    // The folder but for the record, which is only looked at.
    auto scripts = [&] {
      std::map<std::string, std::string> files;
      for (const char* name : {"GATE.KSC", "WELL.KSC", "KMAP.DAT", "CHECK.TXT"}) files[name] = ReadFile(dir / ("keln/" + std::string(name)));
      return files;
    };
    const std::map<std::string, std::string> before = scripts();
    RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "brax2keln: " + InReport("keln/.BRAX2KELN-MIGRATION") + ": the migration record is damaged: " +
                         c.cause + "; migrate --force to start anew\n");
    EXPECT_EQ(scripts(), before);
    // check goes on without the record's switches, and says why.
    RunResult check = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
    EXPECT_LE(check.exit_code, 1);
    EXPECT_NE(check.err.find("the migration record is damaged: " + c.cause), std::string::npos) << check.err;
    if (c.name == "a folder") fs::remove_all(record);
    RunResult force = RunTool("brax2keln", {"migrate", "brax2", "keln", "--force"}, dir.path());
    EXPECT_EQ(force.exit_code, 0) << force.err;
    EXPECT_TRUE(ReadFile(record).starts_with("BRAX2KELN MIGRATION 2\n"));
  }
}

TEST(MigrateFolders, EveryCommandEndsWithTheCodeOfWhatHappened) {
  TempDir dir;
  MakeSampleWorld(dir, true);  // with the planted slips: errors found
  EXPECT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 1);
  EXPECT_EQ(RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path()).exit_code, 1);
  EXPECT_EQ(RunTool("brax2keln", {"preview", "brax2", "keln", "-o", "p.html"}, dir.path()).exit_code, 1);
  WriteFile(dir / "keln/KMAP.DAT", "mine");
  EXPECT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 3);
  fs::create_directory(dir / "p2.html");
  EXPECT_EQ(RunTool("brax2keln", {"preview", "brax2", "keln", "-o", "p2.html"}, dir.path()).exit_code, 4);
  EXPECT_EQ(RunTool("brax2keln", {"check", "brax2"}, dir.path()).exit_code, 2);

  // The clean world: done, nothing found.
  TempDir clean;
  MakeSampleWorld(clean);
  EXPECT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, clean.path()).exit_code, 0);
  EXPECT_EQ(RunTool("brax2keln", {"check", "brax2", "keln"}, clean.path()).exit_code, 0);
}

TEST(MigrateFolders, TheProgressBarStaysOnTheTerminalWhenTheOutputIsLogged) {
  TempDir dir;
  MakeSampleWorld(dir);
  std::string term = getenv("TERM") ? getenv("TERM") : "";
  setenv("TERM", "xterm", 1);
  PtyRun run("brax2keln", {"migrate", "brax2", "keln"}, dir.path(), false, dir / "log");
  setenv("TERM", term.c_str(), 1);
  ASSERT_TRUE(run.ReadUntil("screens 9/9")) << run.out;
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_NE(run.out.find("[##############################] scripts 12/12"), std::string::npos) << run.out;
  const std::string log = ToolText(ReadFile(dir / "log"));  // a Windows log in CR LF
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_TRUE(log.starts_with("Converted 12 REF scripts\nConverted 9 MAP.DAT records into 8 KELN screens\n")) << log;
}

TEST(MigrateFolders, TheRecipeByHandEndsWithEveryOutputInTheKelnFolder) {
  // README's recipe, step by step: a later check finds what migrate finds.
  TempDir dir;
  MakeSampleWorld(dir);
  fs::copy(dir / "brax2", dir / "brax2-work");
  fs::create_directories(dir / "keln");
  ASSERT_EQ(RunTool("quillon", {"*.REF"}, dir / "brax2-work").exit_code, 0);
  ASSERT_EQ(RunTool("worldhop", {".", "../keln", "/Y"}, dir / "brax2-work").exit_code, 0);
  ASSERT_EQ(RunTool("itemdump", {}, dir / "brax2-work").exit_code, 0);
  for (const auto& e : fs::directory_iterator(dir / "brax2-work")) {
    std::string name = e.path().filename().string();
    if (name.ends_with(".KSC") || name == "B2ITEMS.TXT") fs::rename(e.path(), dir / ("keln/" + name));
  }
  RunResult by_hand = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_EQ(by_hand.exit_code, 0);
  fs::rename(dir / "keln", dir / "by-hand");
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  EXPECT_EQ(by_hand.out, Report(dir / "keln/CHECK.TXT"));
}

// Run on both hosts: the migration writes the three tools' bytes, tells
// its paths in the host's form alone, and writes CHECK.TXT with the host's
// line ends.
TEST(MigrateOnEveryHost, TheSampleWorldGetsTheBytesOfTheThreeTools) {
  TempDir dir;
  MakeSampleWorld(dir);
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Converted 12 REF scripts\nConverted 9 MAP.DAT records into 8 KELN screens\n"
                   "Migrated " + InReport("brax2/") + " into " + InReport("keln/") + "\n"
                   "  12 KSC scripts, KWORLD.DAT and KMAP.DAT (8 screens), B2ITEMS.TXT\n"
                   "  check: 0 errors, 3 warnings, 1 note\n"
                   "  report:  " + InReport("keln/CHECK.TXT") + "\n"
                   "  picture: " + InReport("keln/WORLD.HTML") + "\n");
  EXPECT_EQ(r.err, "");

  fs::copy(dir / "brax2", dir / "by-hand");
  fs::create_directories(dir / "tools");
  EXPECT_EQ(RunTool("quillon", {"*.REF"}, dir / "by-hand").exit_code, 0);
  EXPECT_EQ(RunTool("worldhop", {"by-hand", "tools", "/Y"}, dir.path()).exit_code, 0);
  EXPECT_EQ(RunTool("itemdump", {}, dir / "by-hand").exit_code, 0);
  for (const auto& e : fs::directory_iterator(dir / "by-hand")) {
    std::string name = e.path().filename().string();
    if (!name.ends_with(".KSC") && name != "B2ITEMS.TXT") continue;
    EXPECT_TRUE(ReadFile(e.path().string()) == ReadFile(dir / ("keln/" + name))) << name;
  }
  for (const char* name : {"KWORLD.DAT", "KMAP.DAT"}) {
    EXPECT_TRUE(ReadFile(dir / ("tools/" + std::string(name))) == ReadFile(dir / ("keln/" + std::string(name)))) << name;
  }

  // CHECK.TXT ends its lines as the host does; check writes the same report.
  // The report's paths join the folder as given with the host's separator.
  const std::string expected = InReport(ReadFile(KIT_SOURCE_DIR "/examples/slips/BUNDLED.TXT"));
  EXPECT_EQ(ReadFile(dir / "keln/CHECK.TXT"), InHostLines(expected));
  RunResult c = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_EQ(c.exit_code, 0);
  EXPECT_EQ(c.out, expected);
  // Refused by the same rules, and named in the host's form.
  RunResult p = RunTool("brax2keln", {"preview", "brax2", "keln", "-o", InReport("brax2/WORLD.DAT")}, dir.path());
  EXPECT_EQ(p.exit_code, 2);
  EXPECT_EQ(p.err, "brax2keln: " + InReport("brax2/WORLD.DAT") + ": lies in the BRAX2 folder, which preview only reads\n");
  WriteFile(dir / "keln/KMAP.DAT", "mine");
  EXPECT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 3);
  fs::create_directory(dir / "p.html");
  EXPECT_EQ(RunTool("brax2keln", {"preview", "brax2", "keln", "-o", "p.html"}, dir.path()).exit_code, 4);
}

}  // namespace
