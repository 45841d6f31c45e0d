// The file system as the tools see it, behind one interface: the host's
// real one (HostFileSystem, the host layer of POSIX or Windows chosen by the
// build) or a file system in memory for tests (MemoryFileSystem). Paths are
// host text in the host's path form (path_rules.h).
#pragma once

#include <cstdint>
#include <functional>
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

  // The steps of a program that writes a whole folder of outputs and moves
  // them into place together. They take host paths exactly as stored (as
  // FindEntry, PathForCreate or a Folder give them), without a case-blind
  // lookup, and throw FileError with the DOS error number.
  //
  // What the entry is; a missing entry gives the kind kMissing.
  virtual EntryStatus StatusOf(const std::string& host_path) = 0;
  // The absolute path of the entry with every link on the way resolved;
  // empty when the entry or a part of the way is missing.
  virtual std::string ResolvedPath(const std::string& host_path) = 0;
  // The name of every entry of a folder (empty: the working directory),
  // hidden ones too but not "." and "..", in byte order.
  virtual std::vector<std::string> EntryNames(const std::string& folder) = 0;
  // Creates one folder, whose parent exists; refused (5) when an entry of
  // that name exists.
  virtual void MakeFolder(const std::string& host_path) = 0;
  // Creates a new file for writing; refused (5) when an entry of that name
  // exists, so no link is ever followed.
  virtual std::unique_ptr<ByteSink> CreateNewFile(const std::string& host_path) = 0;
  // Gives an entry another name in the same folder or another one of the
  // same disk, replacing a file or link of that name. Errors name `to`.
  virtual void MoveEntry(const std::string& from, const std::string& to) = 0;
  // Removes a file or a link (never what it leads to), or an empty folder;
  // nothing to remove is no error.
  virtual void RemoveFile(const std::string& host_path) = 0;
  virtual void RemoveFolder(const std::string& host_path) = 0;
  // Puts the bytes of a file, or the entries of a folder, on the disk, so
  // that a power cut cannot lose them.
  virtual void SyncFile(const std::string& host_path) = 0;
  virtual void SyncFolder(const std::string& host_path) = 0;
  // Refuses (5) a file that exists but is no regular file or link, or may
  // not be written (read-only, immutable), as CreateReplacement does;
  // errors name name.
  virtual void CheckReplaceable(const std::string& host_path, std::string_view name) = 0;
  // From now on a signal that ends the process (Ctrl-C on Windows) removes
  // this folder of outputs in progress, with the files and folders in it,
  // as it removes the temporary files of replacements; empty: none any
  // more.
  virtual void RemoveAtEndingSignal(const std::string& folder) = 0;

  // Creates the folder path (as typed, found case-blind) and the folders
  // above it that are missing; new folders get their names as typed.
  void MakeDirectories(std::string_view path);
  // True when both paths (as typed; empty: the working directory) name
  // the same existing folder, links followed.
  bool SameFolder(std::string_view a, std::string_view b);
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
  EntryStatus StatusOf(const std::string& host_path) override;
  std::string ResolvedPath(const std::string& host_path) override;
  std::vector<std::string> EntryNames(const std::string& folder) override;
  void MakeFolder(const std::string& host_path) override;
  std::unique_ptr<ByteSink> CreateNewFile(const std::string& host_path) override;
  void MoveEntry(const std::string& from, const std::string& to) override;
  void RemoveFile(const std::string& host_path) override;
  void RemoveFolder(const std::string& host_path) override;
  void SyncFile(const std::string& host_path) override { Change("sync", host_path); }
  void SyncFolder(const std::string& host_path) override { Change("sync", host_path); }
  void CheckReplaceable(const std::string& host_path, std::string_view name) override;
  void RemoveAtEndingSignal(const std::string& folder) override { removed_at_signal = folder; }

  // Set-up and inspection by the tests; paths as for the methods above.
  void MakeDirectory(std::string_view path);
  // A file under exactly this name (its folders found in any case).
  void WriteFile(std::string_view path, std::string bytes);
  // The bytes of a file, found in any letter case; throws FileError (2)
  // when there is none.
  std::string ReadFile(std::string_view path);
  // Every write to a file replaced under this path, or to a new file of its
  // name staged for it anywhere below its folder, fails, as on a full disk.
  void FailWritesTo(std::string_view path) { full_.insert(Absolute(path)); }
  // Every file, by its absolute path, for whole-tree comparisons.
  std::map<std::string, std::string> Files() const;
  // Every folder, by its absolute path.
  std::set<std::string> Folders() const;
  // Called before every change with its kind ("write", "create", "move",
  // "remove", "mkdir", "rmdir", "sync") and the absolute path it changes:
  // a test may throw FileError there to make the step fail, or copy the
  // file system to see what a process killed at that moment leaves.
  std::function<void(const std::string& change, const std::string& path)> before_change;
  // What RemoveAtEndingSignal named last.
  std::string removed_at_signal;

 private:
  struct Entry {
    bool is_dir = false;
    std::string bytes;
    std::uint64_t id = 0;
  };
  class Sink;
  class NewFileSink;
  class MemoryFolder;

  void Change(const char* change, const std::string& path) {
    if (before_change) before_change(change, Absolute(path));
  }
  // The entry stored under host_path exactly, or nullptr.
  Entry* EntryAt(const std::string& host_path);
  // A write to the new file at absolute fails, by FailWritesTo.
  bool Full(const std::string& absolute) const;
  Entry& Add(const std::string& absolute, Entry entry);

  std::string Absolute(std::string_view path) const;
  // The absolute path stored for path, by the lookup rule; empty for none.
  std::string Resolve(std::string_view path) const;
  std::string ParentOf(const std::string& absolute) const;

  std::string cwd_;
  std::map<std::string, Entry> entries_;
  std::set<std::string> full_;
  std::uint64_t next_id_ = 1;
};
