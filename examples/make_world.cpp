// make_world: builds the binary files of the sample BRAX2 world (WORLD.DAT,
// MAP.DAT, ITEMS.DAT) from its readable sources, encoding every record field
// by field at its offset. The source formats are described at the top of
// brax2/WORLD.TXT and brax2/ITEMS.TXT and in README.md beside this file.
//
//   make_world WORLD.TXT ITEMS.TXT OUTPUT_DIR
//
// The sources are UTF-8; every character of a name, a text or a screen
// drawing must have a code page 437 equivalent, which is what gets written.
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "layouts/binary.h"
#include "layouts/items_dat.h"
#include "layouts/map_dat.h"
#include "layouts/world_dat.h"

namespace {

// The room make_world gives script file names and labels, also those that
// MAP.DAT reads by their length byte alone.
constexpr std::size_t kNameRoom = 12;
// The screen grid, counted in int as the drawings are.
constexpr int kColumns = kScreenColumns;
constexpr int kRows = kScreenRows;

// Every complaint about a source or an output file is thrown as this type, which main catches to
// print one message and return 1.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A source line keeps its file and its number, so that a check made long after reading can still
// say where the fault stands.
struct Line {
  std::string file;
  int number = 0;
  std::string text;
};

[[noreturn]] void Fail(const Line& line, const std::string& what) {
  throw SourceError(line.file + ":" + std::to_string(line.number) + ": " + what);
}

// Numbers count from 1 and include blank lines, so they match what an editor shows. The file is
// opened as binary and a trailing CR is dropped here, which makes LF and CR LF sources read alike.
std::vector<Line> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path + ": cannot open");
  std::vector<Line> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({path, ++number, text});
  }
  return lines;
}

// UTF-8 to code page 437: the kit's own table of the screen's pictures,
// inverted (the codes 1 to 31 and 127 included).
const std::map<std::string, char>& Cp437Table() {
  static const std::map<std::string, char> table = [] {
    std::map<std::string, char> t;
    for (int b = 1; b <= 0xFF; ++b) {
      std::string one(1, static_cast<char>(b));
      if (b >= 0x20 && b < 0x80) continue;  // ASCII stands for itself
      // emplace keeps an entry that is already there, so if two codes had the same picture the
      // lower one would win.
      t.emplace(Cp437GlyphsToUtf8(one), static_cast<char>(b));
    }
    return t;
  }();
  return table;
}

std::string ToCp437(const Line& line, std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Where char is signed, bytes from 0x80 up would be negative and pass as ASCII in the
    // comparison below; the unsigned copy prevents that.
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The lead byte gives the length of the sequence: 0xE2 means 3 bytes, 0xC3 means 2. A stray
    // continuation byte is also taken as 2, and a sequence cut off at the end of the text comes
    // out short; neither is in the table, so both end in Fail.
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::string seq(utf8.substr(i, len));
    auto it = Cp437Table().find(seq);
    if (it == Cp437Table().end()) Fail(line, "character \"" + seq + "\" has no code page 437 form");
    out += it->second;
    i += len;
  }
  return out;
}

