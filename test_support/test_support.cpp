#include "test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::size_t ChunkSource::Read(char* buf, std::size_t n) {
  std::size_t count = std::min({n, chunk_, data_.size() - pos_});
  data_.copy(buf, count, pos_);
  pos_ += count;
  return count;
}

std::size_t FailingSource::Read(char* buf, std::size_t n) {
  if (done_) throw FileError(100, path_, "read failed");
  done_ = true;
  std::size_t count = std::min(n, first_.size());
  first_.copy(buf, count);
  return count;
}

void FailingSink::Write(const char*, std::size_t) { throw FileError(101, "x", "disk full"); }

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "kit-test-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = fs::canonical(templ).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make read-only test folders removable again before removing them.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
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
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FolderSnapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : EntryNames(dir)) {
    std::string path = dir + "/" + name;
    files[name] = fs::is_regular_file(fs::symlink_status(path)) ? ReadFile(path) : "(not a file)";
  }
  return files;
}
