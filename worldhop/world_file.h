// The BRAX2 world file WORLD.DAT as read, and the KELN world record that
// starts KWORLD.DAT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "basics/text.h"
#include "host/host_fs.h"
#include "layouts/kworld_dat.h"
#include "layouts/world_dat.h"

// WORLD.DAT: the name and the two position tables, by BRAX2 map number.
struct SourceWorld {
  Text name;                                          // at most 60 characters
  std::array<std::int16_t, kMapPositions> PositionMap{};  // MAP.DAT record shown at n
  std::array<std::uint8_t, kMapPositions> PositionByte{};
  std::int16_t PositionMapAt(int n) const { return PositionMap[static_cast<std::size_t>(n - 1)]; }
  std::uint8_t PositionByteAt(int n) const { return PositionByte[static_cast<std::size_t>(n - 1)]; }
};

// Decodes the world record; bytes missing at the end count as zero.
SourceWorld DecodeSourceWorld(std::string_view record);
// Reads the first 6,231 bytes of source (fewer when it ends or fails
// early) into record; returns false when a read failed, with the host's
// reason in *reason when one is asked for.
bool ReadSourceRecord(ByteSource& source, std::string& record, std::string* reason = nullptr);

// The backtick colour codes of BRAX2 that KELN writes with letters.
Text FixColourCodes(Text s);

// The 3,226 bytes of the KELN world record.
std::string BuildKelnWorld(const SourceWorld& world);
// The world name that the record carries.
Text KelnWorldName(const SourceWorld& world);

