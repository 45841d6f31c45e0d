#include "writer.h"

#include <algorithm>
#include <array>

#include "text_ops.h"

namespace {
// Past this many open IFs the count is taken as lost and starts again.
constexpr std::uint16_t kMaxIndentDepth = 20;
// The blanks an indentation is taken from.
constexpr std::array<char, Text::kMaxLength> kBlanks = [] {
  std::array<char, Text::kMaxLength> blanks{};
  for (char& c : blanks) c = ' ';
  return blanks;
}();
}  // namespace

Text IndentText(ScriptState& s, const Text& text) {
  if (s.NoIndent) return text;
  if (s.IfDepth > kMaxIndentDepth) s.IfDepth = 0;
  if (text.First() == ';' || s.LabelLine) return text;
  Text out(std::string_view(kBlanks.data(), std::min<std::size_t>(1u + 2u * s.IfDepth, kBlanks.size())));
  out += text;
  return out;
}

void WriteFragment(ScriptState& s, const Text& text) { PutOutput(s, IndentText(s, text), text, false); }

void WriteStatement(ScriptState& s, const Text& text) {
  // The line end always follows the (at most 255 characters of) text, so a
  // long statement never loses its line end to the length cut.
  PutOutput(s, IndentText(s, text), text, true);
}

Text DropLeadingZero(const Text& s) {
  if (s.First() == '0' && s.size() >= 2) return SubText(s, 2, 1);
  return s;
}

Text& LowerCaseText(Text& s) {
  // Without a branch per character: A to Z gain the bit of the lower case.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    s[i] = static_cast<char>(c | (static_cast<unsigned char>(c - 'A') < 26u ? 0x20 : 0));
  }
  return s;
}

Text QuoteText(const Text& s) {
  Text out = s;
  ReplaceAll(out, "\"", "'");
  if (out.empty()) out = "nil";
  return out;
}