// Splits at runs of white space, so a blank line gives an empty list, which both parsers test
// before they look at the first word.
std::vector<std::string> Words(std::string_view s) {
  std::istringstream in{std::string(s)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the keyword and the blanks that follow it.
std::string Rest(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  std::size_t gap = text.find(' ', start);
  if (gap == std::string::npos) return "";
  std::size_t value = text.find_first_not_of(' ', gap);
  if (value == std::string::npos) return "";
  // Blanks inside the value are kept, which Words would lose: "world  Old  Town " gives "Old
  // Town".
  std::string rest = text.substr(value);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return rest;
}

// The whole word must be a decimal number within low and high, both included. "12x" and "+5" are
// refused, and so is a value too large for long long, which is reported as not a number. Callers
// narrow the result with a cast and rely on these bounds to lose nothing.
long long Number(const Line& line, const std::string& word, long long low, long long high) {
  long long v = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || ptr != end) Fail(line, "\"" + word + "\" is not a number");
  if (v < low || v > high) {
    Fail(line, word + " lies outside " + std::to_string(low) + " to " + std::to_string(high));
  }
  return v;
}

// Room is counted in bytes, so text that may hold other than ASCII has to go through ToCp437
// first: a line-drawing character takes three bytes in UTF-8 but one here.
std::string Fitted(const Line& line, const std::string& cp437, std::size_t room, const char* what) {
  if (cp437.size() > room) {
    Fail(line, std::string(what) + " \"" + cp437 + "\" is longer than " + std::to_string(room) +
                   " characters");
  }
  return cp437;
}

// ----- the world and its screens -----

struct Glyph {
  char character = ' ';
  // Colours are signed bytes; EncodeScreen writes their bit pattern, so -1 is stored as 255.
  std::int8_t fg = 7;
  std::int8_t bg = 0;
  bool block = false;
};

// A "warp" line fills the target and a "run" line the file and label. The other half keeps its
// zeros or empty strings and is written that way.
struct HotSpot {
  int x = 0, y = 0;
  int target_map = 0, target_x = 0, target_y = 0;
  std::string label, file;
};

struct Screen {
  std::string name, script_file, script_label;
  std::uint16_t word = 0;
  std::vector<HotSpot> hot_spots;
  // Empty until an "art" line fills it, which is how a second drawing is noticed. ParseWorld fills
  // those still empty at its end, because EncodeScreen reads all rows and columns.
  std::vector<std::vector<Glyph>> cells;  // [y][x], 0-based
  bool placed = false;
};

struct World {
  std::string name;
  std::vector<Screen> screens;
  // Indexed by map number from 1, with slot 0 unused. The value is the number of the screen's
  // record in MAP.DAT, also counted from 1, and 0 means that no screen lies there.
  std::vector<int> position_map = std::vector<int>(kMapPositions + 1, 0);
  std::vector<int> position_byte = std::vector<int>(kMapPositions + 1, 0);
};

// A key line: "key C FG BG [block]", where C is one character of the
// drawings. Returns the character as code page 437.
char ParseKey(const Line& line, const std::vector<std::string>& w, std::map<char, Glyph>& keys) {
  if (w.size() < 4 || w.size() > 5 || (w.size() == 5 && w[4] != "block")) {
    Fail(line, "expected: key CHARACTER FG BG [block]");
  }
  std::string c = ToCp437(line, w[1]);
  // Counted after conversion, so one character that takes several bytes in UTF-8 is accepted.
  if (c.size() != 1) Fail(line, "a key is one character");
  Glyph g;
  g.character = c[0];
  g.fg = static_cast<std::int8_t>(Number(line, w[2], -128, 127));
  g.bg = static_cast<std::int8_t>(Number(line, w[3], -128, 127));
  g.block = w.size() == 5;
  // Assignment replaces an earlier entry, which lets a screen's own key override a global one for
  // the same character.
  keys[c[0]] = g;
  return c[0];
}

// Reads the file in one pass in which order matters: "screen" opens a screen, and the keywords
// other than "world", "plain" and "key" apply to the one opened last. Keys and plain colours
// affect the drawings that come after them.
World ParseWorld(const std::string& path) {
  World world;
  std::map<char, Glyph> global_keys, keys;
  Glyph plain;  // colours of characters that no key names
  // Points into world.screens, whose elements may move when it grows, so it must be set again
  // after each emplace_back.
  Screen* screen = nullptr;
  std::vector<Line> lines = ReadLines(path);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    std::vector<std::string> w = Words(line.text);
    if (w.empty() || w[0][0] == ';') continue;
    const std::string& kw = w[0];
    if (kw == "world") {
      world.name = Fitted(line, ToCp437(line, Rest(line.text)), kWorldNameRoom, "world name");
    } else if (kw == "plain") {
      if (w.size() != 3) Fail(line, "expected: plain FG BG");
      // Not tied to a screen: the new colours hold until the next "plain" line. Screens without a
      // drawing are filled at the end and so get the last colours given.
      plain.fg = static_cast<std::int8_t>(Number(line, w[1], -128, 127));
      plain.bg = static_cast<std::int8_t>(Number(line, w[2], -128, 127));
    } else if (kw == "key") {
      ParseKey(line, w, screen ? keys : global_keys);
    } else if (kw == "screen") {
      world.screens.emplace_back();
      screen = &world.screens.back();
      screen->name = Fitted(line, ToCp437(line, Rest(line.text)), kMapNameRoom, "screen name");
      // Starts again from the global keys, which drops those of the screen before. Once a screen
      // is open, "key" lines no longer change the global set.
      keys = global_keys;
    } else if (!screen) {
      Fail(line, "\"" + kw + "\" belongs inside a screen");
    } else if (kw == "at") {
      if (w.size() < 2 || w.size() > 3) Fail(line, "expected: at MAP_NUMBER [POSITION_BYTE]");
      int n = static_cast<int>(Number(line, w[1], 1, kMapPositions));
      if (world.position_map[n] != 0) Fail(line, "map number " + w[1] + " is already taken");
      // The size is the number of the current screen counted from 1: after the third "screen"
      // line, 3 is stored. Several "at" lines may place the same screen at different map numbers.
      world.position_map[n] = static_cast<int>(world.screens.size());
      world.position_byte[n] = w.size() == 3 ? static_cast<int>(Number(line, w[2], 0, 255)) : 1;
      screen->placed = true;
    } else if (kw == "script") {
      if (w.size() < 2 || w.size() > 3) Fail(line, "expected: script FILE [LABEL]");
      screen->script_file = Fitted(line, w[1], kNameRoom, "script file");
      if (w.size() == 3) screen->script_label = Fitted(line, w[2], kNameRoom, "label");
    } else if (kw == "word") {
      if (w.size() != 2) Fail(line, "expected: word NUMBER");
      screen->word = static_cast<std::uint16_t>(Number(line, w[1], 0, 65535));
    } else if (kw == "hot") {
      HotSpot h;
      if (w.size() == 7 && w[3] == "warp") {
        h.target_map = static_cast<int>(Number(line, w[4], -32768, 32767));
        h.target_x = static_cast<int>(Number(line, w[5], 1, 127));
        h.target_y = static_cast<int>(Number(line, w[6], -128, 127));
      } else if ((w.size() == 5 || w.size() == 6) && w[3] == "run") {
        h.file = Fitted(line, w[4], kNameRoom, "script file");
        if (w.size() == 6) h.label = Fitted(line, w[5], kNameRoom, "label");
      } else {
        Fail(line, "expected: hot X Y warp MAP X Y, or hot X Y run FILE [LABEL]");
      }
      h.x = static_cast<int>(Number(line, w[1], 0, 255));
      h.y = static_cast<int>(Number(line, w[2], 0, 255));
      // Tested before the spot is added, so the list never outgrows the slots that EncodeScreen
      // fills.
      if (screen->hot_spots.size() == kSourceHotSpotCount) Fail(line, "a screen holds at most 10 hot spots");
      screen->hot_spots.push_back(h);
    } else if (kw == "art") {
      if (!screen->cells.empty()) Fail(line, "this screen already has its drawing");
      // The drawing runs to a line that is exactly "end". Lines in between are taken raw, so blank
      // ones and those starting with ";" are rows too, and " end" with a blank in front is part of
      // the picture.
      std::size_t end = i + 1;
      while (end < lines.size() && lines[end].text != "end") ++end;
      if (end == lines.size()) Fail(line, "the drawing has no \"end\" line");
      // With "art" at index 10 and "end" at index 14, the rows are 11 to 13, and 14 - 10 - 1 gives
      // 3.
      if (end - i - 1 > static_cast<std::size_t>(kRows)) Fail(line, "a drawing has at most 20 rows");
      // The full grid is laid out in plain blanks first, so rows missing below a short drawing are
      // already complete.
      screen->cells.assign(kRows, std::vector<Glyph>(kColumns, plain));
      for (std::size_t r = i + 1; r < end; ++r) {
        std::string row = ToCp437(lines[r], lines[r].text);
        if (row.size() > static_cast<std::size_t>(kColumns)) Fail(lines[r], "a row has at most 80 characters");
        for (std::size_t x = 0; x < row.size(); ++x) {
          // The converted character is both the key and what is drawn; a key adds only colours and
          // the block flag.
          auto key = keys.find(row[x]);
          Glyph g = key != keys.end() ? key->second : plain;
          g.character = row[x];
          screen->cells[r - i - 1][x] = g;
        }
        for (std::size_t x = row.size(); x < static_cast<std::size_t>(kColumns); ++x) {
          screen->cells[r - i - 1][x].character = ' ';
        }
      }
      // Leaves i on the "end" line, and the loop's own step then moves past it. Otherwise the rows
      // would be read as keywords.
      i = end;
    } else {
      Fail(line, "unknown keyword \"" + kw + "\"");
    }
  }
  if (world.screens.empty()) throw SourceError(path + ": the world has no screen");
  for (Screen& s : world.screens) {
    if (s.cells.empty()) s.cells.assign(kRows, std::vector<Glyph>(kColumns, plain));
  }
  return world;
}

