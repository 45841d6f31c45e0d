// WORLD.DAT, the BRAX2 world: one record (SourceWorld) of 6,231 bytes.
// Integers are little-endian; a text is a length byte and its room.
#pragma once

#include <cstddef>

inline constexpr std::size_t kSourceWorldSize = 6231;
inline constexpr int kMapPositions = 1600;  // BRAX2 map numbers 1 to 1,600

inline constexpr std::size_t kWorldNameAt = 0;
inline constexpr std::size_t kWorldNameRoom = 60;
// PositionMap: the MAP.DAT record shown at map number n, signed 16-bit at
// kPositionMapAt + (n - 1) * 2; PositionByte: one byte at
// kPositionByteAt + (n - 1).
inline constexpr std::size_t kPositionMapAt = 61;
inline constexpr std::size_t kPositionByteAt = 4235;
