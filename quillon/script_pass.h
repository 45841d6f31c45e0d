// The pass over one script: header as comments, comment and empty lines as
// they are, every other line through the statement translator, and the IF
// structures still open closed at the end.
#pragma once

#include "script_state.h"

// Converts s.ScriptIn into s.ScriptOut (both already open).
void RunScriptPass(ScriptState& s);
// Creates s.ScriptOutName, opens s.ScriptInName and converts. Throws
// FileError when a file operation fails; the KSC file keeps what was written.
void ConvertScript(ScriptState& s);
