#include "map_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "basics/labels.h"
#include "basics/map_number.h"
#include "basics/text_ops.h"
#include "layouts/binary.h"
#include "layouts/kworld_dat.h"
#include "write_coloured.h"

namespace {

constexpr std::size_t kOpenRoom = 255;  // a text read by its length byte alone

// The KSX statement up to the label for script file; FitLabel then cuts the
// label as the script converter cuts the label definitions of that script.
Text ChainPrefix(const Text& file) { return "KSX *3" + SubText(file, 1, 8) + "#"; }

// The part of name before the first ".REF" in any case, or all of it.
std::size_t RefExtensionAt(const Text& name) { return PosOf(".REF", UpCaseText(name)); }

Text HotSpotStatement(std::string_view record, std::size_t at) {
  std::int8_t target_x = GetI8(record, at + kTargetXAt);
  std::int8_t target_y = GetI8(record, at + kTargetYAt);
  Text statement;
  if (target_x > 0) {
    statement = "GN " + IntToText(TranslateMapNumber(GetI16(record, at + kTargetMapAt))) + ", " +
                IntToText(target_x) + ", " + IntToText(target_y);
  } else {
    statement = HotSpotChain(GetText(record, at + kHotFileAt, kOpenRoom),
                             GetText(record, at + kHotLabelAt, kHotLabelRoom));
  }
  statement.Truncate(kStatementRoom);
  return statement;
}

// MAP.DAT read many records at a time into one buffer, handed out one
// record at a time. A failed read throws at the record it spoils, as
// reading record by record would: the whole records read before it come
// out first.
class RecordReader {
 public:
  static constexpr std::size_t kRecordsPerRead = 16;

  explicit RecordReader(ByteSource& source) : source_(source), buf_(kRecordsPerRead * kSourceMapSize, '\0') {}

  // The next record; fewer bytes than a record only at the end of the input.
  std::string_view Next() {
    if (len_ - pos_ < kSourceMapSize && !ended_) Refill();
    if (len_ - pos_ < kSourceMapSize && failure_) throw *failure_;
    std::string_view record = std::string_view(buf_).substr(pos_, std::min(kSourceMapSize, len_ - pos_));
    pos_ += record.size();
    return record;
  }

 private:
  // Moves the part of a record left over to the front and fills the rest.
  void Refill() {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    while (len_ < buf_.size()) {
      std::size_t step = 0;
      try {
        step = source_.Read(buf_.data() + len_, buf_.size() - len_);
      } catch (const FileError& e) {
        failure_ = e;
      }
      if (step == 0) {
        ended_ = true;
        return;
      }
      len_ += step;
    }
  }

