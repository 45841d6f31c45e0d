#include "host/staged_folder.h"

#include <algorithm>

namespace {

constexpr std::string_view kJournalHead = "BRAX2KELN JOURNAL 1";
constexpr std::string_view kJournalEnd = "commit";
// A journal names a few dozen bytes for each output; one larger than this
// was written by no run of ours.
constexpr std::uint64_t kMostJournalBytes = 64u << 20;

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (IsPathSeparator(folder.back())) return folder + std::string(name);
  return folder + PathSeparator() + std::string(name);
}

// The last component of a path.
std::string NameIn(const std::string& path) {
  std::size_t cut = path.size();
  while (cut > 0 && !IsPathSeparator(path[cut - 1])) --cut;
  return path.substr(cut);
}

bool IsFolder(FileSystem& fs, const std::string& path) {
  EntryStatus status = fs.StatusOf(path);
  return status.kind == EntryStatus::Kind::kFolder && !status.link;
}

// An entry of that name exists, be it a link that leads nowhere.
bool Present(FileSystem& fs, const std::string& path) {
  EntryStatus status = fs.StatusOf(path);
  return status.Exists() || status.link;
}

// A name as a journal may hold it: one entry of the folder itself, never a
// way out of it.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32;
  });
}

struct Journal {
  std::vector<StagedFolder::Move> moves;
  bool whole = false;     // it ends in "commit": every move may be made
  bool readable = true;   // every line is one we write
};

std::string JournalText(const std::vector<StagedFolder::Move>& moves) {
  std::string text = std::string(kJournalHead) + "\n";
  for (const StagedFolder::Move& m : moves) {
    text += m.name.empty() ? "remove\t" + m.target + "\n" : "move\t" + m.name + "\t" + m.target + "\n";
  }
  return text + std::string(kJournalEnd) + "\n";
}

Journal ReadJournal(FileSystem& fs, const std::string& path) {
  Journal journal;
  EntryStatus status = fs.StatusOf(path);
  if (status.kind != EntryStatus::Kind::kFile || status.link || status.size > kMostJournalBytes) {
    journal.readable = false;
    return journal;
  }
  std::unique_ptr<ByteSource> in = fs.OpenHostFile(path, path);
  std::string text;
  char buf[65536];
  while (std::size_t got = in->Read(buf, sizeof buf)) text.append(buf, got);

  std::size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line cut short: the journal was never finished
    std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    if (first) {
      first = false;
      if (line != kJournalHead) journal.readable = false;
      continue;
    }
    if (journal.whole) {
      journal.readable = false;  // nothing follows the end
    } else if (line == kJournalEnd) {
      journal.whole = true;
    } else if (line.starts_with("move\t")) {
      std::string_view rest = line.substr(5);
      std::size_t tab = rest.find('\t');
      StagedFolder::Move m{std::string(rest.substr(0, tab)), tab == std::string_view::npos ? "" : std::string(rest.substr(tab + 1))};
      if (!IsPlainName(m.name) || !IsPlainName(m.target)) journal.readable = false;
      journal.moves.push_back(std::move(m));
    } else if (line.starts_with("remove\t")) {
      StagedFolder::Move m{"", std::string(line.substr(7))};
      if (!IsPlainName(m.target)) journal.readable = false;
      journal.moves.push_back(std::move(m));
    } else {
      journal.readable = false;
    }
  }
  if (first) journal.readable = text.empty() || kJournalHead.starts_with(text);
  return journal;
}

// The moves of a journal made and undone, each step one that a later run
// can repeat or take back wherever the one before it stopped.
class Mover {
 public:
  Mover(FileSystem& fs, const std::string& folder)
      : fs_(fs), folder_(folder), fresh_(Join(Join(folder, kStagingFolder), "new")),
        aside_(Join(Join(folder, kStagingFolder), "old")) {}

  void Forward(const StagedFolder::Move& m) {
    std::string target = Join(folder_, m.target);
    std::string aside = Join(aside_, m.target);
    std::string staged = m.name.empty() ? std::string() : Join(fresh_, m.name);
    if (!staged.empty() && !Present(fs_, staged)) return;  // moved already
    // A folder that took an output file's place meanwhile is not moved
    // aside, as it would go with the staging folder; a staged folder takes
    // the place of the folder before it.
    if (IsFolder(fs_, target) && (staged.empty() || !IsFolder(fs_, staged))) {
      throw FileError(5, target, "Is a directory");
    }
    if (Present(fs_, target) && !Present(fs_, aside)) fs_.MoveEntry(target, aside);
    if (!staged.empty()) fs_.MoveEntry(staged, target);
  }

