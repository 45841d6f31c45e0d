// One finding of the check: what it is and where, in the form editors and
// grep read ("GATE.KSC:18: warning: HINT: ...").
#pragma once

#include <cstdint>
#include <string>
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

// "GATE.KSC:18", "KMAP.DAT screen 7321 (Town Square) 38,13", "MAP.DAT record 9".
std::string PlaceOf(const Finding& f);
// One line without line end, in code page 437.
std::string FindingLine(const Finding& f);
// The report in UTF-8: one line per finding, then one summary line per kind
// and the totals, each ending in "\n". Control codes from the files show as
// their code page 437 pictures, so no file can drive the terminal.
std::string FindingReport(const std::vector<Finding>& findings);
// The findings as a JSON array (UTF-8).
std::string FindingJson(const std::vector<Finding>& findings);

struct FindingTotals {
  int errors = 0;
  int warnings = 0;
  int notes = 0;
};
FindingTotals TotalsOf(const std::vector<Finding>& findings);
// "2 errors, 1 warning, 0 notes"
std::string TotalsText(const FindingTotals& t);
