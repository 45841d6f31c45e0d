// KMAP.DAT, the KELN screens: for every written screen one KelnScreen of
// 8,043 bytes followed by its HotSpotRecords of 23 bytes. Offsets are
// counted from the start of a record; integers are little-endian; a text
// is a length byte and its room.
#pragma once

#include <cstddef>

#include "layouts/map_dat.h"

inline constexpr std::size_t kKelnScreenSize = 8043;
inline constexpr std::size_t kKelnScreenNameAt = 0;
inline constexpr std::size_t kKelnScreenNameRoom = 20;
inline constexpr std::size_t kScriptRefAt = 21;
inline constexpr std::size_t kScriptRefRoom = 17;
inline constexpr std::size_t kKelnScreenWordAt = 39;
inline constexpr std::size_t kHotSpotCountAt = 41;  // 16-bit count of the records that follow
inline constexpr std::size_t kKelnCellsAt = 43;

// KelnCell, 5 bytes, column by column, on the grid of MAP.DAT.
inline constexpr std::size_t kKelnCellSize = 5;
inline constexpr std::size_t kKelnCharacterAt = 0;
inline constexpr std::size_t kKelnAttributeAt = 1;
inline constexpr std::size_t kKelnCellFlagAt = 4;

// HotSpotRecord, 23 bytes.
inline constexpr std::size_t kHotSpotRecordSize = 23;
inline constexpr std::size_t kHotRecordXAt = 0;
inline constexpr std::size_t kHotRecordYAt = 1;
inline constexpr std::size_t kStatementAt = 2;
inline constexpr std::size_t kStatementRoom = 20;

// Offset of cell (x, y) in a KelnScreen.
constexpr std::size_t KelnCellAt(std::size_t x, std::size_t y) {
  return kKelnCellsAt + ((x - 1) * kScreenRows + (y - 1)) * kKelnCellSize;
}