  void Back(const StagedFolder::Move& m) {
    std::string target = Join(folder_, m.target);
    std::string aside = Join(aside_, m.target);
    if (!m.name.empty()) {
      std::string staged = Join(fresh_, m.name);
      if (!Present(fs_, staged) && Present(fs_, target)) fs_.MoveEntry(target, staged);
    }
    if (Present(fs_, aside)) fs_.MoveEntry(aside, target);
  }

  bool NothingAside() { return !Present(fs_, aside_) || fs_.EntryNames(aside_).empty(); }

 private:
  FileSystem& fs_;
  std::string folder_;
  std::string fresh_;
  std::string aside_;
};

// After the moves (or their undoing): the journal goes, then the staging
// folder. A failure here leaves only what the next run removes.
void Finish(FileSystem& fs, const std::string& folder) {
  try {
    fs.SyncFolder(folder);
    fs.RemoveFile(Join(folder, kJournalFile));
    fs.SyncFolder(folder);
    RemoveTree(fs, Join(folder, kStagingFolder));
  } catch (const FileError&) {
    // The next run finds the rest and removes it.
  }
}

// Undoes the first `count` moves, the last first; throws FileError when a
// move cannot be taken back.
void Undo(Mover& mover, const std::vector<StagedFolder::Move>& moves, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) mover.Back(moves[i]);
}

}  // namespace

void RemoveTree(FileSystem& fs, const std::string& path) {
  EntryStatus status = fs.StatusOf(path);
  if (status.kind == EntryStatus::Kind::kFolder && !status.link) {
    for (const std::string& name : fs.EntryNames(path)) RemoveTree(fs, Join(path, name));
    fs.RemoveFolder(path);
  } else if (status.Exists() || status.link) {
    fs.RemoveFile(path);
  }
}

Recovery RecoverFolder(FileSystem& fs, const std::string& folder) {
  const std::string journal_path = Join(folder, kJournalFile);
  const std::string staging = Join(folder, kStagingFolder);
  bool journal_present = Present(fs, journal_path);
  if (!journal_present && !Present(fs, staging)) return {};
  Mover mover(fs, folder);
  if (journal_present) {
    Journal journal = ReadJournal(fs, journal_path);
    if (!journal.readable) {
      throw FileError(5, journal_path, "the journal of a run stopped before is damaged; the folder was left as it is");
    }
    if (journal.whole) {
      std::size_t done = 0;
      try {
        for (const StagedFolder::Move& m : journal.moves) {
          mover.Forward(m);
          ++done;
        }
      } catch (const FileError&) {
        Undo(mover, journal.moves, std::min(done + 1, journal.moves.size()));
        Finish(fs, folder);
        return {Recovery::Outcome::kUndone, journal.moves.size()};
      }
      Finish(fs, folder);
      return {Recovery::Outcome::kFinished, journal.moves.size()};
    }
    // Cut short while it was written: no move was made yet.
    if (!mover.NothingAside()) {
      throw FileError(5, journal_path, "a run stopped before left files aside without a whole journal; the folder "
                                       "was left as it is");
    }
    fs.RemoveFile(journal_path);
  }
  RemoveTree(fs, staging);
  return {Recovery::Outcome::kStagingRemoved, 0};
}

std::string RecoveryText(const Recovery& recovery, const std::string& shown) {
  std::string where = "a run stopped in " + shown;
  switch (recovery.outcome) {
    case Recovery::Outcome::kNothing:
      return {};
    case Recovery::Outcome::kFinished:
      return where + " was finished: its " + std::to_string(recovery.moves) + " files were moved into place";
    case Recovery::Outcome::kUndone:
      return where + " could not be finished and was undone: the files before it stand";
    case Recovery::Outcome::kStagingRemoved:
      break;
  }
  return where + " had not finished its files; they were removed, and the files before it stand";
}

