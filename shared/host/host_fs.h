// The host layer for files, one implementation per host (host_fs_posix.cpp
// on POSIX, host_fs_win.cpp on Windows): case-blind lookup, safe
// replacement, DOS-style directory search and the DOS error numbers, over
// the seam's streams (streams.h).
// The tools reach it through the FileSystem interface (file_system.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basics/dos_names.h"
#include "basics/text.h"
#include "host/streams.h"

// Absolute working directory, in host form without a closing "/" (but "/"
// for the root). Throws FileError (3) when the host cannot name it, as
// when the directory has been removed.
std::string CurrentDir();

// The host path of an existing entry named by path, matching each component
// exactly or else in any letter case; empty when there is none.
std::string FindEntry(std::string_view path);
// The host path under which a file named by path is to be created: the
// directories found case-blind, the file's own name as found when an entry
// of that name exists in any case, else its name in upper case.
std::string PathForCreate(std::string_view path);

// True when path names an existing entry (case-blind) that is not a directory.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// Opens an existing file (found case-blind) for reading. Throws FileError;
// anything but a regular file is refused (5) without waiting on it.
std::unique_ptr<ByteSource> OpenForReading(std::string_view path);
// The same for the file stored under host_path exactly; errors name name.
std::unique_ptr<ByteSource> OpenHostFile(const std::string& host_path, std::string_view name);

// Starts replacing the file stored under host_path (as PathForCreate or a
// FolderListing gives it); errors name name. Refused with FileError 5,
// before anything is written, when the target exists but is no regular
// file or link, when it may not be written (a read-only or immutable
// file), or when it is the same file as one of inputs (host paths, links
// followed, hard links too).
std::unique_ptr<Replacement> CreateReplacement(const std::string& host_path, std::string_view name,
                                               std::initializer_list<std::string_view> inputs = {});

// The steps of a folder of outputs moved into place together, as
// FileSystem (file_system.h) names them: host paths as stored, FileError
// with the DOS error number.
EntryStatus StatusOf(const std::string& host_path);
std::string ResolvedPath(const std::string& host_path);
std::vector<std::string> FolderEntryNames(const std::string& folder);
void MakeFolder(const std::string& host_path);
std::unique_ptr<ByteSink> CreateNewFile(const std::string& host_path);
void MoveEntry(const std::string& from, const std::string& to);
void RemoveFile(const std::string& host_path);
void RemoveFolder(const std::string& host_path);
void SyncFile(const std::string& host_path);
void SyncFolder(const std::string& host_path);
void CheckReplaceable(const std::string& host_path, std::string_view name);
void RemoveAtEndingSignal(const std::string& folder);

// The entries of one folder, read once, for any number of case-blind
// lookups and searches in it.
class FolderListing {
 public:
  // Lists folder dir (found case-blind; empty: the working directory). A
  // folder that is missing or cannot be read lists nothing.
  explicit FolderListing(std::string_view dir);
  // The host path of a file of that name in the folder, by the rule of
  // PathForCreate: the entry's own name when one exists in any letter case
  // (the exact name first, else the first in byte order), else the name in
  // upper case.
  std::string PathFor(std::string_view name) const;
  // What FindFiles gives for the folder.
  std::vector<FoundFile> Match(const Text& pattern) const;

 private:
  // Sorts names_ and builds upper_ from it.
  void Index();
  // The size of entry when it is a file the DOS search shows (a regular
  // file, neither hidden nor, on Windows, a system file); empty for
  // anything else. The host's own.
  std::optional<std::uint64_t> ShownFileSize(const std::string& entry) const;
  // The entries of upper_ whose names are upper in upper case.
  std::pair<std::vector<std::size_t>::const_iterator, std::vector<std::size_t>::const_iterator> Named(
      std::string_view upper) const;
  // name in the folder, as a host path.
  std::string Join(std::string_view name) const;

  std::string dir_;  // the folder's host path ("": the working directory)
  bool missing_ = false;
  std::vector<std::string> names_;  // every entry, in byte order
  // Indices of names_ in order of the names in upper case (byte order among
  // those alike): no second copy of each name.
  std::vector<std::size_t> upper_;
  // The 8.3 aliases of long names, in upper case, by the names: a DOS
  // search sees a long name under its alias, where the host gives one.
  std::map<std::string, std::string> aliases_;
};
// Regular, non-hidden files of directory dir (empty: the working directory)
// whose valid 8.3 names match the DOS wildcard pattern (name and extension
// matched apart, case-blind), in name order. A missing dir gives no match.
// The name of a file that exists twice in another letter case is given for
// each of them, in byte order of the host names.
std::vector<FoundFile> FindFiles(std::string_view dir, const Text& pattern);
