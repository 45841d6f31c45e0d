// The DOS rules for file names that every host applies alike: the 8.3
// validity test, wildcard matching and case-blind comparison.
#pragma once

#include <string>
#include <string_view>

#include "basics/text.h"

// True when a and b are the same apart from the letter case of a to z.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// s with a to z in upper case; other bytes as they are.
std::string UpperAscii(std::string_view s);

// A name DOS can hold: 1 to 8 characters, an optional extension of 1 to 3
// after one dot, no blanks, no control characters and none of
// " * + , / : ; < = > ? [ \ ] |.
bool IsValidDosName(std::string_view name);
// The DOS wildcard rule for one 8.3 name: name and extension matched apart,
// case-blind; "?" takes any character or none, and "*" fills its part with
// "?" (what follows it in that part is ignored).
bool MatchesDosPattern(const Text& name, const Text& pattern);
// The name as DOS holds it: upper case, name and extension cut to 8 and 3
// ("TOWNSQUA.REF" of "townsquare.ref"). For a pattern without wildcards,
// the one name it matches.
std::string DosNameOf(std::string_view name);
