// What one conversion of a REF script did, recorded through quillon's
// observer: which REF line gave which KSC lines, the labels as defined
// before and after cutting, and what became of each statement.
#pragma once

#include <string>
#include <vector>

#include "script_state.h"

struct TracedStatement {
  int ref_line = 0;        // from 1
  int ref_column = 0;      // where the statement begins in that line, from 1
  std::string statement;   // as handed to the translator
  std::string rest;        // what reached the closing step
  std::string directive_result;  // what the closing step made of a rest beginning with "@"
  bool untouched = false;  // rest is the statement itself: no construct changed it
  bool wrote = false;      // KSC text was written for it, more than the close of an IF waiting for it
  int ksc_line = 0;        // the KSC line its closing step wrote, 0 if none
  int ksc_before = 0;      // KSC lines complete when it began
  int governing_if = 0;    // the KSC line of the one-line IF it was to stand in, when it wrote nothing; 0 if none
};

struct TracedLabel {
  int ref_line = 0;
  int ref_column = 0;
  int ksc_line = 0;
  std::string ref_label;  // upper case, as the REF defines it ("GUARDTALK1")
  std::string ksc_label;  // as the KSC defines it ("GUARDTA1")
};

class ScriptTrace : public ScriptObserver {
 public:
  void LineRead(const Text& line) override;
  void StatementTranslated(const Text& statement, const Text& rest) override;
  void JumpBuilt(const Text& prefix, const Text& target, const Text& result) override;
  void Written(std::string_view text, bool line_end) override;

  std::vector<TracedStatement> statements;
  std::vector<TracedLabel> labels;
  // REF lines that begin with "@#" after their blanks: label lines, unless
  // a construct read them as its text. Line number and column of the "@".
  std::vector<std::pair<int, int>> label_lines;
  int RefLines() const { return lines_read_; }
  int KscLines() const { return static_cast<int>(ref_line_of_ksc_.size()); }
  // The REF line that KSC line n (from 1) was written for; 0 if unknown.
  int RefLineOf(int ksc_line) const;
  // The first KSC line written after REF line n was read; 0 if none.
  int KscLineAfter(int ref_line) const;

 private:
  void EndLine();
  int current_line() const { return KscLines() + 1; }

  int lines_read_ = 0;
  bool in_header_ = true;            // no line read yet began with "@#"
  std::vector<std::string> window_;  // lines read since the statement before ended, from window_first_
  int window_first_ = 1;
  std::vector<int> ref_line_of_ksc_;  // by KSC line from 0; -(n + 1) while statement n is translated
  std::vector<int> ksc_line_after_;   // by REF line from 0
  int line_owner_ = 0;               // of the KSC line being written: as ref_line_of_ksc_ holds it
  bool line_started_ = false;        // text written on the current line
  int writes_ = 0;                   // pieces written since the statement before ended
  int before_ = 0;                   // KSC lines complete when the statement began
  bool fragment_waiting_ = false;    // a one-line IF waits for the statement being translated
  int fragment_line_ = 0;            // the KSC line of that IF
  std::string governed_written_;     // what the statement a one-line IF waits for wrote
  int previous_line_ = 0;            // the REF line of the statement before
  std::string pending_directive_;
};

// True when rest is statement unchanged but for the blanks around it and
// "REF" written as "KSX": the line passed through untranslated.
bool PassedUnchanged(std::string_view statement, std::string_view rest);

// True when no construct of the translator takes the statement: written in
// small letters and translated alone, it still reaches the closing step
// unchanged and nothing else is written. Keywords in capitals ("KEY") are
// translated to themselves; this tells them from lines no construct knows.
bool NoConstructTakes(std::string_view statement, const std::string& script_name);
