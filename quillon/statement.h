// Translation of one REF statement line into KSC lines.
#pragma once

#include "basics/text.h"
#include "script_state.h"
#include "statement_words.h"

// Writes the one-line IFs that still wait as they stand, for a label line or
// the end of the script to close with ENDIF lines: each that another one
// governs on a line of its own, the first ENDIF behind the last.
void WriteWaitingIfs(ScriptState& s);
// Translates line and writes its KSC lines.
void TranslateStatement(ScriptState& s, const Text& line);
