// The Windows host layer for files: every call of the operating system that
// reads or writes files, walks folders or asks for the working folder on
// Windows sits in this file. Paths are UTF-8 inside the kit and UTF-16 at
// the system's wide calls; the file system itself ignores letter case.
#include "host/host_fs.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/cp437.h"
#include "basics/dos_names.h"
#include "basics/path_rules.h"
#include "host/host_win.h"
#include "host/temporary_file.h"

namespace {

std::wstring Wide(std::string_view utf8) {
  std::u16string w = Utf8ToUtf16(utf8);
  return std::wstring(w.begin(), w.end());
}

std::string Narrow(const wchar_t* wide) {
  std::wstring_view w(wide);
  return Utf16ToUtf8(std::u16string(w.begin(), w.end()));
}

// The system's own text for a Win32 error, without its closing line end.
std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = n != 0 && text != nullptr ? Narrow(text) : "Windows error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

[[noreturn]] void Fail(int dos_code, std::string_view path, DWORD error) {
  throw FileError(dos_code, std::string(path), Reason(error));
}

DWORD AttributesOf(std::string_view path) { return GetFileAttributesW(Wide(path).c_str()); }

bool IsDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file read through its handle.
class HandleSource : public ByteSource {
 public:
  HandleSource(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
  ~HandleSource() override { CloseHandle(h_); }
  HandleSource(const HandleSource&) = delete;
  HandleSource& operator=(const HandleSource&) = delete;

  std::size_t Read(char* buf, std::size_t n) override {
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!ReadFile(h_, buf, want, &got, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
      Fail(100, path_, error);
    }
    return got;
  }

 private:
  HANDLE h_;
  std::string path_;
};

// A file written through its handle, with its own buffer; after a failed
// write the buffered bytes are dropped, as the file is known to be
// incomplete.
class HandleSink : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  HandleSink(HANDLE h, std::string path) : h_(h), path_(std::move(path)) { buf_.reserve(kBufferSize); }
  ~HandleSink() override {
    if (h_ == INVALID_HANDLE_VALUE) return;
    try {
      Drain();
    } catch (const FileError&) {
      // A destructor reports nothing; Close is the checked way to finish.
    }
    CloseHandle(h_);
  }
  HandleSink(const HandleSink&) = delete;
  HandleSink& operator=(const HandleSink&) = delete;

  void Write(const char* data, std::size_t n) override {
    CheckOpen();
    if (buf_.size() + n > kBufferSize) Drain();
    if (n >= kBufferSize) {
      Put(data, n);
    } else {
      buf_.append(data, n);
    }
    size_ += n;
  }

  void Close() override {
    if (h_ == INVALID_HANDLE_VALUE) return;
    HANDLE h = std::exchange(h_, INVALID_HANDLE_VALUE);
    try {
      Drain(h);
    } catch (const FileError&) {
      CloseHandle(h);
      throw;
    }
    if (!CloseHandle(h)) Fail(101, path_, GetLastError());
  }

  std::uint64_t Size() const override { return size_; }

 private:
  void CheckOpen() const {
    if (h_ == INVALID_HANDLE_VALUE) Fail(101, path_, ERROR_INVALID_HANDLE);
  }
  void Drain() { Drain(h_); }
  void Drain(HANDLE h) {
    std::string pending;
    pending.swap(buf_);
    buf_.reserve(kBufferSize);
    Put(pending.data(), pending.size(), h);
  }
  void Put(const char* data, std::size_t n) { Put(data, n, h_); }
  void Put(const char* data, std::size_t n, HANDLE h) const {
    while (n > 0) {
      DWORD done = 0;
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
      if (!WriteFile(h, data, want, &done, nullptr)) Fail(101, path_, GetLastError());
      if (done == 0) Fail(101, path_, ERROR_DISK_FULL);
      data += done;
      n -= done;
    }
  }

