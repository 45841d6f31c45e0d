// Builders of the BRAX2 files for the tests: WORLD.DAT, MAP.DAT and
// ITEMS.DAT records written field by field, and readers of the KELN files.
// The offsets and sizes are spelled out here on purpose, apart from the
// layout headers of the tools, so that the tests check those layouts
// against an independent account of the formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brax2_files {

inline void PutByte(std::string& rec, std::size_t at, int v) { rec[at] = static_cast<char>(v & 0xFF); }
inline void PutWord(std::string& rec, std::size_t at, int v) {
  PutByte(rec, at, v);
  PutByte(rec, at + 1, v >> 8);
}
// A text field: the length byte (given apart, so a test can claim more
// characters than the room holds), then the characters.
inline void PutField(std::string& rec, std::size_t at, std::string_view s, int length_byte = -1) {
  PutByte(rec, at, length_byte < 0 ? static_cast<int>(s.size()) : length_byte);
  for (std::size_t i = 0; i < s.size(); ++i) rec[at + 1 + i] = s[i];
}

class WorldBuilder {
 public:
  WorldBuilder& Name(std::string_view name, int length_byte = -1) {
    PutField(rec_, 0, name, length_byte);
    return *this;
  }
  // Shows MAP.DAT record `record` at BRAX2 map number n.
  WorldBuilder& Show(int n, int record, int position_byte = 0) {
    PutWord(rec_, 61 + static_cast<std::size_t>(n - 1) * 2, record);
    PutByte(rec_, 4235 + static_cast<std::size_t>(n - 1), position_byte);
    return *this;
  }
  const std::string& bytes() const { return rec_; }

 private:
  std::string rec_ = std::string(6231, '\0');
};

struct HotSpot {
  int target_map = 0;
  int x = 0;
  int y = 0;
  int target_x = 0;
  int target_y = 0;
  std::string label;
  std::string file;
};

class MapBuilder {
 public:
  MapBuilder& Name(std::string_view name, int length_byte = -1) {
    PutField(rec_, 0, name, length_byte);
    return *this;
  }
  MapBuilder& Cell(int x, int y, int foreground, int background, char ch, int cell_byte = 0) {
    std::size_t at = CellAt(x, y);
    PutByte(rec_, at, foreground);
    PutByte(rec_, at + 1, background);
    PutByte(rec_, at + 2, ch);
    PutByte(rec_, at + 3, 0x5A);  // unread bytes hold noise
    PutByte(rec_, at + 4, 0x5A);
    PutByte(rec_, at + 5, cell_byte);
    return *this;
  }
  MapBuilder& Spot(int j, const HotSpot& h) {
    std::size_t at = 9631 + static_cast<std::size_t>(j - 1) * 132;
    PutWord(rec_, at, h.target_map);
    PutByte(rec_, at + 2, h.x);
    PutByte(rec_, at + 3, h.y);
    PutByte(rec_, at + 4, h.target_x);
    PutByte(rec_, at + 5, h.target_y);
    PutField(rec_, at + 6, h.label);
    PutField(rec_, at + 19, h.file);
    return *this;
  }
  MapBuilder& ScreenWord(int v) {
    PutWord(rec_, 10951, v);
    PutWord(rec_, 10953, 0x7777);  // not read
    return *this;
  }
  MapBuilder& Script(std::string_view file, std::string_view label) {
    PutField(rec_, 10955, file);
    PutField(rec_, 10968, label);
    return *this;
  }
  const std::string& bytes() const { return rec_; }

  static std::size_t CellAt(int x, int y) {
    return 31 + static_cast<std::size_t>(x - 1) * 120 + static_cast<std::size_t>(y - 1) * 6;
  }

 private:
  std::string rec_ = std::string(11451, '\0');
};

// Offsets of the KELN files, as the tests read them.
inline std::size_t KelnCellAt(int x, int y) {
  return 43 + static_cast<std::size_t>(x - 1) * 100 + static_cast<std::size_t>(y - 1) * 5;
}
inline unsigned Byte(std::string_view s, std::size_t at) { return static_cast<unsigned char>(s.at(at)); }
inline unsigned Word(std::string_view s, std::size_t at) { return Byte(s, at) | (Byte(s, at + 1) << 8); }
inline unsigned long Long(std::string_view s, std::size_t at) {
  return Word(s, at) | (static_cast<unsigned long>(Word(s, at + 2)) << 16);
}
// The text of a text field.
inline std::string Field(std::string_view s, std::size_t at) {
  return std::string(s.substr(at + 1, Byte(s, at)));
}

// WORLD.DAT and MAP.DAT of the given bytes in dir, made with its parents
// when missing.
void WriteBrax2Files(const std::string& dir, const std::string& world, const std::string& maps);
// A world "Testland" in dir of one screen for each name, record i shown at
// map number i, each screen holding the hot spots given.
void WriteShownScreens(const std::string& dir, const std::vector<std::string>& names,
                       const std::vector<HotSpot>& spots = {});

// ITEMS.DAT records. The bytes the list never shows (the unread fields,
// the room behind each text) are filled with 0xEE so that a reader that
// strays into them is caught.
struct ItemFields {
  std::string text1{}, text2{}, text3{}, text4{}, text5{};
  // Raw field values: 255 fills an 8-bit field, -1 any field.
  std::int64_t number1 = 0, number2 = 0, number3 = 0, number4 = 0, number5 = 0, number6 = 0;
  std::int64_t number7 = 0, number8 = 0, number9 = 0;
};
std::string ItemBytes(const ItemFields& f);
// A whole ITEMS.DAT of 99 records: the given ones first, empty ones after.
std::string ItemFileBytes(const std::vector<ItemFields>& items);

}  // namespace brax2_files
