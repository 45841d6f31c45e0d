// brax2keln check and brax2keln explain: the command lines, the report in
// its format (text, JSON, SARIF) with the baseline and the severity it is
// filtered by, and the explanation of each kind of finding.
#pragma once

#include <string>
#include <vector>

#include "convert.h"
#include "findings.h"
#include "host/console.h"
#include "host/file_system.h"

struct CheckOptions {
  std::string brax2_dir;
  std::string keln_dir;
  ScriptSwitches switches;
  bool switches_given = false;         // else those the last migration recorded
  ReportFormat format = ReportFormat::Text;
  Severity severity = Severity::Note;  // the least severe shown
  std::string baseline;                // a baseline to leave out; "" for none
  std::string write_baseline;          // where to write the baseline of this check; "" for none
  bool update = false;                 // rewrite CHECK.TXT and WORLD.HTML in the KELN folder
};

extern const char* const kCheckHelp;
extern const char* const kExplainHelp;

// The options of "check" (args after the command); returns an error
// message, or "" when all is well.
std::string ParseCheckOptions(const std::vector<std::string>& args, CheckOptions& options);
// Runs the check; returns the exit code: 0 no errors found (outside the
// baseline), 1 errors found, 2 unreadable input or baseline, 4 a file that
// could not be written.
int RunCheck(const CheckOptions& options, FileSystem& fs, Console& console);
// brax2keln explain [CODE...] (args after the command): each kind named, or
// the list of all; 2 for a code that names none.
int RunExplain(const std::vector<std::string>& args, Console& console);
