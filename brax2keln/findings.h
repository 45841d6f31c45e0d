// One finding of the check: what it is, how bad, and where, in the form
// editors and grep read ("GATE.KSC:18: warning: HINT: ...").
#pragma once

#include <string>
#include <vector>

enum class Severity { Error, Warning, Note };

struct Finding {
  std::string kind;      // "HOT-UNDEF"
  Severity severity = Severity::Warning;
  std::string file;      // "GATE.KSC", "KMAP.DAT", "MAP.DAT", "WORLD.DAT"
  int line = 0;          // of a script, from 1; 0 for none
  int screen = -1;       // KELN screen number; -1 for none
  std::string screen_name;  // the screen's name without colour codes
  int record = 0;        // MAP.DAT record or WORLD.DAT position; 0 for none
  int x = 0;             // cell of a screen; 0 for none
  int y = 0;
  std::string message;   // code page 437 text
};

const char* SeverityName(Severity s);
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
