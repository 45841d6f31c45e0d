// The designer's loop: migrate, mend the KSC scripts by hand, change the
// BRAX2 world, migrate again. Hand edits are merged with the new conversion
// or shown with both sides, the dry run tells exactly what migrate then
// does, and no file of the designer's is replaced unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e_util.h"
#include "sample_world.h"

namespace fs = std::filesystem;

namespace {

// Replaces the one occurrence of from in the file.
void Edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadFile(path);
  // The search is for exact bytes, so the text passed in must carry the file's own line ends, as
  // kJump does with its CRLFs.
  std::size_t at = bytes.find(from);
  // A failed ASSERT leaves only this helper: the file stays as it was, the failure is recorded,
  // and the calling test runs on.
  ASSERT_NE(at, std::string::npos) << path << ": " << from;
  // A second occurrence would make it unclear which place is meant, so the edit is given up before
  // anything is written.
  ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << path << ": " << from;
  WriteFile(path, bytes.replace(at, from.size(), to));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The listing of a dry run: "NAME: what" for each output.
std::map<std::string, std::string> Listing(const std::string& out) {
  std::map<std::string, std::string> plan;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    // A last line without a line end gives npos; setting at to the size then ends the loop, where
    // npos + 1 would wrap to 0 and start over.
    at = end == std::string::npos ? out.size() : end + 1;
    std::size_t colon = line.find(": ");
    // A listing line has no space before its ": ". "POND.KSC: replace" has the colon at 8 and its
    // first space at 9, so it is taken; a sentence such as "your edits merged with ...: GATE.KSC"
    // has a space at 4 and is skipped. Lines without ": " are skipped too.
    if (colon != std::string::npos && line.find(' ') > colon) plan[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return plan;
}

// Both lines are needed: the second continues the comment of the first, and replacing the GOTO
// line alone would leave it behind.
const std::string kJump = "   GOTO guardtalk`p06 ; replace with IF (\\6 = 1) GOTO guardta1 : ENDIF\r\n"
                          "                      ;              IF (\\6 = 2) GOTO guardta2 : ENDIF etc.\r\n";
const std::string kJumpMended = "   IF (\\6 = 1) GOTO guardta1 : ENDIF\r\n   IF (\\6 = 2) GOTO guardta2 : ENDIF\r\n";

// The sample world migrated, then worked on: GATE.KSC's computed jump
// mended, WELL.KSC's bar line rewritten; then the world changed: the bar
// lines of GATE.REF and WELL.REF, POND.REF, a new script, MINE.REF gone.
void DesignersLoop(const TempDir& dir) {
  MakeSampleWorld(dir);
  // The first migration must come before any edit, since its output is the common base that the
  // designer's edits and the later changes of the world both start from.
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  // In GATE the designer changes the jump and the world changes the bar line, so the two changes
  // touch different lines and can be merged.
  Edit(dir / "keln/GATE.KSC", kJump, kJumpMended);
  // This is the same line that the edit of WELL.REF below changes to another text, which is what
  // makes the conflict.
  Edit(dir / "keln/WELL.KSC", "- they say it grants wishes", "- make a wish");
  Edit(dir / "brax2/GATE.REF", "the road to the Darkwood", "the road to the Darkwood and the wolves");
  Edit(dir / "brax2/WELL.REF", "- they say it grants wishes", "- mind the rope");
  // POND.KSC has no hand edit, so the new conversion can simply take its place. INN is touched on
  // neither side and stands for the scripts that are kept.
  Edit(dir / "brax2/POND.REF", "fishing at the mill pond", "fishing at the pond");
  WriteFile(dir / "brax2/TOWER.REF", "@#tower\r\n@do write\r\nThe tower is shut.\r\n@closescript\r\n");
  fs::remove(dir / "brax2/MINE.REF");
}

TEST(HandEdits, TheDryRunTellsWhatMigrateThenDoes) {
  TempDir dir;
  DesignersLoop(dir);
  // The snapshot maps each path, relative to the scratch directory, to its contents. It covers
  // brax2 as well as keln, so a write to either would show.
  const std::map<std::string, std::string> before = TreeOf(dir.path());

  RunResult dry = RunTool("brax2keln", {"migrate", "brax2", "keln", "--dry-run"}, dir.path());
  EXPECT_EQ(TreeOf(dir.path()), before) << "a dry run writes nothing";
  std::map<std::string, std::string> plan = Listing(dry.out);
  // For an output the listing lacks, [] puts in an empty text. That fails the comparison here, and
  // the loop below then treats the name as one that must have changed.
  EXPECT_EQ(plan["TOWER.KSC"], "create");
  EXPECT_EQ(plan["POND.KSC"], "replace");
  EXPECT_EQ(plan["GATE.KSC"], "merge cleanly");
  EXPECT_EQ(plan["WELL.KSC"], "merge with 1 conflict");
  EXPECT_EQ(plan["INN.KSC"], "keep");
  EXPECT_EQ(plan["MINE.KSC"], "remove");
  EXPECT_EQ(plan["CHECK.TXT"], "replace");
  EXPECT_TRUE(Has(dry.out, "Nothing was written (--dry-run)")) << dry.out;

  RunResult m = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  // The dry run has to give the exit code of the real run, so the two are compared before the
  // value itself is checked.
  EXPECT_EQ(m.exit_code, dry.exit_code);
  EXPECT_EQ(m.exit_code, 1) << "the conflict is an error";
  const std::map<std::string, std::string> after = TreeOf(dir.path());
  // The plan read from the dry run is now held against the two snapshots, taken before and after
  // the real run, one output at a time.
  for (const auto& [name, what] : plan) {
    SCOPED_TRACE(name + ": " + what);
    const std::string path = "keln/" + name;
    const bool was = before.count(path) != 0, is = after.count(path) != 0;
    // The contents are compared only when the file is in both snapshots, as at() throws for a
    // missing key.
    const bool changed = was && is && after.at(path) != before.at(path);
    if (what == "create") {
      EXPECT_TRUE(!was && is);
    } else if (what == "remove") {
      EXPECT_TRUE(was && !is);
    } else if (what == "keep") {
      EXPECT_TRUE(was && is && !changed);
    } else {
      // "replace", "merge cleanly" and "merge with 1 conflict" all end here: the file was there
      // before, is still there and has other contents.
      EXPECT_TRUE(changed);
    }
  }
  // The clean merge holds the designer's mend and the new bar line.
  const std::string gate = ReadFile(dir / "keln/GATE.KSC");
  EXPECT_TRUE(Has(gate, kJumpMended)) << gate;
  EXPECT_TRUE(Has(gate, " SY \"`BWest Gate `7- the road to the Darkwood and the wolves\"\r\n")) << gate;
  // The conflict holds both sides, the designer's first, and is an error
  // of the check at its line.
  const std::string well = ReadFile(dir / "keln/WELL.KSC");
  // The markers end in CRLF like the rest of the script. The HALT after them shows that the merge
  // goes on normally below the conflict.
  EXPECT_TRUE(Has(well, "\r\n<<<<<<< your edit\r\n SY \"`7The Old Well `8- make a wish\"\r\n=======\r\n"
                        " SY \"`7The Old Well `8- mind the rope\"\r\n>>>>>>> new conversion\r\n HALT\r\n"))
      << well;
  EXPECT_TRUE(Has(ReadFile(dir / "keln/CHECK.TXT"),
                  InReport("keln/WELL.KSC") + ":7:1: error: MERGE-CONFLICT: your edit and the new conversion changed "
                                           "the same lines; both are kept here, to line 11, yours first"));
  EXPECT_TRUE(Has(m.out, "your edits merged with the new conversion: GATE.KSC, WELL.KSC (1 conflict)")) << m.out;

  // Nothing changed since: every output is kept, the conflict stands until
  // the designer resolves it.
  RunResult again = RunTool("brax2keln", {"migrate", "brax2", "keln", "--dry-run"}, dir.path());
  // Keeping every output does not make the run succeed: the markers are still in WELL.KSC, so the
  // exit code stays 1.
  EXPECT_EQ(again.exit_code, 1);
  for (const auto& [name, what] : Listing(again.out)) EXPECT_EQ(what, "keep") << name;
  // The conflict is resolved in favour of the new conversion: this takes out the opening marker,
  // the designer's line and the separator, and the next edit the closing marker. Only the "mind
  // the rope" line is left.
  Edit(dir / "keln/WELL.KSC", "<<<<<<< your edit\r\n SY \"`7The Old Well `8- make a wish\"\r\n=======\r\n", "");
  Edit(dir / "keln/WELL.KSC", ">>>>>>> new conversion\r\n", "");
  RunResult resolved = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_FALSE(Has(resolved.out, "conflict")) << resolved.out;
  EXPECT_FALSE(Has(ReadFile(dir / "keln/CHECK.TXT"), "MERGE-CONFLICT"));
}

TEST(HandEdits, TheDiffShowsEveryChangeOfAScriptWithItsFindings) {
  TempDir dir;
  DesignersLoop(dir);
  RunResult dry = RunTool("brax2keln", {"migrate", "brax2", "keln", "--dry-run", "--diff"}, dir.path());
  // The conflict already counts in a dry run, though the merged script exists only in the diff.
  EXPECT_EQ(dry.exit_code, 1);
  const std::string well = InReport("keln/WELL.KSC");
  EXPECT_TRUE(Has(dry.out, "--- " + well + "\n+++ " + well + " (migrated)\n"
                           "@@ -4,7 +4,11 @@ line 7: MERGE-CONFLICT, KSC-EDITED\n"
                           " ; `p08 is all the gold the player has thrown in.\n"
                           " \n"
                           " #WELL\n"
                           "+<<<<<<< your edit\n"
                           "  SY \"`7The Old Well `8- make a wish\"\n"
                           "+=======\n"
                           "+ SY \"`7The Old Well `8- mind the rope\"\n"
                           "+>>>>>>> new conversion\n"
                           "  HALT\n"))
      << dry.out;
  // A script to be created is compared with an empty file, hence -0,0; the length of the new side
  // is left open by ending the match at the comma.
  EXPECT_TRUE(Has(dry.out, "--- /dev/null\n+++ " + InReport("keln/TOWER.KSC") + " (migrated)\n@@ -0,0 +1,")) << dry.out;
  EXPECT_TRUE(Has(dry.out, "--- " + InReport("keln/MINE.KSC") + "\n+++ /dev/null\n")) << dry.out;
  EXPECT_FALSE(Has(dry.out, "INN.KSC (migrated)")) << "no diff of a script kept";
  // migrate --diff prints the same diffs, and then does what they show.
  RunResult m = RunTool("brax2keln", {"migrate", "brax2", "keln", "--diff"}, dir.path());
  // This cuts the dry run's output from the first diff heading to its closing sentence, leaving
  // out the parts that only a dry run prints. The dry run has to come first, because after the
  // migration these differences are gone.
  const std::string diffs = dry.out.substr(dry.out.find("--- "), dry.out.find("Nothing was written") - dry.out.find("--- "));
  EXPECT_TRUE(Has(m.out, diffs));
}

TEST(HandEdits, NothingIsReplacedUnseen) {
  TempDir dir;
  MakeSampleWorld(dir);
  ASSERT_EQ(RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path()).exit_code, 0);
  // These are the bytes the migration wrote, kept to build the hand edits from and to compare the
  // forced run with.
  const std::string map = ReadFile(dir / "keln/KMAP.DAT");
  const std::string items = ReadFile(dir / "keln/B2ITEMS.TXT");
  // One byte is swapped for another, so the file keeps its size and the edit shows only in its
  // contents.
  WriteFile(dir / "keln/KMAP.DAT", map.substr(0, map.size() - 1) + "!");  // edited in KELN's own editor
  WriteFile(dir / "keln/B2ITEMS.TXT", items + "my notes\r\n");
  // With this change POND.KSC is due to be replaced. It has no hand edit, so finding it unchanged
  // below shows that two refused files hold back the whole migration and not just themselves.
  Edit(dir / "brax2/POND.REF", "fishing at the mill pond", "fishing at the pond");
  std::map<std::string, std::string> before = TreeOf(dir.path());

  RunResult dry = RunTool("brax2keln", {"migrate", "brax2", "keln", "--dry-run"}, dir.path());
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, dir.path());
  EXPECT_EQ(dry.exit_code, 3);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(TreeOf(dir.path()), before);
  // The error output is compared whole, so the order of the files and the reason given for each
  // are fixed too.
  const std::string refusal =
      "brax2keln: these files in " + InReport("keln") +
      " are not as the last migration left them; nothing was written:\n"
      "  KMAP.DAT (changed since the last migration)\n"
      "  B2ITEMS.TXT (changed since the last migration)\n"
      "brax2keln: keep your edits elsewhere, or run again with --force to replace them (a copy of each is kept in " +
      InReport("keln/.BRAX2KELN-BACKUP") + ")\n";
  EXPECT_EQ(r.err, refusal);
  EXPECT_TRUE(Has(dry.out, "KMAP.DAT: refused, changed since the last migration\n")) << dry.out;

