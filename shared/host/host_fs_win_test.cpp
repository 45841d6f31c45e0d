// The Windows host layer on a real disk (run under Wine by the Windows
// tests).
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "basics/path_rules.h"
#include "host/host_fs.h"
#include "host/host_win.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The names of a search, "NAME=host name " each, in order.
std::string Names(const std::vector<FoundFile>& found) {
  std::string s;
  for (const FoundFile& f : found) s += f.name + "=" + f.host_name + " ";
  return s;
}

// GoogleTest builds a new fixture object for each test, so each test works in its own TempDir
// object.
class HostWinTest : public ::testing::Test {
 protected:
  // dir's own form on this host: "\" between folders.
  std::string At(const std::string& rel) const { return dir.path() + "\\" + rel; }
  void MakeFile(const std::string& rel, const std::string& data = "") const { WriteFile(At(rel), data); }
  TempDir dir;
};

TEST_F(HostWinTest, NamesAreFoundInAnyCaseAndCreatedInUpperCase) {
  fs::create_directories(At("World\\Sub"));
  MakeFile("World\\town.ksc", "old");
  EXPECT_TRUE(FileExists(At("WORLD\\TOWN.KSC")));
  EXPECT_TRUE(FileExists(At("world/town.ksc")));
  EXPECT_TRUE(DirectoryExists(At("world\\SUB\\")));
  // The two kinds are kept apart: a folder is no file, and a separator at the end asks for a
  // folder, so "town.ksc\" is not found as a file.
  EXPECT_FALSE(FileExists(At("world\\sub")));
  EXPECT_FALSE(FileExists(At("world\\town.ksc\\")));
  EXPECT_EQ(FindEntry(At("world\\none")), "");
  // Only the last component takes the spelling on disk. The folder part comes back as it was
  // given, here "WORLD" although the disk says "World".
  EXPECT_EQ(PathForCreate(At("WORLD\\TOWN.KSC")), At("WORLD\\town.ksc"));
  // A name that does not exist yet goes to upper case, while the folders before it and their "/"
  // stay as typed.
  EXPECT_EQ(PathForCreate(At("world/sub/new.ksc")), At("world/sub/NEW.KSC"));

  auto sink = CreateReplacement(PathForCreate(At("WORLD\\TOWN.KSC")), "TOWN.KSC");
  sink->Write("new");
  sink->Commit();
  EXPECT_EQ(ReadFile(At("World\\town.ksc")), "new");
  // Nothing is written before this Commit, and the file must still appear. The search below then
  // shows both rules: the new file is GAME.KSC, the replaced one keeps its old spelling town.ksc.
  CreateReplacement(PathForCreate(At("world\\game.ksc")), "GAME.KSC")->Commit();
  EXPECT_EQ(Names(FindFiles(At("World"), "*.KSC")), "GAME.KSC=GAME.KSC TOWN.KSC=town.ksc ");
}

