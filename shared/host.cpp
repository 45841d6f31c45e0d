// The file system and console of the process behind their interfaces: the
// calls go to the host layer the build chose (POSIX or Windows).
#include "console.h"
#include "file_system.h"

namespace {

// Holds no state: each call passes straight to the global function of the same name. The leading
// :: is needed, since the bare name would find the member itself and recurse without end.
class HostFiles : public FileSystem {
 public:
  std::string CurrentDir() override { return ::CurrentDir(); }
  std::string FindEntry(std::string_view path) override { return ::FindEntry(path); }
  std::string PathForCreate(std::string_view path) override { return ::PathForCreate(path); }
  bool FileExists(std::string_view path) override { return ::FileExists(path); }
  bool DirectoryExists(std::string_view path) override { return ::DirectoryExists(path); }
  std::unique_ptr<ByteSource> OpenForReading(std::string_view path) override { return ::OpenForReading(path); }
  std::unique_ptr<ByteSink> CreateForWriting(std::string_view path) override { return ::CreateForWriting(path); }
  std::vector<FoundFile> FindFiles(std::string_view dir, const Text& pattern) override {
    return ::FindFiles(dir, pattern);
  }
};

// The global functions are named differently from these members, so they need no :: here.
class ProcessConsole : public Console {
 public:
  void Write(std::string_view cp437) override { ConsoleWrite(cp437); }
  void WriteLine(std::string_view cp437) override { ConsoleWriteLine(cp437); }
  void Error(std::string_view message) override { ConsoleError(message); }
};

}  // namespace

FileSystem& HostFileSystem() {
  // Built on the first call and shared by later ones; callers get a reference to the same object
  // and must not delete it.
  static HostFiles files;
  return files;
}

Console& HostConsole() {
  static ProcessConsole console;
  return console;
}
