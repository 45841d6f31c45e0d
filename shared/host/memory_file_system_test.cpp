// The file system twin keeps the hosts' rules, so the tools' tests over it
// mean what the end-to-end tests mean.
#include <gtest/gtest.h>

#include <string>

#include "host/file_system.h"
#include "test_support.h"

namespace {

// A working folder in the host's form.
const std::string kHome = kHostPathStyle == PathStyle::kDos ? "C:\\GAMES" : "/games";
const std::string kSep(1, PathSeparator());

// Renders each file as name=host_name:size plus a blank, in the order given, so one string
// comparison checks names, sizes and order together.
std::string Names(const std::vector<FoundFile>& found) {
  std::string s;
  for (const FoundFile& f : found) s += f.name + "=" + f.host_name + ":" + std::to_string(f.size) + " ";
  return s;
}

TEST(MemoryFileSystem, FindsNamesInAnyCaseAndCreatesInUpperCase) {
  MemoryFileSystem fs(kHome);
  fs.WriteFile("World/town.ref", "old");
  fs.WriteFile("World/Mix.txt", "b");
  // Differs from Mix.txt only in case, and both entries are kept. A lookup in a third spelling
  // gives MIX.TXT, since "I" (0x49) sorts before "i" (0x69).
  fs.WriteFile("World/MIX.TXT", "a");
  EXPECT_TRUE(fs.FileExists("WORLD/TOWN.REF"));
  EXPECT_TRUE(fs.DirectoryExists("world/"));
  EXPECT_FALSE(fs.FileExists("world"));
  // A trailing slash asks for a folder, so a plain file does not match.
  EXPECT_FALSE(fs.FileExists("world/town.ref/"));
  EXPECT_EQ(fs.FindEntry("world/mix.TXT"), kHome + kSep + "World" + kSep + "MIX.TXT");  // byte order
  // An existing entry keeps its own spelling. Upper case is only for a last part that is new, and
  // the folder World stays as it is.
  EXPECT_EQ(fs.PathForCreate("WORLD/TOWN.REF"), kHome + kSep + "World" + kSep + "town.ref");
  EXPECT_EQ(fs.PathForCreate("world/new.ksc"), kHome + kSep + "World" + kSep + "NEW.KSC");

  auto out = fs.CreateReplacement(fs.PathForCreate("world/Town.Ref"), "Town.Ref", {});
  out->Write("new");
  EXPECT_EQ(fs.ReadFile("World/town.ref"), "old");  // until the commit
  out->Commit();
  EXPECT_EQ(fs.ReadFile("World/town.ref"), "new");
  // Still three files: the commit went into town.ref and added no second entry in another case.
  EXPECT_EQ(fs.Files().size(), 3u);
  auto source = fs.OpenForReading("WORLD/town.REF");
  char buf[8];
  EXPECT_EQ(ReadFully(*source, buf, sizeof buf), 3u);
}

TEST(MemoryFileSystem, FailuresGiveTheDosNumbers) {
  MemoryFileSystem fs(kHome);
  fs.WriteFile("file.txt", "x");
  fs.MakeDirectory("Folder");
  EXPECT_EQ(ErrorOf([&] { fs.OpenForReading("none.ref"); }), 2);
  EXPECT_EQ(ErrorOf([&] { fs.OpenForReading("missing/none.ref"); }), 3);
  // A file used as a folder counts as a missing path (3), not as a missing file (2).
  EXPECT_EQ(ErrorOf([&] { fs.OpenForReading("file.txt/x"); }), 3);
  EXPECT_EQ(ErrorOf([&] { fs.OpenForReading("folder"); }), 5);
  // Both steps run inside the lambda, so ErrorOf sees a failure from either one.
  auto replace = [&fs](const std::string& path, std::initializer_list<std::string_view> inputs) {
    fs.CreateReplacement(fs.PathForCreate(path), path, inputs);
  };
  EXPECT_EQ(ErrorOf([&] { replace("missing/a.ksc", {}); }), 3);
  EXPECT_EQ(ErrorOf([&] { replace("FOLDER", {}); }), 5);
  EXPECT_EQ(ErrorOf([&] { replace("FILE.TXT", {"file.txt"}); }), 5);  // the input itself
  fs.FailWritesTo("FULL.KSC");
  // Creating succeeds even for the name set to fail; the error comes with the write.
  auto sink = fs.CreateReplacement(fs.PathForCreate("full.ksc"), "full.ksc", {});
  EXPECT_EQ(ErrorOf([&] { sink->Write("x"); }), 101);
  EXPECT_EQ(ErrorOf([&] { fs.OpenHostFile(kHome + kSep + "none", "NONE"); }), 2);
}

TEST(MemoryFileSystem, SearchByTheDosRules) {
  MemoryFileSystem fs(kHome);
  fs.WriteFile("b.ref", "12");
  fs.WriteFile("A.REF", "1");
  fs.WriteFile("notes.txt", "");
  fs.WriteFile(".hidden.ref", "");
  fs.WriteFile("longername.ref", "");
  fs.MakeDirectory("DIR.REF");
  fs.WriteFile("sub/C.REF", "123");
  // Left out are the name with a leading dot, the one with ten characters before its dot, and the
  // folder DIR.REF. The rest come sorted, though b.ref was written first.
  EXPECT_EQ(Names(fs.FindFiles("", "*.REF")), "A.REF=A.REF:1 B.REF=b.ref:2 ");
  EXPECT_EQ(Names(fs.FindFiles("SUB", "*.*")), "C.REF=C.REF:3 ");
  // A missing folder gives an empty result, not an error.
  EXPECT_EQ(Names(fs.FindFiles("none", "*.*")), "");
  std::unique_ptr<Folder> folder = fs.ListFolder("");
  EXPECT_EQ(folder->PathFor("B.REF"), kHome + kSep + "b.ref");
  EXPECT_EQ(folder->PathFor("new.ksc"), kHome + kSep + "NEW.KSC");
  EXPECT_EQ(fs.CurrentDir(), kHome);
}

}  // namespace
