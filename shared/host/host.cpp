// The file system and console of the process behind their interfaces: the
// calls go to the host layer the build chose (POSIX or Windows).
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_fs.h"

namespace {

// Carries calls on the file, folder and console interfaces to the host layer's free functions.
// HostFiles and ProcessConsole hold no data of their own, and HostFileSystem and HostConsole hand
// out one shared object of each. HostFolder does hold state: its FolderListing reads the entry
// names once, at construction, and answers later lookups and searches from them, so entries
// created afterwards are not seen.
class HostFolder : public Folder {
 public:
  explicit HostFolder(std::string_view dir) : listing_(dir) {}
  std::string PathFor(std::string_view name) const override { return listing_.PathFor(name); }
  std::vector<FoundFile> Match(const Text& pattern) const override { return listing_.Match(pattern); }

 private:
  FolderListing listing_;
};

// Where a method shares its name with the host function, the leading :: is what reaches that
// function; without it the method would call itself without end.
class HostFiles : public FileSystem {
 public:
  std::string CurrentDir() override { return ::CurrentDir(); }
  std::string FindEntry(std::string_view path) override { return ::FindEntry(path); }
  std::string PathForCreate(std::string_view path) override { return ::PathForCreate(path); }
  bool FileExists(std::string_view path) override { return ::FileExists(path); }
  bool DirectoryExists(std::string_view path) override { return ::DirectoryExists(path); }
  std::unique_ptr<ByteSource> OpenForReading(std::string_view path) override { return ::OpenForReading(path); }
  std::unique_ptr<ByteSource> OpenHostFile(const std::string& host_path, std::string_view name) override {
    return ::OpenHostFile(host_path, name);
  }
  std::unique_ptr<Replacement> CreateReplacement(const std::string& host_path, std::string_view name,
                                                 std::initializer_list<std::string_view> inputs) override {
    return ::CreateReplacement(host_path, name, inputs);
  }
  // A missing folder is no error here: with no "OUT", PathFor("a.txt") on POSIX gives "OUT/a.txt"
  // as typed, while an empty existing "OUT" gives "OUT/A.TXT".
  std::unique_ptr<Folder> ListFolder(std::string_view dir) override { return std::make_unique<HostFolder>(dir); }
  EntryStatus StatusOf(const std::string& host_path) override { return ::StatusOf(host_path); }
  std::string ResolvedPath(const std::string& host_path) override { return ::ResolvedPath(host_path); }
  std::vector<std::string> EntryNames(const std::string& folder) override { return ::FolderEntryNames(folder); }
  void MakeFolder(const std::string& host_path) override { ::MakeFolder(host_path); }
  std::unique_ptr<ByteSink> CreateNewFile(const std::string& host_path) override { return ::CreateNewFile(host_path); }
  void MoveEntry(const std::string& from, const std::string& to) override { ::MoveEntry(from, to); }
  void RemoveFile(const std::string& host_path) override { ::RemoveFile(host_path); }
  void RemoveFolder(const std::string& host_path) override { ::RemoveFolder(host_path); }
  void SyncFile(const std::string& host_path) override { ::SyncFile(host_path); }
  void SyncFolder(const std::string& host_path) override { ::SyncFolder(host_path); }
  void CheckReplaceable(const std::string& host_path, std::string_view name) override {
    ::CheckReplaceable(host_path, name);
  }
  // On POSIX one folder is remembered at a time: a further call replaces it, and an empty string
  // leaves none to remove.
  void RemoveAtEndingSignal(const std::string& folder) override { ::RemoveAtEndingSignal(folder); }
};

// The parameter names carry the encoding the caller must supply: code page 437 for Write,
// WriteLine and ShowProgress, UTF-8 for WriteHost.
class ProcessConsole : public Console {
 public:
  void Write(std::string_view cp437) override { ConsoleWrite(cp437); }
  void WriteLine(std::string_view cp437) override { ConsoleWriteLine(cp437); }
  void WriteHost(std::string_view utf8) override { ConsoleWriteHost(utf8); }
  void WriteBytes(std::string_view bytes) override { ConsoleWriteBytes(bytes); }
  void Error(std::string_view message) override { ConsoleError(message); }
  bool TakesScreenControl() override { return ConsoleTakesScreenControl(); }
  void ShowProgress(std::string_view cp437) override { ConsoleShowProgress(cp437); }
  void EndProgress() override { ConsoleEndProgress(); }
  bool ShowsColour() override { return ConsoleShowsColour(); }
};

}  // namespace

// Built on the first call, so it can be used even while other statics are being initialised;
// callers borrow the reference and must not delete it.
FileSystem& HostFileSystem() {
  static HostFiles files;
  return files;
}

Console& HostConsole() {
  static ProcessConsole console;
  return console;
}
