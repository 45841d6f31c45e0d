// KWORLD.DAT, the KELN world: the world record (KelnWorld) of 3,226 bytes,
// then one MapIndexEntry of 7 bytes for each screen of KMAP.DAT. Integers
// are little-endian; a text is a length byte and its room.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layouts/map_dat.h"

inline constexpr std::size_t kKelnWorldSize = 3226;
inline constexpr std::size_t kKelnWorldNameAt = 0;
inline constexpr std::size_t kKelnWorldNameRoom = 20;
// The fixed bytes that follow the name; the last two are the grid's size.
inline constexpr std::size_t kKelnWorldFixedAt = 21;
inline constexpr std::uint8_t kKelnWorldFixed[] = {0, 1, 1, kScreenColumns, kScreenRows};
// The grid: cells of 2 bytes (character, attribute), column by column.
inline constexpr std::size_t kKelnGridAt = 26;
inline constexpr std::size_t kKelnGridCellSize = 2;

// MapIndexEntry.
inline constexpr std::size_t kMapIndexEntrySize = 7;
inline constexpr std::size_t kIndexScreenAt = 0;  // KELN screen number, 16-bit
inline constexpr std::size_t kIndexOffsetAt = 2;  // of the screen in KMAP.DAT, 32-bit
inline constexpr std::size_t kIndexFlagAt = 6;

// Offset of grid cell (x, y) in the world record.
constexpr std::size_t KelnGridCellAt(std::size_t x, std::size_t y) {
  return kKelnGridAt + ((x - 1) * kScreenRows + (y - 1)) * kKelnGridCellSize;
}
