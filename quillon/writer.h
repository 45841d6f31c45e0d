// The statement writer: KSC lines indented by the open IF depth, and the
// small text operations of the script converter.
#pragma once

#include "basics/text.h"
#include "script_state.h"

Text IndentText(ScriptState& s, const Text& text);
void WriteFragment(ScriptState& s, const Text& text);
void WriteStatement(ScriptState& s, const Text& text);

// "01" gives "1"; other texts (and "0") unchanged.
Text DropLeadingZero(const Text& s);
Text& LowerCaseText(Text& s);
// Double quotes become single quotes; the empty text becomes "nil".
Text QuoteText(const Text& s);
