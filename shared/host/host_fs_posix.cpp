// The POSIX host layer for files: every call of the operating system that
// reads or writes files, walks directories or asks for the working
// directory on POSIX sits in this file; host_fs_win.cpp is Windows' own.
#include "host/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/dos_names.h"
#include "host/host_posix.h"
#include "host/signals_posix.h"
#include "host/temporary_file.h"

namespace {

std::string Reason(int err) { return std::strerror(err); }

// The reason given for a FIFO, a device or a socket where a file is expected.
constexpr const char* kNotRegular = "not a regular file";

// dir joined with name; an empty dir is the working directory.
std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<struct stat> StatOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

// The entry of directory dir named like name in any letter case: the
// exact name when it exists, else the first match in byte order, so the
// choice does not depend on the order the directory happens to list.
std::optional<std::string> MatchInDir(const std::string& dir, std::string_view name) {
  std::string exact = Join(dir, name);
  if (Exists(exact)) return std::string(name);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (EqualsIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  ::closedir(d);
  return best;
}

// Every entry of folder dir but "." and ".." (empty: the working
// directory), in the order the folder lists them; false when it cannot be
// read, with errno set.
bool ReadFolder(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry != "." && entry != "..") names.emplace_back(entry);
  }
  ::closedir(d);
  return true;
}

// Directory part (up to the last "/", the "/" kept) and last component.
std::pair<std::string, std::string> SplitLast(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// A read-only file behind a descriptor.
class FdSource : public ByteSource {
 public:
  FdSource(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FdSource() override { ::close(fd_); }
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  std::size_t Read(char* buf, std::size_t n) override {
    for (;;) {
      ssize_t got = ::read(fd_, buf, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw FileError(100, path_, Reason(errno));
    }
  }

 private:
  int fd_;
  std::string path_;
};

// A file being written, with its own buffer. After a failed write the
// buffered bytes are dropped: the file is already known to be incomplete.
class FdSink : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  FdSink(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    buf_.reserve(kBufferSize);
  }
  ~FdSink() override {
    if (fd_ < 0) return;
    try {
      Drain();
    } catch (const FileError&) {
      // A destructor reports nothing; Close is the checked way to finish.
    }
    ::close(fd_);
  }
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  void Write(const char* data, std::size_t n) override {
    CheckOpen();
    if (buf_.size() + n > kBufferSize) {
      Drain();
      if (n >= kBufferSize) {
        WriteAll(data, n);
        size_ += n;
        return;
      }
    }
    buf_.append(data, n);
    size_ += n;
  }

  void Close() override {
    if (fd_ < 0) return;
    try {
      Drain();
    } catch (const FileError&) {
      ::close(fd_);
      fd_ = -1;
      throw;
    }
    int rc = ::close(fd_);
    fd_ = -1;
    // A close interrupted by a signal still releases the descriptor on the
    // hosts we build for; any other failure reveals a lost write.
    if (rc != 0 && errno != EINTR) throw FileError(101, path_, Reason(errno));
  }

  std::uint64_t Size() const override { return size_; }

 private:
  void CheckOpen() const {
    if (fd_ < 0) throw FileError(101, path_, Reason(EBADF));
  }
  void Drain() {
    if (buf_.empty()) return;
    try {
      WriteAll(buf_.data(), buf_.size());
    } catch (const FileError&) {
      buf_.clear();
      throw;
    }
    buf_.clear();
  }
  void WriteAll(const char* data, std::size_t n) {
    while (n > 0) {
      ssize_t done = ::write(fd_, data, n);
      if (done < 0) {
        if (errno == EINTR) continue;
        throw FileError(101, path_, Reason(errno));
      }
      if (done == 0) throw FileError(101, path_, Reason(ENOSPC));
      data += done;
      n -= static_cast<std::size_t>(done);
    }
  }

  int fd_;
  std::string path_;
  std::string buf_;
  std::uint64_t size_ = 0;
};

// Temporary files of replacements in progress are removed by a signal
// that ends the process; the action only reads the slots and calls unlink.
void RemoveTemporaries() {
  TemporarySlots<char>::RemoveAll([](const char* path) { ::unlink(path); });
}

// The folder of outputs in progress that a signal ending the process
// removes, or none; the action makes only async-signal-safe calls.
std::atomic<const char*> g_folder_at_signal{nullptr};

// The entries of the open folder fd and, levels deep, of its folders.
void EmptyFolder(int fd, int levels) {
#ifdef SYS_getdents64
  struct Entry {  // as getdents64 gives them
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  alignas(8) char buf[4096];
  for (;;) {
    long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      const Entry* e = reinterpret_cast<const Entry*>(buf + at);
      at += e->reclen;
      const char* name = reinterpret_cast<const char*>(e) + offsetof(Entry, name);
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (::unlinkat(fd, name, 0) == 0 || levels == 0) continue;
      int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      EmptyFolder(sub, levels - 1);
      ::close(sub);
      ::unlinkat(fd, name, AT_REMOVEDIR);
    }
  }
#else
  (void)fd;
  (void)levels;  // left for the next run to remove
#endif
}

void RemoveFolderAtSignal() {
  const char* folder = g_folder_at_signal.load();
  if (folder == nullptr) return;
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    EmptyFolder(fd, 2);
    ::close(fd);
  }
  ::rmdir(folder);
}

// What a replacement needs of this host.
struct PosixReplacement {
  using Path = std::string;
  using Sink = FdSink;
  static void Remove(const std::string& path) { ::unlink(path.c_str()); }
  static void MoveIntoPlace(const std::string& temp, const std::string& target, const std::string& name) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      int err = errno;
      throw FileError(DosErrorForOpen(err, name), name, Reason(err));
    }
  }
};

}  // namespace

