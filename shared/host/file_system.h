// The file system as the tools see it, behind one interface: the host's
// real one (HostFileSystem, the host layer of POSIX or Windows chosen by the
// build) or a file system in memory for tests (MemoryFileSystem). Paths are
// host text in the host's path form (path_rules.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "basics/path_rules.h"
#include "basics/text.h"
#include "host/streams.h"

// One folder read once, for any number of lookups and searches in it.
class Folder {
 public:
  virtual ~Folder() = default;
  // The path of a file of that name in the folder, by the rule of
  // PathForCreate.
  virtual std::string PathFor(std::string_view name) const = 0;
  // What FindFiles gives for the folder.
  virtual std::vector<FoundFile> Match(const Text& pattern) const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Absolute working directory, without a closing separator but for a root.
  // Throws FileError (3) when it cannot be named.
  virtual std::string CurrentDir() = 0;
  // The path of an existing entry, each component matched exactly or else
  // in any letter case; empty when there is none.
  virtual std::string FindEntry(std::string_view path) = 0;
  // The path a file named by path is created under: an existing entry's
  // own name in any letter case, else the name in upper case.
  virtual std::string PathForCreate(std::string_view path) = 0;
  virtual bool FileExists(std::string_view path) = 0;
  virtual bool DirectoryExists(std::string_view path) = 0;
  // A regular file, found case-blind, for reading. Throws FileError with the
  // DOS error number.
  virtual std::unique_ptr<ByteSource> OpenForReading(std::string_view path) = 0;
  // The same for the file stored under host_path exactly; errors name name.
  virtual std::unique_ptr<ByteSource> OpenHostFile(const std::string& host_path, std::string_view name) = 0;
  // A file replaced safely, as host_fs.h's CreateReplacement says.
  virtual std::unique_ptr<Replacement> CreateReplacement(const std::string& host_path, std::string_view name,
                                                         std::initializer_list<std::string_view> inputs) = 0;
  // Folder dir (empty: the working directory), read once.
  virtual std::unique_ptr<Folder> ListFolder(std::string_view dir) = 0;
  // Regular, visible files of folder dir whose 8.3 names match the DOS
  // pattern, in name order.
  std::vector<FoundFile> FindFiles(std::string_view dir, const Text& pattern) { return ListFolder(dir)->Match(pattern); }
};

// The file system of the process.
FileSystem& HostFileSystem();

// A file system in memory, by the same rules as the hosts': folders and
// files found in any letter case, the DOS error numbers, the DOS search.
// Paths take the host's path form; the working directory is given.
class MemoryFileSystem : public FileSystem {
 public:
  // cwd: an absolute folder, created with the folders above it.
  explicit MemoryFileSystem(std::string cwd);

  std::string CurrentDir() override { return cwd_; }
  std::string FindEntry(std::string_view path) override;
  std::string PathForCreate(std::string_view path) override;
  bool FileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  std::unique_ptr<ByteSource> OpenForReading(std::string_view path) override;
  std::unique_ptr<ByteSource> OpenHostFile(const std::string& host_path, std::string_view name) override;
  std::unique_ptr<Replacement> CreateReplacement(const std::string& host_path, std::string_view name,
                                                 std::initializer_list<std::string_view> inputs) override;
  std::unique_ptr<Folder> ListFolder(std::string_view dir) override;

  // Set-up and inspection by the tests; paths as for the methods above.
  void MakeDirectory(std::string_view path);
  // A file under exactly this name (its folders found in any case).
  void WriteFile(std::string_view path, std::string bytes);
  // The bytes of a file, found in any letter case; throws FileError (2)
  // when there is none.
  std::string ReadFile(std::string_view path);
  // Every write to a file replaced under this path fails, as on a full disk.
  void FailWritesTo(std::string_view path) { full_.insert(Absolute(path)); }
  // Every file, by its absolute path, for whole-tree comparisons.
  std::map<std::string, std::string> Files() const;

 private:
  struct Entry {
    bool is_dir = false;
    std::string bytes;
  };
  class Sink;
  class MemoryFolder;

  std::string Absolute(std::string_view path) const;
  // The absolute path stored for path, by the lookup rule; empty for none.
  std::string Resolve(std::string_view path) const;
  std::string ParentOf(const std::string& absolute) const;

  std::string cwd_;
  std::map<std::string, Entry> entries_;
  std::set<std::string> full_;
};
