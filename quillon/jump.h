// The one builder of KSC label definitions and of GOTO, GOSUB, CALL and KSX
// statements; it cuts labels the same way wherever they appear.
#pragma once

#include <string_view>

#include "basics/text.h"
#include "script_state.h"

// The name of the script being converted: its file name without ".REF"
// ("TOWN.REF" gives "TOWN").
const Text& ScriptName(const ScriptState& s);
// True when name (any letter case) is the script being converted.
bool IsConvertedScript(const ScriptState& s, const Text& name);

// The KSC statement for prefix and BRAX2 target, or "" when a computed
// target has been written out as lines already.
Text BuildJump(ScriptState& s, std::string_view prefix, std::string_view target);
