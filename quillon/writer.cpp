#include "writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

// The blanks in front of text at the depth of the open IFs: none for a
// comment or a label line, or with "/N".
std::string_view Indentation(ScriptState& s, const Text& text) {
  if (s.NoIndent) return {};
  if (s.IfDepth > kMaxIndentDepth) s.IfDepth = 0;
  if (text.First() == ';' || s.LabelLine) return {};
  return std::string_view(kBlanks.data(), std::min<std::size_t>(1u + 2u * s.IfDepth, kBlanks.size()));
}

}  // namespace

Text IndentText(ScriptState& s, const Text& text) {
  Text out(Indentation(s, text));
  out += text;
  return out;
}

void WriteFragment(ScriptState& s, const Text& text) { PutOutput(s, IndentText(s, text), text, false); }

void WriteStatement(ScriptState& s, const Text& text) {
  // The line end always follows the (at most 255 characters of) text, so a
  // long statement never loses its line end to the length cut.
  if (s.Held == nullptr && s.Observer == nullptr) {
    // Straight to the file: the indented text is never built.
    const std::string_view indent = Indentation(s, text);
    s.ScriptOut->WriteLine(indent, text.view().substr(0, Text::kMaxLength - indent.size()));
    return;
  }
  PutOutput(s, IndentText(s, text), text, true);
}

Text DropLeadingZero(const Text& s) {
  if (s.First() == '0' && s.size() >= 2) return SubText(s, 2, 1);
  return s;
}

Text& LowerCaseText(Text& s) {
  // Eight characters at a time: a byte below 128 whose low seven bits lie
  // from "A" to "Z" gains 32; every other byte stays.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, s.data() + i, 8);
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t from_a = low + (0x80 - 'A') * kOnes;    // high bit: at least "A"
    const std::uint64_t past_z = low + (0x80 - 'Z' - 1) * kOnes;  // high bit: past "Z"
    const std::uint64_t upper = from_a & ~past_z & ~x & kHigh;
    x |= upper >> 2;
    std::memcpy(&s[i], &x, 8);
  }
  for (; i < s.size(); ++i) s[i] = kLowerCase[static_cast<unsigned char>(s[i])];
  return s;
}

Text QuoteText(const Text& s) {
  Text out = s;
  if (std::memchr(out.data(), '"', out.size()) != nullptr) ReplaceAll(out, "\"", "'");
  if (out.empty()) out = "nil";
  return out;
}
