// brax2keln preview: WORLD.HTML, one self-contained page that shows the
// KELN world (the grid of screens, every screen in its colours with its hot
// spots, the scripts with their jumps linked) and the findings of the check.
#pragma once

#include <string>
#include <vector>

#include "findings.h"
#include "folders.h"

std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings);

// The 16 text-mode colours as CSS colours, by colour number.
extern const char* const kTextModeColours[16];
// Code page 437 character c in UTF-8, the glyphs of 1 to 31 and 127 included.
std::string GlyphOf(unsigned char c);
