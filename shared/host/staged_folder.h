// Outputs that replace the files of a folder all together or not at all, as
// every later run sees it, over any FileSystem.
//
// Each output is written into the hidden staging folder of the target
// folder (.BRAX2KELN-STAGING/new/NAME). Commit puts the staged files and
// their folder on the disk, then writes the journal .BRAX2KELN-JOURNAL
// beside them, naming every move and ending in "commit", and puts it on
// the disk; only then does it move each old file aside
// (.BRAX2KELN-STAGING/old/) and each new one into place, and moves aside
// the files that are to go. When every move is done the journal goes, then
// the staging folder with the old files in it.
//
// A run stopped at any moment leaves no journal, or one without its last
// line (nothing was moved yet: the old files stand, and the next run
// removes the staging folder), or a whole journal (the next run makes the
// moves that are left: the new files stand). RecoverFolder is that next
// run's first step; StagedFolder takes it itself. A signal that ends the
// process before the journal is written removes the staging folder at
// once.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/file_system.h"

inline constexpr const char* kStagingFolder = ".BRAX2KELN-STAGING";
inline constexpr const char* kJournalFile = ".BRAX2KELN-JOURNAL";

// Removes path and, for a folder that is no link, everything in it.
void RemoveTree(FileSystem& fs, const std::string& path);

// What a run found left over by a run stopped before it, and did about it.
struct Recovery {
  enum class Outcome {
    kNothing,         // nothing was left
    kFinished,        // a whole journal: its moves were made, the new files stand
    kUndone,          // a whole journal whose moves could not all be made: undone, the old files stand
    kStagingRemoved,  // no whole journal: the staging folder went, the old files stand
  };
  Outcome outcome = Outcome::kNothing;
  std::size_t moves = 0;  // the files the journal moved into place or away
};

// Finishes or removes what a stopped run left in folder (its host path;
// empty: the working directory). Throws FileError when it can do neither;
// the journal then stays for a later run.
Recovery RecoverFolder(FileSystem& fs, const std::string& folder);
// One line for the designer, naming the folder as shown; empty for kNothing.
std::string RecoveryText(const Recovery& recovery, const std::string& shown);

// A move into place that failed. undone: the moves made before it were
// undone and the old files stand; else the journal stays and the next run
// finishes the commit.
struct CommitFailed {
  FileError error;
  bool undone = false;
};

class StagedFolder {
 public:
  // One move of the commit: the staged output `name` into the folder's
  // entry `target` (its own name in any letter case, or name itself), or,
  // with an empty name, the entry `target` out of the folder.
  struct Move {
    std::string name;
    std::string target;
  };

  // Stages outputs for folder (its host path, an existing folder; empty:
  // the working directory), after RecoverFolder. Throws FileError.
  StagedFolder(FileSystem& fs, std::string folder);
  // Without a Commit, the staging folder goes with all in it, and the
  // folder is as it was.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // What RecoverFolder did before staging began.
  const Recovery& recovered() const { return recovered_; }

  // No output may be the same file as one of these inputs (a link or hard
  // link to one), each with its name for the message: adding one is
  // refused.
  void RefuseOutputsThatAre(const std::vector<std::pair<EntryStatus, std::string>>& inputs);

  // Starts the output name (an upper-case file name, no folder), to be
  // written and closed by the caller before Commit. Refused (FileError 5,
  // naming shown) when its target exists but may not be replaced (no
  // regular file or link, read-only) or is one of the inputs, or when name
  // is staged already.
  std::unique_ptr<ByteSink> Add(const std::string& name, const std::string& shown);
  // Starts the output folder name (an upper-case name, no folder), whose
  // files the caller creates in the folder PathOf(name) before Commit; the
  // commit puts it in the place of the folder of that name as it puts a
  // staged file in a file's. Refused (FileError 5, naming shown) when its
  // target exists and is no folder, or when name is staged already.
  std::string AddFolder(const std::string& name, const std::string& shown);
  // The host path of a staged output, to read it back; of a name that is
  // not staged, its target.
  std::string PathOf(const std::string& name) const;
  // The host path of name's target in the folder: the entry of that name in
  // any letter case, or name itself.
  std::string TargetPath(const std::string& name) const;
  bool IsStaged(const std::string& name) const { return staged_.count(name) != 0; }
  // The folder's entry of that name goes at Commit, as replaced files go.
  void Remove(const std::string& name);

  const std::vector<Move>& moves() const { return moves_; }

  // Makes every move as one step for every later run. Throws FileError when
  // the staged files or the journal cannot be put on the disk (nothing was
  // moved, the old files stand), CommitFailed when a move fails.
  void Commit();

 private:
  std::string Target(const std::string& name) const;

  FileSystem& fs_;
  std::string folder_;
  std::string staging_;
  Recovery recovered_;
  std::unique_ptr<Folder> listing_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> inputs_;
  std::set<std::string> staged_;
  std::vector<Move> moves_;
  bool committed_ = false;
};
