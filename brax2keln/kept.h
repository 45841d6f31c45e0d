// What a migration keeps in the KELN folder beside its outputs, in two
// hidden folders:
//
//   .BRAX2KELN-BASE/GATE.KSC   the bases: for each KSC script the conversion
//                              the last migration made of it, which the
//                              next one merges from. The folder is an output
//                              of the migration's staged commit, so the
//                              bases change with the scripts, all together.
//   .BRAX2KELN-BACKUP/2026-12-25-144516/
//                              what migrate --force replaced or merged away,
//                              one folder a run, named by its time (UTC)
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "host/file_system.h"
#include "host/staged_folder.h"

inline constexpr const char* kBaseFolder = ".BRAX2KELN-BASE";
inline constexpr const char* kBackupFolder = ".BRAX2KELN-BACKUP";

class ScriptBases {
 public:
  // keln: the KELN folder's host path (empty: the working directory).
  // This run's bases are staged in staged; without it (a dry run) none are
  // written. Throws FileError.
  ScriptBases(FileSystem& fs, const std::string& keln, StagedFolder* staged);

  // The host path of a script's base as the last migration left it; none
  // when it left none.
  std::optional<std::string> PathOf(const std::string& name) const;
  // This run's base of a script, to be written and closed by the caller;
  // nullptr when no bases are written.
  std::unique_ptr<ByteSink> Add(const std::string& name);

 private:
  FileSystem& fs_;
  std::string last_;    // host path of the folder as it lies
  std::string staged_;  // host path of this run's, empty for none
};

// Copies of the designer's files that migrate --force replaces or merges
// away, in a folder of .BRAX2KELN-BACKUP made at the first copy. Unless
// kept, it goes again with the object: a run that fails leaves the
// designer's files where they were.
class Backup {
 public:
  // The folder is named by the time of the run: 2026-12-25-144516 (UTC;
  // "-2", "-3" ... behind it when a folder of that name exists).
  Backup(FileSystem& fs, std::string keln, std::chrono::system_clock::time_point now);
  ~Backup();
  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;

  // Copies the file at host_path in as name, and puts it on the disk.
  // Throws FileError.
  void Keep(const std::string& name, const std::string& host_path);
  // Once every file is where it belongs: the copies stay.
  void Kept() { kept_for_good_ = true; }
  // The folder's name below the KELN folder (".BRAX2KELN-BACKUP/
  // 2026-12-25-144516", with the host's separator); empty before a copy.
  const std::string& name() const { return name_; }
  std::size_t files() const { return files_; }

 private:
  FileSystem& fs_;
  std::string keln_;
  std::string stamp_;
  std::string folder_;  // host path
  std::string name_;
  bool made_parent_ = false;
  bool kept_for_good_ = false;
  std::size_t files_ = 0;
};

// "2026-12-25-144516", the UTC date and time of t.
std::string BackupStamp(std::chrono::system_clock::time_point t);
