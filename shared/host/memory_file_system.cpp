/*
 * Keeps a file system in memory as one map from absolute host paths to entries, each with a folder
 * flag, its bytes and an id. Paths are first made absolute; then Resolve looks them up in any
 * case, as DOS programs expect, while EntryAt and the calls built on it want the exact stored
 * spelling. Sinks and folder objects hold a reference to the file system and work on the same map,
 * so it must outlive them. Several operations report to Change after their checks and before they
 * touch the map.
 */
#include <algorithm>

#include "basics/dos_names.h"
#include "host/file_system.h"

namespace {

// folder joined with name; a root already ends in its separator.
std::string Join(const std::string& folder, std::string_view name) {
  // "/" and "A" give "/A", not "//A". An empty name leaves the separator at the end, which
  // MoveEntry uses as a prefix for all that lies in a folder.
  if (!folder.empty() && IsPathSeparator(folder.back())) return folder + std::string(name);
  return folder + PathSeparator() + std::string(name);
}

// The length of the root of an absolute path in host form: "/" on POSIX;
// a drive's "C:" and its separator, or a share's "\\server\share" and
// its separator, on Windows.
std::size_t RootLength(std::string_view absolute) {
  if (kHostPathStyle == PathStyle::kPosix) return absolute.empty() ? 0 : 1;
  // "C:\X" gives 3, and a bare "C:" gives 2.
  if (absolute.size() >= 2 && absolute[1] == ':') return std::min<std::size_t>(3, absolute.size());
  // A share's root ends with the fourth separator: in "\\server\share\x" that is index 14, so the
  // length is 15. With fewer separators the whole path counts as the root.
  std::size_t seps = 0;
  for (std::size_t i = 0; i < absolute.size(); ++i) {
    if (IsPathSeparator(absolute[i]) && ++seps == 4) return i + 1;
  }
  return absolute.size();
}

// An empty path counts as a root too, so callers that may hold one test for empty first.
bool IsRoot(std::string_view absolute) { return absolute.size() <= RootLength(absolute); }

// The last component of an absolute path; empty for a root.
std::string_view LastOf(std::string_view absolute) {
  if (IsRoot(absolute)) return {};
  std::size_t cut = absolute.size();
  while (cut > 0 && !IsPathSeparator(absolute[cut - 1])) --cut;
  return absolute.substr(cut);
}

}  // namespace

// A replacement: the bytes are kept apart and take the file's place on
// Commit, as the hosts' temporary files do.
class MemoryFileSystem::Sink : public Replacement {
 public:
  Sink(MemoryFileSystem& fs, std::string key, std::string name, bool full)
      : fs_(fs), key_(std::move(key)), name_(std::move(name)), full_(full) {}
  void Write(const char* data, std::size_t n) override {
    // A full target can be opened; the error comes with the first Write. Whether it is full was
    // settled when the sink was made.
    if (full_) throw FileError(101, name_, "No space left on device");
    bytes_.append(data, n);
  }
  // The bytes already lie in memory, so there is nothing to flush and a repeated Close does no
  // harm.
  void Close() override {}
  std::uint64_t Size() const override { return bytes_.size(); }
  void Commit() override {
    // Change comes first, so an exception from it leaves the old entry as it was.
    fs_.Change("move", key_);
    // Add gives the entry a new id, so a replaced file counts as a different file from the old
    // one. A sink dropped before this point has changed nothing in the map.
    fs_.Add(key_, Entry{false, bytes_});
  }

 private:
  MemoryFileSystem& fs_;
  std::string key_;
  std::string name_;
  bool full_;
  std::string bytes_;
};

