/*
 * Splits labels and shortens them at the cost of the name part: "courtyard12a" within 8 loses four
 * characters and gives "court12a".
 */
#include "basics/labels.h"

namespace {
bool IsDigitOrBacktick(char c) { return (c >= '0' && c <= '9') || c == '`'; }
}  // namespace

LabelParts SplitLabel(std::string_view label) {
  std::size_t split = 0;
  while (split < label.size() && !IsDigitOrBacktick(label[split])) ++split;
  return {label.substr(0, split), label.substr(split)};
}

void CutName(std::string_view& name, std::size_t number_length, std::size_t limit) {
  std::size_t total = name.size() + number_length;
  // Keeps the unsigned subtraction below from wrapping.
  if (total <= limit) return;
  std::size_t excess = total - limit;
  // A number part longer than limit empties the name, and ShortenLabel's result then still exceeds
  // limit.
  name = name.substr(0, excess >= name.size() ? 0 : name.size() - excess);
}

Text ShortenLabel(const Text& label, std::size_t limit) {
  LabelParts parts = SplitLabel(label);
  CutName(parts.name, parts.number.size(), limit);
  return Text(parts.name) += parts.number;
}
