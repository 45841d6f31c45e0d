// Helpers shared by the unit tests, the end-to-end tests, the fuzz targets
// and the benchmarks: DOS lines, byte streams that misbehave on purpose,
// and scratch folders and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/host_fs.h"

// The DOS error number of the FileError that action throws; 0 for none.
int ErrorOf(auto&& action) {
  try {
    action();
  } catch (const FileError& e) {
    return e.code;
  }
  return 0;
}

// Joins lines, each closed by CR LF, as a REF or KSC file holds them.
std::string Lines(const std::vector<std::string>& lines);

// n bytes, each unlike its neighbours, for round trips through a file.
std::string PatternedBytes(std::size_t n);
// Writes data to sink in pieces below, at and above the hosts' 64 KiB
// write buffer, then the rest in one.
void WriteInPieces(ByteSink& sink, const std::string& data);
// Everything source gives, read in small steps.
std::string ReadAllOf(ByteSource& source);

// Hands out its bytes at most chunk at a time, as a slow device may, so
// that line ends and records fall across the reader's refills.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(std::string data, std::size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  std::size_t Read(char* buf, std::size_t n) override;

 private:
  std::string data_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

// Gives its bytes, then fails every read after them with FileError 100
// for path.
class FailingSource : public ByteSource {
 public:
  FailingSource(std::string first, std::string path) : first_(std::move(first)), path_(std::move(path)) {}
  std::size_t Read(char* buf, std::size_t n) override;

 private:
  std::string first_;
  std::string path_;
  std::size_t pos_ = 0;
};

// Fails every write with FileError 101, as a full disk does.
class FailingSink : public ByteSink {
 public:
  void Write(const char*, std::size_t) override;
  void Close() override {}
  std::uint64_t Size() const override { return 0; }
};

// Counts what is written and keeps nothing.
class NullSink : public ByteSink {
 public:
  void Write(const char*, std::size_t n) override { size_ += n; }
  void Close() override {}
  std::uint64_t Size() const override { return size_; }

 private:
  std::uint64_t size_ = 0;
};

// A fresh directory under the system's temporary folder, named by its real
// path (no links on the way), removed with everything in it when the
// object goes, read-only folders inside it included.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole files, written and read directly (never through the host layer
// under test). Both throw std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// True when an entry of that exact name exists, a broken link included.
bool PathExists(const std::string& path);
// The names of every entry of directory dir (hidden ones too), sorted.
std::vector<std::string> EntryNames(const std::string& dir);
// Every entry of dir with the bytes of the regular files ("(not a file)"
// for the others): two snapshots are equal only when no file of dir
// changed, came or went, a temporary file included.
std::map<std::string, std::string> FolderSnapshot(const std::string& dir);
