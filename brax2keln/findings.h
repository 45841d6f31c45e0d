// One finding of the check: what it is and where, and the report of many
// in the form editors, terminals and grep read
// ("keln/gate.ksc:18:2: warning: HINT: ...").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kinds.h"

// Which of the two folders a file lies in.
enum class Side : std::uint8_t { Brax2, Keln };

// A file of one of the two folders, and a line and column in it.
struct FilePlace {
  Side side = Side::Keln;
  std::string file;       // upper-case 8.3 name: "GATE.KSC", "KMAP.DAT", "GATE.REF"; empty for no place
  std::string disk_name;  // the name as it lies in its folder ("gate.ksc"); empty when it is file
  int line = 0;           // of a script, from 1; 0 for none
  int column = 0;         // from 1; 0 for none
  const std::string& DiskName() const { return disk_name.empty() ? file : disk_name; }
};

struct Finding {
  Kind kind = Kind::Untranslated;
  FilePlace at;             // what the finding is about
  FilePlace source;         // the REF line a KSC finding comes from, or the KSC line of a REF finding
  int screen = -1;          // KELN screen number; -1 for none
  std::string screen_name;  // the screen's name without colour codes
  int x = 0;                // cell of a screen; 0 for none
  int y = 0;
  int record = 0;           // MAP.DAT record, from 1; 0 for none
  int position = 0;         // WORLD.DAT position, from 1; 0 for none
  std::uint64_t fingerprint = 0;  // the same across edits elsewhere; 0 before it is set
  std::string message;      // code page 437 text
  Severity severity() const { return SeverityOf(kind); }
  const char* code() const { return CodeOf(kind); }
};

// A 64-bit FNV-1a hash of bytes, continued from h to hash pieces in turn.
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t h = 14695981039346656037ull);
// A finding's fingerprint: a 64-bit FNV-1a hash of key (its code, its
// file's name and the text of its line, never the line's number) and of
// the number of findings of the same key before it.
std::uint64_t FingerprintOf(std::string_view key, int occurrence);
// A hash or fingerprint as 16 hex digits.
std::string FingerprintText(std::uint64_t fingerprint);

// The two folders as the command was given them ("old/brax2", "keln"):
// files are named as paths from where it ran.
struct ReportFolders {
  std::string brax2;
  std::string keln;
};
// The folder as given, in the host's path form (its letter case kept),
// joined with the file's name as it lies: "old/brax2/a.ref", on Windows
// old\brax2\a.ref.
std::string PathOf(const FilePlace& place, const ReportFolders& folders);

// "GATE.KSC:18:2", "KMAP.DAT screen 7321 (Town Square) 38,13", "MAP.DAT record 9".
std::string PlaceOf(const Finding& f);
// Where in a binary file a finding stands, or "": "screen 7321 (Town
// Square) cell 38,13", "record 9", "position 842".
std::string WhereOf(const Finding& f);

// The counts of what a report showed.
struct FindingTotals {
  int errors = 0;
  int warnings = 0;
  int notes = 0;
  int in_baseline = 0;  // left out: the baseline holds them
  std::map<std::string, int> by_kind;
  void Count(const Finding& f);
};
FindingTotals TotalsOf(const std::vector<Finding>& findings);
// "2 errors, 1 warning, 0 notes"
std::string TotalsText(const FindingTotals& t);

// One finding as a line of host text (UTF-8), without line end:
// "keln/gate.ksc:18:2: warning: HINT: message (brax2/gate.ref:17:1)". Control
// codes from the files show as their code page 437 pictures, so no file can
// drive the terminal; colour adds terminal colours to the severity and code.
std::string FindingLine(const Finding& f, const ReportFolders& folders, bool colour = false);

// The formats of a report, each written piece by piece as the findings come.
enum class ReportFormat { Text, Json, Sarif };
class ReportWriter {
 public:
  using Output = std::function<void(std::string_view)>;
  virtual ~ReportWriter() = default;
  virtual void Add(const Finding& f) = 0;
  // The end of the report, once every finding is in.
  virtual void Finish(const FindingTotals& totals) = 0;
};
// Text: one line per finding, then one summary line per kind and the
// totals, each ending in "\n". Json: the documented object of version 1.
// Sarif: a SARIF 2.1.0 log. All in UTF-8.
std::unique_ptr<ReportWriter> MakeReportWriter(ReportFormat format, const ReportFolders& folders, bool colour,
                                               ReportWriter::Output out);

// A whole report of a list, in a string.
std::string FindingReport(const std::vector<Finding>& findings, const ReportFolders& folders = {},
                          ReportFormat format = ReportFormat::Text);

// JSON string and URI helpers shared by the JSON and SARIF writers.
std::string JsonString(std::string_view utf8);
