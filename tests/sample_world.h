// The sample world of examples/ built for a test, as a designer has it.
#pragma once

#include <string>

#include "e2e_util.h"

// The sample world's sources copied into dir/src, with the slips of
// examples/slips/SLIPS.TXT planted when asked; the BRAX2 world built from
// them (WORLD.DAT, MAP.DAT, ITEMS.DAT and the REF scripts) into dir/brax2,
// whose path is returned.
std::string MakeSampleWorld(const TempDir& dir, bool slips = false);

// The generator of large worlds (bench/kitgen), a program of this host
// whichever tools the tests run.
inline const std::string kKitgen = KIT_BIN_DIR "/../bench/kitgen";