std::string EncodeWorld(const World& world) {
  std::string rec(kSourceWorldSize, '\0');
  PutText(rec, kWorldNameAt, world.name, kWorldNameRoom);
  for (int n = 1; n <= kMapPositions; ++n) {
    // Two bytes for each position, the first at offset 0: map number 3 lies 4 bytes into the
    // table.
    PutI16(rec, kPositionMapAt + (n - 1) * 2, static_cast<std::int16_t>(world.position_map[n]));
    PutU8(rec, kPositionByteAt + (n - 1), static_cast<std::uint8_t>(world.position_byte[n]));
  }
  return rec;
}

// Builds one record of fixed size, zeroed first, so unused hot spot slots stay zero. Columns and
// rows count from 1 for SourceCellAt but from 0 in cells, hence the subtractions.
std::string EncodeScreen(const Screen& s) {
  std::string rec(kSourceMapSize, '\0');
  PutText(rec, kMapNameAt, s.name, kMapNameRoom);
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) {
      const Glyph& g = s.cells[y - 1][x - 1];
      std::size_t at = SourceCellAt(x, y);
      PutU8(rec, at + kCellForegroundAt, static_cast<std::uint8_t>(g.fg));
      PutU8(rec, at + kCellBackgroundAt, static_cast<std::uint8_t>(g.bg));
      PutU8(rec, at + kCellCharacterAt, static_cast<std::uint8_t>(g.character));
      PutU8(rec, at + kCellByteAt, g.block ? 1 : 0);
    }
  }
  for (std::size_t j = 1; j <= s.hot_spots.size(); ++j) {
    const HotSpot& h = s.hot_spots[j - 1];
    std::size_t at = SourceHotSpotAt(j);
    PutI16(rec, at + kTargetMapAt, static_cast<std::int16_t>(h.target_map));
    PutU8(rec, at + kHotXAt, static_cast<std::uint8_t>(h.x));
    PutU8(rec, at + kHotYAt, static_cast<std::uint8_t>(h.y));
    PutU8(rec, at + kTargetXAt, static_cast<std::uint8_t>(h.target_x));
    PutU8(rec, at + kTargetYAt, static_cast<std::uint8_t>(h.target_y));
    PutText(rec, at + kHotLabelAt, h.label, kNameRoom);
    PutText(rec, at + kHotFileAt, h.file, kNameRoom);
  }
  PutU16(rec, kScreenWordAt, s.word);
  PutText(rec, kScriptFileAt, s.script_file, kNameRoom);
  PutText(rec, kScriptLabelAt, s.script_label, kNameRoom);
  return rec;
}