  HANDLE h_;
  std::string path_;
  std::string buf_;
  std::uint64_t size_ = 0;
};

// The folder part (up to the last separator, kept) and the last component.
std::pair<std::string, std::string> SplitLast(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

// Every entry of folder dir but "." and ".." (empty: the working folder),
// in the order the folder lists them, and into aliases (when given) the
// 8.3 alias of each long name, as DOS programs see it; false when the
// folder cannot be read, with the error in GetLastError.
bool ReadFolder(const std::string& dir, std::vector<std::string>& names,
                std::map<std::string, std::string>* aliases = nullptr) {
  std::string folder = dir;
  if (!folder.empty() && !IsPathSeparator(folder.back()) && folder.back() != ':') folder += '\\';
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileExW(Wide(folder + "*").c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    std::string entry = Narrow(data.cFileName);
    if (entry == "." || entry == "..") continue;
    if (aliases != nullptr && !IsValidDosName(entry) && data.cAlternateFileName[0] != L'\0') {
      aliases->emplace(entry, UpperAscii(Narrow(data.cAlternateFileName)));
    }
    names.push_back(std::move(entry));
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return true;
}

// The name an existing entry is stored under, in its own letter case.
std::string StoredName(const std::string& path) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Wide(path).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return {};
  FindClose(h);
  return Narrow(data.cFileName);
}

// Temporary files of replacements in progress are removed when Ctrl-C,
// Ctrl-Break or the closing of the console ends the process.
BOOL WINAPI RemoveTemporariesOnControl(DWORD) {
  TemporarySlots<wchar_t>::RemoveAll([](const wchar_t* path) { DeleteFileW(path); });
  return FALSE;  // then the next handler, in the end the system's
}

// The folder of outputs in progress that Ctrl-C, Ctrl-Break or the
// closing of the console removes, or none.
std::wstring g_folder_at_signal;
CRITICAL_SECTION* FolderAtSignalLock() {
  static CRITICAL_SECTION lock;
  static bool made = (InitializeCriticalSection(&lock), true);
  (void)made;
  return &lock;
}

// The folder, with the files and folders in it, levels deep.
void RemoveTreeW(const std::wstring& folder, int levels) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (levels > 0) RemoveTreeW(path, levels - 1);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &data));
    FindClose(h);
  }
  RemoveDirectoryW(folder.c_str());
}

// The new files being written, whose handles the handler closes first:
// an open file can be neither deleted nor its folder removed.
std::atomic<HANDLE> g_new_files[8];

int AddNewFile(HANDLE h) {
  for (std::size_t i = 0; i < std::size(g_new_files); ++i) {
    HANDLE empty = nullptr;
    if (g_new_files[i].compare_exchange_strong(empty, h)) return static_cast<int>(i);
  }
  return -1;
}

void DropNewFile(int slot) {
  if (slot >= 0) g_new_files[static_cast<std::size_t>(slot)].store(nullptr);
}

// A new file's sink, its handle known to the handler while it is open.
class NewFileSink : public HandleSink {
 public:
  NewFileSink(HANDLE h, std::string path) : HandleSink(h, std::move(path)), slot_(AddNewFile(h)) {}
  ~NewFileSink() override { DropNewFile(slot_); }
  void Close() override {
    DropNewFile(std::exchange(slot_, -1));
    HandleSink::Close();
  }

 private:
  int slot_;
};

BOOL WINAPI RemoveFolderOnControl(DWORD) {
  EnterCriticalSection(FolderAtSignalLock());
  if (!g_folder_at_signal.empty()) {
    for (auto& slot : g_new_files) {
      if (HANDLE h = slot.exchange(nullptr)) CloseHandle(h);
    }
    RemoveTreeW(g_folder_at_signal, 2);
  }
  LeaveCriticalSection(FolderAtSignalLock());
  return FALSE;  // then the next handler, in the end the system's
}

// What a replacement needs of this host.
struct WindowsReplacement {
  using Path = std::wstring;
  using Sink = HandleSink;
  static void Remove(const std::wstring& path) { DeleteFileW(path.c_str()); }
  static void MoveIntoPlace(const std::wstring& temp, const std::wstring& target, const std::string& name) {
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DWORD error = GetLastError();
      Fail(DosErrorForWin32(error), name, error);
    }
  }
};

