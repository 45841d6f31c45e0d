// Placement of BRAX2 map numbers (80 x 20 grid) in the KELN screen grid.
#pragma once

#include <cstdint>

#include "basics/text.h"

std::uint16_t TranslateMapNumber(std::int32_t n);
// Numeric texts become the KELN screen number; any other text, and "0",
// come back unchanged.
Text TranslateMapNumber(const Text& s);
