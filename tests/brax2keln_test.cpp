// brax2keln end to end: migrate writes the bytes the three tools write, on
// the sample world and on a generated one; the refusals and their exit
// codes; check on the sample world and on the copy with planted slips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_util.h"
#include "pty_run.h"
#include "sample_world.h"

namespace fs = std::filesystem;

namespace {

const std::string kExamples = KIT_SOURCE_DIR "/examples";

std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadFile(e.path().string());
  }
  return out;
}

// The three tools by hand, on a copy of the BRAX2 folder, into dir/tools.
std::map<std::string, std::string> ConvertWithTheTools(const TempDir& dir, const std::string& brax2,
                                                       const std::vector<std::string>& switches = {}) {
  fs::remove_all(dir / "by-hand");
  fs::copy(brax2, dir / "by-hand");
  fs::create_directories(dir / "tools");
  std::vector<std::string> args = {"*.*"};
  args.insert(args.end(), switches.begin(), switches.end());
  EXPECT_EQ(RunTool("quillon", args, dir / "by-hand").exit_code, 0);
  EXPECT_EQ(RunTool("worldhop", {"by-hand", "tools", "/Y"}, dir.path()).exit_code, 0);
  if (fs::exists(dir / "by-hand/ITEMS.DAT")) {
    EXPECT_EQ(RunTool("itemdump", {}, dir / "by-hand").exit_code, 0);
  }
  std::map<std::string, std::string> out = FilesOf(dir / "tools");
  for (auto& [name, bytes] : FilesOf(dir / "by-hand")) {
    if (name.ends_with(".KSC") || name == "B2ITEMS.TXT") out[name] = bytes;
  }
  return out;
}

void ExpectSameOutputs(const std::map<std::string, std::string>& tools, const std::string& keln) {
  std::map<std::string, std::string> migrated = FilesOf(keln);
  for (const auto& [name, bytes] : tools) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(migrated.count(name));
    EXPECT_TRUE(migrated.at(name) == bytes);
  }
  for (const char* extra : {"CHECK.TXT", "WORLD.HTML"}) EXPECT_TRUE(migrated.count(extra)) << extra;
}

TEST(Brax2keln, MigrateWritesTheBytesOfTheThreeToolsOnTheSampleWorld) {
  TempDir dir;
  std::string brax2 = MakeSampleWorld(dir);
  std::map<std::string, std::string> before = FilesOf(brax2);
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FilesOf(brax2), before);  // BRAX2_DIR is only read
  ExpectSameOutputs(ConvertWithTheTools(dir, brax2), dir / "keln");
  EXPECT_NE(r.out.find("Converted 12 REF scripts\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  check: 0 errors, 3 warnings, 1 note\n  report:  " + InReport("keln/CHECK.TXT") +
                       "\n  picture: " + InReport("keln/WORLD.HTML") + "\n"),
            std::string::npos)
      << r.out;

  // The switches are quillon's /N and /T. KMAP.DAT can hold two of the
  // world's hot-spot labels only trimmed, so scripts whose labels are not
  // would not meet them: --no-trim is refused with the reason, and nothing
  // is written.
  std::map<std::string, std::string> migrated = FilesOf(dir / "keln");
  r = RunTool("brax2keln", {"migrate", "brax2", "keln", "--no-indent", "--no-trim"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "brax2keln: --no-trim does not fit this world: KMAP.DAT holds the labels of hot spots and screens "
                   "cut to their room, so 2 of them would run labels no script defines (MAP.DAT record 1 runs KSX "
                   "*3SQUARE#noticeb, the script defines noticebo); migrate without --no-trim\n");
  EXPECT_EQ(FilesOf(dir / "keln"), migrated);
  r = RunTool("brax2keln", {"migrate", "brax2", "keln", "--no-indent"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ExpectSameOutputs(ConvertWithTheTools(dir, brax2, {"/N"}), dir / "keln");
}

TEST(Brax2keln, MigrateWritesTheBytesOfTheThreeToolsOnAGeneratedWorld) {
  TempDir dir;
  fs::create_directories(dir / "gen");
  ASSERT_EQ(RunTool(kKitgen, {"scripts", "gen", "40", "400000"}, dir.path()).exit_code, 0);
  ASSERT_EQ(RunTool(kKitgen, {"world", "gen", "120", "6"}, dir.path()).exit_code, 0);
  // A MAP.DAT that ends inside a record, as worldhop reads it.
  std::string maps = ReadFile(dir / "gen/MAP.DAT");
  WriteFile(dir / "gen/MAP.DAT", maps.substr(0, maps.size() - 500));
  RunResult r = RunTool("brax2keln", {"migrate", "gen", "out"}, dir.path());
  EXPECT_LE(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("MAP.DAT is short: its last record holds 10,951 of 11,451 bytes and was left out\n"),
            std::string::npos)
      << r.out;
  ExpectSameOutputs(ConvertWithTheTools(dir, dir / "gen"), dir / "out");
}

TEST(Brax2keln, CheckListsTheSlipsPlantedInTheSampleWorld) {
  for (bool slips : {false, true}) {
    SCOPED_TRACE(slips ? "slips" : "bundled");
    TempDir dir;
    MakeSampleWorld(dir, slips);
    RunResult m = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
    EXPECT_EQ(m.exit_code, slips ? 1 : 0) << m.err;
    // The report's paths in the host's form, CHECK.TXT with its line ends.
    std::string expected = InReport(ReadFile(kExamples + (slips ? "/slips/CHECK.TXT" : "/slips/BUNDLED.TXT")));
    EXPECT_EQ(ReadFile(dir / "keln/CHECK.TXT"), InHostLines(expected));
    // check reads the same folders to the same report, and exits the same way.
    RunResult c = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
    EXPECT_EQ(c.exit_code, m.exit_code);
    EXPECT_EQ(c.out, expected);
    // JSON is the same bytes on every host but for the paths.
    RunResult j = RunTool("brax2keln", {"check", "brax2", "keln", "--json"}, dir.path());
    EXPECT_EQ(j.exit_code, m.exit_code);
    const std::string& json = j.out_bytes;
    EXPECT_EQ(json.rfind("{\n  \"format\": \"brax2keln-check\",\n  \"version\": 1,\n", 0), 0u) << json;
    auto in_json = [](std::string path) {
      path = InReport(path);
      for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 2)) path.insert(at, 1, '\\');
      return path;
    };
    EXPECT_NE(json.find("{\"kind\": \"HINT\", \"severity\": \"warning\", \"file\": \"" + in_json("keln/GATE.KSC") +
                        "\", \"name\": \"GATE.KSC\", \"folder\": \"keln\", \"line\": 18, \"column\": 4, \"source\": "
                        "{\"file\": \"" + in_json("brax2/GATE.REF") + "\""),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find('\r'), std::string::npos);
  }
}

