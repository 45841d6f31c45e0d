// The one builder of KSC label definitions and of GOTO, GOSUB, CALL and KSX
// statements; it cuts labels the same way wherever they appear.
#pragma once

#include "script_state.h"
#include "text.h"

// The KSC statement for prefix and BRAX2 target, or "" when a computed
// target has been written out as lines already.
Text BuildJump(ScriptState& s, const Text& prefix, const Text& target);
void ShapeLabel(ScriptState& s, Text& head, Text& label, Text& tail);
