// Writes a text at the cursor, obeying its backtick colour codes.
#pragma once

#include "basics/text.h"
#include "host/screen.h"

// "`0" to "`9" and "`A" to "`F" set the text colour, "`R" and a digit 0 to
// 7 the background ("`R" alone text colour 0), "`W" waits for Enter. Every
// other character is written with the current attribute.
void WriteColoured(Screen& screen, const Text& text);
