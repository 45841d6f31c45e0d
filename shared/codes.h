// BRAX2 backtick codes and plain dollar signs to their KSC forms.
#pragma once

#include "text.h"

Text TranslateCodes(Text s);