TEST(Brax2keln, PreviewDrawsThePictureThatMigrateWrites) {
  TempDir dir;
  MakeSampleWorld(dir, true);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 1);
  RunResult r = RunTool("brax2keln", {"preview", "brax2", "keln", "-o", "picture.html"}, dir.path());
  EXPECT_EQ(r.exit_code, 1);  // the slips are errors
  EXPECT_EQ(r.out, "Wrote PICTURE.HTML (check: 2 errors, 3 warnings, 1 note)\n");
  EXPECT_EQ(ReadFile(dir / "PICTURE.HTML"), ReadFile(dir / "keln/WORLD.HTML"));
}

TEST(Brax2keln, MigrateKeepsScriptsEditedByHand) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  std::string edited = ReadFile(dir / "keln/GATE.KSC") + "; mended by hand\r\n";
  WriteFile(dir / "keln/GATE.KSC", edited);
  const std::string well = ReadFile(dir / "keln/WELL.KSC") + "; me too\r\n";
  WriteFile(dir / "keln/WELL.KSC", well);

  // The world is as it was: the new conversion leaves the scripts as the
  // designer has them.
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(dir / "keln/GATE.KSC"), edited);
  EXPECT_EQ(ReadFile(dir / "keln/WELL.KSC"), well);

  // The check notes the edits; --force, which replaces what migrate
  // refuses, leaves merged scripts merged.
  RunResult c = RunTool("brax2keln", {"check", "brax2", "keln"}, dir.path());
  EXPECT_NE(c.out.find(InReport("keln/GATE.KSC") + ":44:1: note: KSC-EDITED: "), std::string::npos) << c.out;
  EXPECT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln", "--force"}, dir.path()).exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "keln/GATE.KSC"), edited);
}

TEST(Brax2keln, AnOutputThatCannotBeWrittenLeavesTheOldMigration) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  // The picture's place is taken by a folder; the scripts change meanwhile.
  fs::remove(dir / "keln/WORLD.HTML");
  fs::create_directory(dir / "keln/WORLD.HTML");
  WriteFile(dir / "brax2/WELL.REF", ReadFile(dir / "brax2/WELL.REF") + "@do goto nowhere\r\n");
  std::map<std::string, std::string> before = FilesOf(dir / "keln");
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_TRUE(r.err.starts_with("brax2keln: " + InReport("keln/WORLD.HTML") + ": ")) << r.err;
  EXPECT_TRUE(r.err.ends_with("; the KELN folder was left as it was\n")) << r.err;
  EXPECT_EQ(FilesOf(dir / "keln"), before);  // no new KSC, and no temporary file left
}