// The volume and file index of an existing file, links followed: two paths
// name the same file when both agree.
std::optional<std::pair<DWORD, std::uint64_t>> FileIdentity(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return std::make_pair(info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

}  // namespace

int DosErrorForWin32(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME:
      return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
      return 4;
    default:
      // Access denied, sharing and lock violations, a write-protected disk
      // and every other refusal.
      return 5;
  }
}

std::string CurrentDir() {
  DWORD need = GetCurrentDirectoryW(0, nullptr);
  for (;;) {
    std::wstring buf(need, L'\0');
    DWORD got = GetCurrentDirectoryW(need, buf.data());
    if (got == 0) Fail(3, ".", GetLastError());
    if (got < need) {
      buf.resize(got);
      return Narrow(buf.c_str());
    }
    need = got;
  }
}

std::string FindEntry(std::string_view path) {
  if (path.empty()) return {};
  DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if (IsPathSeparator(path.back()) && !IsDirectory(attributes)) return {};
  return std::string(path);
}

std::string PathForCreate(std::string_view path) {
  auto [dir, name] = SplitLast(path);
  if (name.empty()) return std::string(path);
  if (!dir.empty() && !IsDirectory(AttributesOf(dir))) return std::string(path);
  std::string stored = StoredName(std::string(path));
  return dir + (stored.empty() ? UpperAscii(name) : stored);
}

bool FileExists(std::string_view path) {
  DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !IsDirectory(attributes) &&
         (path.empty() || !IsPathSeparator(path.back()));
}

bool DirectoryExists(std::string_view path) { return !path.empty() && IsDirectory(AttributesOf(path)); }

std::unique_ptr<ByteSource> OpenForReading(std::string_view path) { return OpenHostFile(std::string(path), path); }

std::unique_ptr<ByteSource> OpenHostFile(const std::string& host_path, std::string_view name) {
  std::string given(name);
  std::wstring wide = Wide(host_path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (IsDirectory(attributes)) Fail(5, given, ERROR_ACCESS_DENIED);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    Fail(DosErrorForWin32(error), given, error);
  }
  // A device or a pipe where a file is expected is refused, not waited on.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    throw FileError(5, given, "not a regular file");
  }
  return std::make_unique<HandleSource>(h, given);
}

void CheckReplaceable(const std::string& host_path, std::string_view name) {
  std::string given(name);
  std::wstring target = Wide(host_path);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) Fail(DosErrorForWin32(error), given, error);
    return;
  }
  if (IsDirectory(attributes)) Fail(5, given, ERROR_ACCESS_DENIED);
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) throw FileError(5, given, "not a regular file");
  // A file that may not be written is not replaced either.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) Fail(5, given, ERROR_ACCESS_DENIED);
  HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    Fail(DosErrorForWin32(error), given, error);
  }
  CloseHandle(probe);
}

std::unique_ptr<Replacement> CreateReplacement(const std::string& host_path, std::string_view name,
                                               std::initializer_list<std::string_view> inputs) {
  std::string given(name);
  std::wstring target = Wide(host_path);
  CheckReplaceable(host_path, name);
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (auto identity = FileIdentity(target)) {
      for (std::string_view input : inputs) {
        if (FileIdentity(Wide(input)) == identity) {
          throw FileError(5, given, "the same file as the input " + std::string(input));
        }
      }
    }
  }

  static bool handler_installed = SetConsoleCtrlHandler(RemoveTemporariesOnControl, TRUE) != 0;
  (void)handler_installed;
  auto [dir, base] = SplitLast(host_path);
  static unsigned counter = 0;
  for (;;) {
    std::wstring temp = Wide(dir + "." + base + "." + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++counter));
    // Shared for deletion, so that the control handler can remove the file
    // while it is still being written.
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      Fail(DosErrorForWin32(error), given, error);
    }
    return std::make_unique<TemporaryFileSink<WindowsReplacement>>(h, std::move(temp), std::move(target), given);
  }
}