  // --force replaces them, each kept as it was in one backup folder it names.
  RunResult forced = RunTool("brax2keln", {"migrate", "brax2", "keln", "--force"}, dir.path());
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  // Only POND.REF changed in the world, which does not alter the map, so the forced run writes the
  // first migration's bytes again.
  EXPECT_EQ(ReadFile(dir / "keln/KMAP.DAT"), map);
  std::vector<fs::path> backups;
  for (const auto& e : fs::directory_iterator(dir / "keln/.BRAX2KELN-BACKUP")) backups.push_back(e.path());
  // This must stop the test on failure, since backups[0] is read next.
  ASSERT_EQ(backups.size(), 1u);
  const std::string stamp = backups[0].filename().string();
  // The length is 10 characters for the day, one dash and 6 digits for the time.
  EXPECT_EQ(stamp.size(), 17u) << stamp;  // 2026-12-25-144516
  EXPECT_TRUE(Has(forced.out, "  your files it replaced or merged, as they were: " +
                                  InReport("keln/.BRAX2KELN-BACKUP/" + stamp) + "\n"))
      << forced.out;
  std::map<std::string, std::string> kept;
  for (const auto& e : fs::directory_iterator(backups[0])) kept[e.path().filename().string()] = ReadFile(e.path());
  // The whole folder is compared: it holds the two edited files with their edits, and not
  // POND.KSC, which was replaced but had nothing of the designer's in it.
  EXPECT_EQ(kept, (std::map<std::string, std::string>{{"B2ITEMS.TXT", items + "my notes\r\n"},
                                                         {"KMAP.DAT", before["keln/KMAP.DAT"]}}));

  // A KELN world no migration wrote, and a script of it, are refused alike.
  fs::create_directory(dir / "other");
  WriteFile(dir / "other/KWORLD.DAT", "a world of my own");
  WriteFile(dir / "other/GATE.KSC", "#GATE\r\n HALT\r\n");
  RunResult foreign = RunTool("brax2keln", {"migrate", "brax2", "other"}, dir.path());
  EXPECT_EQ(foreign.exit_code, 3);
  EXPECT_TRUE(Has(foreign.err, "  GATE.KSC (written by no migration)\n  KWORLD.DAT (written by no migration)\n"))
      << foreign.err;
  // With --force the same folder is accepted, so the refusal depends on the option and not on
  // where the files came from.
  RunResult taken = RunTool("brax2keln", {"migrate", "brax2", "other", "--force"}, dir.path());
  EXPECT_EQ(taken.exit_code, 0) << taken.err;
}

}  // namespace
