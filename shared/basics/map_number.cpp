#include "basics/map_number.h"

#include "basics/text_ops.h"

namespace {

constexpr std::int64_t kBrax2RowLength = 80;
constexpr std::int64_t kKelnRowLength = 240;
constexpr std::int64_t kFirstRow = 21;     // KELN grid row of BRAX2 map 1
constexpr std::int64_t kFirstColumn = 51;  // KELN grid column of BRAX2 map 1
constexpr std::int64_t kIndexOffset = 210;

// The low 16 bits, as the 16-bit arithmetic of the screen numbers keeps.
std::uint16_t Wrap16(std::int64_t v) { return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu); }

}  // namespace

std::uint16_t TranslateMapNumber(std::int32_t n) {
  // Truncating division and a remainder with the sign of n - 1: map 0 lies
  // in column 0 of the first row. Taken modulo 65536 throughout, so the
  // row and column need not fit 16 bits on the way.
  std::int64_t m = std::int64_t{n} - 1;
  std::int64_t q = m / kBrax2RowLength;
  std::int64_t r = m % kBrax2RowLength;
  return Wrap16((q + kFirstRow) * kKelnRowLength + (r + kFirstColumn) - kIndexOffset);
}

Text TranslateMapNumber(const Text& s) {
  std::int32_t v = TextToInt(s);
  if (v == 0) return s;
  return IntToText(TranslateMapNumber(v));
}
