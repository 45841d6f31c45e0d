// brax2keln check end to end, as a designer at a terminal and a CI run use
// it: findings at the right place after mends, paths an editor opens from
// mixed-case folders, two worlds mixed up, SARIF, baselines, the severity
// asked for, --update, explain, and colour only on a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "e2e_util.h"
#include "pty_run.h"
#include "sample_world.h"

namespace fs = std::filesystem;

namespace {

// Changes the first occurrence only. The ASSERT returns from this helper, not from the calling
// test, so when the text is absent the failure is recorded, the file keeps its bytes and the test
// runs on.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadFile(file.string());
  std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
  WriteFile(file.string(), bytes);
}

// The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sample world with its slips, migrated into keln.
struct Migrated {
  TempDir dir;
  explicit Migrated(bool slips = true) {
    MakeSampleWorld(dir, slips);
    // The exit code is dropped on purpose: with the slips planted, migrate still writes its files
    // but exits 1.
    RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  }
  // Runs in the temporary folder with relative names, which is why the expected findings begin
  // with keln/ or brax2/. Extra switches go after the two folders.
  RunResult Check(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"check", "brax2", "keln"};
    args.insert(args.end(), more.begin(), more.end());
    return RunTool("brax2keln", args, dir.path());
  }
};

TEST(Brax2kelnCheck, AFindingBelowALineBreakCodeNamesItsOwnLine) {
  Migrated m(false);
  WriteFile(m.dir / "brax2/TOWN.REF", "@#start\r\n@show\r\na`\\b\r\n@window 3\r\n@closescript\r\n");
  // The constructor converted the bundled TOWN.REF, so the new one has to be migrated before the
  // check can compare the pair.
  RunTool("brax2keln", {"migrate", "brax2", "keln"}, m.dir.path());
  RunResult r = m.Check();
  EXPECT_NE(r.out.find(InReport("keln/TOWN.KSC:6:2: warning: UNTRANSLATED: \"@window 3\" passed into the KSC script "
                                "untranslated (brax2/TOWN.REF:4:1)\n")),
            std::string::npos)
      << r.out;
  std::string ksc = ReadFile(m.dir / "keln/TOWN.KSC");
  // "ENDTEXT" and its line end are 9 bytes, and the expected line is 12 with its own. If ENDTEXT
  // were absent, npos + 9 would wrap to 8 and the comparison would fail without throwing.
  EXPECT_EQ(ksc.substr(ksc.find("ENDTEXT\r\n") + 9, 12), " @window 3\r\n");
}

TEST(Brax2kelnCheck, AMendedLabelIsNoLongerReported) {
  Migrated m;
  // Proves that the slip is reported before the mend, so that the zero further down means
  // something.
  ASSERT_EQ(Count(m.Check().out, "error: LABEL-MERGED"), 1u);
  // The designer renames the second #INNKEEPE, and the GOTO meant for it.
  std::string ksc = ReadFile(m.dir / "keln/INN.KSC");
  // rfind takes the later of the two equal labels. Old and new name are both 9 bytes, so nothing
  // else in the script moves.
  ksc.replace(ksc.rfind("#INNKEEPE"), 9, "#INNRUMOR");
  WriteFile(m.dir / "keln/INN.KSC", ksc);
  // Replace reads the file again, so it must follow the WriteFile above; the other way round, the
  // older text in ksc would undo this edit. The label is in capitals and the GOTO is not, and the
  // check still has to match them.
  Replace(m.dir / "keln/INN.KSC", "IF (\\101 = 4) GOTO innkeepe", "IF (\\101 = 4) GOTO innrumor");
  RunResult r = m.Check();
  EXPECT_EQ(Count(r.out, "LABEL-MERGED"), 0u) << r.out;
  EXPECT_EQ(Count(r.out, "JUMP-UNDEF"), 0u) << r.out;
  EXPECT_NE(r.out.find(InReport("keln/INN.KSC:34:1: note: KSC-EDITED")), std::string::npos) << r.out;
  // The planted hot spot is still an error.
  EXPECT_EQ(r.exit_code, 1);
  // The singular with its comma matches a count of one only, not "2 errors, ".
  EXPECT_NE(r.out.find("1 error, "), std::string::npos) << r.out;
}

