#include "basics/codes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "basics/text_ops.h"

namespace {

static_assert(std::size(CodeTable) <= 32, "the rows of CodeTable are one bit each of a 32-bit set");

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

}  // namespace

Text TranslateCodes(Text s) { return TranslateCodesInPlace(s); }

Text& TranslateCodesInPlace(Text& s) {
  // A plain "$" would begin a string variable in KSC: follow it by "`G".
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
  // Every code begins with a backtick, which no letter case folds onto. A
  // row can only apply where a backtick is followed by its second
  // character in either case, so the rows are taken in order among those
  // that can; the set is renewed after each row that ran, since a
  // replacement can bring in or remove backticks.
  std::uint32_t rows = RowsThatCanApply(s);
  while (rows != 0) {
    const int i = std::countr_zero(rows);
    ReplaceAll(s, CodeTable[i].first, CodeTable[i].second);
    // Only the rows after this one are still to come.
    rows = RowsThatCanApply(s) & ~((std::uint32_t{2} << i) - 1);
  }
  return s;
}