TEST_F(HostWinTest, SearchSeesRegularVisibleFilesUnderTheirDosNames) {
  MakeFile("b.ref");
  MakeFile("A.REF", "12345");
  MakeFile("C.TXT");
  // A leading dot hides a file from the search just as the hidden and system attributes below do.
  // The archive attribute on kept.ref must not hide it.
  MakeFile(".hidden.ref");
  MakeFile("secret.ref");
  SetFileAttributesW(fs::path(At("secret.ref")).wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
  MakeFile("system.ref");
  SetFileAttributesW(fs::path(At("system.ref")).wstring().c_str(), FILE_ATTRIBUTE_SYSTEM);
  MakeFile("kept.ref");
  SetFileAttributesW(fs::path(At("kept.ref")).wstring().c_str(), FILE_ATTRIBUTE_ARCHIVE);
  fs::create_directories(At("DIR.REF"));
  std::vector<FoundFile> found = FindFiles(dir.path(), "*.REF");
  EXPECT_EQ(Names(found), "A.REF=A.REF B.REF=b.ref KEPT.REF=kept.ref ");
  ASSERT_FALSE(found.empty());
  // The result is sorted by DOS name, so the first one is A.REF with its five bytes "12345".
  EXPECT_EQ(found[0].size, 5u);
  // A folder that is missing, or a file given in place of a folder, yields an empty result and no
  // exception.
  EXPECT_TRUE(FindFiles(At("missing"), "*.*").empty());
  EXPECT_TRUE(FindFiles(At("A.REF"), "*.*").empty());
}

TEST_F(HostWinTest, LongNamesAreSeenUnderTheirShortAlias) {
  MakeFile("Longer script name.ref", "x");
  std::vector<FoundFile> found = FindFiles(dir.path(), "*.REF");
  wchar_t alias[MAX_PATH] = {};
  // The call returns 0 on failure. Where the volume keeps no alias it hands back the long name
  // itself, which the check for a DOS name below has to catch.
  DWORD n = GetShortPathNameW(fs::path(At("Longer script name.ref")).wstring().c_str(), alias, MAX_PATH);
  std::string short_name = n == 0 ? std::string() : fs::path(alias).filename().string();
  if (short_name.empty() || !IsValidDosName(short_name)) {
    EXPECT_TRUE(found.empty());  // a file system without 8.3 aliases: DOS could not see it
    return;
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, UpperAscii(short_name));
  EXPECT_EQ(found[0].host_name, "Longer script name.ref");
  // The alias opens the file, as a DOS program would open it.
  EXPECT_EQ(ReadFile(At(short_name)), "x");
}

TEST_F(HostWinTest, FailuresGiveTheDosNumbers) {
  fs::create_directories(At("Folder"));
  MakeFile("file.txt", "x");
  const struct {
    std::string path;
    // A create_code of 0 means that creating is not tried: none.ref lies in an existing folder, so
    // creating it would succeed.
    int read_code, create_code;
  } cases[] = {
      {At("none.ref"), 2, 0},
      {At("missing\\none.ref"), 3, 3},
      {At("Folder"), 5, 5},
      {"Q:\\no drive\\x.ref", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      OpenForReading(c.path);
      // ADD_FAILURE records the failure and goes on without throwing, so it cannot end up in the
      // catch below.
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, c.read_code);
      // The error carries the path as the caller gave it.
      EXPECT_EQ(e.path, c.path);
      EXPECT_FALSE(std::string(e.what()).empty());
    }
    if (c.create_code == 0) continue;
    try {
      // PathForCreate stands inside the try as well, so the expected error may come from either
      // call.
      CreateReplacement(PathForCreate(c.path), c.path);
      ADD_FAILURE() << "created";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, c.create_code);
    }
  }
  // The mapping is also checked directly, which covers errors that the cases above do not provoke
  // on the disk, such as too many open files.
  const std::pair<unsigned long, int> errors[] = {
      {ERROR_FILE_NOT_FOUND, 2},     {ERROR_PATH_NOT_FOUND, 3},     {ERROR_INVALID_NAME, 3},
      {ERROR_FILENAME_EXCED_RANGE, 3}, {ERROR_TOO_MANY_OPEN_FILES, 4}, {ERROR_ACCESS_DENIED, 5},
      {ERROR_SHARING_VIOLATION, 5},  {ERROR_LOCK_VIOLATION, 5},     {ERROR_WRITE_PROTECT, 5},
  };
  for (auto [error, code] : errors) {
    SCOPED_TRACE(error);
    EXPECT_EQ(DosErrorForWin32(error), code);
  }
}

TEST_F(HostWinTest, WrittenBytesReadBackWhole) {
  std::string data = PatternedBytes(300000);
  auto sink = CreateReplacement(At("BIG.DAT"), "BIG.DAT");
  WriteInPieces(*sink, data);
  EXPECT_EQ(sink->Size(), data.size());
  sink->Close();
  sink->Close();  // a second close does nothing
  sink->Commit();
  // Compared with == inside EXPECT_TRUE, so that a mismatch does not print 300000 bytes twice. The
  // lower-case name must find BIG.DAT.
  EXPECT_TRUE(ReadAllOf(*OpenForReading(At("big.dat"))) == data);
}

TEST_F(HostWinTest, WorkingFolderInDriveForm) {
  std::string cwd = CurrentDir();
  // The shortest drive form is a root such as "C:\", three characters.
  ASSERT_GE(cwd.size(), 3u);
  EXPECT_TRUE(IsAbsolutePath(cwd)) << cwd;
  // The working folder belongs to the whole process, so it is put back at the end, or later tests
  // would start in the scratch folder. The checks in between are EXPECT, which continue after a
  // failure, so a failed check still reaches the restore.
  fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  MakeFile("HERE.REF");
  EXPECT_TRUE(FileExists("here.ref"));
  EXPECT_EQ(RelativePath(At("HERE.REF"), CurrentDir()), "HERE.REF");
  fs::current_path(saved);
}

// The names in the scratch folder, in order, to see that no temporary file
// stays behind.
std::string Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

