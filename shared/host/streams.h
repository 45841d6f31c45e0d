// The seam's streams and file types, the same on every host and in the
// in-memory twins: byte sources and sinks, the failure with its DOS
// number, a file replaced safely and a match of a directory search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// A failed file operation, with the DOS error number it stands for
// (2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 100 read failed, 101 write failed) and the host's own reason.
struct FileError : std::runtime_error {
  FileError(int dos_code, std::string path, std::string reason)
      : std::runtime_error(reason), code(dos_code), path(std::move(path)) {}
  int code;
  std::string path;
};

// Bytes read in order from a file or a memory buffer.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into buf; returns how many, 0 at the end.
  // Throws FileError (100) on a failed read.
  virtual std::size_t Read(char* buf, std::size_t n) = 0;
};

// Bytes written in order to a file or a memory buffer. Writes may be
// buffered: a failure can show at a later Write or at Close, each of
// which throws FileError (101 for a failed write).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const char* data, std::size_t n) = 0;
  void Write(std::string_view s) { Write(s.data(), s.size()); }
  virtual void Close() = 0;
  // Bytes written so far.
  virtual std::uint64_t Size() const = 0;
};

// Reads up to n bytes into buf, in as many reads as it takes; returns how
// many, fewer only at the end of the source.
inline std::size_t ReadFully(ByteSource& source, char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    std::size_t step = source.Read(buf + got, n - got);
    if (step == 0) break;
    got += step;
  }
  return got;
}

// In-memory streams, for tests and for callers that convert in memory.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string data) : data_(std::move(data)) {}
  std::size_t Read(char* buf, std::size_t n) override;
 private:
  std::string data_;
  std::size_t pos_ = 0;
};

class StringSink : public ByteSink {
 public:
  void Write(const char* data, std::size_t n) override { data_.append(data, n); }
  void Close() override {}
  std::uint64_t Size() const override { return data_.size(); }
  const std::string& data() const { return data_; }
 private:
  std::string data_;
};

// A file replaced safely. The bytes go to a temporary file in the target's
// folder, and Commit moves it into place, replacing the entry itself (a
// link is replaced, never followed). Dropped without a Commit, or after a
// failed one, the temporary file is removed and the target stays as it
// was; a signal that ends the process removes it as well.
class Replacement : public ByteSink {
 public:
  // Writes what is buffered, closes and moves the file into place.
  // Throws FileError (101 for a failed write).
  virtual void Commit() = 0;
};

// What an entry of a folder is, as FileSystem::StatusOf tells it.
struct EntryStatus {
  enum class Kind { kMissing, kFile, kFolder, kOther };
  Kind kind = Kind::kMissing;  // of what the entry leads to, links followed
  bool link = false;           // the entry itself is a link (a dangling one too)
  std::uint64_t size = 0;      // of a file, in bytes
  // Which file or folder it is: two names of one file (a link, a hard
  // link) give the same pair. The device and inode, or the volume serial
  // number and file index; both 0 when the host could not tell.
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
  bool Exists() const { return kind != Kind::kMissing; }
  bool SameAs(const EntryStatus& other) const {
    return Exists() && other.Exists() && (volume != 0 || id != 0) && volume == other.volume && id == other.id;
  }
};

// One match of a directory search. The names are strings: a search that
// matches thousands of files holds a few dozen bytes for each, not a
// 256-byte text.
struct FoundFile {
  std::string name;       // the 8.3 name in upper case, as DOS shows it
  std::string host_name;  // the entry's name as stored
  std::uint64_t size = 0; // size in bytes
};
