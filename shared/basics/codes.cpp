#include "basics/codes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "basics/row_scan.h"
#include "basics/text_ops.h"

namespace {

static_assert(std::size(CodeTable) <= 32, "the rows of CodeTable are one bit each of a 32-bit set");

// What the scan below relies on, checked here so that a change of the table
// that breaks it does not compile: the first row removes doubled backticks;
// every other code is a backtick and at least one character that is neither
// a backtick nor (after its second character) a "$"; and no KSC form holds
// a backtick other than its first character.
constexpr bool TableFitsTheScan() {
  if (CodeTable[0].first != "``" || !CodeTable[0].second.empty()) return false;
  for (std::size_t i = 1; i < std::size(CodeTable); ++i) {
    const auto& [code, ksc] = CodeTable[i];
    if (code.size() < 2 || code[0] != '`') return false;
    if (code.substr(1).find('`') != std::string_view::npos) return false;
    if (code.size() > 2 && code.substr(2).find('$') != std::string_view::npos) return false;
    if (ksc.size() > 1 && ksc.substr(1).find('`') != std::string_view::npos) return false;
  }
  return true;
}
static_assert(TableFitsTheScan());

// True when code, applied after the row whose KSC form is ksc, could find
// some of its characters in that form (letters in either case), so that a
// replaced code would take part in another one, which a single scan would
// not see. The code's backtick either is the form's own first character,
// or stands at least two characters in front of the form: the character
// right before a replaced code is never a backtick, once doubled ones are
// gone. No form holds a backtick further on (checked above).
constexpr bool CouldFormWith(std::string_view ksc, std::string_view code) {
  auto agrees = [](std::string_view a, std::string_view b) {
    for (std::size_t j = 0; j < a.size() && j < b.size(); ++j) {
      if (UpCaseChar(a[j]) != UpCaseChar(b[j])) return false;
    }
    return true;
  };
  if (!ksc.empty() && ksc[0] == '`' && agrees(ksc.substr(1), code.substr(1))) return true;
  for (std::size_t k = 2; k < code.size(); ++k) {
    if (!ksc.empty() && agrees(ksc, code.substr(k))) return true;
  }
  return false;
}
constexpr bool NoFormFeedsALaterRow() {
  for (std::size_t i = 1; i < std::size(CodeTable); ++i) {
    for (std::size_t j = i + 1; j < std::size(CodeTable); ++j) {
      if (CouldFormWith(CodeTable[i].second, CodeTable[j].first)) return false;
    }
    // The inserted "`G" behind a "$" must not read as a code either.
    if (CouldFormWith("`G", CodeTable[i].first)) return false;
  }
  return true;
}
static_assert(NoFormFeedsALaterRow());

// For each character, the rows of CodeTable whose second character it is
// in either case, one bit a row.
constexpr std::array<std::uint32_t, 256> kRowsAfter = [] {
  std::array<std::uint32_t, 256> rows{};
  for (std::size_t i = 0; i < std::size(CodeTable); ++i) {
    const char c = CodeTable[i].first[1];
    rows[static_cast<unsigned char>(UpCaseChar(c))] |= std::uint32_t{1} << i;
    rows[static_cast<unsigned char>(LowCaseChar(c))] |= std::uint32_t{1} << i;
  }
  return rows;
}();

// For each character, how much longer a text can grow where a backtick
// stands before it: the most any of its rows adds.
constexpr std::array<std::uint8_t, 256> kGrowthAfter = [] {
  std::array<std::uint8_t, 256> growth{};
  for (std::size_t c = 0; c < 256; ++c) {
    for (std::size_t i = 0; i < std::size(CodeTable); ++i) {
      if (!(kRowsAfter[c] & (std::uint32_t{1} << i))) continue;
      const auto& [code, ksc] = CodeTable[i];
      if (ksc.size() > code.size() && ksc.size() - code.size() > growth[c]) {
        growth[c] = static_cast<std::uint8_t>(ksc.size() - code.size());
      }
    }
  }
  return growth;
}();

// The rows that can apply to s: those whose second character follows a
// backtick of s in either case.
std::uint32_t RowsThatCanApply(const Text& s) {
  std::uint32_t rows = 0;
  const char* p = s.data();
  const char* end = s.data() + s.size();
  while (p < end) {
    const void* hit = std::memchr(p, '`', static_cast<std::size_t>(end - p));
    if (hit == nullptr) break;
    p = static_cast<const char*>(hit) + 1;
    if (p < end) rows |= kRowsAfter[static_cast<unsigned char>(*p)];
  }
  return rows;
}

// The translation as defined: "`G" behind each plain "$", then each row in
// turn over the whole text. Used for texts that could reach 255 characters
// on the way, where the cut after each step decides what later rows see.
void ApplyRowsInOrder(Text& s) {
  // A "$" right after a backtick is the colour code "`$" and stays. The
  // inserted "`G" never ends in a backtick, so testing the original
  // characters gives the same answer as testing the growing text.
  if (std::memchr(s.data(), '$', s.size()) != nullptr) {
    Text out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      out += s[i];
      if (s[i] == '$' && (i == 0 || s[i - 1] != '`')) out += "`G";
    }
    s = out;
  }
  // A row can only apply where a backtick is followed by its second
  // character in either case; the set is renewed after each row that ran,
  // since a replacement can bring in or remove backticks.
  std::uint32_t rows = RowsThatCanApply(s);
  while (rows != 0) {
    const int i = std::countr_zero(rows);
    ReplaceAll(s, CodeTable[i].first, CodeTable[i].second);
    rows = RowsThatCanApply(s) & ~((std::uint32_t{2} << i) - 1);
  }
}

