/*
 * Turns the raw bytes of the KELN files and of single MAP.DAT records into structures, and
 * converts between the numbering of the two worlds. ReadKelnWorld takes the index from KWORLD.DAT
 * first, because a screen in KMAP.DAT carries no number: the index entry with its offset supplies
 * it. From that number Brax2MapOf finds the BRAX2 position, and the source world, when given, the
 * record shown there. Hot-spot statements pass through WarpOf on the way, so warps arrive already
 * parsed. PlacementOf and ShownRecords answer the reverse question, where a record is shown.
 */
#include "keln_world.h"

#include <charconv>

#include "host/screen.h"
#include "layouts/binary.h"
#include "layouts/kmap_dat.h"
#include "layouts/kworld_dat.h"
#include "layouts/map_dat.h"
#include "write_coloured.h"

namespace {
// The cells of a KelnScreen, all 80 x 20 of them.
constexpr std::size_t kCellBytes = kScreenColumns * kScreenRows * kKelnCellSize;
}  // namespace

// The name is written to a screen in memory, and its characters and attributes are read back as
// two strings with matching indexes. Attributes 7, 7, 12 give two runs, the first of two
// characters.
std::vector<ColouredRun> ColouredRuns(const Text& name) {
  MemoryScreen screen(false);
  screen.SetAttribute(7);
  WriteColoured(screen, name);
  std::vector<ColouredRun> runs;
  const std::string& chars = screen.stream();
  const std::string& attributes = screen.stream_attributes();
  for (std::size_t i = 0; i < chars.size(); ++i) {
    auto a = static_cast<std::uint8_t>(attributes[i]);
    if (runs.empty() || runs.back().attribute != a) runs.push_back({"", a});
    runs.back().text += chars[i];
  }
  return runs;
}

std::string PlainName(const Text& name) {
  std::string out;
  for (const ColouredRun& r : ColouredRuns(name)) out += r.text;
  return out;
}

int Brax2MapOf(int keln_screen) {
  // BRAX2 map n lies at KELN row (n-1)/80 + 21, column (n-1)%80 + 81.
  int row = KelnRowOf(keln_screen);
  int column = KelnColumnOf(keln_screen);
  // Both column bounds matter: column 161 of row 21 would otherwise yield 81, the number that
  // belongs to column 81 of row 22. Screen 4882 lies at row 21, column 82, and so is map 2.
  if (row < 21 || row > 40 || column < 81 || column > 160) return 0;
  return (row - 21) * 80 + (column - 81) + 1;
}

// Taking 1 off first keeps the last column in its row: screen 240 is row 1, column 240, and 241 is
// row 2, column 1.
int KelnRowOf(int keln_screen) { return (keln_screen - 1) / 240 + 1; }
int KelnColumnOf(int keln_screen) { return (keln_screen - 1) % 240 + 1; }

std::vector<int> PlacementOf(const SourceWorld& world, std::size_t records) {
  std::vector<int> at(records + 1, 0);
  // Counting down lets the smallest position win: a record at 90 and 3 is first set to 90, then
  // overwritten with 3.
  for (int n = kMapPositions; n >= 1; --n) {
    int k = world.PositionMapAt(n);
    if (k > 0 && static_cast<std::size_t>(k) <= records) at[static_cast<std::size_t>(k)] = n;
  }
  return at;
}

std::vector<bool> ShownRecords(const SourceWorld& world) {
  const std::vector<int> placed = PlacementOf(world, 32767);
  std::vector<bool> shown(placed.size());
  for (std::size_t k = 1; k < placed.size(); ++k) shown[k] = placed[k] != 0;
  return shown;
}

