// BRAX2 variable names and words to KSC variable references.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "basics/text.h"

// BRAX2 names replaced wherever they occur, in the order they are applied.
// "&timeleft" stands before "&time", which would otherwise leave "^3left".
inline constexpr std::pair<std::string_view, std::string_view> NameTable[] = {
    {"lastx", "~1"},        {"lasty", "~2"},
    {"s&son", "$11"},       {"s&boy", "$12"},
    {"s&man", "$13"},       {"s&sir", "$14"},
    {"s&him", "$15"},       {"s&his", "$16"},
    {"s&armor", "$17"},     {"s&armour", "$17"},
    {"s&weapon", "$18"},    {"s&arm_num", "#102"},
    {"s&wep_num", "#101"},  {"s&narm", "#102"},
    {"s&nwep", "#101"},     {"&money", "\\100"},
    {"&timeleft", "Unknown"}, {"&time", "^3"},
    {"&playernum", "~10"},
};
static_assert(std::size(NameTable) == 19);
// The rows before this one hold "last", the rows from here on an "&".
// TranslateVariables passes over each group in a text that lacks its mark.
inline constexpr std::size_t kFirstAmpersandRow = 2;

// BRAX2 words that stand alone as the whole text, compared in exact case.
inline constexpr std::pair<std::string_view, std::string_view> WordTable[] = {
    {"x", "~1"},
    {"y", "~2"},
    {"map", "^1"},
    {"money", "\\100"},
    {"gold", "\\100"},
    {"bank", "\\141"},
    {"local", "*5"},
    {"response", "~5"},
    {"responce", "~5"},
    {"playernum", "~10"},
    {"totalaccounts", "~17"},
    {"realname", "*1"},
    {"armor", "$17"},
    {"armour", "$17"},
    {"weapon", "$18"},
    {"enemy", "$19"},
    {"wep_num", "#101"},
    {"nwep", "#101"},
    {"arm_num", "#102"},
    {"narm", "#102"},
    {"sex", "#103"},
    {"sexmale", "#103"},
};
static_assert(std::size(WordTable) == 22);

// Applies TranslateCodes, then NameTable anywhere, then the "&"/"s&" prefix
// rules and WordTable for a text that is one word.
Text TranslateVariables(Text s);
// The same, changing s.
Text& TranslateVariablesInPlace(Text& s);
// False when TranslateVariables certainly gives s back unchanged: s holds
// no backtick, "$", "&" or "l" in either case and is no word of WordTable
// by its length and first character.
bool MayTranslate(std::string_view s);
