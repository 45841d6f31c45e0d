/*
 * Turns the bytes of a BRAX2 world record into a KELN one. ReadSourceRecord fetches the bytes,
 * DecodeSourceWorld unpacks them into a SourceWorld, and BuildKelnWorld lays out a new record from
 * it. Only the world's name varies in that record; the position tables are decoded but play no
 * part in it.
 */
#include "world_file.h"

#include <iterator>

#include "basics/text_ops.h"
#include "layouts/binary.h"

bool ReadSourceRecord(ByteSource& source, std::string& record, std::string* reason) {
  record.assign(kSourceWorldSize, '\0');
  std::size_t got = 0;
  bool ok = true;
  try {
    got = ReadFully(source, record.data(), record.size());
  } catch (const FileError& e) {
    ok = false;
    if (reason) *reason = e.what();
  }
  record.resize(got);
  return ok;
}

SourceWorld DecodeSourceWorld(std::string_view record) {
  SourceWorld w;
  w.name = GetText(record, kWorldNameAt, kWorldNameRoom);
  for (std::size_t i = 0; i < kMapPositions; ++i) {
    // Map number n sits at i = n - 1 and takes two bytes here but one in PositionByte: map 81 is
    // read at kPositionMapAt + 160.
    w.PositionMap[i] = GetI16(record, kPositionMapAt + i * 2);
    w.PositionByte[i] = GetU8(record, kPositionByteAt + i);
  }
  return w;
}

Text FixColourCodes(Text s) {
  static constexpr std::string_view kPairs[][2] = {
      {"`0", "`A"}, {"`!", "`B"}, {"`@", "`C"}, {"`#", "`D"}, {"`$", "`E"}, {"`%", "`F"},
  };
  // No replacement forms another pair's search text, so the order of the pairs doesn't matter.
  for (const auto& pair : kPairs) ReplaceAll(s, pair[0], pair[1]);
  return s;
}

Text KelnWorldName(const SourceWorld& world) {
  // FixColourCodes keeps the length, so the name stays within its room of
  // WORLD.DAT; the KELN record has less.
  Text name = FixColourCodes(world.name);
  name.Truncate(kKelnWorldNameRoom);
  return name;
}

std::string BuildKelnWorld(const SourceWorld& world) {
  std::string rec(kKelnWorldSize, '\0');
  PutText(rec, kKelnWorldNameAt, KelnWorldName(world).view(), kKelnWorldNameRoom);
  for (std::size_t i = 0; i < std::size(kKelnWorldFixed); ++i) PutU8(rec, kKelnWorldFixedAt + i, kKelnWorldFixed[i]);
  // Every cell of the grid a blank (32) in bright white on black (15).
  for (std::size_t x = 1; x <= kScreenColumns; ++x) {
    for (std::size_t y = 1; y <= kScreenRows; ++y) {
      PutU8(rec, KelnGridCellAt(x, y), 32);
      PutU8(rec, KelnGridCellAt(x, y) + 1, 15);
    }
  }
  return rec;
}
