// MAP.DAT, the BRAX2 screens: records (SourceMap) of 11,451 bytes, numbered
// from 1 in file order. Offsets are counted from the start of a record;
// integers are little-endian; a text is a length byte and its room.
#pragma once

#include <cstddef>

inline constexpr std::size_t kSourceMapSize = 11451;

// The screen grid of BRAX2 and KELN: x = 1 to 80, y = 1 to 20.
inline constexpr std::size_t kScreenColumns = 80;
inline constexpr std::size_t kScreenRows = 20;

inline constexpr std::size_t kMapNameAt = 0;
inline constexpr std::size_t kMapNameRoom = 30;
inline constexpr std::size_t kSourceCellsAt = 31;
inline constexpr std::size_t kSourceHotSpotsAt = 9631;
inline constexpr std::size_t kSourceHotSpotCount = 10;
inline constexpr std::size_t kScreenWordAt = 10951;  // 16 bits, copied unchanged
inline constexpr std::size_t kScriptFileAt = 10955;
inline constexpr std::size_t kScriptFileRoom = 12;
inline constexpr std::size_t kScriptLabelAt = 10968;  // a text read by its length byte alone

// SourceCell, 6 bytes, column by column.
inline constexpr std::size_t kSourceCellSize = 6;
inline constexpr std::size_t kCellForegroundAt = 0;  // signed 8-bit
inline constexpr std::size_t kCellBackgroundAt = 1;  // signed 8-bit
inline constexpr std::size_t kCellCharacterAt = 2;
inline constexpr std::size_t kCellByteAt = 5;  // only whether it is 1 matters

// SourceHotSpot, 132 bytes.
inline constexpr std::size_t kSourceHotSpotSize = 132;
inline constexpr std::size_t kTargetMapAt = 0;  // BRAX2 map number, signed 16-bit
inline constexpr std::size_t kHotXAt = 2;
inline constexpr std::size_t kHotYAt = 3;
inline constexpr std::size_t kTargetXAt = 4;  // signed 8-bit; above 0 makes a warp
inline constexpr std::size_t kTargetYAt = 5;  // signed 8-bit
inline constexpr std::size_t kHotLabelAt = 6;
inline constexpr std::size_t kHotLabelRoom = 12;
inline constexpr std::size_t kHotFileAt = 19;  // a text read by its length byte alone

// Offset of cell (x, y) and of hot spot j (1 to 10) in a record.
constexpr std::size_t SourceCellAt(std::size_t x, std::size_t y) {
  return kSourceCellsAt + ((x - 1) * kScreenRows + (y - 1)) * kSourceCellSize;
}
constexpr std::size_t SourceHotSpotAt(std::size_t j) { return kSourceHotSpotsAt + (j - 1) * kSourceHotSpotSize; }
