// A staged folder is replaced all together or not at all, as the next run
// sees it, wherever the run before it stopped: killed between any two
// changes (the file system as a killed process leaves it), or failing at
// any change (a full disk, a refused move).
#include "host/staged_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const std::string kHome = kHostPathStyle == PathStyle::kDos ? "C:\\W" : "/w";
const std::string kSep(1, PathSeparator());
const std::string kKeln = kHome + kSep + "keln";

std::string In(const std::string& name) { return kKeln + kSep + name; }

// The whole tree: every folder and every file with its bytes.
struct Tree {
  std::set<std::string> folders;
  std::map<std::string, std::string> files;
  bool operator==(const Tree&) const = default;
};
Tree TreeOf(const MemoryFileSystem& fs) { return {fs.Folders(), fs.Files()}; }

MemoryFileSystem OldMigration() {
  MemoryFileSystem fs(kHome);
  fs.WriteFile(In("A.KSC"), "old a");
  fs.WriteFile(In("b.ksc"), "old b");
  fs.WriteFile(In("C.KSC"), "old c");
  fs.WriteFile(In("NOTES.TXT"), "mine");
  return fs;
}

// A.KSC and B.KSC replaced (b.ksc keeps its letter case), D.KSC new, C.KSC gone.
void Migrate(MemoryFileSystem& fs) {
  StagedFolder staged(fs, kKeln);
  for (auto [name, bytes] : {std::pair{"A.KSC", "new a"}, {"B.KSC", "new b"}, {"D.KSC", "new d"}}) {
    std::unique_ptr<ByteSink> out = staged.Add(name, name);
    out->Write(bytes);
    out->Close();
  }
  staged.Remove("C.KSC");
  staged.Commit();
}

Tree NewMigration() {
  MemoryFileSystem fs = OldMigration();
  fs.RemoveFile(In("C.KSC"));
  fs.WriteFile(In("A.KSC"), "new a");
  fs.WriteFile(In("b.ksc"), "new b");
  fs.WriteFile(In("D.KSC"), "new d");
  return TreeOf(fs);
}

struct Killed {};

TEST(StagedFolder, AReplacementStoppedAtAnyMomentIsWholeOrNoneForTheNextRun) {
  const Tree old_tree = TreeOf(OldMigration());
  const Tree new_tree = NewMigration();
  {
    MemoryFileSystem fs = OldMigration();
    Migrate(fs);
    EXPECT_EQ(TreeOf(fs), new_tree);
  }
  bool journal_seen = false;
  for (int moment = 1;; ++moment) {
    SCOPED_TRACE(moment);
    MemoryFileSystem fs = OldMigration();
    std::optional<MemoryFileSystem> left;
    std::string change_at;
    int changes = 0;
    fs.before_change = [&](const std::string& change, const std::string& path) {
      if (++changes != moment) return;
      left = fs;  // what a process killed before this change leaves
      change_at = change + " " + path;
      throw Killed{};
    };
    try {
      Migrate(fs);
    } catch (const Killed&) {
    }
    if (!left) break;  // the whole run made fewer changes
    SCOPED_TRACE(change_at);
    left->before_change = nullptr;
    const bool whole_journal = left->FileExists(In(kJournalFile)) && left->ReadFile(In(kJournalFile)).ends_with("commit\n");
    journal_seen = journal_seen || whole_journal;
    const bool left_over = left->DirectoryExists(In(kStagingFolder)) || left->FileExists(In(kJournalFile));

    Recovery r = RecoverFolder(*left, kKeln);
    Tree after = TreeOf(*left);
    // Before the journal is whole nothing was moved; from then on (the
    // moments come in order), everything is.
    EXPECT_EQ(after, journal_seen ? new_tree : old_tree);
    EXPECT_EQ(r.outcome, whole_journal ? Recovery::Outcome::kFinished
                         : left_over   ? Recovery::Outcome::kStagingRemoved
                                       : Recovery::Outcome::kNothing);
    // Recovering again finds nothing; so does the next migration, which
    // then gives the new files.
    EXPECT_EQ(RecoverFolder(*left, kKeln).outcome, Recovery::Outcome::kNothing);
    Migrate(*left);
    EXPECT_EQ(TreeOf(*left), new_tree);
  }
  EXPECT_TRUE(journal_seen);
}

