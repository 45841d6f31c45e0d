// BRAX2 variable names and words to KSC variable references.
#pragma once

#include "text.h"

// Applies TranslateCodes, then NameTable anywhere, then the "&"/"s&" prefix
// rules and WordTable for a text that is one word.
Text TranslateVariables(Text s);