// ----- the items -----

// The keys of ITEMS.TXT, in the order of the lines that itemdump writes
// for an item.
struct ItemKey {
  const char* key;
  ItemField field;
};
// ParseItems finds a field's offset, size and kind through this table, so a key missing here is
// refused as unknown.
constexpr ItemKey kItemKeys[] = {
    {"text1", kItemText1},  {"text2", kItemText2},  {"text3", kItemText3},  {"text4", kItemText4},
    {"text5", kItemText5},  {"num1", kItemNumber1}, {"num2", kItemNumber2}, {"num3", kItemNumber3},
    {"num4", kItemNumber4}, {"num5", kItemNumber5}, {"num6", kItemNumber6}, {"num7", kItemNumber7},
    {"num8", kItemNumber8}, {"num9", kItemNumber9},
};

// Fills an image of the whole file in memory. Items may come in any order, and those not given
// stay zero; count returns how many were given.
std::string ParseItems(const std::string& path, int& count) {
  std::string file(kItemFileSize, '\0');
  std::vector<bool> seen(kItemCount + 1, false);
  // 0 means that no item is open yet; a field line met in that state is refused.
  int item = 0;
  count = 0;
  for (const Line& line : ReadLines(path)) {
    std::vector<std::string> w = Words(line.text);
    if (w.empty() || w[0][0] == ';') continue;
    if (w[0] == "item") {
      if (w.size() != 2) Fail(line, "expected: item NUMBER");
      item = static_cast<int>(Number(line, w[1], 1, kItemCount));
      if (seen[item]) Fail(line, "item " + w[1] + " is given twice");
      seen[item] = true;
      ++count;
      continue;
    }
    if (item == 0) Fail(line, "\"" + w[0] + "\" belongs inside an item");
    const ItemKey* key = nullptr;
    for (const ItemKey& k : kItemKeys) {
      if (w[0] == k.key) key = &k;
    }
    if (!key) Fail(line, "unknown field \"" + w[0] + "\"");
    const ItemField* field = &key->field;
    // Item 1 is the first record, so item 3 starts at twice kItemRecordSize, and the field's own
    // offset is added to that.
    std::size_t at = (item - 1) * kItemRecordSize + field->at;
    if (field->text) {
      PutText(file, at, Fitted(line, ToCp437(line, Rest(line.text)), field->size, key->key),
              field->size);
      continue;
    }
    if (w.size() != 2) Fail(line, std::string("expected: ") + key->key + " NUMBER");
    // The largest signed value for the field's size: 1 byte gives (1 << 7) - 1 = 127, 2 bytes give
    // 32767. The lowest is -high - 1, here -128 and -32768.
    long long high = (1LL << (8 * field->size - 1)) - 1;
    long long v = Number(line, w[1], -high - 1, high);
    if (field->size == 1) PutU8(file, at, static_cast<std::uint8_t>(v));
    if (field->size == 2) PutI16(file, at, static_cast<std::int16_t>(v));
    if (field->size == 4) PutI32(file, at, static_cast<std::int32_t>(v));
  }
  return file;
}

