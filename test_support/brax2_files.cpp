/*
 * Builds WORLD.DAT, MAP.DAT and ITEMS.DAT content in memory and puts the first two on disk for the
 * tests. The header's builders turn the screens into one byte string for the world and one for the
 * maps, which then land in the same folder. Item records are laid out here at fixed offsets in 204
 * bytes, and a file image is their plain concatenation.
 */
#include "brax2_files.h"

#include <filesystem>

#include "layouts/binary.h"
#include "test_support.h"

namespace brax2_files {

void WriteBrax2Files(const std::string& dir, const std::string& world, const std::string& maps) {
  std::filesystem::create_directories(dir);
  WriteFile(dir + "/WORLD.DAT", world);
  WriteFile(dir + "/MAP.DAT", maps);
}

void WriteShownScreens(const std::string& dir, const std::vector<std::string>& names,
                       const std::vector<HotSpot>& spots) {
  WorldBuilder world;
  world.Name("Testland");
  std::string maps;
  for (std::size_t i = 0; i < names.size(); ++i) {
    world.Show(static_cast<int>(i) + 1, static_cast<int>(i) + 1);
    MapBuilder map;
    map.Name(names[i]);
    for (std::size_t j = 0; j < spots.size(); ++j) map.Spot(static_cast<int>(j) + 1, spots[j]);
    // Records are appended in the order of their numbers, so the number given to Show matches the
    // place in the file: the second screen is record 2 and starts at byte 11451.
    maps += map.bytes();
  }
  WriteBrax2Files(dir, world.bytes(), maps);
}

namespace {

void PutFilledText(std::string& rec, std::size_t at, const std::string& s, std::size_t room) {
  PutText(rec, at, s, room);
  for (std::size_t i = s.size(); i < room; ++i) rec[at + 1 + i] = '\xEE';
}

}  // namespace

std::string ItemBytes(const ItemFields& f) {
  std::string rec(204, '\xEE');
  PutFilledText(rec, 0, f.text1, 30);
  PutFilledText(rec, 31, f.text2, 40);
  // The casts keep the low bits, so -1 gives 255 in one byte and 65535 in two.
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

std::string ItemFileBytes(const std::vector<ItemFields>& items) {
  std::string file;
  for (const ItemFields& f : items) file += ItemBytes(f);
  while (file.size() < 99 * 204) file += ItemBytes({});
  return file;
}

}  // namespace brax2_files