TEST(StagedFolder, AFailedStepLeavesTheOldFilesAndNothingElse) {
  const Tree old_tree = TreeOf(OldMigration());
  int failures = 0;
  for (int moment = 1;; ++moment) {
    SCOPED_TRACE(moment);
    MemoryFileSystem fs = OldMigration();
    int changes = 0;
    bool failed = false;
    fs.before_change = [&](const std::string& change, const std::string& path) {
      if (++changes != moment) return;
      failed = true;
      throw FileError(change == "write" ? 101 : 5, path, "refused");
    };
    bool reported = false;
    try {
      Migrate(fs);
    } catch (const FileError&) {
      reported = true;
    } catch (const CommitFailed& e) {
      reported = true;
      EXPECT_TRUE(e.undone);
    }
    if (!failed) break;
    ++failures;
    fs.before_change = nullptr;
    if (reported) {
      EXPECT_EQ(TreeOf(fs), old_tree);
    } else {
      // Once every move is made, a failure to clean up is no failure of
      // the run: the new files stand, and the next run removes the rest.
      RecoverFolder(fs, kKeln);
      EXPECT_EQ(TreeOf(fs), NewMigration());
    }
  }
  EXPECT_GT(failures, 10);
}

TEST(StagedFolder, AnUndoThatFailsTooLeavesTheJournalForTheNextRun) {
  MemoryFileSystem fs = OldMigration();
  int moves = 0;
  fs.before_change = [&](const std::string& change, const std::string& path) {
    // The third move fails, and so does every move after it, undoing too.
    if (change == "move" && ++moves >= 3) throw FileError(5, path, "refused");
  };
  try {
    Migrate(fs);
    ADD_FAILURE() << "committed";
  } catch (const CommitFailed& e) {
    EXPECT_FALSE(e.undone);
  }
  fs.before_change = nullptr;
  EXPECT_TRUE(fs.FileExists(In(kJournalFile)));
  Recovery r = RecoverFolder(fs, kKeln);
  EXPECT_EQ(r.outcome, Recovery::Outcome::kFinished);
  EXPECT_EQ(r.moves, 4u);
  EXPECT_EQ(TreeOf(fs), NewMigration());
  EXPECT_EQ(RecoveryText(r, "keln" + kSep), "a run stopped in keln" + kSep + " was finished: its 4 files were moved into place");
}

TEST(StagedFolder, OutputsInTheWayOrThatAreInputsAreRefused) {
  MemoryFileSystem fs = OldMigration();
  fs.MakeDirectory(In("KMAP.DAT"));
  StagedFolder staged(fs, kKeln);
  staged.RefuseOutputsThatAre({{fs.StatusOf(In("NOTES.TXT")), "NOTES.TXT"}});
  EXPECT_THROW(staged.Add("KMAP.DAT", "keln/KMAP.DAT"), FileError);
  EXPECT_THROW(staged.Add("NOTES.TXT", "keln/NOTES.TXT"), FileError);
  EXPECT_THROW(staged.Add("..", ".."), FileError);
  staged.Add("A.KSC", "keln/A.KSC")->Close();
  EXPECT_THROW(staged.Add("A.KSC", "keln/A.KSC"), FileError);
  EXPECT_EQ(staged.PathOf("A.KSC"), In(kStagingFolder) + kSep + "new" + kSep + "A.KSC");
  EXPECT_EQ(staged.PathOf("B.KSC"), In("b.ksc"));
}

TEST(StagedFolder, AJournalThatIsNotOursIsLeftAlone) {
  for (std::string journal : {std::string("BRAX2KELN JOURNAL 1\nmove\tA.KSC\t..\ncommit\n"),
                              std::string("some other file\n"), std::string("BRAX2KELN JOURNAL 1\ncommit\nmore\n")}) {
    SCOPED_TRACE(journal);
    MemoryFileSystem fs = OldMigration();
    fs.WriteFile(In(kJournalFile), journal);
    Tree before = TreeOf(fs);
    EXPECT_THROW(RecoverFolder(fs, kKeln), FileError);
    EXPECT_EQ(TreeOf(fs), before);
  }
}

}  // namespace