void WriteBinary(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test below also catches a disk that fills up at
  // the last moment. A file that could not be opened fails the same test.
  out.close();
  if (!out) throw SourceError(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "Usage: make_world WORLD.TXT ITEMS.TXT OUTPUT_DIR\n";
    return 2;
  }
  try {
    // Both sources are parsed in full before anything is written, so a mistake in either leaves
    // the output files untouched.
    World world = ParseWorld(argv[1]);
    int items = 0;
    std::string item_file = ParseItems(argv[2], items);
    std::string dir = argv[3];
    std::string maps;
    int placed = 0;
    for (const Screen& s : world.screens) {
      // Records are joined in the order of the "screen" lines, which the numbers in position_map
      // depend on.
      maps += EncodeScreen(s);
      placed += s.placed ? 1 : 0;
    }
    // The directory must exist already, as opening a file does not create it. If a later write
    // fails, the files written before it remain.
    WriteBinary(dir + "/WORLD.DAT", EncodeWorld(world));
    WriteBinary(dir + "/MAP.DAT", maps);
    WriteBinary(dir + "/ITEMS.DAT", item_file);
    std::cout << "Sample world: " << world.screens.size() << " screens (" << placed
              << " placed on the grid), " << items << " items, in " << dir << "\n";
  } catch (const SourceError& e) {
    std::cerr << "make_world: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
