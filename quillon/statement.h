// Translation of one REF statement line into KSC lines.
#pragma once

#include "basics/text.h"
#include "script_state.h"

// The working state of one statement: its text, its lower-case form and
// its words W[1] to W[50] (W[0] is unused; missing words are empty).
struct Statement {
  static constexpr int kWords = 50;
  Text text;
  Text LowerLine;
  Text W[kWords + 1];
  bool OpensIf = false;    // the statement wrote an IF: IfDepth goes up
  bool ImpliedDo = false;  // LowerLine carries an "@do " the text lacks
  bool Shifted = false;    // the word shift moved the words one up
};

// Writes the one-line IFs that still wait as they stand, for a label line or
// the end of the script to close with ENDIF lines: each that another one
// governs on a line of its own, the first ENDIF behind the last.
void WriteWaitingIfs(ScriptState& s);
// Translates `line` (changed in place) and writes its KSC lines.
void TranslateStatement(ScriptState& s, Text& line);