// The "$" rule and the first row together: "`G" behind each "$" that has no
// backtick before it, and each run of backticks cut to one when its length
// is odd and to none when it is even (the first row's "``" removed again
// and again from the left). Writes to out; returns false when the "`G"
// insertions would grow the text past 255 characters.
bool MarkDollarsAndCutRuns(std::string_view text, char* out, std::size_t& n) {
  std::size_t size = text.size();
  n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '$') {
      size += 2;
      if (size > Text::kMaxLength) return false;
      out[n++] = '$';
      out[n++] = '`';
      out[n++] = 'G';
      ++i;
    } else if (c != '`') {
      out[n++] = c;
      ++i;
    } else {
      const std::size_t start = i;
      while (i < text.size() && text[i] == '`') ++i;
      if ((i - start) % 2 == 1) out[n++] = '`';
      // A "$" behind the run had a backtick before it: no "`G".
      if (i < text.size() && text[i] == '$') out[n++] = text[i++];
    }
  }
  return true;
}

// The same translation by two scans from left to right, for texts that
// cannot reach 255 characters on the way; returns false, leaving s as it
// was, for those that could.
//
// Why this gives the same text: once the first row has run, no two
// backticks stand side by side. Every other code is its one backtick and
// the characters behind it, so codes at different backticks never overlap,
// and no KSC form makes a code for a later row (the checks above). So each
// backtick is taken by the first row, in table order, that matches there:
// in exact case, or in any case when no backtick further left matched that
// row while the row was still to run (the first search of a row ignores
// letter case, the later ones do not).
bool TranslateByScan(Text& s, bool dollars_or_doubled) {
  char marked[Text::kMaxLength];
  std::string_view text = s.view();
  if (dollars_or_doubled) {
    std::size_t size = 0;
    if (!MarkDollarsAndCutRuns(text, marked, size)) return false;
    text = std::string_view(marked, size);
  }

  RowScan scan(text);
  // Grows by what each code could add at most; past 255 the scan gives up,
  // before anything is written past its room.
  std::size_t bound = text.size();
  const std::size_t size = text.size();
  for (std::size_t i = 0; i + 1 < size;) {
    const void* hit = std::memchr(text.data() + i, '`', size - 1 - i);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    bound += kGrowthAfter[next];
    if (bound > Text::kMaxLength) return false;
    bool taken = false;
    for (std::uint32_t rows = kRowsAfter[next]; rows != 0 && !taken; rows &= rows - 1) {
      const int r = std::countr_zero(rows);
      const auto& [code, ksc] = CodeTable[r];
      bool exact;
      if (!MatchesAt(text, i, code, exact) || !scan.Takes(r, exact)) continue;
      scan.Replace(i, code.size(), ksc);
      i += code.size();
      taken = true;
    }
    if (!taken) ++i;
  }
  if (scan.Changed() || text.data() != s.data()) scan.StoreIn(s);
  return true;
}

}  // namespace

Text TranslateCodes(Text s) { return TranslateCodesInPlace(s); }

Text& TranslateCodesInPlace(Text& s) {
  // Every code begins with a backtick: a text whose backticks are all
  // single and followed by no code's second character, and that holds no
  // "$", stays as it is.
  const bool dollars = std::memchr(s.data(), '$', s.size()) != nullptr;
  bool doubled = false;
  bool codes = false;
  const char* p = s.data();
  const char* const end = s.data() + s.size();
  while (p < end && !doubled) {
    const void* hit = std::memchr(p, '`', static_cast<std::size_t>(end - p));
    if (hit == nullptr) break;
    p = static_cast<const char*>(hit) + 1;
    if (p == end) break;
    doubled = *p == '`';
    codes = codes || kRowsAfter[static_cast<unsigned char>(*p)] != 0;
  }
  if (!dollars && !doubled && !codes) return s;
  if (!TranslateByScan(s, dollars || doubled)) ApplyRowsInOrder(s);
  return s;
}