std::string CurrentDir() {
  std::string buf(4096, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::strlen(buf.c_str()));
      return buf;
    }
    if (errno != ERANGE) throw FileError(3, ".", Reason(errno));
    buf.resize(buf.size() * 2);
  }
}

std::string FindEntry(std::string_view path) {
  if (path.empty()) return {};
  std::string found = path.front() == '/' ? "/" : "";
  bool trailing_slash = path.size() > 1 && path.back() == '/';
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    if (component == "." || component == "..") {
      found = Join(found, component);
      continue;
    }
    std::optional<std::string> entry = MatchInDir(found, component);
    if (!entry) return {};
    found = Join(found, *entry);
  }
  if (found.empty()) return {};
  if (trailing_slash && found.back() != '/') {
    std::optional<struct stat> st = StatOf(found);
    if (!st || !S_ISDIR(st->st_mode)) return {};
    found += '/';
  }
  return found;
}

std::string PathForCreate(std::string_view path) {
  auto [dir, name] = SplitLast(path);
  if (name.empty()) return std::string(path);
  std::string host_dir;
  if (!dir.empty()) {
    host_dir = FindEntry(dir);
    if (host_dir.empty()) return std::string(path);
  }
  std::optional<std::string> entry = MatchInDir(host_dir, name);
  return Join(host_dir, entry ? *entry : UpperAscii(name));
}

bool FileExists(std::string_view path) {
  std::string found = FindEntry(path);
  if (found.empty()) return false;
  std::optional<struct stat> st = StatOf(found);
  return st && !S_ISDIR(st->st_mode);
}

bool DirectoryExists(std::string_view path) {
  std::string found = FindEntry(path);
  if (found.empty()) return false;
  std::optional<struct stat> st = StatOf(found);
  return st && S_ISDIR(st->st_mode);
}

std::unique_ptr<ByteSource> OpenForReading(std::string_view path) {
  std::string host = FindEntry(path);
  if (host.empty()) host = std::string(path);
  return OpenHostFile(host, path);
}

std::unique_ptr<ByteSource> OpenHostFile(const std::string& host_path, std::string_view name) {
  std::string given(name);
  int fd;
  // Without waiting: a FIFO is refused below, not waited on for a writer.
  do {
    fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, name), given, Reason(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    throw FileError(5, given, dir ? Reason(EISDIR) : kNotRegular);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FdSource>(fd, given);
}

void CheckReplaceable(const std::string& host_path, std::string_view name) {
  std::string given(name);
  struct stat entry;
  if (::lstat(host_path.c_str(), &entry) != 0) {
    if (errno == ENOENT) return;
    int err = errno;
    throw FileError(DosErrorForOpen(err, name), given, Reason(err));
  }
  if (S_ISDIR(entry.st_mode)) throw FileError(5, given, Reason(EISDIR));
  if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) throw FileError(5, given, kNotRegular);
  if (S_ISREG(entry.st_mode)) {
    // A file that may not be written is not replaced either.
    int probe = ::open(host_path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) {
      int err = errno;
      throw FileError(DosErrorForOpen(err, name), given, Reason(err));
    }
    ::close(probe);
  }
}

