/*
 * Keeps the account of what a migration wrote, one hash and name for each output, and uses it to
 * find outputs whose sources are gone. RecordText writes the form that ReadMigrationRecord takes
 * in again, so the two must change together. GoneOutputs compares the record with the present
 * sources and hashes the files left over, to tell edited ones from untouched ones; GoneFinding
 * words each result for the report. A record that breaks the form is refused with RecordDamaged
 * rather than read in part.
 */
#include "record.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr std::string_view kHead = "BRAX2KELN MIGRATION 2";
// A record names a few dozen bytes for each output, so one of 16 MB would
// name half a million outputs: no migration writes that.
constexpr std::uint64_t kMostRecordBytes = 16u << 20;

// Small letters only, 16 digits: the one spelling a line of the record may have.
bool IsHash(std::string_view s) {
  return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// "switches --no-indent --no-trim"; false when it is not such a line.
bool ReadSwitches(std::string_view line, ScriptSwitches& out) {
  if (!line.starts_with("switches")) return false;
  line.remove_prefix(8);
  // Set to the defaults first, so "switches" alone is a valid line. Each word needs exactly one
  // space before it: a space at the end or a doubled one gives an empty word, and the line is
  // turned down.
  out = ScriptSwitches{};
  while (!line.empty()) {
    if (line.front() != ' ') return false;
    line.remove_prefix(1);
    std::string_view word = line.substr(0, line.find(' '));
    line.remove_prefix(word.size());
    if (word == "--no-indent") out.NoIndent = true;
    else if (word == "--no-trim") out.TrimLabels = false;
    else return false;
  }
  return true;
}

}  // namespace

std::string HashOf(std::string_view bytes) { return FingerprintText(Fnv1a64(bytes)); }

std::string SwitchesText(ScriptSwitches switches) {
  std::string out;
  if (switches.NoIndent) out += " --no-indent";
  if (!switches.TrimLabels) out += " --no-trim";
  // Each word was added with a space in front, and the first of these is cut off. Both switches
  // give "--no-indent --no-trim".
  return out.empty() ? out : out.substr(1);
}

std::optional<MigrationRecord> ReadMigrationRecord(FileSystem& fs, const std::string& keln_dir) {
  std::string path = fs.FindEntry(keln_dir + kMigrationRecord);
  if (path.empty()) return std::nullopt;
  // Looked at before it is read: never followed, never read without end.
  EntryStatus status = fs.StatusOf(path);
  if (status.link) throw RecordDamaged("it is a link");
  if (status.kind == EntryStatus::Kind::kFolder) throw RecordDamaged("it is a folder");
  if (status.kind != EntryStatus::Kind::kFile) throw RecordDamaged("it is no regular file");
  if (status.size > kMostRecordBytes) {
    throw RecordDamaged("it holds " + std::to_string(status.size) + " bytes, far more than any record");
  }
  std::unique_ptr<ByteSource> in = fs.OpenHostFile(path, keln_dir + kMigrationRecord);
  std::string text;
  char buf[65536];
  while (std::size_t got = in->Read(buf, sizeof buf)) {
    text.append(buf, got);
    // The size was tested before opening, but the file may grow after that, so the limit holds for
    // the bytes really read.
    if (text.size() > kMostRecordBytes) throw RecordDamaged("it grew while it was read");
  }

  MigrationRecord record;
  std::size_t at = 0;
  int n = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    ++n;
    // Without this first line the record is still read, its switches left unset. With it they
    // start as the defaults, even if no switches line follows.
    if (n == 1 && line == kHead) {
      record.switches = ScriptSwitches{};
      continue;
    }
    ScriptSwitches switches;
    // Read into a local because ReadSwitches changes its result even when it fails. A second line
    // that is no switches line goes on to be read as an output.
    if (n == 2 && record.switches && ReadSwitches(line, switches)) {
      record.switches = switches;
      continue;
    }
    // The name starts after 16 digits and a space, at 17. One with a slash, backslash or colon is
    // refused, so an entry can only name something directly in the KELN folder.
    std::string_view name = line.size() > 17 ? line.substr(17) : std::string_view();
    bool plain = !name.empty() && name.find_first_of("/\\:") == std::string_view::npos;
    if (line.size() <= 17 || line[16] != ' ' || !IsHash(line.substr(0, 16)) || !plain) {
      throw RecordDamaged("line " + std::to_string(n) + " is not one a migration writes");
    }
    record.outputs[std::string(name)] = std::string(line.substr(0, 16));
  }
  return record;
}

std::string RecordText(const MigrationRecord& record) {
  std::string text = std::string(kHead) + "\n";
  std::string switches = SwitchesText(record.switches.value_or(ScriptSwitches{}));
  text += switches.empty() ? "switches\n" : "switches " + switches + "\n";
  for (const auto& [name, hash] : record.outputs) text += hash + " " + name + "\n";
  return text;
}

std::string HashOfFile(FileSystem& fs, const std::string& path) {
  try {
    std::unique_ptr<ByteSource> in = fs.OpenHostFile(path, path);
    Fnv1a hash;
    char buf[65536];
    while (std::size_t got = in->Read(buf, sizeof buf)) hash.Add(buf, got);
    return hash.Hex();
  } catch (const FileError&) {
    // An unreadable file gives an empty text, which equals no hash of 16 digits, so GoneOutputs
    // takes the file for edited and it is kept.
    return {};
  }
}

std::vector<GoneOutput> GoneOutputs(FileSystem& fs, const MigrationRecord& record, const std::string& keln_dir,
                                    const std::vector<std::string>& ref_names, bool items) {
  std::set<std::string> made;
  for (const std::string& ref : ref_names) made.insert(KscNameFor(ref));
  if (items) made.insert("B2ITEMS.TXT");
  std::vector<GoneOutput> gone;
  for (const auto& [name, hash] : record.outputs) {
    // Only these outputs depend on a source that may come and go. Others in the record, such as
    // KWORLD.DAT, are passed over.
    bool sourced = name.ends_with(".KSC") || name == "B2ITEMS.TXT";
    if (!sourced || made.count(name) != 0) continue;
    std::string path = fs.FindEntry(keln_dir + name);
    if (path.empty()) continue;
    EntryStatus status = fs.StatusOf(path);
    // The kind is tested first, so a folder or a link is not opened for hashing; either counts as
    // edited. For HALL.KSC without its HALL.REF, an equal hash means unchanged.
    bool unchanged = status.kind == EntryStatus::Kind::kFile && !status.link && HashOfFile(fs, path) == hash;
    gone.push_back({name, path, !unchanged});
  }
  return gone;
}

// Names the file but no line, since the finding is about the output as a whole. The message
// follows the edited mark, which decides between keeping and removing.
Finding GoneFinding(const GoneOutput& gone) {
  Finding f;
  f.kind = Kind::SourceGone;
  f.at.side = Side::Keln;
  f.at.file = gone.name;
  f.message = std::string("the last migration wrote it, and its source is gone from the BRAX2 folder; ") +
              (gone.edited ? "it was edited since, so migrate keeps it" : "unchanged since, the next migration removes it");
  return f;
}
