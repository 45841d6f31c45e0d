#include "basics/variables.h"

#include <array>
#include <bit>
#include <cstdint>

#include "basics/codes.h"
#include "basics/row_scan.h"
#include "basics/text_ops.h"

namespace {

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
// prefixes) and an "l" in either case (the "last" names).
enum : std::uint8_t { kCodeMark = 1, kAmpersand = 2, kLetterL = 4 };
constexpr std::array<std::uint8_t, 256> kMarks = [] {
  std::array<std::uint8_t, 256> m{};
  m['`'] |= kCodeMark;
  m['$'] |= kCodeMark;
  m['&'] |= kAmpersand;
  m['l'] |= kLetterL;
  m['L'] |= kLetterL;
  return m;
}();

// For each character, the rows of WordTable whose word begins with it.
static_assert(std::size(WordTable) <= 32, "the rows of WordTable are one bit each of a 32-bit set");
constexpr std::array<std::uint32_t, 256> kWordsStartingWith = [] {
  std::array<std::uint32_t, 256> rows{};
  for (std::size_t i = 0; i < std::size(WordTable); ++i) {
    rows[static_cast<unsigned char>(WordTable[i].first[0])] |= std::uint32_t{1} << i;
  }
  return rows;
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

static_assert(std::size(NameTable) <= 32, "the rows of NameTable are one bit each of a 32-bit set");

// True when the characters of a and b agree where they overlap, b placed at
// offset k of a (k may be negative); letters in either case when any_case.
constexpr bool AgreeAt(std::string_view a, std::string_view b, long k, bool any_case) {
  for (long j = 0; j < static_cast<long>(b.size()); ++j) {
    const long at = k + j;
    if (at < 0 || at >= static_cast<long>(a.size())) continue;
    const char x = a[static_cast<std::size_t>(at)];
    const char y = b[static_cast<std::size_t>(j)];
    if (any_case ? UpCaseChar(x) != UpCaseChar(y) : x != y) return false;
  }
  return true;
}

// What the scan below relies on. No name's KSC form can take part in an
// occurrence of a later name, or of its own in exact case, whatever stands
// around it; and no form is longer than its name, so no text grows.
constexpr bool TableFitsTheScan() {
  for (std::size_t i = 0; i < std::size(NameTable); ++i) {
    const auto& [name, form] = NameTable[i];
    if (name.empty() || form.empty() || form.size() > name.size()) return false;
    for (std::size_t j = i; j < std::size(NameTable); ++j) {
      const std::string_view later = NameTable[j].first;
      for (long k = 1 - static_cast<long>(later.size()); k < static_cast<long>(form.size()); ++k) {
        if (AgreeAt(form, later, k, j != i)) return false;
      }
    }
  }
  return true;
}
static_assert(TableFitsTheScan());

// For each character, the rows whose name has it first, and those whose
// name has it second, in either case: a place where no row is in both sets
// starts no name.
constexpr auto RowsWithAt(std::size_t at) {
  std::array<std::uint32_t, 256> rows{};
  for (std::size_t i = 0; i < std::size(NameTable); ++i) {
    const char c = NameTable[i].first[at];
    rows[static_cast<unsigned char>(UpCaseChar(c))] |= std::uint32_t{1} << i;
    rows[static_cast<unsigned char>(LowCaseChar(c))] |= std::uint32_t{1} << i;
  }
  return rows;
}
constexpr std::array<std::uint32_t, 256> kRowsStartingWith = RowsWithAt(0);
constexpr std::array<std::uint32_t, 256> kRowsWithSecond = RowsWithAt(1);

// The rows that could begin at place i of text.
std::uint32_t RowsAt(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size()) return 0;  // every name is longer than one character
  return kRowsStartingWith[static_cast<unsigned char>(text[i])] &
         kRowsWithSecond[static_cast<unsigned char>(text[i + 1])];
}

// For each row, the offsets d (one bit each) at which an occurrence of some
// name could begin inside an occurrence of this one ("s&his&son": "s&son"
// begins on the last letter of "s&his").
constexpr std::array<std::uint32_t, std::size(NameTable)> kOverlapsAt = [] {
  std::array<std::uint32_t, std::size(NameTable)> at{};
  for (std::size_t i = 0; i < std::size(NameTable); ++i) {
    const std::string_view name = NameTable[i].first;
    for (std::size_t d = 1; d < name.size(); ++d) {
      for (const auto& row : NameTable) {
        if (AgreeAt(name, row.first, static_cast<long>(d), true)) at[i] |= std::uint32_t{1} << d;
      }
    }
  }
  return at;
}();

bool AnyNameAt(std::string_view text, std::size_t i) {
  bool exact;
  for (std::uint32_t rows = RowsAt(text, i); rows != 0; rows &= rows - 1) {
    if (MatchesAt(text, i, NameTable[std::countr_zero(rows)].first, exact)) return true;
  }
  return false;
}

// The names as defined: each row in turn over the whole text.
void ApplyRowsInOrder(Text& s) {
  for (const auto& [name, form] : NameTable) ReplaceAll(s, name, form);
}

// The same in one scan from left to right; returns false, leaving s as it
// was, for a text where two names overlap at different places.
//
// Why one scan gives the same text: a form never takes part in a later
// name (checked above), so each occurrence a row meets was in the text
// before, unless an earlier row replaced a name that overlaps it. Without
// overlaps at different places that is a name at the same place, so each
// place is taken by the first row, in table order, that matches there: in
// exact case, or in any case when no place further left matched that row
// while the row was still to run.
bool TranslateByScan(Text& s) {
  const std::string_view text = s.view();
  RowScan scan(text);
  for (std::size_t i = 0; i < text.size();) {
    bool taken = false;
    for (std::uint32_t rows = RowsAt(text, i); rows != 0 && !taken; rows &= rows - 1) {
      const int r = std::countr_zero(rows);
      const auto& [name, form] = NameTable[r];
      bool exact;
      if (!MatchesAt(text, i, name, exact)) continue;
      for (std::uint32_t d = kOverlapsAt[r]; d != 0; d &= d - 1) {
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(d));
        if (at < text.size() && AnyNameAt(text, at)) return false;
      }
      if (!scan.Takes(r, exact)) continue;
      scan.Replace(i, name.size(), form);
      i += name.size();
      taken = true;
    }
    if (!taken) ++i;
  }
  if (scan.Changed()) scan.StoreIn(s);
  return true;
}

}  // namespace