  ByteSource& source_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
  std::optional<FileError> failure_;
};

// The attribute's low half for each foreground byte: signed, and above 15
// moved down by 7.
constexpr std::array<std::uint8_t, 256> kForegroundPart = [] {
  std::array<std::uint8_t, 256> part{};
  for (int b = 0; b < 256; ++b) {
    const int foreground = static_cast<std::int8_t>(b);
    part[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(foreground - 7 * (foreground > 15));
  }
  return part;
}();

// KMAP.DAT's screens gathered in one buffer, each built in place at its
// end, and written in large blocks, which the file's sink passes on
// without copying them into its own buffer.
class ScreenBatch {
 public:
  static constexpr std::size_t kWriteAt = 256 * 1024;

  explicit ScreenBatch(ByteSink& sink) : sink_(sink) {
    bytes_.reserve(kWriteAt + kKelnScreenSize + kSourceHotSpotCount * kHotSpotRecordSize);
  }

  // Where the next screen will stand in the file.
  std::uint64_t NextOffset() const { return sink_.Size() + bytes_.size(); }
  std::string& bytes() { return bytes_; }
  void WriteIfFull() {
    if (bytes_.size() >= kWriteAt) Write();
  }
  void Write() {
    if (bytes_.empty()) return;
    sink_.Write(bytes_);
    bytes_.clear();
  }

 private:
  ByteSink& sink_;
  std::string bytes_;
};

}  // namespace

Text FitLabel(const Text& prefix, const Text& label) {
  long room = static_cast<long>(kStatementRoom) - static_cast<long>(prefix.size());
  if (room > 8) room = 8;
  if (room < 0) room = 0;
  return prefix + ShortenLabel(label, static_cast<std::size_t>(room));
}

Text HotSpotChain(Text file, const Text& label) {
  if (std::size_t p = RefExtensionAt(file); p != 0) DeleteText(file, static_cast<long>(p), 4);
  return FitLabel(ChainPrefix(file), label);
}

Text ScreenScriptReference(Text file, const Text& label) {
  if (std::size_t p = RefExtensionAt(file); p != 0) file.Truncate(p - 1);
  // The label as the screen's script defines it, so the reference finds it.
  const Text chain = ChainPrefix(file);
  const Text fitted = FitLabel(chain, label);
  return UpCaseText(file + "#" + SubText(fitted, static_cast<long>(chain.size()) + 1));
}

void ConvertScreen(std::string_view record, std::string& out) {
  out.clear();
  AppendScreen(record, out);
}

void AppendScreen(std::string_view record, std::string& out) {
  // Every byte of the screen is written below: its texts with the rest of
  // their room zero, and each cell whole.
  const std::size_t base = out.size();
  out.resize(base + kKelnScreenSize);

  Text name = FixColourCodes(GetText(record, kMapNameAt, kMapNameRoom));
  name.Truncate(kMapNameRoom);
  PutText(out, base + kKelnScreenNameAt, name.view(), kKelnScreenNameRoom);

  PutU16(out, base + kKelnScreenWordAt, GetU16(record, kScreenWordAt));
  Text script = ScreenScriptReference(GetText(record, kScriptFileAt, kScriptFileRoom),
                                      GetText(record, kScriptLabelAt, kOpenRoom));
  PutText(out, base + kScriptRefAt, script.view(), kScriptRefRoom);

  // The cells in one pass: both screens store them column by column, six
  // bytes a cell in MAP.DAT and five in KMAP.DAT. Character, attribute
  // (the foreground's part from a table, the background in the high half),
  // two zero bytes and the walkable flag, without a branch on the data. A
  // short record's missing cells read as zero.
  constexpr std::size_t kCellCount = kScreenColumns * kScreenRows;
  unsigned char short_cells[kCellCount * kSourceCellSize];
  const unsigned char* from = reinterpret_cast<const unsigned char*>(record.data()) + kSourceCellsAt;
  if (record.size() < kSourceCellsAt + sizeof short_cells) {
    std::string_view have = record.substr(std::min(record.size(), kSourceCellsAt));
    std::memset(short_cells, 0, sizeof short_cells);
    if (!have.empty()) std::memcpy(short_cells, have.data(), have.size());
    from = short_cells;
  }
  static_assert(kKelnCharacterAt == 0 && kKelnAttributeAt == 1 && kKelnCellFlagAt == 4 && kKelnCellSize == 5);
  unsigned char* to = reinterpret_cast<unsigned char*>(out.data()) + base + kKelnCellsAt;
  for (std::size_t i = 0; i < kCellCount; ++i, from += kSourceCellSize, to += kKelnCellSize) {
    const auto attribute =
        static_cast<unsigned char>(kForegroundPart[from[kCellForegroundAt]] + (from[kCellBackgroundAt] << 4));
    to[0] = from[kCellCharacterAt];
    to[1] = attribute;
    to[2] = 0;
    to[3] = 0;
    to[4] = static_cast<unsigned char>(from[kCellByteAt] != 1);
  }

  std::uint16_t count = 0;
  for (std::size_t j = 1; j <= kSourceHotSpotCount; ++j) {
    std::size_t at = SourceHotSpotAt(j);
    std::uint8_t x = GetU8(record, at + kHotXAt);
    std::uint8_t y = GetU8(record, at + kHotYAt);
    if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) continue;
    Text statement = HotSpotStatement(record, at);
    std::size_t to_record = out.size();
    out.resize(to_record + kHotSpotRecordSize);
    PutU8(out, to_record + kHotRecordXAt, x);
    PutU8(out, to_record + kHotRecordYAt, y);
    PutText(out, to_record + kStatementAt, statement.view(), kStatementRoom);
    PutU8(out, base + KelnCellAt(x, y) + kKelnCellFlagAt, 0);
    ++count;
  }
  PutU16(out, base + kHotSpotCountAt, count);
}

MapsOutcome ConvertMaps(WorldhopState& state, ByteSource& maps, ByteSink& kmap, Screen& screen,
                        const MapRecordDone& record_done) {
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

  RecordReader records(maps);
  ScreenBatch batch(kmap);
  std::string& out = batch.bytes();
  MapsOutcome outcome = MapsOutcome::kDone;
  for (;;) {
    std::string_view record;
    try {
      record = records.Next();
    } catch (const FileError& e) {
      state.MapReadFailed = true;
      state.ReadFailure = e.what();
      break;
    }
    if (record.size() < kSourceMapSize) {
      state.PartialMapBytes = record.size();
      break;
    }
    if (screen.KeyWaiting()) {
      outcome = MapsOutcome::kStopped;
      break;
    }
    ++k;

    int n = k < shown_at.size() ? shown_at[k] : 0;
    if (n == 0) {
      ++state.UnplacedMaps;
      if (record_done) record_done();
      continue;
    }
    const std::size_t at = out.size();
    const auto offset = static_cast<std::uint32_t>(batch.NextOffset());
    AppendScreen(record, out);
    ++state.ScreenCount;
    if (draw) {
      screen.MoveCursor(noted);
      screen.SetAttribute(7);
      screen.Write(FormatThousands(state.ScreenCount).view());
      screen.Write(". ");
      WriteColoured(screen, GetText(std::string_view(out).substr(at), kKelnScreenNameAt, kKelnScreenNameRoom));
      screen.ClearToEndOfLine();
    }
    state.MapIndexList.push_back(
        MapIndexEntry{TranslateMapNumber(n), offset, static_cast<std::uint8_t>(state.World.PositionByteAt(n) == 0 ? 1 : 0)});
    if (record_done) {
      // The caller is told of a record only once its screen is written.
      batch.Write();
      record_done();
    } else {
      batch.WriteIfFull();
    }
  }
  batch.Write();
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
