// What a migration keeps beside its outputs, over the file system in
// memory: the bases change with the commit, whole, or not at all; the
// backup folders of --force stay only when the run has done its work.
#include "kept.h"

#include <gtest/gtest.h>

namespace {

const std::string kKeln = kHostPathStyle == PathStyle::kDos ? "C:\\K" : "/k";
const std::string kSep(1, PathSeparator());

std::string At(const std::string& path) { return kKeln + kSep + path; }

void Write(ScriptBases& bases, const std::string& name, const std::string& bytes) {
  std::unique_ptr<ByteSink> out = bases.Add(name);
  out->Write(bytes);
  out->Close();
}

TEST(ScriptBases, TheBasesChangeWithTheCommitWholeOrNotAtAll) {
  MemoryFileSystem fs(kKeln);
  fs.WriteFile(At(std::string(kBaseFolder) + kSep + "GATE.KSC"), "old gate");
  fs.WriteFile(At(std::string(kBaseFolder) + kSep + "MINE.KSC"), "old mine");
  {
    StagedFolder staged(fs, kKeln);
    ScriptBases bases(fs, kKeln, &staged);
    ASSERT_TRUE(bases.PathOf("GATE.KSC").has_value());
    EXPECT_EQ(fs.ReadFile(*bases.PathOf("GATE.KSC")), "old gate");
    EXPECT_EQ(bases.PathOf("INN.KSC"), std::nullopt);
    Write(bases, "GATE.KSC", "new gate");
    // Not committed: the bases stay as they were, and nothing is left.
  }
  EXPECT_EQ(fs.EntryNames(kKeln), std::vector<std::string>{kBaseFolder});
  EXPECT_EQ(fs.ReadFile(At(std::string(kBaseFolder) + kSep + "GATE.KSC")), "old gate");
  {
    StagedFolder staged(fs, kKeln);
    ScriptBases bases(fs, kKeln, &staged);
    Write(bases, "GATE.KSC", "new gate");
    Write(bases, "INN.KSC", "new inn");
    staged.Commit();
  }
  // The folder is replaced whole: the base of a script gone goes with it.
  EXPECT_EQ(fs.EntryNames(At(kBaseFolder)), (std::vector<std::string>{"GATE.KSC", "INN.KSC"}));
  EXPECT_EQ(fs.ReadFile(At(std::string(kBaseFolder) + kSep + "GATE.KSC")), "new gate");
  EXPECT_EQ(fs.EntryNames(kKeln), std::vector<std::string>{kBaseFolder});

  // A dry run reads the bases and stages none.
  ScriptBases dry(fs, kKeln, nullptr);
  EXPECT_TRUE(dry.PathOf("INN.KSC").has_value());
  EXPECT_EQ(dry.Add("INN.KSC"), nullptr);
}

TEST(ScriptBases, AFileInTheBaseFolderPlaceIsRefused) {
  MemoryFileSystem fs(kKeln);
  fs.WriteFile(At(kBaseFolder), "not a folder");
  StagedFolder staged(fs, kKeln);
  EXPECT_THROW(ScriptBases(fs, kKeln, &staged), FileError);
}

TEST(Backup, AFolderNamedByTheTimeOfTheRunMadeAtTheFirstCopy) {
  using namespace std::chrono;
  const system_clock::time_point now = sys_days{year{2026} / 12 / 5} + hours{9} + minutes{4} + seconds{7};
  EXPECT_EQ(BackupStamp(now), "2026-12-05-090407");

  MemoryFileSystem fs(kKeln);
  fs.WriteFile(At("KMAP.DAT"), "designer's map");
  fs.WriteFile(At("gate.ksc"), "designer's script");
  const std::string earlier = std::string(kBackupFolder) + kSep + "2026-12-05-090407";
  fs.WriteFile(At(earlier + kSep + "KMAP.DAT"), "an earlier run's");
  {
    Backup backup(fs, kKeln, now);
    EXPECT_EQ(backup.name(), "");
    backup.Keep("KMAP.DAT", At("KMAP.DAT"));
    backup.Keep("GATE.KSC", At("gate.ksc"));
    EXPECT_EQ(backup.name(), earlier + "-2");
    EXPECT_EQ(backup.files(), 2u);
    backup.Kept();
  }
  EXPECT_EQ(fs.ReadFile(At(earlier + "-2" + kSep + "KMAP.DAT")), "designer's map");
  EXPECT_EQ(fs.ReadFile(At(earlier + "-2" + kSep + "GATE.KSC")), "designer's script");
  EXPECT_EQ(fs.ReadFile(At(earlier + kSep + "KMAP.DAT")), "an earlier run's");
}

TEST(Backup, ARunThatFailsTakesItsCopiesBack) {
  MemoryFileSystem fs(kKeln);
  fs.WriteFile(At("KMAP.DAT"), "designer's map");
  {
    Backup backup(fs, kKeln, std::chrono::system_clock::now());
    backup.Keep("KMAP.DAT", At("KMAP.DAT"));
  }
  EXPECT_EQ(fs.EntryNames(kKeln), std::vector<std::string>{"KMAP.DAT"});
}

}  // namespace
