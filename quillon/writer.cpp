#include "writer.h"

#include <algorithm>
#include <array>

#include "basics/text_ops.h"

namespace {
// Past this many open IFs the count is taken as lost and starts again.
constexpr std::uint16_t kMaxIndentDepth = 20;
// LowCaseChar of every character, looked up without a branch.
constexpr std::array<char, 256> kLowerCase = [] {
  std::array<char, 256> lower{};
  for (int c = 0; c < 256; ++c) lower[static_cast<std::size_t>(c)] = LowCaseChar(static_cast<char>(c));
  return lower;
}();
// The blanks an indentation is taken from.
constexpr std::array<char, Text::kMaxLength> kBlanks = [] {
  std::array<char, Text::kMaxLength> blanks{};
  for (char& c : blanks) c = ' ';
  return blanks;
}();
}  // namespace

Text IndentText(ScriptState& s, const Text& text) {
  // One text built in place of the result: no copy on the way out.
  Text out;
  if (!s.NoIndent) {
    if (s.IfDepth > kMaxIndentDepth) s.IfDepth = 0;
    if (text.First() != ';' && !s.LabelLine) {
      out.Assign(std::string_view(kBlanks.data(), std::min<std::size_t>(1u + 2u * s.IfDepth, kBlanks.size())));
    }
  }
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
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = kLowerCase[static_cast<unsigned char>(s[i])];
  return s;
}

Text QuoteText(const Text& s) {
  Text out = s;
  ReplaceAll(out, "\"", "'");
  if (out.empty()) out = "nil";
  return out;
}
