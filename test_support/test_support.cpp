/*
 * Gives the tests known bytes, streams that split or fail their data at set points, and scratch
 * folders to compare. The sources share one convention: a count of 0 means the end, and a failure
 * is thrown as FileError. The existence check and the snapshot look at a link itself, not at its
 * target.
 */
#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string PatternedBytes(std::size_t n) {
  std::string data;
  data.reserve(n);
  // 7 and 256 share no factor, so 256 bytes in a row hold every value once: 0, 7, 14 and, at index
  // 37, 259 - 256 = 3.
  for (std::size_t i = 0; i < n; ++i) data += static_cast<char>(i * 7 % 256);
  return data;
}

void WriteInPieces(ByteSink& sink, const std::string& data) {
  std::size_t pos = 0;
  for (std::size_t piece : {1u, 100u, 65536u, 3u, 70000u, 65535u}) {
    // Keeps pos within the data; once the data is used up, the pieces left are writes of 0 bytes.
    piece = std::min(piece, data.size() - pos);
    sink.Write(data.data() + pos, piece);
    pos += piece;
  }
  sink.Write(data.data() + pos, data.size() - pos);
}

std::string ReadAllOf(ByteSource& source) {
  std::string back;
  char buf[4000];
  while (std::size_t n = source.Read(buf, sizeof buf)) back.append(buf, n);
  return back;
}

std::size_t ChunkSource::Read(char* buf, std::size_t n) {
  std::size_t count = std::min({n, chunk_, data_.size() - pos_});
  data_.copy(buf, count, pos_);
  pos_ += count;
  return count;
}

std::size_t FailingSource::Read(char* buf, std::size_t n) {
  // Thrown only when no byte is left, so the read that gets the last bytes still succeeds; an
  // empty first_ fails at once.
  if (pos_ == first_.size()) throw FileError(100, path_, "read failed");
  std::size_t count = first_.copy(buf, n, pos_);
  pos_ += count;
  return count;
}

void FailingSink::Write(const char*, std::size_t) { throw FileError(101, "x", "disk full"); }

TempDir::TempDir() {
  // A name no other test process takes: creating a folder that exists fails.
  std::random_device random;
  fs::path dir;
  do {
    dir = fs::temp_directory_path() / ("kit-test-" + std::to_string(random()));
  } while (!fs::create_directory(dir));
  path_ = fs::canonical(dir).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make read-only test folders removable again before removing them.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a folder only on the next increment, so the rights added here are in
    // place by then.
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // Entries of the top folder can be removed only when it is writable itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> EntryNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FolderSnapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : EntryNames(dir)) {
    std::string path = dir + "/" + name;
    // A subfolder or link counts by name alone, so changes inside a subfolder do not show.
    files[name] = fs::is_regular_file(fs::symlink_status(path)) ? ReadFile(path) : "(not a file)";
  }
  return files;
}
