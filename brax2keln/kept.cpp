/*
 * Manages the two hidden folders through the FileSystem interface. ScriptBases reads the old bases
 * from the folder in place and writes new ones to a staged folder, so reading is unaffected by
 * what a run adds. Backup creates its folder at the first Keep and removes it on destruction
 * unless Kept was called, which must therefore come last.
 */
#include "kept.h"

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsPathSeparator(folder.back())) return folder + name;
  return folder + PathSeparator() + name;
}

bool Present(FileSystem& fs, const std::string& path) {
  EntryStatus s = fs.StatusOf(path);
  // A link counts even when Exists() is false, so its name is not taken for free.
  return s.Exists() || s.link;
}

}  // namespace

ScriptBases::ScriptBases(FileSystem& fs, const std::string& keln, StagedFolder* staged)
    : fs_(fs), last_(Join(keln, kBaseFolder)) {
  // Without staging, staged_ stays empty, which is how Add knows to return nullptr.
  if (staged) staged_ = staged->AddFolder(kBaseFolder, Join(keln, kBaseFolder));
}

std::optional<std::string> ScriptBases::PathOf(const std::string& name) const {
  std::string path = Join(last_, name);
  EntryStatus s = fs_.StatusOf(path);
  if (s.kind != EntryStatus::Kind::kFile || s.link) return std::nullopt;
  return path;
}

std::unique_ptr<ByteSink> ScriptBases::Add(const std::string& name) {
  if (staged_.empty()) return nullptr;
  return fs_.CreateNewFile(Join(staged_, name));
}

Backup::Backup(FileSystem& fs, std::string keln, std::chrono::system_clock::time_point now)
    : fs_(fs), keln_(std::move(keln)), stamp_(BackupStamp(now)) {}

// FileError is caught because an exception leaving a destructor ends the program. The parent
// folder goes only if this object made it and nothing else lies in it.
Backup::~Backup() {
  if (kept_for_good_ || folder_.empty()) return;
  try {
    RemoveTree(fs_, folder_);
    const std::string parent = Join(keln_, kBackupFolder);
    if (made_parent_ && fs_.EntryNames(parent).empty()) fs_.RemoveFolder(parent);
  } catch (const FileError&) {
    // What is left is a copy, and names its time.
  }
}

void Backup::Keep(const std::string& name, const std::string& host_path) {
  if (folder_.empty()) {
    const std::string parent = Join(keln_, kBackupFolder);
    if (!Present(fs_, parent)) {
      fs_.MakeFolder(parent);
      made_parent_ = true;
      fs_.SyncFolder(keln_);
    }
    std::string stamp = stamp_;
    for (int n = 2; Present(fs_, Join(parent, stamp)); ++n) stamp = stamp_ + "-" + std::to_string(n);
    fs_.MakeFolder(Join(parent, stamp));
    fs_.SyncFolder(parent);
    folder_ = Join(parent, stamp);
    name_ = std::string(kBackupFolder) + PathSeparator() + stamp;
  }
  const std::string copy = Join(folder_, name);
  {
    std::unique_ptr<ByteSource> in = fs_.OpenHostFile(host_path, host_path);
    std::unique_ptr<ByteSink> out = fs_.CreateNewFile(copy);
    char buf[65536];
    while (std::size_t got = in->Read(buf, sizeof buf)) out->Write(buf, got);
    out->Close();
  }
  // The inner block has closed both streams by now. The copy's contents are synced before the
  // folder that lists it.
  fs_.SyncFile(copy);
  fs_.SyncFolder(folder_);
  ++files_;
}

std::string BackupStamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto day = floor<days>(t);
  const year_month_day date{day};
  // Both floors round down, so the time of day is not negative even before 1970.
  const hh_mm_ss<seconds> time{floor<seconds>(t - day)};
  auto two = [](long n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(static_cast<int>(date.year())) + "-" + two(static_cast<unsigned>(date.month())) + "-" +
         two(static_cast<unsigned>(date.day())) + "-" + two(time.hours().count()) + two(time.minutes().count()) +
         two(time.seconds().count());
}