TEST(Brax2keln, MigrateDrawsAProgressBarOnATerminal) {
  TempDir dir;
  MakeSampleWorld(dir);
  // A terminal that takes screen control, whatever the test runs under.
  std::string term = getenv("TERM") ? getenv("TERM") : "";
  setenv("TERM", "xterm", 1);
  PtyRun run("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  ASSERT_TRUE(run.ReadUntil("picture: " + InReport("keln/WORLD.HTML"))) << run.out;
  EXPECT_EQ(run.Wait(), 0);
  // The bar of each stage is redrawn in place and cleared before its line.
  // Wine's console draws the Windows console's bar with sequences of its
  // own: there the bars are seen, and the console tests look at the cells.
  if (!RunsWindowsTools()) {
    EXPECT_NE(run.out.find("\r[##############################] scripts 12/12\x1b[K\r\x1b[KConverted 12 REF scripts"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("] screens 9/9\x1b[K\r\x1b[KConverted 9 MAP.DAT records into 8 KELN screens"),
              std::string::npos)
        << run.out;
  } else {
    EXPECT_NE(run.out.find("[##############################] scripts 12/12"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[##############################] screens 9/9"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Converted 9 MAP.DAT records into 8 KELN screens"), std::string::npos) << run.out;
  }
  // Piped, the same run writes plain lines only; so does a dumb terminal.
  RunResult piped = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(piped.out.find('\r'), std::string::npos);
  setenv("TERM", term.c_str(), 1);
  if (RunsWindowsTools()) return;  // a dumb terminal is POSIX's
  setenv("TERM", "dumb", 1);
  PtyRun plain("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  setenv("TERM", term.c_str(), 1);
  ASSERT_TRUE(plain.ReadUntil("picture: keln/WORLD.HTML")) << plain.out;
  EXPECT_EQ(plain.Wait(), 0);
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos) << plain.out;
}

TEST(Brax2keln, RefusalsAndUsageHaveTheirExitCodes) {
  TempDir dir;
  MakeSampleWorld(dir);
  WriteFile(dir / "afile", "x");
  fs::create_directories(dir / "empty");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, 2, "brax2keln: no command given (migrate, check, preview or explain)\nTry 'brax2keln --help'.\n"},
      {{"convert"}, 2, "brax2keln: unknown command convert (migrate, check, preview or explain)\nTry 'brax2keln --help'.\n"},
      {{"migrate", "brax2"}, 2,
       "brax2keln: migrate takes two folders, BRAX2_DIR and KELN_DIR\nTry 'brax2keln migrate --help'.\n"},
      {{"migrate", "brax2", "keln", "--json"}, 2,
       "brax2keln: unknown option --json for migrate\nTry 'brax2keln migrate --help'.\n"},
      {{"preview", "brax2", "keln"}, 2, "brax2keln: preview needs -o WORLD.HTML\nTry 'brax2keln preview --help'.\n"},
      {{"migrate", "empty", "keln"}, 2, "brax2keln: " + InReport("empty/WORLD.DAT") + ": not found\n"},
      {{"migrate", "brax2", "afile"}, 2, "brax2keln: afile: is a file, not a folder\n"},
      {{"migrate", "brax2", "./BRAX2/"}, 2,
       "brax2keln: " + InReport("./BRAX2/") + ": is the BRAX2 folder; migrate writes into a folder of its own\n"},
      {{"check", "brax2", "empty"}, 2, "brax2keln: " + InReport("empty/KWORLD.DAT") + ": not found\n"},
      {{"check", "nowhere", "empty"}, 2, "brax2keln: nowhere: no such folder\n"},
      {{"migrate", "brax2", ""}, 2, "brax2keln: a folder name is empty\nTry 'brax2keln migrate --help'.\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    RunResult r = RunTool("brax2keln", c.args, dir.path());
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(PathExists(dir / "keln"));

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"migrate", "--help"}, {"check", "-h"}, {"preview", "--help"}, {"--version"}}) {
    RunResult r = RunTool("brax2keln", args, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(args[0] == "--version" ? "brax2keln 1.0" : "Usage: brax2keln")) << r.out;
    EXPECT_EQ(r.out.find("<LF>"), std::string::npos) << r.out;  // the host's line ends throughout
  }
}

}  // namespace
