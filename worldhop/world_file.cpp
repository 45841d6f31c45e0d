#include "world_file.h"

#include "binary.h"
#include "text_ops.h"

namespace {

// WORLD.DAT offsets.
constexpr std::size_t kWorldNameAt = 0;
constexpr std::size_t kWorldNameRoom = 60;
constexpr std::size_t kPositionMapAt = 61;
constexpr std::size_t kPositionByteAt = 4235;

// KWORLD.DAT offsets.
constexpr std::size_t kKelnNameRoom = 20;
constexpr std::size_t kGridAt = 26;

}  // namespace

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
    w.PositionMap[i] = GetI16(record, kPositionMapAt + i * 2);
    w.PositionByte[i] = GetU8(record, kPositionByteAt + i);
  }
  return w;
}

Text FixColourCodes(Text s) {
  static constexpr std::string_view kPairs[][2] = {
      {"`0", "`A"}, {"`!", "`B"}, {"`@", "`C"}, {"`#", "`D"}, {"`$", "`E"}, {"`%", "`F"},
  };
  for (const auto& pair : kPairs) ReplaceAll(s, pair[0], pair[1]);
  return s;
}

Text KelnWorldName(const SourceWorld& world) {
  Text name = FixColourCodes(world.name);
  name.Truncate(kWorldNameRoom);
  name.Truncate(kKelnNameRoom);
  return name;
}

std::string BuildKelnWorld(const SourceWorld& world) {
  std::string rec(kKelnWorldSize, '\0');
  PutText(rec, 0, KelnWorldName(world).view(), kKelnNameRoom);
  PutU8(rec, 21, 0);
  PutU8(rec, 22, 1);
  PutU8(rec, 23, 1);
  PutU8(rec, 24, 80);
  PutU8(rec, 25, 20);
  for (std::size_t x = 1; x <= 80; ++x) {
    for (std::size_t y = 1; y <= 20; ++y) {
      std::size_t at = kGridAt + (x - 1) * 40 + (y - 1) * 2;
      PutU8(rec, at, 32);
      PutU8(rec, at + 1, 15);
    }
  }
  return rec;
}
