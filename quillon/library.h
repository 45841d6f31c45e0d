// Names that quillon's output relies on and that readers of KSC scripts
// need too: the routines of KELN's own library that converted scripts
// call, and the REF keywords that have no KSC counterpart.
#pragma once

#include <string_view>

// KELN's library of BRAX2 routines, called by label ("*3BRAX2#ADDLOG").
inline constexpr std::string_view kLibraryScript = "BRAX2";
// KELN's own routines, called without a label ("*3CHOICE 3 \101").
inline constexpr std::string_view kLibraryRoutines[] = {"CHOICE", "BUYMGR", "SFIGHT", "SELLMGR"};
// Keywords that have no KSC counterpart: the line is dropped.
inline constexpr std::string_view kDroppedKeywords[] = {"update", "version", "pauseon", "pauseoff", "declare", "nocheck"};
