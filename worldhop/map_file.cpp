#include "map_file.h"

#include <cstdint>

#include "binary.h"
#include "labels.h"
#include "map_number.h"
#include "text_ops.h"
#include "write_coloured.h"

namespace {

// SourceMap offsets.
constexpr std::size_t kNameAt = 0;
constexpr std::size_t kNameRoom = 30;
constexpr std::size_t kSourceCellsAt = 31;
constexpr std::size_t kSourceHotSpotsAt = 9631;
constexpr std::size_t kSourceHotSpotSize = 132;
constexpr std::size_t kScreenWordAt = 10951;
constexpr std::size_t kScriptFileAt = 10955;
constexpr std::size_t kScriptFileRoom = 12;
constexpr std::size_t kScriptLabelAt = 10968;
constexpr std::size_t kOpenRoom = 255;  // a text read by its length byte alone

// SourceHotSpot offsets.
constexpr std::size_t kTargetMapAt = 0;
constexpr std::size_t kHotXAt = 2;
constexpr std::size_t kHotYAt = 3;
constexpr std::size_t kTargetXAt = 4;
constexpr std::size_t kTargetYAt = 5;
constexpr std::size_t kHotLabelAt = 6;
constexpr std::size_t kHotLabelRoom = 12;
constexpr std::size_t kHotFileAt = 19;

// KelnScreen offsets.
constexpr std::size_t kKelnNameRoom = 20;
constexpr std::size_t kScriptRefAt = 21;
constexpr std::size_t kScriptRefRoom = 17;
constexpr std::size_t kKelnScreenWordAt = 39;
constexpr std::size_t kHotSpotCountAt = 41;
constexpr std::size_t kKelnCellsAt = 43;
constexpr std::size_t kStatementRoom = 20;

std::size_t SourceCellAt(std::size_t x, std::size_t y) { return kSourceCellsAt + (x - 1) * 120 + (y - 1) * 6; }
std::size_t KelnCellAt(std::size_t x, std::size_t y) { return kKelnCellsAt + (x - 1) * 100 + (y - 1) * 5; }

// The KSX statement up to the label for script file; FitLabel then cuts the
// label as the script converter cuts the label definitions of that script.
Text ChainPrefix(const Text& file) { return "KSX *3" + SubText(file, 1, 8) + "#"; }

// The part of name before the first ".REF" in any case, or all of it.
std::size_t RefExtensionAt(const Text& name) { return PosOf(".REF", UpCaseText(name)); }

Text HotSpotStatement(std::string_view record, std::size_t at) {
  Text file = GetText(record, at + kHotFileAt, kOpenRoom);
  if (std::size_t p = RefExtensionAt(file); p != 0) DeleteText(file, static_cast<long>(p), 4);
  std::int8_t target_x = GetI8(record, at + kTargetXAt);
  std::int8_t target_y = GetI8(record, at + kTargetYAt);
  Text statement;
  if (target_x > 0) {
    statement = "GN " + IntToText(TranslateMapNumber(GetI16(record, at + kTargetMapAt))) + ", " +
                IntToText(target_x) + ", " + IntToText(target_y);
  } else {
    statement = FitLabel(ChainPrefix(file), GetText(record, at + kHotLabelAt, kHotLabelRoom));
  }
  statement.Truncate(kStatementRoom);
  return statement;
}

}  // namespace

Text FitLabel(const Text& prefix, const Text& label) {
  long room = 20 - static_cast<long>(prefix.size());
  if (room > 8) room = 8;
  if (room < 0) room = 0;
  return prefix + ShortenLabel(label, static_cast<std::size_t>(room));
}

