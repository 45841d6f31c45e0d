// Test helper: ITEMS.DAT records written field by field. The bytes the list
// never shows (the unread fields, the room behind each text) are filled
// with 0xEE so that a reader that strays into them is caught.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binary.h"

struct ItemFields {
  std::string text1{}, text2{}, text3{}, text4{}, text5{};
  // Raw field values: 255 fills an 8-bit field, -1 any field.
  std::int64_t number1 = 0, number2 = 0, number3 = 0, number4 = 0, number5 = 0, number6 = 0;
  std::int64_t number7 = 0, number8 = 0, number9 = 0;
};

inline void PutFilledText(std::string& rec, std::size_t at, const std::string& s, std::size_t room) {
  PutText(rec, at, s, room);
  for (std::size_t i = s.size(); i < room; ++i) rec[at + 1 + i] = '\xEE';
}

inline std::string ItemBytes(const ItemFields& f) {
  std::string rec(204, '\xEE');
  PutFilledText(rec, 0, f.text1, 30);
  PutFilledText(rec, 31, f.text2, 40);
  PutU8(rec, 72, static_cast<std::uint8_t>(f.number1));
  PutU8(rec, 73, static_cast<std::uint8_t>(f.number2));
  PutU8(rec, 74, static_cast<std::uint8_t>(f.number3));
  PutU8(rec, 75, static_cast<std::uint8_t>(f.number4));
  PutU8(rec, 76, static_cast<std::uint8_t>(f.number5));
  PutU32(rec, 77, static_cast<std::uint32_t>(f.number7));
  PutU16(rec, 85, static_cast<std::uint16_t>(f.number8));
  PutU16(rec, 87, static_cast<std::uint16_t>(f.number9));
  PutFilledText(rec, 91, f.text3, 12);
  PutFilledText(rec, 104, f.text4, 30);
  PutFilledText(rec, 135, f.text5, 30);
  PutU8(rec, 166, static_cast<std::uint8_t>(f.number6));
  return rec;
}

// A whole ITEMS.DAT of 99 records: the given ones first, empty ones after.
inline std::string ItemFileBytes(const std::vector<ItemFields>& items) {
  std::string file;
  for (const ItemFields& f : items) file += ItemBytes(f);
  while (file.size() < 99 * 204) file += ItemBytes({});
  return file;
}