// Accepts exactly one blank after GN and ", " between the numbers; "GN 1,2,3" is no warp. A number
// too large for int also gives nothing. Whether the screen exists or the cell lies on it is not
// tested here.
std::optional<Warp> WarpOf(std::string_view statement) {
  if (statement.substr(0, 3) != "GN ") return std::nullopt;
  statement.remove_prefix(3);
  Warp w;
  int* fields[] = {&w.screen, &w.x, &w.y};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (statement.substr(0, 2) != ", ") return std::nullopt;
      statement.remove_prefix(2);
    }
    auto [end, ec] = std::from_chars(statement.data(), statement.data() + statement.size(), *fields[i]);
    if (ec != std::errc()) return std::nullopt;
    statement.remove_prefix(static_cast<std::size_t>(end - statement.data()));
  }
  if (!statement.empty()) return std::nullopt;
  return w;
}

const KelnScreenRecord* KelnWorld::ScreenNumbered(int n) const {
  for (const KelnScreenRecord& s : screens) {
    if (s.number == n) return &s;
  }
  return nullptr;
}

KelnWorld ReadKelnWorld(std::string_view kworld, std::string_view kmap, const SourceWorld* source) {
  KelnWorld w;
  w.name = GetText(kworld, kKelnWorldNameAt, kKelnWorldNameRoom);
  for (std::size_t at = kKelnWorldSize; at + kMapIndexEntrySize <= kworld.size(); at += kMapIndexEntrySize) {
    w.index.push_back(
        {GetU16(kworld, at + kIndexScreenAt), GetU32(kworld, at + kIndexOffsetAt), GetU8(kworld, at + kIndexFlagAt)});
  }
  // at moves only past whole screens, so what remains after the loop is the trailing count.
  std::size_t at = 0;
  while (at + kKelnScreenSize <= kmap.size()) {
    KelnScreenRecord s;
    s.offset = at;
    s.name = GetText(kmap, at + kKelnScreenNameAt, kKelnScreenNameRoom);
    s.script = GetText(kmap, at + kScriptRefAt, kScriptRefRoom);
    s.word = GetU16(kmap, at + kKelnScreenWordAt);
    std::size_t count = GetU16(kmap, at + kHotSpotCountAt);
    s.cells = std::string(kmap.substr(at + kKelnCellsAt, kCellBytes));
    std::size_t end = at + kKelnScreenSize + count * kHotSpotRecordSize;
    // Must come before the hot spots are read, since count is taken from the file. A screen cut
    // short here is left out and counts as trailing bytes from its start.
    if (end > kmap.size()) break;
    for (std::size_t j = 0; j < count; ++j) {
      std::size_t h = at + kKelnScreenSize + j * kHotSpotRecordSize;
      Text statement = GetText(kmap, h + kStatementAt, kStatementRoom);
      s.spots.push_back({GetU8(kmap, h + kHotRecordXAt), GetU8(kmap, h + kHotRecordYAt), statement,
                         WarpOf(statement.view())});
    }
    for (const KelnIndexEntry& e : w.index) {
      // When several index entries share an offset, the first one gives the number.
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

Brax2Map DecodeBrax2Map(std::string_view rec, int number) {
  Brax2Map m;
  m.record = number;
  m.name = GetText(rec, kMapNameAt, kMapNameRoom);
  m.script_file = GetText(rec, kScriptFileAt, kScriptFileRoom);
  m.script_label = GetText(rec, kScriptLabelAt, Text::kMaxLength);
  for (std::size_t j = 1; j <= kSourceHotSpotCount; ++j) {
    std::size_t h = SourceHotSpotAt(j);
    Brax2Map::Spot s;
    s.x = GetU8(rec, h + kHotXAt);
    s.y = GetU8(rec, h + kHotYAt);
    // Unused entries are skipped, so an index into spots is not the entry's number in the record.
    if (s.x < 1 || s.x > static_cast<int>(kScreenColumns) || s.y < 1 || s.y > static_cast<int>(kScreenRows)) continue;
    s.target_map = GetI16(rec, h + kTargetMapAt);
    s.target_x = GetI8(rec, h + kTargetXAt);
    s.target_y = GetI8(rec, h + kTargetYAt);
    s.label = GetText(rec, h + kHotLabelAt, kHotLabelRoom);
    s.file = GetText(rec, h + kHotFileAt, Text::kMaxLength);
    m.spots.push_back(s);
  }
  return m;
}
