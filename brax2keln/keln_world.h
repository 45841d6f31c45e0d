// The KELN world as KWORLD.DAT and KMAP.DAT hold it, and the BRAX2 world as
// WORLD.DAT and MAP.DAT hold it, read for the check and the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basics/text.h"
#include "layouts/kmap_dat.h"
#include "world_file.h"

// Where a warp hot spot leads: its statement "GN 4882, 40, 21".
struct Warp {
  int screen = 0;
  int x = 0;
  int y = 0;
};
// The warp of a hot-spot statement, or nothing for any other statement.
std::optional<Warp> WarpOf(std::string_view statement);

struct KelnHotSpot {
  int x = 0;
  int y = 0;
  Text statement;
  std::optional<Warp> warp;  // WarpOf(statement)
};

struct KelnScreenRecord {
  std::size_t offset = 0;  // in KMAP.DAT
  Text name;
  Text script;             // "SQUARE#START"
  std::uint16_t word = 0;
  std::vector<KelnHotSpot> spots;
  std::string cells;       // 8,000 bytes: 80 x 20 cells of 5 bytes, column by column
  int number = -1;         // KELN screen number from the index, -1 if none
  int brax2_map = 0;       // BRAX2 map number of that screen number, 0 off the BRAX2 grid
  int record = 0;          // MAP.DAT record shown there, 0 if unknown
  unsigned char Char(int x, int y) const { return Cell(x, y, kKelnCharacterAt); }
  unsigned char Attribute(int x, int y) const { return Cell(x, y, kKelnAttributeAt); }
  unsigned char Flag(int x, int y) const { return Cell(x, y, kKelnCellFlagAt); }
  // Byte `byte` of cell x, y, as KMAP.DAT lays the cells out.
  unsigned char Cell(int x, int y, std::size_t byte) const {
    return static_cast<unsigned char>(
        cells[KelnCellAt(static_cast<std::size_t>(x), static_cast<std::size_t>(y)) - kKelnCellsAt + byte]);
  }
};

struct KelnIndexEntry {
  std::uint16_t screen = 0;
  std::uint32_t offset = 0;
  std::uint8_t flag = 0;
};

struct KelnWorld {
  Text name;                              // as the world record holds it
  std::vector<KelnIndexEntry> index;
  std::vector<KelnScreenRecord> screens;  // in KMAP.DAT order
  std::size_t trailing_bytes = 0;         // of a KMAP.DAT that ends inside a screen
  // The screen of KELN screen number n, or nullptr.
  const KelnScreenRecord* ScreenNumbered(int n) const;
};

// source may be empty (no BRAX2 folder at hand): then record numbers stay 0.
KelnWorld ReadKelnWorld(std::string_view kworld, std::string_view kmap, const SourceWorld* source);

// One MAP.DAT record as far as the check needs it.
struct Brax2Map {
  int record = 0;      // from 1
  Text name;
  Text script_file;    // as stored
  Text script_label;
  struct Spot {
    int x = 0, y = 0, target_map = 0, target_x = 0, target_y = 0;
    Text label, file;
  };
  std::vector<Spot> spots;  // the used entries (x 1 to 80, y 1 to 20), in order
};
// One record of kSourceMapSize bytes, numbered from 1.
Brax2Map DecodeBrax2Map(std::string_view record, int number);

// A world or screen name as worldhop's console shows it: the runs of
// characters of one text attribute, the colour codes obeyed and left out.
struct ColouredRun {
  std::string text;  // code page 437
  std::uint8_t attribute = 7;
};
std::vector<ColouredRun> ColouredRuns(const Text& name);
// The name's characters without its colour codes.
std::string PlainName(const Text& name);

// The BRAX2 map number (1 to 1,600) whose KELN screen number is n; 0 when n
// lies outside the BRAX2 part of the grid.
int Brax2MapOf(int keln_screen);
// Row and column of KELN screen n on the 240-wide grid, both from 1.
int KelnRowOf(int keln_screen);
int KelnColumnOf(int keln_screen);
// The smallest BRAX2 map number that shows each MAP.DAT record (index by
// record number; 0: shown nowhere), as worldhop places them.
std::vector<int> PlacementOf(const SourceWorld& world, std::size_t records);
// Whether a position of the world shows each MAP.DAT record, by record
// number from 0 to 32767 (the positions hold signed 16-bit numbers).
std::vector<bool> ShownRecords(const SourceWorld& world);
