#include "basics/variables.h"

#include <array>
#include <bitset>
#include <cstdint>

#include "basics/codes.h"
#include "basics/text_ops.h"

namespace {

// The character after the "&" of a name.
constexpr char AfterAmpersand(std::string_view name) { return name[name.find('&') + 1]; }

constexpr std::size_t kShortestWord = [] {
  std::size_t n = Text::kMaxLength;
  for (const auto& row : WordTable) n = row.first.size() < n ? row.first.size() : n;
  return n;
}();
constexpr std::size_t kLongestWord = [] {
  std::size_t n = 0;
  for (const auto& row : WordTable) n = row.first.size() > n ? row.first.size() : n;
  return n;
}();

// The characters that tell which steps can change a text, one bit each: a
// backtick or "$" (codes), an "&" (names from kFirstAmpersandRow and the
// prefixes), an "l" in either case (the "last" names), and the first
// characters of WordTable.
enum : std::uint8_t { kCodeMark = 1, kAmpersand = 2, kLetterL = 4, kWordStart = 8 };
constexpr std::array<std::uint8_t, 256> kMarks = [] {
  std::array<std::uint8_t, 256> m{};
  m['`'] |= kCodeMark;
  m['$'] |= kCodeMark;
  m['&'] |= kAmpersand;
  m['l'] |= kLetterL;
  m['L'] |= kLetterL;
  for (const auto& row : WordTable) m[static_cast<unsigned char>(row.first[0])] |= kWordStart;
  return m;
}();

std::uint8_t MarksIn(const Text& s) {
  std::uint8_t marks = 0;
  for (std::size_t i = 0; i < s.size(); ++i) marks |= kMarks[static_cast<unsigned char>(s[i])];
  return marks;
}

// True when s holds "last" in any letter case. "c | 0x20" is the lower case
// of a letter and differs from every letter for the other characters.
bool HoldsLast(const Text& s) {
  auto folded = [&](std::size_t i) { return static_cast<char>(s[i] | 0x20); };
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if (folded(i) == 'l' && folded(i + 1) == 'a' && folded(i + 2) == 's' && folded(i + 3) == 't') return true;
  }
  return false;
}

}  // namespace

Text TranslateVariables(Text s) { return TranslateVariablesInPlace(s); }

Text& TranslateVariablesInPlace(Text& s) {
  // The codes bring in and take away no "&" and no "l" (no row of CodeTable
  // holds one), so the marks found first still tell the later steps.
  const std::uint8_t marks = MarksIn(s);
  if (marks & kCodeMark) TranslateCodesInPlace(s);

  // "lastx" and "lasty" need a "last" in some letter case; the "~1" that
  // replaces the first cannot help form the second.
  if ((marks & kLetterL) && HoldsLast(s)) {
    for (std::size_t i = 0; i < kFirstAmpersandRow; ++i) ReplaceAll(s, NameTable[i].first, NameTable[i].second);
  }
  if (marks & kAmpersand) {
    // The other rows only where an "&" is followed by their next character
    // in either case; the set is renewed after each row that ran.
    std::bitset<256> after = CharsAfter(s, '&');
    for (std::size_t i = kFirstAmpersandRow; i < std::size(NameTable) && after.any(); ++i) {
      const auto& [name, replacement] = NameTable[i];
      if (!after.test(static_cast<unsigned char>(UpCaseChar(AfterAmpersand(name))))) continue;
      ReplaceAll(s, name, replacement);
      after = CharsAfter(s, '&');
    }
    if (s.First() == '&') DeleteText(s, 1, 1);
    if (BeginsWith(s, "s&")) DeleteText(s, 1, 2);
  }

  if (s.size() < kShortestWord || s.size() > kLongestWord) return s;
  if (!(kMarks[static_cast<unsigned char>(s.First())] & kWordStart)) return s;
  for (const auto& [word, reference] : WordTable) {
    if (s == word) {
      s = Text(reference);
      break;
    }
  }
  return s;
}