StagedFolder::StagedFolder(FileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {
  recovered_ = RecoverFolder(fs_, folder_);
  staging_ = Join(folder_, kStagingFolder);
  fs_.MakeFolder(staging_);
  // Until the journal is written, a signal that ends the process takes the
  // staged outputs with it.
  fs_.RemoveAtEndingSignal(staging_);
  try {
    fs_.MakeFolder(Join(staging_, "new"));
    fs_.MakeFolder(Join(staging_, "old"));
    listing_ = fs_.ListFolder(folder_);
  } catch (const FileError&) {
    fs_.RemoveAtEndingSignal({});
    RemoveTree(fs_, staging_);
    throw;
  }
}

StagedFolder::~StagedFolder() {
  if (committed_) return;
  try {
    RemoveTree(fs_, staging_);
  } catch (...) {
    // The next run removes what is left (also after running out of memory).
  }
  fs_.RemoveAtEndingSignal({});
}

void StagedFolder::RefuseOutputsThatAre(const std::vector<std::pair<EntryStatus, std::string>>& inputs) {
  for (const auto& [s, name] : inputs) {
    if (s.Exists() && (s.volume != 0 || s.id != 0)) inputs_.emplace(std::pair{s.volume, s.id}, name);
  }
}

std::string StagedFolder::Target(const std::string& name) const { return NameIn(listing_->PathFor(name)); }

std::unique_ptr<ByteSink> StagedFolder::Add(const std::string& name, const std::string& shown) {
  if (!IsPlainName(name) || staged_.count(name) != 0) throw FileError(5, shown, "no name for an output");
  std::string target = Target(name);
  std::string path = Join(folder_, target);
  fs_.CheckReplaceable(path, shown);
  EntryStatus status = fs_.StatusOf(path);
  if (auto input = inputs_.find({status.volume, status.id}); status.Exists() && input != inputs_.end()) {
    throw FileError(5, shown, "the same file as the input " + input->second);
  }
  std::unique_ptr<ByteSink> sink = fs_.CreateNewFile(Join(Join(staging_, "new"), name));
  staged_.insert(name);
  moves_.push_back({name, target});
  return sink;
}

std::string StagedFolder::AddFolder(const std::string& name, const std::string& shown) {
  if (!IsPlainName(name) || staged_.count(name) != 0) throw FileError(5, shown, "no name for an output");
  std::string target = Target(name);
  std::string path = Join(folder_, target);
  if (Present(fs_, path) && !IsFolder(fs_, path)) throw FileError(5, shown, "is no folder");
  std::string staged = Join(Join(staging_, "new"), name);
  fs_.MakeFolder(staged);
  staged_.insert(name);
  moves_.push_back({name, target});
  return staged;
}

std::string StagedFolder::PathOf(const std::string& name) const {
  return IsStaged(name) ? Join(Join(staging_, "new"), name) : TargetPath(name);
}

std::string StagedFolder::TargetPath(const std::string& name) const { return Join(folder_, Target(name)); }

void StagedFolder::Remove(const std::string& name) { moves_.push_back({"", Target(name)}); }

void StagedFolder::Commit() {
  const std::string fresh = Join(staging_, "new");
  for (const Move& m : moves_) {
    if (m.name.empty()) continue;
    const std::string staged = Join(fresh, m.name);
    if (!IsFolder(fs_, staged)) {
      fs_.SyncFile(staged);
      continue;
    }
    for (const std::string& name : fs_.EntryNames(staged)) fs_.SyncFile(Join(staged, name));
    fs_.SyncFolder(staged);
  }
  fs_.SyncFolder(fresh);
  fs_.SyncFolder(staging_);
  // From the journal on, the staged outputs are the next run's to move.
  fs_.RemoveAtEndingSignal({});
  const std::string journal = Join(folder_, kJournalFile);
  try {
    std::unique_ptr<ByteSink> out = fs_.CreateNewFile(journal);
    out->Write(JournalText(moves_));
    out->Close();
    fs_.SyncFile(journal);
    fs_.SyncFolder(folder_);
  } catch (const FileError&) {
    try {
      fs_.RemoveFile(journal);
    } catch (const FileError&) {
      // A journal cut short is removed by the next run as well.
    }
    fs_.RemoveAtEndingSignal(staging_);
    throw;
  }
  // From here on the journal decides what a later run sees.
  committed_ = true;
  Mover mover(fs_, folder_);
  std::size_t done = 0;
  try {
    for (const Move& m : moves_) {
      mover.Forward(m);
      ++done;
    }
  } catch (const FileError& e) {
    try {
      Undo(mover, moves_, std::min(done + 1, moves_.size()));
    } catch (const FileError&) {
      throw CommitFailed{e, false};
    }
    Finish(fs_, folder_);
    throw CommitFailed{e, true};
  }
  Finish(fs_, folder_);
}
