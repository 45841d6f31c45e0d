#include "kept.h"

#include "host/staged_folder.h"

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsPathSeparator(folder.back())) return folder + name;
  return folder + PathSeparator() + name;
}

bool IsFolder(FileSystem& fs, const std::string& path) {
  EntryStatus s = fs.StatusOf(path);
  return s.kind == EntryStatus::Kind::kFolder && !s.link;
}

// The hidden folder, made when missing; true when it was.
bool MakeKeptFolder(FileSystem& fs, const std::string& kept) {
  if (IsFolder(fs, kept)) return false;
  if (fs.StatusOf(kept).Exists() || fs.StatusOf(kept).link) {
    throw FileError(5, kept, "is no folder; migrate keeps its bases and backups in a folder of that name");
  }
  fs.MakeFolder(kept);
  return true;
}

}  // namespace

ScriptBases::ScriptBases(FileSystem& fs, std::string keln, std::string current, bool write)
    : fs_(fs), kept_(Join(keln, kKeptFolder)), current_(std::move(current)), write_(write) {
  if (current_ != "BASE-1" && current_ != "BASE-2") current_.clear();
  next_ = current_ == "BASE-1" ? "BASE-2" : "BASE-1";
  if (!write_) return;
  made_kept_ = MakeKeptFolder(fs_, kept_);
  const std::string next = Join(kept_, next_);
  RemoveTree(fs_, next);
  fs_.MakeFolder(next);
}

ScriptBases::~ScriptBases() {
  if (!write_ || done_) return;
  try {
    RemoveTree(fs_, Join(kept_, next_));
    if (made_kept_ && fs_.EntryNames(kept_).empty()) fs_.RemoveFolder(kept_);
  } catch (const FileError&) {
    // The next run removes what is left.
  }
}

std::optional<std::string> ScriptBases::PathOf(const std::string& name) const {
  if (current_.empty()) return std::nullopt;
  std::string path = Join(Join(kept_, current_), name);
  EntryStatus s = fs_.StatusOf(path);
  if (s.kind != EntryStatus::Kind::kFile || s.link) return std::nullopt;
  return path;
}

std::unique_ptr<ByteSink> ScriptBases::Add(const std::string& name) {
  if (!write_) return nullptr;
  added_.push_back(name);
  return fs_.CreateNewFile(Join(Join(kept_, next_), name));
}

void ScriptBases::Sync() {
  if (!write_) return;
  const std::string next = Join(kept_, next_);
  for (const std::string& name : added_) fs_.SyncFile(Join(next, name));
  fs_.SyncFolder(next);
  fs_.SyncFolder(kept_);
}

void ScriptBases::Kept() {
  done_ = true;
  if (!write_ || current_.empty()) return;
  try {
    RemoveTree(fs_, Join(kept_, current_));
  } catch (const FileError&) {
    // Left for the next run, which names its folder the other way round.
  }
}

Backup::Backup(FileSystem& fs, std::string keln, std::chrono::system_clock::time_point now)
    : fs_(fs), keln_(std::move(keln)), stamp_(BackupStamp(now)) {}

void Backup::Keep(const std::string& name, const std::string& host_path) {
  if (folder_.empty()) {
    const std::string kept = Join(keln_, kKeptFolder);
    MakeKeptFolder(fs_, kept);
    std::string folder = Join(kept, "BACKUP-" + stamp_);
    for (int n = 2; fs_.StatusOf(folder).Exists() || fs_.StatusOf(folder).link; ++n) {
      folder = Join(kept, "BACKUP-" + stamp_ + "-" + std::to_string(n));
    }
    fs_.MakeFolder(folder);
    folder_ = folder;
  }
  const std::string copy = Join(folder_, name);
  {
    std::unique_ptr<ByteSource> in = fs_.OpenHostFile(host_path, host_path);
    std::unique_ptr<ByteSink> out = fs_.CreateNewFile(copy);
    char buf[65536];
    while (std::size_t got = in->Read(buf, sizeof buf)) out->Write(buf, got);
    out->Close();
  }
  fs_.SyncFile(copy);
  fs_.SyncFolder(folder_);
  ++kept_;
}

std::string BackupStamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{floor<seconds>(t - day)};
  auto two = [](unsigned n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(static_cast<int>(date.year())) + "-" + two(static_cast<unsigned>(date.month())) + "-" +
         two(static_cast<unsigned>(date.day())) + "-" + two(static_cast<unsigned>(time.hours().count())) +
         two(static_cast<unsigned>(time.minutes().count())) + two(static_cast<unsigned>(time.seconds().count()));
}