EntryStatus StatusOf(const std::string& host_path) {
  EntryStatus status;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(host_path).c_str(), GetFileExInfoStandard, &data)) return status;
  status.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  auto identity = FileIdentity(Wide(host_path));
  if (!identity) {
    // A link that leads nowhere.
    if (status.link) return status;
    identity = std::make_pair(DWORD{0}, std::uint64_t{0});
  }
  status.kind = IsDirectory(data.dwFileAttributes)                   ? EntryStatus::Kind::kFolder
                : (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryStatus::Kind::kOther
                                                                       : EntryStatus::Kind::kFile;
  if (status.kind == EntryStatus::Kind::kFile) {
    status.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  status.volume = identity->first;
  status.id = identity->second;
  return status;
}

std::string ResolvedPath(const std::string& host_path) {
  HANDLE h = CreateFileW(Wide(host_path.empty() ? "." : host_path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring buf(MAX_PATH, L'\0');
  DWORD got = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
  if (got >= buf.size()) {
    buf.resize(got + 1);
    got = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(h);
  if (got == 0 || got >= buf.size()) return {};
  buf.resize(got);
  // "\\?\C:\..." names C:\...; "\\?\UNC\server\share" names \\server\share.
  if (buf.rfind(L"\\\\?\\UNC\\", 0) == 0) buf = L"\\\\" + buf.substr(8);
  else if (buf.rfind(L"\\\\?\\", 0) == 0) buf = buf.substr(4);
  return Narrow(buf.c_str());
}

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  if (!ReadFolder(folder, names)) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) Fail(DosErrorForWin32(error), folder, error);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& host_path) {
  if (!CreateDirectoryW(Wide(host_path).c_str(), nullptr)) {
    DWORD error = GetLastError();
    Fail(DosErrorForWin32(error), host_path, error);
  }
}

std::unique_ptr<ByteSink> CreateNewFile(const std::string& host_path) {
  HANDLE h = CreateFileW(Wide(host_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    Fail(DosErrorForWin32(error), host_path, error);
  }
  return std::make_unique<NewFileSink>(h, host_path);
}

void MoveEntry(const std::string& from, const std::string& to) {
  // Windows refuses MOVEFILE_REPLACE_EXISTING for a folder, which replaces
  // nothing anyway.
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  DWORD attributes = GetFileAttributesW(Wide(from).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    flags |= MOVEFILE_REPLACE_EXISTING;
  }
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags)) {
    DWORD error = GetLastError();
    Fail(DosErrorForWin32(error), to, error);
  }
}

void RemoveFile(const std::string& host_path) {
  if (!DeleteFileW(Wide(host_path).c_str())) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) Fail(DosErrorForWin32(error), host_path, error);
  }
}

void RemoveFolder(const std::string& host_path) {
  if (!RemoveDirectoryW(Wide(host_path).c_str())) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) Fail(DosErrorForWin32(error), host_path, error);
  }
}

void SyncFile(const std::string& host_path) {
  HANDLE h = CreateFileW(Wide(host_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    Fail(DosErrorForWin32(error), host_path, error);
  }
  bool ok = FlushFileBuffers(h) != 0;
  DWORD error = GetLastError();
  CloseHandle(h);
  if (!ok) Fail(101, host_path, error);
}

// A folder's entries reach the disk with the moves themselves, which are
// written through (MoveFileExW with MOVEFILE_WRITE_THROUGH).
void SyncFolder(const std::string&) {}

FolderListing::FolderListing(std::string_view dir) : dir_(dir) {
  if (!dir_.empty() && !IsDirectory(AttributesOf(dir_))) {
    // Nothing to list; names are then used as given, as PathForCreate does.
    missing_ = true;
    return;
  }
  if (!ReadFolder(dir_, names_, &aliases_)) return;
  Index();
}

std::optional<std::uint64_t> FolderListing::ShownFileSize(const std::string& entry) const {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(Join(entry)).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  constexpr DWORD kNotShown =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if ((data.dwFileAttributes & kNotShown) != 0) return std::nullopt;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void RemoveAtEndingSignal(const std::string& folder) {
  static bool handler_installed = SetConsoleCtrlHandler(RemoveFolderOnControl, TRUE) != 0;
  (void)handler_installed;
  EnterCriticalSection(FolderAtSignalLock());
  g_folder_at_signal = folder.empty() ? std::wstring() : Wide(folder);
  LeaveCriticalSection(FolderAtSignalLock());
}