Text TranslateVariables(Text s) { return TranslateVariablesInPlace(s); }

bool MayTranslate(std::string_view s) {
  for (char c : s) {
    if (kMarks[static_cast<unsigned char>(c)] != 0) return true;
  }
  return s.size() >= kShortestWord && s.size() <= kLongestWord &&
         kWordsStartingWith[static_cast<unsigned char>(s.front())] != 0;
}

Text& TranslateVariablesInPlace(Text& s) {
  // The codes bring in and take away no "&" and no "l" (no row of CodeTable
  // holds one), so the marks found first still tell the later steps.
  const std::uint8_t marks = MarksIn(s);
  if (marks & kCodeMark) TranslateCodesInPlace(s);

  // Every name holds an "&" or begins with "last".
  if ((marks & kAmpersand) || ((marks & kLetterL) && HoldsLast(s))) {
    if (!TranslateByScan(s)) ApplyRowsInOrder(s);
  }
  if (marks & kAmpersand) {
    if (s.First() == '&') DeleteText(s, 1, 1);
    if (BeginsWith(s, "s&")) DeleteText(s, 1, 2);
  }

  if (s.size() < kShortestWord || s.size() > kLongestWord) return s;
  // The rows whose word begins with its first character, in table order.
  for (std::uint32_t rows = kWordsStartingWith[static_cast<unsigned char>(s.First())]; rows != 0; rows &= rows - 1) {
    const auto& [word, reference] = WordTable[std::countr_zero(rows)];
    if (s == word) {
      s = Text(reference);
      break;
    }
  }
  return s;
}
