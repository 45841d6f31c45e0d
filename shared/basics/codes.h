// BRAX2 backtick codes and plain dollar signs to their KSC forms.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "basics/text.h"

// BRAX2 backtick codes and their KSC forms, in the order they are applied.
// "``" goes first so a doubled backtick never starts a code; the "0" forms
// and "`p11" stand before the bare letters; "`e", "`d" and "`c" stand before
// the colour rows, whose results "`E", "`D" and "`C" a case-blind first
// search would otherwise also take. For the same reason "`b" stands before
// the colour rows: after them its first search would take the "`B" that
// "`!" gives and turn every "`!" colour into "`F".
inline constexpr std::pair<std::string_view, std::string_view> CodeTable[] = {
    {"``", ""},
    {"`n", "*2"},
    {"`e", "$19"},
    {"`x", " "},
    {"`\\", "\r\n"},
    {"`d", "]8"},
    {"`c", "\f\r\n\r\n"},
    {"`*", "~8"},
    {"`p11", "^2"},
    {"`s0", "$"},
    {"`p0", "\\"},
    {"`t0", "#"},
    {"`s", "$"},
    {"`v", "\\1"},
    {"`p", "\\"},
    {"`t", "#"},
    {"`b", "`F"},
    {"`0", "`A"},
    {"`!", "`B"},
    {"`@", "`C"},
    {"`#", "`D"},
    {"`$", "`E"},
    {"`%", "`F"},
    {"`r", "`R"},
    {"`k", "`K"},
};
static_assert(std::size(CodeTable) == 25);

Text TranslateCodes(Text s);
// The same, changing s; a text without a backtick or a "$" is left at once
// (every code of CodeTable begins with a backtick).
Text& TranslateCodesInPlace(Text& s);
