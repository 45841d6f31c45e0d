#include "map_file.h"

#include <cstdint>

#include "binary.h"
#include "kworld_dat.h"
#include "labels.h"
#include "map_number.h"
#include "text_ops.h"
#include "write_coloured.h"

namespace {

constexpr std::size_t kOpenRoom = 255;  // a text read by its length byte alone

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
  long room = static_cast<long>(kStatementRoom) - static_cast<long>(prefix.size());
  if (room > 8) room = 8;
  if (room < 0) room = 0;
  return prefix + ShortenLabel(label, static_cast<std::size_t>(room));
}

void ConvertScreen(std::string_view record, std::string& out) {
  out.assign(kKelnScreenSize, '\0');

  Text name = FixColourCodes(GetText(record, kMapNameAt, kMapNameRoom));
  name.Truncate(kMapNameRoom);
  PutText(out, kKelnScreenNameAt, name.view(), kKelnScreenNameRoom);

  Text file = GetText(record, kScriptFileAt, kScriptFileRoom);
  if (std::size_t p = RefExtensionAt(file); p != 0) file.Truncate(p - 1);
  PutU16(out, kKelnScreenWordAt, GetU16(record, kScreenWordAt));
  // The label as the screen's script defines it, so the reference finds it.
  const Text chain = ChainPrefix(file);
  const Text fitted = FitLabel(chain, GetText(record, kScriptLabelAt, kOpenRoom));
  Text label = SubText(fitted, static_cast<long>(chain.size()) + 1);
  Text script = UpCaseText(file + "#" + label);
  PutText(out, kScriptRefAt, script.view(), kScriptRefRoom);

  for (std::size_t x = 1; x <= kScreenColumns; ++x) {
    for (std::size_t y = 1; y <= kScreenRows; ++y) {
      std::size_t from = SourceCellAt(x, y);
      std::size_t to = KelnCellAt(x, y);
      int f = GetI8(record, from + kCellForegroundAt);
      if (f > 15) f -= 7;
      int attribute = (f + 16 * GetI8(record, from + kCellBackgroundAt)) & 0xFF;
      PutU8(out, to + kKelnCharacterAt, GetU8(record, from + kCellCharacterAt));
      PutU8(out, to + kKelnAttributeAt, static_cast<std::uint8_t>(attribute));
      PutU8(out, to + kKelnCellFlagAt, GetU8(record, from + kCellByteAt) == 1 ? 0 : 1);
    }
  }

  std::uint16_t count = 0;
  for (std::size_t j = 1; j <= kSourceHotSpotCount; ++j) {
    std::size_t at = SourceHotSpotAt(j);
    std::uint8_t x = GetU8(record, at + kHotXAt);
    std::uint8_t y = GetU8(record, at + kHotYAt);
    if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) continue;
    Text statement = HotSpotStatement(record, at);
    std::size_t to = out.size();
    out.resize(to + kHotSpotRecordSize, '\0');
    PutU8(out, to + kHotRecordXAt, x);
    PutU8(out, to + kHotRecordYAt, y);
    PutText(out, to + kStatementAt, statement.view(), kStatementRoom);
    PutU8(out, KelnCellAt(x, y) + kKelnCellFlagAt, 0);
    ++count;
  }
  PutU16(out, kHotSpotCountAt, count);
}

MapsOutcome ConvertMaps(WorldhopState& state, ByteSource& maps, ByteSink& kmap, Screen& screen) {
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
  // Counted wide: a huge MAP.DAT must not bring record 1 round again.
  std::uint32_t k = 0;

  std::string record(kSourceMapSize, '\0');
  std::string out;
  out.reserve(kKelnScreenSize + kSourceHotSpotCount * kHotSpotRecordSize);
  MapsOutcome outcome = MapsOutcome::kDone;
  for (;;) {
    std::size_t got = 0;
    try {
      got = ReadFully(maps, record.data(), kSourceMapSize);
    } catch (const FileError& e) {
      state.MapReadFailed = true;
      state.ReadFailure = e.what();
      break;
    }
    if (got < kSourceMapSize) {
      state.PartialMapBytes = got;
      break;
    }
    if (screen.KeyWaiting()) {
      outcome = MapsOutcome::kStopped;
      break;
    }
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
      WriteColoured(screen, GetText(out, kKelnScreenNameAt, kKelnScreenNameRoom));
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
  return outcome;
}

int WriteMapIndex(const std::vector<MapIndexEntry>& entries, ByteSink& kworld, Screen& screen) {
  int failed = 0;
  std::string bytes(kMapIndexEntrySize, '\0');
  for (const MapIndexEntry& e : entries) {
    PutU16(bytes, kIndexScreenAt, e.screen);
    PutU32(bytes, kIndexOffsetAt, e.offset);
    PutU8(bytes, kIndexFlagAt, e.flag);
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