// A new file: its bytes stand in the file as they are written, as they do
// on a host's disk.
class MemoryFileSystem::NewFileSink : public ByteSink {
 public:
  NewFileSink(MemoryFileSystem& fs, std::string key) : fs_(fs), key_(std::move(key)) {}
  void Write(const char* data, std::size_t n) override {
    fs_.Change("write", key_);
    // Asked anew at each Write, unlike in Sink, where the answer is fixed at creation.
    if (fs_.Full(key_)) throw FileError(101, key_, "No space left on device");
    // The entry is looked up each time because the file may have been moved or removed since the
    // last Write. The sink does not follow a move: its old key is then missing and the write
    // fails.
    auto it = fs_.entries_.find(key_);
    if (it == fs_.entries_.end()) throw FileError(101, key_, "Bad file descriptor");
    it->second.bytes.append(data, n);
    // Counts what went through this sink and is not read back from the entry.
    size_ += n;
  }
  void Close() override {}
  std::uint64_t Size() const override { return size_; }

 private:
  MemoryFileSystem& fs_;
  std::string key_;
  std::uint64_t size_ = 0;
};

// A view of the live map and not a snapshot: files added after it was made show up in the next
// call.
class MemoryFileSystem::MemoryFolder : public Folder {
 public:
  MemoryFolder(MemoryFileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {}
  std::string PathFor(std::string_view name) const override { return fs_.PathForCreate(Join(folder_, name)); }
  std::vector<FoundFile> Match(const Text& pattern) const override {
    std::vector<FoundFile> found;
    if (!fs_.DirectoryExists(folder_)) return found;
    // folder_ may be spelled in another case than the stored folder, while ParentOf below yields
    // stored spellings, so the two can be compared only after Resolve.
    std::string folder = fs_.Resolve(folder_);
    for (const auto& [key, entry] : fs_.entries_) {
      std::string_view name = LastOf(key);
      // Only direct children pass, since the parent must equal the folder itself. Names with a
      // leading dot count as hidden, and a name that DOS could not spell is left out.
      if (entry.is_dir || fs_.ParentOf(key) != folder || name.front() == '.' || !IsValidDosName(name)) continue;
      Text dos_name(UpperAscii(name));
      if (MatchesDosPattern(dos_name, pattern)) found.push_back({dos_name.str(), std::string(name), entry.bytes.size()});
    }
    // "A.REF" and "a.ref" can both exist and share the DOS name A.REF. The stable sort keeps them
    // in the map's byte order, upper case first.
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
  }

 private:
  MemoryFileSystem& fs_;
  std::string folder_;
};

MemoryFileSystem::MemoryFileSystem(std::string cwd) : cwd_(std::move(cwd)) { MakeDirectory(cwd_); }

std::string MemoryFileSystem::Absolute(std::string_view path) const {
  std::string full = ExpandPath(path, cwd_);
  // "/a/" and "/a" must lead to one key, so the separator at the end goes, except on a root, which
  // needs it.
  if (!IsRoot(full) && IsPathSeparator(full.back())) full.pop_back();
  return full;
}

std::string MemoryFileSystem::ParentOf(const std::string& absolute) const {
  // A root is its own parent, so a recursion over ParentOf has to stop at IsRoot.
  if (IsRoot(absolute)) return absolute;
  std::size_t cut = absolute.size() - LastOf(absolute).size();
  // For "/a/b" cut is 3 and the result "/a". For "/a" cut is 1, and the max keeps the root "/"
  // where cut - 1 would leave nothing.
  return absolute.substr(0, std::max(cut - 1, RootLength(absolute)));
}

std::string MemoryFileSystem::Resolve(std::string_view path) const {
  std::string full = Absolute(path);
  if (IsRoot(full)) return full;
  // Works from the root down: the parent is resolved first, so the result carries the stored
  // spelling of each folder on the way. An empty result means that some part was not found.
  std::string parent = Resolve(ParentOf(full));
  if (parent.empty()) return {};
  // MakeDirectory stores no entry for a root, so a root is taken as existing. Any other parent
  // must be a stored folder; a path through a file resolves to nothing.
  if (!IsRoot(parent)) {
    auto it = entries_.find(parent);
    if (it == entries_.end() || !it->second.is_dir) return {};
  }
  std::string_view name = LastOf(full);
  std::string exact = Join(parent, name);
  // The exact spelling wins over a twin that differs only in case.
  if (entries_.count(exact) != 0) return exact;
  // Else the first entry of that name in any case, in byte order.
  for (const auto& [key, entry] : entries_) {
    if (ParentOf(key) == parent && EqualsIgnoringCase(LastOf(key), name)) return key;
  }
  return {};
}

std::string MemoryFileSystem::FindEntry(std::string_view path) {
  if (path.empty()) return {};
  std::string found = Resolve(path);
  // Resolve drops a separator at the end, so its meaning is checked here: "/a.txt/" asks for a
  // folder and does not find the file a.txt.
  if (found.empty() || !IsPathSeparator(path.back())) return found;
  auto it = entries_.find(found);
  return it != entries_.end() && !it->second.is_dir ? std::string() : found;
}

std::string MemoryFileSystem::PathForCreate(std::string_view path) {
  std::string full = Absolute(path);
  std::string found = Resolve(full);
  if (!found.empty()) return found;
  std::string folder = Resolve(ParentOf(full));
  // Without the folder the path goes back as given, and the create that follows reports the
  // missing folder.
  if (folder.empty()) return full;
  // With a stored folder "/World", the path "/world/new.ksc" becomes "/World/NEW.KSC".
  return Join(folder, UpperAscii(LastOf(full)));
}

bool MemoryFileSystem::FileExists(std::string_view path) {
  std::string found = FindEntry(path);
  auto it = entries_.find(found);
  return it != entries_.end() && !it->second.is_dir;
}

bool MemoryFileSystem::DirectoryExists(std::string_view path) {
  std::string found = FindEntry(path);
  // A root exists even without an entry in the map.
  if (!found.empty() && IsRoot(found)) return true;
  auto it = entries_.find(found);
  return it != entries_.end() && it->second.is_dir;
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenForReading(std::string_view path) {
  std::string found = Resolve(path);
  // An unresolved path is still passed on, so that OpenHostFile chooses between the codes 2 and 3.
  // The error names the path as the caller wrote it.
  return OpenHostFile(found.empty() ? Absolute(path) : found, path);
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenHostFile(const std::string& host_path, std::string_view name) {
  std::string given(name);
  auto it = entries_.find(Absolute(host_path));
  if (it == entries_.end()) {
    // The parent decides: if it is a folder, only the file is missing, 2; if it is missing or is
    // itself a file, 3.
    int code = DirectoryExists(ParentOf(Absolute(host_path))) ? 2 : 3;
    throw FileError(code, given, code == 2 ? "No such file" : "No such folder");
  }
  if (it->second.is_dir) throw FileError(5, given, "Is a directory");
  return std::make_unique<StringSource>(it->second.bytes);
}

std::unique_ptr<Replacement> MemoryFileSystem::CreateReplacement(const std::string& host_path, std::string_view name,
                                                                 std::initializer_list<std::string_view> inputs) {
  std::string given(name);
  std::string target = Absolute(host_path);
  if (!DirectoryExists(ParentOf(target))) throw FileError(3, given, "No such folder");
  auto it = entries_.find(target);
  if (it != entries_.end() && it->second.is_dir) throw FileError(5, given, "Is a directory");
  for (std::string_view input : inputs) {
    // The input is resolved in any case but the target is taken as spelled, so the match relies on
    // a host_path in stored spelling, as PathForCreate returns it. A missing input resolves to an
    // empty string and matches no target.
    if (!input.empty() && Resolve(input) == target) {
      throw FileError(5, given, "the same file as the input " + std::string(input));
    }
  }
  return std::make_unique<Sink>(*this, target, given, full_.count(target) != 0);
}

std::unique_ptr<Folder> MemoryFileSystem::ListFolder(std::string_view dir) {
  // An empty dir means the working folder. A missing folder is no error here; its Match simply
  // finds nothing.
  return std::make_unique<MemoryFolder>(*this, dir.empty() ? cwd_ : Absolute(dir));
}

void MemoryFileSystem::MakeDirectory(std::string_view path) {
  std::string full = Absolute(path);
  if (IsRoot(full)) return;
  // Parents come first, so that resolving the parent below finds a stored folder or a root.
  MakeDirectory(ParentOf(full));
  // An entry of that name in any case is reused and not doubled; if it was a file, it becomes a
  // folder.
  std::string found = Resolve(full);
  if (found.empty()) Add(Join(Resolve(ParentOf(full)), LastOf(full)), Entry{true, {}});
  else entries_[found].is_dir = true;
}

void MemoryFileSystem::WriteFile(std::string_view path, std::string bytes) {
  std::string full = Absolute(path);
  MakeDirectory(ParentOf(full));
  // The last name is stored as spelled and not looked up in other cases: writing "a.txt" beside
  // "A.TXT" adds a second entry. Neither Change nor Full is asked here.
  Add(Join(Resolve(ParentOf(full)), LastOf(full)), Entry{false, std::move(bytes)});
}

std::string MemoryFileSystem::ReadFile(std::string_view path) {
  auto it = entries_.find(Resolve(path));
  if (it == entries_.end() || it->second.is_dir) throw FileError(2, std::string(path), "No such file");
  return it->second.bytes;
}

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [key, entry] : entries_) {
    if (!entry.is_dir) files[key] = entry.bytes;
  }
  return files;
}

std::set<std::string> MemoryFileSystem::Folders() const {
  std::set<std::string> folders;
  for (const auto& [key, entry] : entries_) {
    if (entry.is_dir) folders.insert(key);
  }
  return folders;
}

bool MemoryFileSystem::Full(const std::string& absolute) const {
  for (const std::string& full : full_) {
    // The name counts as full in the folders beneath as well: with "/w/BIG.DAT" in full_, a write
    // to "/w/tmp/BIG.DAT" fails too.
    if (LastOf(full) == LastOf(absolute) && absolute.starts_with(ParentOf(full))) return true;
  }
  return false;
}

MemoryFileSystem::Entry* MemoryFileSystem::EntryAt(const std::string& host_path) {
  // Exact spelling only. The pointer leads into the map and holds until that entry is erased;
  // adding other entries does not disturb it.
  auto it = entries_.find(Absolute(host_path));
  return it == entries_.end() ? nullptr : &it->second;
}

MemoryFileSystem::Entry& MemoryFileSystem::Add(const std::string& absolute, Entry entry) {
  // Each Add gives a new id, also when it overwrites an existing key. MoveEntry goes past Add, so
  // a moved entry keeps its id.
  entry.id = next_id_++;
  return entries_[absolute] = std::move(entry);
}

EntryStatus MemoryFileSystem::StatusOf(const std::string& host_path) {
  EntryStatus status;
  std::string absolute = Absolute(host_path);
  // A root may have no entry, so below a null entry stands for a root: a folder with size 0 and id
  // 0.
  const Entry* entry = IsRoot(absolute) ? nullptr : EntryAt(absolute);
  if (entry == nullptr && !IsRoot(absolute)) return status;
  status.kind = entry == nullptr || entry->is_dir ? EntryStatus::Kind::kFolder : EntryStatus::Kind::kFile;
  status.size = entry == nullptr ? 0 : entry->bytes.size();
  // Everything lies on one volume, so the id alone tells two entries apart.
  status.volume = 1;
  status.id = entry == nullptr ? 0 : entry->id;
  return status;
}

std::string MemoryFileSystem::ResolvedPath(const std::string& host_path) {
  std::string absolute = Absolute(host_path);
  return IsRoot(absolute) || EntryAt(absolute) != nullptr ? absolute : std::string();
}

std::vector<std::string> MemoryFileSystem::EntryNames(const std::string& folder) {
  std::string absolute = folder.empty() ? cwd_ : Absolute(folder);
  const Entry* entry = EntryAt(absolute);
  if (!IsRoot(absolute) && (entry == nullptr || !entry->is_dir)) {
    throw FileError(entry == nullptr ? 3 : 5, folder, entry == nullptr ? "No such folder" : "Not a folder");
  }
  std::vector<std::string> names;
  for (const auto& [key, e] : entries_) {
    // A root is its own parent and would otherwise be listed as a child of itself.
    if (!IsRoot(key) && ParentOf(key) == absolute) names.emplace_back(LastOf(key));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MemoryFileSystem::MakeFolder(const std::string& host_path) {
  std::string absolute = Absolute(host_path);
  // The checks come before Change, so a refused call is not reported as a change.
  if (IsRoot(absolute) || EntryAt(absolute) != nullptr) throw FileError(5, host_path, "File exists");
  if (StatusOf(ParentOf(absolute)).kind != EntryStatus::Kind::kFolder) throw FileError(3, host_path, "No such folder");
  Change("mkdir", absolute);
  Add(absolute, Entry{true, {}});
}

std::unique_ptr<ByteSink> MemoryFileSystem::CreateNewFile(const std::string& host_path) {
  std::string absolute = Absolute(host_path);
  if (EntryAt(absolute) != nullptr) throw FileError(5, host_path, "File exists");
  if (StatusOf(ParentOf(absolute)).kind != EntryStatus::Kind::kFolder) throw FileError(3, host_path, "No such folder");
  Change("create", absolute);
  // The empty file is there at once, before the first Write, and stays even if nothing is ever
  // written.
  Add(absolute, Entry{false, {}});
  return std::make_unique<NewFileSink>(*this, absolute);
}

void MemoryFileSystem::MoveEntry(const std::string& from, const std::string& to) {
  std::string source = Absolute(from);
  std::string target = Absolute(to);
  Entry* entry = EntryAt(source);
  if (entry == nullptr) throw FileError(2, to, "No such file");
  if (StatusOf(ParentOf(target)).kind != EntryStatus::Kind::kFolder) throw FileError(3, to, "No such folder");
  const Entry* old = EntryAt(target);
  // A file may replace a file, but a folder never replaces anything and is never replaced. The
  // error names the target, as the two before it do.
  if (old != nullptr && (old->is_dir || entry->is_dir)) throw FileError(5, to, "Is a directory");
  Change("move", target);
  // Taken out before source is erased, so that moving a file onto itself keeps its bytes.
  Entry moved = std::move(*entry);
  // A folder takes what lies in it along.
  std::map<std::string, Entry> inside;
  // The separator at the end matters: the prefix "/a/" takes "/a/x" along but not "/ab". Keys with
  // one prefix stand together in the sorted map, so the loop can stop at the first that differs.
  std::string prefix = Join(source, "");
  for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix);) {
    // Collected in a map of their own, so that the new keys cannot turn up in the range still
    // being walked.
    inside.emplace(Join(target, it->first.substr(prefix.size())), std::move(it->second));
    it = entries_.erase(it);
  }
  entries_.erase(source);
  entries_[target] = std::move(moved);
  entries_.merge(inside);
}

void MemoryFileSystem::RemoveFile(const std::string& host_path) {
  std::string absolute = Absolute(host_path);
  const Entry* entry = EntryAt(absolute);
  // Removing what is not there succeeds quietly and is not reported to Change.
  if (entry == nullptr) return;
  if (entry->is_dir) throw FileError(5, host_path, "Is a directory");
  Change("remove", absolute);
  entries_.erase(absolute);
}

void MemoryFileSystem::RemoveFolder(const std::string& host_path) {
  std::string absolute = Absolute(host_path);
  const Entry* entry = EntryAt(absolute);
  if (entry == nullptr) return;
  if (!entry->is_dir) throw FileError(3, host_path, "Not a folder");
  // Only an empty folder goes; otherwise its children would stay in the map without a parent.
  if (!EntryNames(absolute).empty()) throw FileError(5, host_path, "Directory not empty");
  Change("rmdir", absolute);
  entries_.erase(absolute);
}

void MemoryFileSystem::CheckReplaceable(const std::string& host_path, std::string_view name) {
  const Entry* entry = EntryAt(host_path);
  // Only a folder is refused. A missing entry passes, since there is nothing to replace.
  if (entry != nullptr && entry->is_dir) throw FileError(5, std::string(name), "Is a directory");
}