TEST(Brax2kelnCheck, FindingsNamePathsAnEditorOpensFromMixedCaseFolders) {
  Migrated m;
  fs::create_directories(m.dir / "Old World");
  fs::create_directories(m.dir / "New");
  // The folders move first, because the two file renames below already use the new paths. The
  // parents were created above, since rename does not make them.
  fs::rename(m.dir / "brax2", m.dir / "Old World/Brax2");
  fs::rename(m.dir / "keln", m.dir / "New/Keln");
  fs::rename(m.dir / "Old World/Brax2/INN.REF", m.dir / "Old World/Brax2/inn.ref");
  fs::rename(m.dir / "New/Keln/INN.KSC", m.dir / "New/Keln/Inn.ksc");
  RunResult r = RunTool("brax2keln", {"check", "Old World/Brax2", "New/Keln"}, m.dir.path());
  EXPECT_EQ(r.exit_code, 1);
  // The folders as typed and the names as they lie, in the host's form.
  const std::string line = InReport("New/Keln/Inn.ksc:61:1: error: LABEL-MERGED: ");
  ASSERT_NE(r.out.find(line), std::string::npos) << r.out;
  // The advice names the script in capitals, while the position in brackets uses the name found on
  // disk.
  EXPECT_NE(r.out.find(InReport("rename one in INN.REF (Old World/Brax2/inn.ref:58:1)\n")), std::string::npos) << r.out;
  // file:line:column as a terminal or an editor jumps to it.
  EXPECT_TRUE(fs::is_regular_file(m.dir / "New/Keln/Inn.ksc"));
  EXPECT_NE(r.out.find(InReport("Old World/Brax2/MINE.REF:21:1: warning: REMOVED: ")), std::string::npos) << r.out;
  // A finding in KMAP.DAT has no line or column; the screen and the cell say where it is.
  EXPECT_NE(r.out.find(InReport("New/Keln/KMAP.DAT: error: HOT-NOSCRIPT: screen 7321 (Town Square) cell 38,13: ")),
            std::string::npos);
}

TEST(Brax2kelnCheck, TheBrax2FolderOfOneWorldAgainstTheKelnFolderOfAnother) {
  Migrated m(false);
  TempDir other;
  fs::create_directories(other / "gen");
  ASSERT_EQ(RunTool(kKitgen, {"scripts", "gen", "3", "3000"}, other.path()).exit_code, 0);
  ASSERT_EQ(RunTool(kKitgen, {"world", "gen", "4", "1"}, other.path()).exit_code, 0);
  RunResult r = RunTool("brax2keln", {"check", other / "gen", m.dir / "keln"}, m.dir.path());
  EXPECT_EQ(r.exit_code, 1);
  // One finding for each of the 3 scripts generated above, none of which has a counterpart in this
  // KELN folder.
  EXPECT_EQ(Count(r.out, ": error: KSC-MISSING: the KELN folder holds no "), 3u) << r.out;
}

TEST(Brax2kelnCheck, SarifForCodeScanning) {
  Migrated m;
  // A statement in code page 437 ("@window été"), which a finding quotes.
  WriteFile(m.dir / "brax2/TOWN.REF", "@#start\r\n@show\r\nx\r\n@window \x82t\x82\r\n@closescript\r\n");
  RunTool("brax2keln", {"migrate", "brax2", "keln"}, m.dir.path());
  RunResult r = m.Check({"--format", "sarif"});
  // The bytes of the log: UTF-8 with LF line ends, on every host.
  const std::string& sarif = r.out_bytes;
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(sarif.find("{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\""),
            0u);
  // The index is the rule's place in the log's rule list, so a kind added ahead of LABEL-MERGED
  // changes this number.
  EXPECT_NE(sarif.find("\"ruleId\": \"LABEL-MERGED\", \"ruleIndex\": 4, \"level\": \"error\""), std::string::npos);
  // The path is relative to the base named by uriBaseId, so it has no folder in front and needs no
  // InReport.
  EXPECT_NE(sarif.find("{\"artifactLocation\": {\"uri\": \"INN.KSC\", \"uriBaseId\": \"KELN_DIR\"}, \"region\": "
                       "{\"startLine\": 61, \"startColumn\": 1}}"),
            std::string::npos)
      << sarif;
  EXPECT_NE(sarif.find("@window \xC3\xA9t\xC3\xA9"), std::string::npos) << sarif;
  EXPECT_EQ(sarif.find('\r'), std::string::npos);
  EXPECT_EQ(sarif.substr(sarif.size() - 2), "}\n");
}

