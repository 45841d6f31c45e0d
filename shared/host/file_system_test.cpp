// The steps of a folder of outputs moved into place together, the same on
// the host's file system and on its twin in memory: the programs that use
// them are tested over the twin, so both must keep one rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/file_system.h"
#include "test_support.h"

namespace {

// A scratch folder on one of the two file systems.
class Scratch {
 public:
  // Virtual because the fixture destroys the scratch folder through a pointer to this base.
  virtual ~Scratch() = default;
  virtual FileSystem& fs() = 0;
  // A path in the scratch folder, in the host's form.
  std::string At(const std::string& name) const { return root_ + PathSeparator() + name; }

 protected:
  // Set by the constructor of the derived class, without a closing separator, since At adds one.
  std::string root_;
};

class HostScratch : public Scratch {
 public:
  // Assigned in the body because dir_ is constructed only after the base class.
  HostScratch() { root_ = dir_.path(); }
  FileSystem& fs() override { return HostFileSystem(); }

 private:
  TempDir dir_;
};

class MemoryScratch : public Scratch {
 public:
  // The working directory doubles as the scratch folder: the file system creates it on
  // construction, so no set-up step is needed. Its form follows the host, as the paths built by At
  // do.
  MemoryScratch() : fs_(kHostPathStyle == PathStyle::kDos ? "C:\\WORK" : "/work") { root_ = fs_.CurrentDir(); }
  FileSystem& fs() override { return fs_; }

 private:
  MemoryFileSystem fs_;
};

// Runs each test body once per file system: true takes the host's, false the one in memory. Each
// test gets a new scratch folder.
class FolderSteps : public ::testing::TestWithParam<bool> {
 protected:
  FolderSteps() {
    if (GetParam()) scratch_ = std::make_unique<HostScratch>();
    else scratch_ = std::make_unique<MemoryScratch>();
  }
  FileSystem& fs() { return scratch_->fs(); }
  std::string At(const std::string& name) const { return scratch_->At(name); }
  // Creates only and never overwrites, because CreateNewFile refuses an existing name with 5; a
  // test below relies on that.
  void Write(const std::string& path, const std::string& bytes) {
    std::unique_ptr<ByteSink> out = fs().CreateNewFile(path);
    out->Write(bytes);
    out->Close();
  }
  // Opens the path exactly as stored, so a file kept under another letter case is not quietly
  // accepted.
  std::string Read(const std::string& path) {
    std::unique_ptr<ByteSource> in = fs().OpenHostFile(path, path);
    return ReadAllOf(*in);
  }