std::unique_ptr<Replacement> CreateReplacement(const std::string& host_path, std::string_view name,
                                               std::initializer_list<std::string_view> inputs) {
  std::string given(name);
  auto refuse = [&given, name](int err) { return FileError(DosErrorForOpen(err, name), given, Reason(err)); };
  CheckReplaceable(host_path, name);
  std::optional<mode_t> mode;
  struct stat entry;
  if (::lstat(host_path.c_str(), &entry) == 0) {
    if (S_ISREG(entry.st_mode)) mode = entry.st_mode & 07777;
    if (std::optional<struct stat> target = StatOf(host_path)) {
      for (std::string_view input : inputs) {
        std::optional<struct stat> in = StatOf(std::string(input));
        if (in && in->st_dev == target->st_dev && in->st_ino == target->st_ino) {
          throw FileError(5, given, "the same file as the input " + std::string(input));
        }
      }
    }
  }

  auto [dir, base] = SplitLast(host_path);
  static unsigned counter = 0;
  AtEndingSignal(RemoveTemporaries);
  // No signal may end the process between the create and the registration
  // that lets the handler remove the file.
  EndingSignalsHeld held;
  for (;;) {
    std::string temp = dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EEXIST || errno == EINTR)) continue;
    if (fd < 0) throw refuse(errno);
    // The new file keeps the permissions of the one it replaces.
    if (mode) ::fchmod(fd, *mode);
    return std::make_unique<TemporaryFileSink<PosixReplacement>>(fd, std::move(temp), host_path, given);
  }
}

EntryStatus StatusOf(const std::string& host_path) {
  EntryStatus status;
  struct stat st;
  if (::lstat(host_path.c_str(), &st) != 0) return status;
  status.link = S_ISLNK(st.st_mode);
  if (status.link && ::stat(host_path.c_str(), &st) != 0) return status;
  status.kind = S_ISREG(st.st_mode)   ? EntryStatus::Kind::kFile
                : S_ISDIR(st.st_mode) ? EntryStatus::Kind::kFolder
                                      : EntryStatus::Kind::kOther;
  status.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  status.volume = static_cast<std::uint64_t>(st.st_dev);
  status.id = static_cast<std::uint64_t>(st.st_ino);
  return status;
}

std::string ResolvedPath(const std::string& host_path) {
  char* resolved = ::realpath(host_path.empty() ? "." : host_path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string out = resolved;
  std::free(resolved);
  return out;
}

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  if (!ReadFolder(folder, names)) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, folder), folder, Reason(err));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& host_path) {
  if (::mkdir(host_path.c_str(), 0777) != 0) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, host_path), host_path, Reason(err));
  }
}

std::unique_ptr<ByteSink> CreateNewFile(const std::string& host_path) {
  int fd;
  do {
    fd = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, host_path), host_path, Reason(err));
  }
  return std::make_unique<FdSink>(fd, host_path);
}

void MoveEntry(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, to), to, Reason(err));
  }
}

void RemoveFile(const std::string& host_path) {
  if (::unlink(host_path.c_str()) != 0 && errno != ENOENT) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, host_path), host_path, Reason(err));
  }
}

void RemoveFolder(const std::string& host_path) {
  if (::rmdir(host_path.c_str()) != 0 && errno != ENOENT) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, host_path), host_path, Reason(err));
  }
}

namespace {

// fsync of what path names, opened with flags.
void Sync(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    throw FileError(DosErrorForOpen(err, path), path, Reason(err));
  }
  // A file system that cannot sync a folder (EINVAL) keeps its own order.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int err = errno;
    ::close(fd);
    throw FileError(101, path, Reason(err));
  }
  ::close(fd);
}

}  // namespace

void SyncFile(const std::string& host_path) { Sync(host_path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK); }

void SyncFolder(const std::string& host_path) { Sync(host_path, O_RDONLY | O_DIRECTORY); }

FolderListing::FolderListing(std::string_view dir) {
  if (!dir.empty()) {
    dir_ = FindEntry(dir);
    if (dir_.empty()) {
      // Nothing to list; names are then used as given, as PathForCreate does.
      dir_ = std::string(dir);
      missing_ = true;
      return;
    }
  }
  if (!ReadFolder(dir_, names_)) return;
  Index();
}

std::optional<std::uint64_t> FolderListing::ShownFileSize(const std::string& entry) const {
  std::optional<struct stat> st = StatOf(Join(entry));
  if (!st || !S_ISREG(st->st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st->st_size);
}

int DosErrorForOpen(int err, std::string_view path) {
  switch (err) {
    case ENOENT: {
      // A link that leads nowhere: what is missing lies on the link's way.
      std::string target(path);
      for (int hops = 0; hops < 8; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0) break;
        link.resize(static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : SplitLast(target).first + link;
      }
      std::string dir = SplitLast(target).first;
      return dir.empty() || DirectoryExists(dir) ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    default:
      // EACCES, EPERM, EROFS, EISDIR and every other refusal.
      return 5;
  }
}

void RemoveAtEndingSignal(const std::string& folder) {
  static std::string named;
  EndingSignalsHeld held;
  g_folder_at_signal.store(nullptr);
  named = folder;
  if (folder.empty()) return;
  AtEndingSignal(RemoveFolderAtSignal);
  g_folder_at_signal.store(named.c_str());
}
