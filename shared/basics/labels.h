// BRAX2 labels and the one way they are shortened, shared by the script
// converter (label definitions and jumps) and the world converter (hot
// spots and screen scripts), so both cut a label alike.
#pragma once

#include <cstddef>
#include <string_view>

#include "basics/text.h"

// A label split at its first digit or backtick: the name part before it,
// the number part from it on ("room12a" gives "room" and "12a"; "room`p20"
// gives "room" and "`p20"). The number part is empty when there is none.
// Both view the label.
struct LabelParts {
  std::string_view name;
  std::string_view number;
};
LabelParts SplitLabel(std::string_view label);

// Removes characters from the end of name so that name and a number part of
// number_length characters fit in limit (all of name if need be).
void CutName(std::string_view& name, std::size_t number_length, std::size_t limit);

// The label within limit: the name part cut, the number part kept whole.
Text ShortenLabel(const Text& label, std::size_t limit);
