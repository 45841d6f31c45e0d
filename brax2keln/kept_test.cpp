// The hidden folder of a migration over the file system in memory: the two
// base folders taking turns, what a run that does not commit leaves (nothing),
// and the backup folders of --force.
#include "kept.h"

#include <gtest/gtest.h>

namespace {

const std::string kKeln = kHostPathStyle == PathStyle::kDos ? "C:\\K\\" : "/k/";
const std::string kSep(1, PathSeparator());

std::string In(const std::string& path) { return kKeln + kKeptFolder + kSep + path; }

void Write(ScriptBases& bases, const std::string& name, const std::string& bytes) {
  std::unique_ptr<ByteSink> out = bases.Add(name);
  out->Write(bytes);
  out->Close();
}

TEST(ScriptBases, TwoFoldersTakeTurnsAndTheOldOneGoesAfterTheCommit) {
  MemoryFileSystem fs(kKeln);
  {
    ScriptBases first(fs, kKeln, "", true);
    EXPECT_EQ(first.next(), "BASE-1");
    EXPECT_EQ(first.PathOf("GATE.KSC"), std::nullopt);
    Write(first, "GATE.KSC", "one");
    first.Sync();
    first.Kept();
  }
  EXPECT_EQ(fs.ReadFile(In("BASE-1" + kSep + "GATE.KSC")), "one");
  {
    ScriptBases second(fs, kKeln, "BASE-1", true);
    EXPECT_EQ(second.next(), "BASE-2");
    ASSERT_TRUE(second.PathOf("GATE.KSC").has_value());
    EXPECT_EQ(fs.ReadFile(*second.PathOf("GATE.KSC")), "one");
    EXPECT_EQ(second.PathOf("INN.KSC"), std::nullopt);
    Write(second, "GATE.KSC", "two");
    second.Kept();
  }
  EXPECT_FALSE(fs.DirectoryExists(In("BASE-1")));
  EXPECT_EQ(fs.ReadFile(In("BASE-2" + kSep + "GATE.KSC")), "two");
}

TEST(ScriptBases, ARunThatDoesNotCommitLeavesTheFolderAsItWas) {
  MemoryFileSystem fs(kKeln);
  {
    ScriptBases bases(fs, kKeln, "", true);
    Write(bases, "GATE.KSC", "new");
  }
  EXPECT_FALSE(fs.DirectoryExists(kKeln + kKeptFolder)) << "the hidden folder it made goes too";

  fs.WriteFile(In("BASE-2" + kSep + "GATE.KSC"), "current");
  fs.WriteFile(In("BASE-1" + kSep + "OLD.KSC"), "left by a stopped run");
  {
    ScriptBases bases(fs, kKeln, "BASE-2", true);
    EXPECT_FALSE(fs.FileExists(In("BASE-1" + kSep + "OLD.KSC")));
    Write(bases, "GATE.KSC", "new");
  }
  EXPECT_FALSE(fs.DirectoryExists(In("BASE-1")));
  EXPECT_EQ(fs.ReadFile(In("BASE-2" + kSep + "GATE.KSC")), "current");

  // A dry run reads the bases and writes none.
  {
    ScriptBases dry(fs, kKeln, "BASE-2", false);
    EXPECT_TRUE(dry.PathOf("GATE.KSC").has_value());
    EXPECT_EQ(dry.Add("GATE.KSC"), nullptr);
  }
  EXPECT_EQ(fs.EntryNames(kKeln + kKeptFolder), std::vector<std::string>{"BASE-2"});
}

TEST(ScriptBases, ARecordNamingNoBaseFolderOfOursHasNoBases) {
  MemoryFileSystem fs(kKeln);
  fs.WriteFile(kKeln + "GATE.KSC", "a script");
  ScriptBases bases(fs, kKeln, ".." + kSep, false);
  EXPECT_EQ(bases.PathOf("GATE.KSC"), std::nullopt);
  EXPECT_EQ(bases.next(), "BASE-1");
}

TEST(Backup, AFolderNamedByTheTimeOfTheRunMadeAtTheFirstCopy) {
  using namespace std::chrono;
  const system_clock::time_point now = sys_days{year{2026} / 12 / 5} + hours{9} + minutes{4} + seconds{7};
  EXPECT_EQ(BackupStamp(now), "2026-12-05-090407");

  MemoryFileSystem fs(kKeln);
  fs.WriteFile(kKeln + "KMAP.DAT", "designer's map");
  fs.WriteFile(kKeln + "gate.ksc", "designer's script");
  fs.WriteFile(In("BACKUP-2026-12-05-090407" + kSep + "KMAP.DAT"), "an earlier run's");
  Backup backup(fs, kKeln, now);
  EXPECT_EQ(backup.folder(), "");
  backup.Keep("KMAP.DAT", kKeln + "KMAP.DAT");
  backup.Keep("GATE.KSC", kKeln + "gate.ksc");
  EXPECT_EQ(backup.folder(), In("BACKUP-2026-12-05-090407-2"));
  EXPECT_EQ(backup.kept(), 2u);
  EXPECT_EQ(fs.ReadFile(In("BACKUP-2026-12-05-090407-2" + kSep + "KMAP.DAT")), "designer's map");
  EXPECT_EQ(fs.ReadFile(In("BACKUP-2026-12-05-090407-2" + kSep + "GATE.KSC")), "designer's script");
  EXPECT_EQ(fs.ReadFile(In("BACKUP-2026-12-05-090407" + kSep + "KMAP.DAT")), "an earlier run's");
}

}  // namespace