void ConvertScreen(std::string_view record, std::string& out) {
  out.assign(kKelnScreenSize, '\0');

  Text name = FixColourCodes(GetText(record, kNameAt, kNameRoom));
  name.Truncate(kNameRoom);
  PutText(out, 0, name.view(), kKelnNameRoom);

  Text file = GetText(record, kScriptFileAt, kScriptFileRoom);
  if (std::size_t p = RefExtensionAt(file); p != 0) file.Truncate(p - 1);
  PutU16(out, kKelnScreenWordAt, GetU16(record, kScreenWordAt));
  // The label as the screen's script defines it, so the reference finds it.
  const Text chain = ChainPrefix(file);
  const Text fitted = FitLabel(chain, GetText(record, kScriptLabelAt, kOpenRoom));
  Text label = SubText(fitted, static_cast<long>(chain.size()) + 1);
  Text script = UpCaseText(file + "#" + label);
  PutText(out, kScriptRefAt, script.view(), kScriptRefRoom);

  for (std::size_t x = 1; x <= 80; ++x) {
    for (std::size_t y = 1; y <= 20; ++y) {
      std::size_t from = SourceCellAt(x, y);
      std::size_t to = KelnCellAt(x, y);
      int f = GetI8(record, from);
      if (f > 15) f -= 7;
      int attribute = (f + 16 * GetI8(record, from + 1)) & 0xFF;
      PutU8(out, to, GetU8(record, from + 2));
      PutU8(out, to + 1, static_cast<std::uint8_t>(attribute));
      PutU8(out, to + 4, GetU8(record, from + 5) == 1 ? 0 : 1);
    }
  }

  std::uint16_t count = 0;
  for (std::size_t j = 0; j < 10; ++j) {
    std::size_t at = kSourceHotSpotsAt + j * kSourceHotSpotSize;
    std::uint8_t x = GetU8(record, at + kHotXAt);
    std::uint8_t y = GetU8(record, at + kHotYAt);
    if (x < 1 || x > 80 || y < 1 || y > 20) continue;
    Text statement = HotSpotStatement(record, at);
    std::size_t to = out.size();
    out.resize(to + kHotSpotRecordSize, '\0');
    PutU8(out, to, x);
    PutU8(out, to + 1, y);
    PutText(out, to + 2, statement.view(), kStatementRoom);
    PutU8(out, KelnCellAt(x, y) + 4, 0);
    ++count;
  }
  PutU16(out, kHotSpotCountAt, count);
}

void ConvertMaps(WorldhopState& state, ByteSource& maps, ByteSink& kmap, Screen& screen) {
  const CursorPos noted = screen.Cursor();
  const bool draw = screen.ShowsScreenControl();

  // The smallest BRAX2 map number that shows each record; 0 for none.
  // PositionMap entries are 16-bit, so no record beyond 32,767 is shown.
  std::vector<std::uint16_t> shown_at(32768, 0);
  for (int n = kMapPositions; n >= 1; --n) {
    std::int16_t record = state.World.PositionMapAt(n);
    if (record > 0) shown_at[static_cast<std::size_t>(record)] = static_cast<std::uint16_t>(n);
  }

  state.MapIndexList.clear();
  state.MapIndexList.reserve(kMapPositions);  // at most one entry per map number
  state.ScreenCount = 0;
  state.UnplacedMaps = 0;
  state.PartialMapBytes = 0;
  state.MapReadFailed = false;
  // Counted wide: a huge MAP.DAT must not bring record 1 round again.
  std::uint32_t k = 0;

  std::string record(kSourceMapSize, '\0');
  std::string out;
  out.reserve(kKelnScreenSize + 10 * kHotSpotRecordSize);
  for (;;) {
    std::size_t got = 0;
    try {
      got = ReadFully(maps, record.data(), kSourceMapSize);
    } catch (const FileError&) {
      state.MapReadFailed = true;
      break;
    }
    if (got < kSourceMapSize) {
      state.PartialMapBytes = got;
      break;
    }
    if (screen.KeyWaiting()) throw WorldhopExit{0};
    ++k;

    ConvertScreen(record, out);
    int n = k < shown_at.size() ? shown_at[k] : 0;
    if (n == 0) {
      ++state.UnplacedMaps;
      continue;
    }
    ++state.ScreenCount;
    if (draw) {
      screen.MoveCursor(noted);
      screen.SetAttribute(7);
      screen.Write(FormatThousands(state.ScreenCount).view());
      screen.Write(". ");
      WriteColoured(screen, GetText(out, 0, kKelnNameRoom));
      screen.ClearToEndOfLine();
    }
    auto offset = static_cast<std::uint32_t>(kmap.Size());
    kmap.Write(out);
    state.MapIndexList.push_back(
        MapIndexEntry{TranslateMapNumber(n), offset, static_cast<std::uint8_t>(state.World.PositionByteAt(n) == 0 ? 1 : 0)});
  }
  state.MapsRead = k;
  state.SourceSize = static_cast<std::uint64_t>(k) * kSourceMapSize + kSourceWorldSize;
  if (draw) {
    screen.MoveCursor(noted);
    screen.ClearToEndOfLine();
  }
}

int WriteMapIndex(const std::vector<MapIndexEntry>& entries, ByteSink& kworld, Screen& screen) {
  int failed = 0;
  std::string bytes(kMapIndexEntrySize, '\0');
  for (const MapIndexEntry& e : entries) {
    PutU16(bytes, 0, e.screen);
    PutU32(bytes, 2, e.offset);
    PutU8(bytes, 6, e.flag);
    bool ok = true;
    try {
      std::uint64_t before = kworld.Size();
      kworld.Write(bytes);
      ok = kworld.Size() - before == kMapIndexEntrySize;
    } catch (const FileError&) {
      ok = false;
    }
    if (!ok) {
      screen.WriteLine("Error writing map index!!");
      ++failed;
    }
  }
  return failed;
}