TEST(Brax2kelnCheck, OnlyFindingsOutsideTheBaselineCount) {
  Migrated m;
  RunResult w = m.Check({"--write-baseline", "accepted.txt"});
  // Writing a baseline succeeds although the world holds two errors, which make a plain check exit
  // 1.
  EXPECT_EQ(w.exit_code, 0) << w.err;
  const std::string baseline = ReadFile(m.dir / "accepted.txt");
  EXPECT_EQ(baseline.rfind("# brax2keln baseline 1", 0), 0u);
  EXPECT_EQ(Count(baseline, InHostLines("\n")), 7u);  // the header and six findings, in the host's lines

  RunResult same = m.Check({"--baseline", "accepted.txt"});
  EXPECT_EQ(same.exit_code, 0);
  // The 6 are the sample's 2 errors, 3 warnings and 1 note.
  EXPECT_EQ(same.out, "0 errors, 0 warnings, 0 notes (and 6 in the baseline, not shown)\n");

  // A new slip, and an edit above the old ones: only the new one shows.
  Replace(m.dir / "keln/INN.KSC", "#INNKEEPE", "; a note\r\n#INNKEEPE");
  WriteFile(m.dir / "keln/GATE.KSC", ReadFile(m.dir / "keln/GATE.KSC") + " GOTO nowhere\r\n");
  RunResult later = m.Check({"--baseline", "accepted.txt"});
  EXPECT_EQ(later.exit_code, 1);
  // Errors are counted alone, because editing scripts by hand also raises KSC-EDITED notes.
  EXPECT_EQ(Count(later.out, ": error: "), 1u) << later.out;
  EXPECT_NE(later.out.find(InReport("keln/GATE.KSC:")), std::string::npos);
  EXPECT_NE(later.out.find("JUMP-UNDEF"), std::string::npos) << later.out;

  WriteFile(m.dir / "bad.txt", "something else\n");
  RunResult bad = m.Check({"--baseline", "bad.txt"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.err.rfind("brax2keln: bad.txt: not a baseline", 0), 0u) << bad.err;
  // A baseline that does not exist is refused, not taken as an empty one.
  EXPECT_EQ(m.Check({"--baseline", "missing.txt"}).exit_code, 2);
}

TEST(Brax2kelnCheck, SeverityAndIgnoreCommentsNarrowTheReport) {
  Migrated m;
  RunResult errors = m.Check({"--severity", "error"});
  EXPECT_EQ(errors.exit_code, 1);
  // The merged label and the hot spot without a script.
  EXPECT_EQ(Count(errors.out, ": error: "), 2u);
  EXPECT_EQ(Count(errors.out, ": warning: ") + Count(errors.out, ": note: "), 0u) << errors.out;
  EXPECT_EQ(Count(m.Check({"--severity", "warning"}).out, ": note: "), 0u);
  EXPECT_EQ(m.Check({"--severity", "loud"}).exit_code, 2);

  std::string ksc = ReadFile(m.dir / "keln/INN.KSC");
  std::size_t second = ksc.rfind("#INNKEEPE");
  // The comment goes on a line of its own directly above the second label, which stays as it was:
  // the slip remains and only its report is silenced.
  ksc.insert(second, "; brax2keln: ignore LABEL-MERGED\r\n");
  WriteFile(m.dir / "keln/INN.KSC", ksc);
  RunResult r = m.Check();
  EXPECT_EQ(Count(r.out, "LABEL-MERGED"), 0u) << r.out;
}

TEST(Brax2kelnCheck, UpdateRewritesTheReportAndThePicture) {
  Migrated m;
  // Both files are kept from before the edit, to show that plain check leaves the report alone and
  // that --update changes the picture.
  const std::string report = ReadFile(m.dir / "keln/CHECK.TXT");
  const std::string page = ReadFile(m.dir / "keln/WORLD.HTML");
  WriteFile(m.dir / "keln/GATE.KSC", ReadFile(m.dir / "keln/GATE.KSC") + " GOTO nowhere\r\n");
  std::set<std::string> names;
  // A set, because a directory is listed in no particular order.
  for (const auto& e : fs::directory_iterator(m.dir / "keln")) names.insert(e.path().filename().string());
  // Plain check reads only.
  RunResult plain = m.Check();
  EXPECT_EQ(ReadFile(m.dir / "keln/CHECK.TXT"), report);
  RunResult update = m.Check({"--update"});
  EXPECT_EQ(update.exit_code, 1);
  EXPECT_EQ(update.out, plain.out);
  const std::string now = ReadFile(m.dir / "keln/CHECK.TXT");
  // The captured output has plain LF ends and the file has the host's, hence the conversion.
  EXPECT_EQ(now, InHostLines(plain.out));
  EXPECT_NE(now.find("JUMP-UNDEF: GOTO nowhere"), std::string::npos);
  EXPECT_NE(ReadFile(m.dir / "keln/WORLD.HTML"), page);
  EXPECT_NE(ReadFile(m.dir / "keln/WORLD.HTML").find("JUMP-UNDEF"), std::string::npos);
  std::set<std::string> after;
  for (const auto& e : fs::directory_iterator(m.dir / "keln")) after.insert(e.path().filename().string());
  EXPECT_EQ(after, names);  // no temporary left
}

TEST(Brax2kelnCheck, ExplainGivesWhatAKindMeans) {
  TempDir dir;
  // The kind is accepted in lower case and shown in capitals.
  RunResult r = RunTool("brax2keln", {"explain", "label-merged"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("LABEL-MERGED (error): two REF labels cut into one KSC label\n\nWhat it means:\n", 0), 0u) << r.out;
  EXPECT_EQ(RunTool("brax2keln", {"explain", "NOPE"}, dir.path()).exit_code, 2);
  RunResult list = RunTool("brax2keln", {"explain"}, dir.path());
  EXPECT_NE(list.out.find("\nHINT             warning  a computed jump left as a hint\n"), std::string::npos) << list.out;
  RunResult help = RunTool("brax2keln", {"explain", "--help"}, dir.path());
  EXPECT_NE(help.out.find("Usage: brax2keln explain"), std::string::npos);
  // Console text in the host's line ends, every line.
  for (const RunResult* each : {&r, &list, &help}) EXPECT_EQ(each->out.find("<LF>"), std::string::npos) << each->out;
}

TEST(Brax2kelnCheck, ColourOnlyOnATerminalThatWantsIt) {
  Migrated m;
  const char* old_term = getenv("TERM");
  // Copied at once, since setenv may invalidate the pointer that getenv returned.
  const std::string term = old_term ? old_term : "";
  setenv("TERM", "xterm", 1);
  {
    // The tool inherits the environment when it starts, so each variable is set before its run.
    // Waiting for "1 note", the end of the summary, ensures that the findings have been read.
    PtyRun run("brax2keln", {"check", "brax2", "keln"}, m.dir.path());
    ASSERT_TRUE(run.ReadUntil("1 note")) << run.out;
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_NE(run.out.find("\x1b[1;31merror:\x1b[0m \x1b[1mLABEL-MERGED\x1b[0m"), std::string::npos) << run.out;
  }
  // TERM is still xterm here, so NO_COLOR alone must turn the colour off.
  setenv("NO_COLOR", "1", 1);
  {
    PtyRun run("brax2keln", {"check", "brax2", "keln"}, m.dir.path());
    ASSERT_TRUE(run.ReadUntil("1 note")) << run.out;
    run.Wait();
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  }
  // Removed again so that the next run tests the dumb terminal by itself.
  unsetenv("NO_COLOR");
  setenv("TERM", "dumb", 1);
  {
    PtyRun run("brax2keln", {"check", "brax2", "keln"}, m.dir.path());
    ASSERT_TRUE(run.ReadUntil("1 note")) << run.out;
    run.Wait();
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  }
  setenv("TERM", term.c_str(), 1);
  // The last case has no terminal at all: RunTool captures the output through a pipe.
  EXPECT_EQ(m.Check().out.find('\x1b'), std::string::npos);
}

}  // namespace
