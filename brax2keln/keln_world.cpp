#include "keln_world.h"

#include "binary.h"
#include "map_file.h"
#include "map_number.h"

namespace {

// KelnScreen fields after the name (at 0, room 20).
constexpr std::size_t kScriptRefAt = 21;
constexpr std::size_t kScriptRefRoom = 17;
constexpr std::size_t kWordAt = 39;
constexpr std::size_t kHotSpotCountAt = 41;
constexpr std::size_t kCellsAt = 43;
constexpr std::size_t kCellBytes = 8000;

// SourceMap fields.
constexpr std::size_t kHotSpotsAt = 9631;
constexpr std::size_t kHotSpotSize = 132;
constexpr std::size_t kScriptFileAt = 10955;
constexpr std::size_t kScriptLabelAt = 10968;

}  // namespace

int Brax2MapOf(int keln_screen) {
  // BRAX2 map n lies at KELN row (n-1)/80 + 21, column (n-1)%80 + 81.
  int row = KelnRowOf(keln_screen);
  int column = KelnColumnOf(keln_screen);
  if (row < 21 || row > 40 || column < 81 || column > 160) return 0;
  return (row - 21) * 80 + (column - 81) + 1;
}

int KelnRowOf(int keln_screen) { return (keln_screen - 1) / 240 + 1; }
int KelnColumnOf(int keln_screen) { return (keln_screen - 1) % 240 + 1; }

std::vector<int> PlacementOf(const SourceWorld& world, std::size_t records) {
  std::vector<int> at(records + 1, 0);
  for (int n = kMapPositions; n >= 1; --n) {
    int k = world.PositionMapAt(n);
    if (k > 0 && static_cast<std::size_t>(k) <= records) at[static_cast<std::size_t>(k)] = n;
  }
  return at;
}

const KelnScreenRecord* KelnWorld::ScreenNumbered(int n) const {
  for (const KelnScreenRecord& s : screens) {
    if (s.number == n) return &s;
  }
  return nullptr;
}

KelnWorld ReadKelnWorld(std::string_view kworld, std::string_view kmap, const SourceWorld* source) {
  KelnWorld w;
  w.name = GetText(kworld, 0, 20);
  for (std::size_t at = kKelnWorldSize; at + kMapIndexEntrySize <= kworld.size(); at += kMapIndexEntrySize) {
    w.index.push_back({GetU16(kworld, at), GetU32(kworld, at + 2), GetU8(kworld, at + 6)});
  }
  std::size_t at = 0;
  while (at + kKelnScreenSize <= kmap.size()) {
    KelnScreenRecord s;
    s.offset = at;
    s.name = GetText(kmap, at, 20);
    s.script = GetText(kmap, at + kScriptRefAt, kScriptRefRoom);
    s.word = GetU16(kmap, at + kWordAt);
    std::size_t count = GetU16(kmap, at + kHotSpotCountAt);
    s.cells = std::string(kmap.substr(at + kCellsAt, kCellBytes));
    std::size_t end = at + kKelnScreenSize + count * kHotSpotRecordSize;
    if (end > kmap.size()) break;
    for (std::size_t j = 0; j < count; ++j) {
      std::size_t h = at + kKelnScreenSize + j * kHotSpotRecordSize;
      s.spots.push_back({GetU8(kmap, h), GetU8(kmap, h + 1), GetText(kmap, h + 2, 20)});
    }
    for (const KelnIndexEntry& e : w.index) {
      if (e.offset == at && s.number < 0) s.number = e.screen;
    }
    if (s.number >= 0) {
      s.brax2_map = Brax2MapOf(s.number);
      if (source != nullptr && s.brax2_map > 0) s.record = source->PositionMapAt(s.brax2_map);
    }
    w.screens.push_back(std::move(s));
    at = end;
  }
  w.trailing_bytes = kmap.size() - at;
  return w;
}

std::vector<Brax2Map> ReadBrax2Maps(std::string_view maps) {
  std::vector<Brax2Map> out;
  for (std::size_t at = 0; at + kSourceMapSize <= maps.size(); at += kSourceMapSize) {
    std::string_view rec = maps.substr(at, kSourceMapSize);
    Brax2Map m;
    m.record = static_cast<int>(out.size()) + 1;
    m.name = GetText(rec, 0, 30);
    m.script_file = GetText(rec, kScriptFileAt, 12);
    m.script_label = GetText(rec, kScriptLabelAt, 255);
    for (std::size_t j = 0; j < 10; ++j) {
      std::size_t h = kHotSpotsAt + j * kHotSpotSize;
      Brax2Map::Spot s;
      s.x = GetU8(rec, h + 2);
      s.y = GetU8(rec, h + 3);
      if (s.x < 1 || s.x > 80 || s.y < 1 || s.y > 20) continue;
      s.target_map = GetI16(rec, h);
      s.target_x = GetI8(rec, h + 4);
      s.target_y = GetI8(rec, h + 5);
      s.label = GetText(rec, h + 6, 12);
      s.file = GetText(rec, h + 19, 255);
      m.spots.push_back(s);
    }
    out.push_back(std::move(m));
  }
  return out;
}