  std::unique_ptr<Scratch> scratch_;
};

TEST_P(FolderSteps, FoldersAreMadeWithTheirParentsAndToldApart) {
  const std::string sep(1, PathSeparator());
  // The closing separator is dropped first, then the missing folders are made from the top down:
  // keln, World, new.
  fs().MakeDirectories(At("keln" + sep + "World" + sep + "new" + sep));
  fs().MakeDirectories(At("KELN"));  // there already, in another letter case
  // StatusOf does no case-blind lookup, so this also proves that the folders kept their names as
  // typed and that the call with KELN renamed nothing.
  EXPECT_EQ(fs().StatusOf(At("keln" + sep + "World" + sep + "new")).kind, EntryStatus::Kind::kFolder);
  // One path differs in letter case and the other climbs back out of "new"; both end at World.
  EXPECT_TRUE(fs().SameFolder(At("KELN" + sep + "world"), At("keln" + sep + "World" + sep + "new" + sep + "..")));
  EXPECT_FALSE(fs().SameFolder(At("keln"), At("keln" + sep + "World")));
  EXPECT_FALSE(fs().SameFolder(At("keln"), At("missing")));

  Write(At("afile"), "x");
  EXPECT_FALSE(fs().SameFolder(At("afile"), At("afile")));  // a file is no folder
  // The parent "afile" is no folder, so MakeDirectories tries to make it first. That fails, and as
  // there is still no folder of that name, the error is passed on. Only the failure is checked,
  // not its number.
  EXPECT_NE(ErrorOf([&] { fs().MakeDirectories(At("afile" + sep + "sub")); }), 0);
  // Unlike MakeDirectories, the single step does not accept a folder that is already there.
  EXPECT_EQ(ErrorOf([&] { fs().MakeFolder(At("keln")); }), 5);
}

TEST_P(FolderSteps, NewFilesAreMovedRemovedAndListed) {
  fs().MakeFolder(At("stage"));
  Write(At("stage") + PathSeparator() + "GATE.KSC", "new");
  Write(At(".hidden"), "h");
  Write(At("GATE.KSC"), "old");
  EXPECT_EQ(ErrorOf([&] { Write(At("GATE.KSC"), "again"); }), 5);  // never over an entry

  EntryStatus old = fs().StatusOf(At("GATE.KSC"));
  EXPECT_EQ(old.kind, EntryStatus::Kind::kFile);
  EXPECT_EQ(old.size, 3u);
  EXPECT_FALSE(old.link);
  // Taken before the move, to be compared afterwards: the same name and kind in another folder
  // must still count as a different file.
  EntryStatus staged = fs().StatusOf(At("stage") + PathSeparator() + "GATE.KSC");
  EXPECT_FALSE(staged.SameAs(old));
  EXPECT_TRUE(staged.SameAs(staged));
  EXPECT_FALSE(fs().StatusOf(At("none")).Exists());

  // Hidden entries are listed too, in byte order.
  EXPECT_EQ(fs().EntryNames(At("")), (std::vector<std::string>{".hidden", "GATE.KSC", "stage"}));

  fs().SyncFile(At("stage") + PathSeparator() + "GATE.KSC");
  fs().SyncFolder(At("stage"));
  // Replaces the old file, which CreateNewFile would have refused to do.
  fs().MoveEntry(At("stage") + PathSeparator() + "GATE.KSC", At("GATE.KSC"));
  EXPECT_EQ(Read(At("GATE.KSC")), "new");
  EXPECT_TRUE(fs().StatusOf(At("GATE.KSC")).SameAs(staged));  // the file itself moved
  EXPECT_TRUE(fs().EntryNames(At("stage")).empty());

  // A folder moves with what it holds.
  Write(At("stage") + PathSeparator() + "A", "a");
  fs().MoveEntry(At("stage"), At("moved"));
  EXPECT_EQ(Read(At("moved") + PathSeparator() + "A"), "a");
  EXPECT_FALSE(fs().StatusOf(At("stage")).Exists());

  EXPECT_NE(ErrorOf([&] { fs().RemoveFolder(At("moved")); }), 0);  // not empty
  fs().RemoveFile(At("moved") + PathSeparator() + "A");
  fs().RemoveFile(At("moved") + PathSeparator() + "A");  // gone already: no error
  fs().RemoveFolder(At("moved"));
  // Removing a missing folder is no error, just as with the file above.
  fs().RemoveFolder(At("moved"));
  EXPECT_EQ(fs().EntryNames(At("")), (std::vector<std::string>{".hidden", "GATE.KSC"}));
  // Listing or moving something missing does fail, unlike removing it.
  EXPECT_NE(ErrorOf([&] { fs().EntryNames(At("moved")); }), 0);
  EXPECT_NE(ErrorOf([&] { fs().MoveEntry(At("moved"), At("x")); }), 0);
}

TEST_P(FolderSteps, AFolderIsNoReplaceableFile) {
  fs().MakeFolder(At("KMAP.DAT"));
  Write(At("KWORLD.DAT"), "w");
  // Three cases: a folder in the way is refused, while an existing file and a name not yet in use
  // both pass.
  EXPECT_EQ(ErrorOf([&] { fs().CheckReplaceable(At("KMAP.DAT"), "keln/KMAP.DAT"); }), 5);
  EXPECT_EQ(ErrorOf([&] { fs().CheckReplaceable(At("KWORLD.DAT"), "keln/KWORLD.DAT"); }), 0);
  EXPECT_EQ(ErrorOf([&] { fs().CheckReplaceable(At("NEW.KSC"), "keln/NEW.KSC"); }), 0);
}

INSTANTIATE_TEST_SUITE_P(HostAndTwin, FolderSteps, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Host" : "Memory"; });

TEST(MemoryFileSystemChanges, EveryChangeIsAnnouncedAndMayFail) {
  MemoryScratch scratch;
  // The hook before_change belongs to the file system in memory alone, so the common interface is
  // not enough here.
  MemoryFileSystem& fs = static_cast<MemoryFileSystem&>(scratch.fs());
  const std::string stage = scratch.At("s");
  const std::string file = stage + PathSeparator() + "new";
  // Written before the hook is set, so it does not show up in the list of changes.
  fs.WriteFile(scratch.At("old"), "o");
  std::vector<std::string> seen;
  fs.before_change = [&](const std::string& change, const std::string& path) {
    // Recorded before the throw, so the refused move is listed too.
    seen.push_back(change + " " + path);
    if (change == "move") throw FileError(5, path, "Operation not permitted");
  };
  fs.MakeFolder(stage);
  std::unique_ptr<ByteSink> out = fs.CreateNewFile(file);
  out->Write("n");
  EXPECT_THROW(fs.MoveEntry(file, scratch.At("old")), FileError);
  fs.RemoveFile(file);
  // A move is announced under its destination, not its source. The write appears although the sink
  // has not been closed yet.
  EXPECT_EQ(seen, (std::vector<std::string>{"mkdir " + stage, "create " + file, "write " + file,
                                            "move " + scratch.At("old"), "remove " + file}));
  EXPECT_EQ(fs.ReadFile(scratch.At("old")), "o");  // the failed move changed nothing
}

}  // namespace
