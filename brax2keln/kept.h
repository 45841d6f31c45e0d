// What a migration keeps beside its outputs, in the hidden folder
// .BRAX2KELN of the KELN folder:
//
//   .BRAX2KELN/BASE-1/GATE.KSC   the bases: for each KSC script the
//   .BRAX2KELN/BASE-2/...        conversion the last migration made of it,
//                                which the next one merges from
//   .BRAX2KELN/BACKUP-2026-12-25-144516/
//                                what migrate --force replaced or merged
//                                away, one folder a run (UTC)
//
// The migration record names the base folder of the migration that wrote
// it. A migration writes its bases into the other one, so the record, moved
// into place with the outputs, takes the new bases with them in the same
// commit; the folder of the bases before goes once the commit is made.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"

inline constexpr const char* kKeptFolder = ".BRAX2KELN";

class ScriptBases {
 public:
  // keln: the KELN folder's host path with its closing separator (empty:
  // the working directory); current: the base folder the record names
  // ("BASE-1"), empty for none. With write, this run's base folder is made
  // afresh (the other one; what a stopped run left there goes); without
  // it (a dry run) nothing is written. Throws FileError.
  ScriptBases(FileSystem& fs, std::string keln, std::string current, bool write);
  // Without Kept, this run's bases go again, and the hidden folder with
  // them when it was made for them and holds nothing else.
  ~ScriptBases();
  ScriptBases(const ScriptBases&) = delete;
  ScriptBases& operator=(const ScriptBases&) = delete;

  // The host path of a script's base in the current folder; none when it
  // holds none.
  std::optional<std::string> PathOf(const std::string& name) const;
  // The base of a script for this run's folder, to be written and closed
  // by the caller; nullptr when the bases are not written.
  std::unique_ptr<ByteSink> Add(const std::string& name);
  // Every base added, and the folder, on the disk: the record that names
  // them may then be committed.
  void Sync();
  // The folder the new record names.
  const std::string& next() const { return next_; }
  // After the commit: this run's bases are the current ones; the ones
  // before go (a failure there leaves them for the next run to remove).
  void Kept();

 private:
  FileSystem& fs_;
  std::string kept_;     // host path of the hidden folder
  std::string current_;  // "" for none
  std::string next_;
  bool write_;
  bool made_kept_ = false;
  bool done_ = false;
  std::vector<std::string> added_;
};

// Copies of the designer's files that migrate --force replaces or merges
// away, in a backup folder of the hidden folder, made at the first copy.
class Backup {
 public:
  // The folder is named by the time of the run: BACKUP-2026-12-25-144516
  // (UTC; "-2", "-3" ... behind it when a folder of that name exists).
  Backup(FileSystem& fs, std::string keln, std::chrono::system_clock::time_point now);
  // Copies the file at host_path in as name, and puts it on the disk.
  // Throws FileError.
  void Keep(const std::string& name, const std::string& host_path);
  // The folder's host path once a file was kept; empty before.
  const std::string& folder() const { return folder_; }
  std::size_t kept() const { return kept_; }

 private:
  FileSystem& fs_;
  std::string keln_;
  std::string stamp_;
  std::string folder_;
  std::size_t kept_ = 0;
};

// "2026-12-25-144516", the UTC date and time of t.
std::string BackupStamp(std::chrono::system_clock::time_point t);