TEST_F(HostWinTest, ReplacementTakesThePlaceOnlyOnCommit) {
  MakeFile("OLD.TXT", "old");
  {
    auto out = CreateReplacement(At("OLD.TXT"), "OLD.TXT");
    out->Write("new");
    // Until Commit the path still shows the old content; the new bytes are kept elsewhere.
    EXPECT_EQ(ReadFile(At("OLD.TXT")), "old");
    out->Commit();
  }
  EXPECT_EQ(ReadFile(At("OLD.TXT")), "new");
  {
    // This one leaves its block without a Commit, so "lost" must vanish and the file stay as it
    // was.
    auto dropped = CreateReplacement(At("OLD.TXT"), "OLD.TXT");
    dropped->Write("lost");
  }
  EXPECT_EQ(ReadFile(At("OLD.TXT")), "new");
  auto fresh = CreateReplacement(At("NEW.TXT"), "NEW.TXT");
  fresh->Write("first");
  fresh->Commit();
  // fresh is still in scope here, so its temporary file must be gone through Commit itself and not
  // through the destructor.
  EXPECT_EQ(Entries(dir.path()), "NEW.TXT OLD.TXT ");
}

TEST_F(HostWinTest, ReplacementAndOpenRefuseWhatIsNoFileToReplace) {
  MakeFile("IN.REF", "script");
  MakeFile("LOCKED.KSC", "kept");
  SetFileAttributesW(fs::path(At("LOCKED.KSC")).wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  fs::create_directories(At("FOLDER.KSC"));
  // The input is spelled "in.ref" and the target "IN.REF", so the comparison has to recognise one
  // file under two spellings.
  const std::string inputs[] = {At("in.ref")};
  for (const char* name : {"IN.REF", "LOCKED.KSC", "FOLDER.KSC"}) {
    SCOPED_TRACE(name);
    try {
      // Each name is refused for its own reason, and all with code 5: IN.REF is the input itself,
      // LOCKED.KSC is read-only, FOLDER.KSC is a folder.
      CreateReplacement(At(name), name, {inputs[0]});
      ADD_FAILURE() << "replacing";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, 5);
    }
  }
  // DeleteFile refuses a read-only file, so the attribute is taken off to let the file be deleted
  // again.
  SetFileAttributesW(fs::path(At("LOCKED.KSC")).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(At("IN.REF")), "script");
  EXPECT_EQ(ReadFile(At("LOCKED.KSC")), "kept");
  // A folder, a device and a pipe are refused, the pipe without waiting
  // for its writer.
  const std::string pipe = "\\\\.\\pipe\\kit-test-" + std::to_string(GetCurrentProcessId());
  // The process id in the name keeps test runs side by side from meeting on one pipe. This end
  // never writes, so a read from the other end would wait.
  HANDLE server = CreateNamedPipeW(fs::path(pipe).wstring().c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (const std::string& path : {At("FOLDER.KSC"), std::string("NUL"), pipe}) {
    SCOPED_TRACE(path);
    try {
      OpenHostFile(path, "X");
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, 5);
    }
  }
  CloseHandle(server);
  // The refused replacements must leave no temporary file behind either.
  EXPECT_EQ(Entries(dir.path()), "FOLDER.KSC IN.REF LOCKED.KSC ");
}

TEST_F(HostWinTest, AnInputOpenInAnotherProgramIsReadAllTheSame) {
  // As an editor holds a script it shows, open for writing.
  MakeFile("TOWN.REF", "script");
  // The editor holds write access, so Windows lets a second open through only if that one shares
  // writing too. A reader that shares only reading would get a sharing violation, DOS code 5.
  HANDLE editor = CreateFileW(fs::path(At("TOWN.REF")).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAllOf(*OpenForReading(At("town.ref"))), "script");
  CloseHandle(editor);
}

TEST_F(HostWinTest, FolderListingLooksNamesUpAsPathForCreateDoes) {
  MakeFile("town.ref");
  FolderListing listing(dir.path());
  EXPECT_EQ(listing.PathFor("TOWN.REF"), At("town.ref"));
  EXPECT_EQ(listing.PathFor("new.ksc"), At("NEW.KSC"));
  // For a missing folder the name is joined on as typed, without the upper case that a new name
  // gets in an existing folder.
  FolderListing none(At("none"));
  EXPECT_EQ(none.PathFor("x.ksc"), At("none") + "\\x.ksc");
  EXPECT_TRUE(none.Match("*.*").empty());
}

}  // namespace
