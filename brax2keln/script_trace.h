// What one conversion of a REF script did, recorded through quillon's
// observer: which REF line gave which KSC lines, the labels as defined
// before and after cutting, and the statements no construct took.
#pragma once

#include <string>
#include <vector>

#include "script_state.h"

struct TracedStatement {
  int ref_line = 0;        // from 1
  Text statement;          // as the REF line gave it
  Text rest;               // what reached the closing step
  Text directive_result;   // what the closing step made of a rest beginning with "@"
  bool untouched = false;  // rest is the statement itself: no construct took it
  bool wrote = false;      // any KSC statement text was written for it
  int ksc_line = 0;        // the KSC line its closing step wrote, 0 if none
};

struct TracedLabel {
  int ref_line = 0;
  int ksc_line = 0;
  Text ref_label;  // upper case, as the REF defines it ("GUARDTALK1")
  Text ksc_label;  // as the KSC defines it ("GUARDTA1")
};

class ScriptTrace : public ScriptObserver {
 public:
  void LineRead(const Text& line) override;
  void StatementTranslated(const Text& statement, const Text& rest) override;
  void JumpBuilt(const Text& prefix, const Text& target, const Text& result) override;
  void Written(std::string_view text, bool line_end) override;

  std::vector<Text> ref_lines;          // every line read, in order
  std::vector<TracedStatement> statements;
  std::vector<TracedLabel> labels;
  std::vector<int> ksc_line_of_ref;     // by REF line (index 0 unused): first KSC line written after it was read
  int KscLines() const { return lines_ended_; }

 private:
  int current_line() const { return lines_ended_ + 1; }
  int lines_ended_ = 0;
  bool line_started_ = false;   // text written on the current line
  int statement_reads_ = 0;     // lines read when the previous statement ended
  int writes_since_statement_ = 0;
  Text pending_directive_;
};

// True when rest is statement unchanged but for the blanks around it and
// "REF" written as "KSX": the line passed through untranslated.
bool PassedUnchanged(const Text& statement, const Text& rest);
