// kitgen: writes large BRAX2 inputs of our own for the benchmarks and small
// ones as fuzz seeds. Everything is made from a fixed seed, so two runs give
// the same bytes.
//
//   kitgen scripts DIR COUNT TOTAL_BYTES [lower]
//                                          COUNT REF scripts, TOTAL_BYTES in all,
//                                          named in lower case with "lower"
//   kitgen statements DIR COUNT TOTAL_BYTES [lower]
//                                          the same, statement-heavy
//   kitgen bigscript FILE BYTES            one REF script of BYTES
//   kitgen world DIR SCREENS UNPLACED      WORLD.DAT and MAP.DAT
//   kitgen items DIR                       ITEMS.DAT
//   kitgen hostile DIR                     nasty scripts, worlds and item files
//                                          in DIR/scripts, world, shortworld,
//                                          items and shortitems
//   kitgen seeds DIR                       small seeds in DIR/<fuzz target>/
//   kitgen worldseed WORLD MAP OUT         a world fuzz input of two files
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "basics/codes.h"
#include "basics/variables.h"
#include "layouts/binary.h"
#include "layouts/items_dat.h"
#include "layouts/map_dat.h"
#include "layouts/world_dat.h"

namespace {

namespace fs = std::filesystem;

// A small, fast and fully determined random source (splitmix64).
class Random {
 public:
  // The seed fixes the whole run: all generators draw from one Random in turn, so adding, dropping
  // or moving a single draw changes everything generated after it.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The n-th value depends only on the seed and n: the state takes one fixed step per call and a
  // copy of it is scrambled. Unsigned overflow wraps by the rules of the language, so the result
  // is the same on every platform.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends can come up: Between(1, 4) is 1 + Below(4), so 1 to 4. hi must not be less than lo,
  // since a range of 0 would divide by zero in Below.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // N is deduced, so this takes real arrays only and returns a reference into them. TablePieces
  // indexes its vector by hand for that reason.
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) { return items[Below(static_cast<int>(N))]; }

 private:
  std::uint64_t state_;
};

// Binary mode keeps the "\r\n" and Ctrl-Z bytes as they were built. The single test after the
// write also catches a failed open, because the stream stays failed. Folders are not created here,
// so callers must make them first. A failure ends the whole program with status 1.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) {
    std::cerr << "kitgen: cannot write " << path << "\n";
    std::exit(1);
  }
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::cerr << "kitgen: cannot read " << path << "\n";
    std::exit(1);
  }
  // The stream buffer iterators take raw bytes, white space included, up to the end of the file;
  // the empty braces make the end iterator. An empty file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// ---------------------------------------------------------------- scripts

const char* const kWords[] = {"the", "old", "well", "gate", "market", "dragon", "sword", "inn",
                              "keeper", "gold", "night", "road", "north", "castle", "guard", "ale"};
const char* const kVariables[] = {"money", "gold", "bank", "local", "armor", "weapon", "x", "y",
                                  "s&armor", "s&weapon", "&playernum", "&money", "s&son", "lastx",
                                  "`p20", "`p05", "`s01", "`s02", "sex", "enemy"};
// The doubled backslash is C++ escaping: the entry is two characters, a backtick and one
// backslash.
const char* const kCodes[] = {"`0", "`1", "`2", "`3", "`4", "`5", "`6", "`7", "`8", "`9", "`!", "`@",
                              "`#", "`$", "`%", "`n", "`\\", "`e", "`g", "`c", "`w"};
// Used for jumps between scripts and also as the script file of the hot spots in PutMapRecord.
const char* const kScripts[] = {"town.ref", "castle.ref", "inn.ref", "forest.ref", "util.ref", "items.ref"};
const char* const kCompare[] = {"is", "more", "less", "is not", "="};

// Appends random but well-formed script text to a string. Construct and StatementConstruct choose
// what comes next and the other methods write the pieces. Simple, Assignment, Fight and Command
// never call back up to the two choosers, so the recursion ends after a few levels.
class ScriptWriter {
 public:
  // Only references are kept, so both the random source and the string must outlive the writer.
  ScriptWriter(Random& rnd, std::string& out) : rnd_(rnd), out_(out) {}

  void Line(std::string_view s) {
    out_.append(s);
    out_.append("\r\n");
  }

  // Joins lo to hi words with single blanks. Of ten draws, 1 gives a variable name and the rest a
  // plain word; 0 first adds a code and then falls into the else as well, so the code sits
  // directly against its word, as in "`2dragon".
  std::string Words(int lo, int hi) {
    std::string s;
    int n = rnd_.Between(lo, hi);
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      int k = rnd_.Below(10);
      if (k == 0) s += rnd_.Pick(kCodes);
      if (k == 1) s += rnd_.Pick(kVariables);
      else s += rnd_.Pick(kWords);
    }
    return s;
  }
  std::string Var() { return rnd_.Pick(kVariables); }
  std::string Num(int lo, int hi) { return std::to_string(rnd_.Between(lo, hi)); }
  // The pool is small on purpose of the draw: 11 names, half the time with a number from 1 to 30,
  // such as "shop" or "shop17". Jumps and label lines draw from it separately, so some jumps find
  // their label in the script and others do not.
  std::string Label() {
    static const char* const names[] = {"start", "shop", "fight", "location", "treasurehunt", "end",
                                        "room", "broke", "rich", "talk", "leave"};
    std::string l = rnd_.Pick(names);
    if (rnd_.Below(2)) l += Num(1, 30);
    return l;
  }

  // These lines stand before the first label, which MakeScript writes right after them. Some are
  // comments and some bare text.
  void Header() {
    int n = rnd_.Between(1, 4);
    for (int i = 0; i < n; ++i) {
      if (rnd_.Below(2)) Line("; " + Words(2, 8));
      else Line(Words(2, 8));
    }
  }

  // One construct, chosen at random over every kind the converter knows.
  void Construct() {
    // Case labels that share a body set the weights: text blocks have 2 chances in 24, Command 4,
    // and the unlisted values 20 to 23 give Simple another 4.
    switch (rnd_.Below(24)) {
      case 0:
        Line("@#" + Label());
        break;
      case 1:
      case 2: {
        Line(rnd_.Below(4) ? "@show" : "@show scroll");
        int n = rnd_.Between(1, 8);
        for (int i = 0; i < n; ++i) Line(rnd_.Pick(kCodes) + Words(3, 12));
        break;
      }
      case 3: {
        Line("@choice");
        int n = rnd_.Between(2, 6);
        // Four of the five forms put one or two conditions before the text of the entry, for
        // example ">money 250 old inn"; the default form is an entry without a condition.
        for (int i = 0; i < n; ++i) {
          switch (rnd_.Below(5)) {
            case 0: Line(">money " + Num(10, 900) + " " + Words(1, 4)); break;
            case 1: Line("+flags " + Num(0, 7) + " " + Words(1, 4)); break;
            case 2: Line("-flags " + Num(0, 7) + " =money 5 " + Words(1, 3)); break;
            case 3: Line("!`i0" + Num(1, 9) + " 0 " + Words(1, 3)); break;
            default: Line(Words(1, 5)); break;
          }
        }
        break;
      }
      case 4: {
        Line("@buymanager");
        int n = rnd_.Between(1, 6);
        for (int i = 0; i < n; ++i) Line(Num(1, 99));
        break;
      }
      case 5: {
        Line(std::string(rnd_.Below(2) ? "@readfile " : "@writefile ") + rnd_.Pick(kWords) + ".txt");
        int n = rnd_.Between(1, 4);
        // Below(3) is 0 once in three, so about a third of the lines end in a backtick and a
        // backslash.
        for (int i = 0; i < n; ++i) Line(Words(2, 8) + (rnd_.Below(3) ? "" : "`\\"));
        break;
      }
      case 6: {
        Line("@if " + Var() + " " + rnd_.Pick(kCompare) + " " + Num(0, 500) + " then do");
        Line("@begin");
        int n = rnd_.Between(1, 4);
        // n counts constructs, not lines: Simple may write a command together with its text line,
        // or a whole Command, and all of it belongs inside the block.
        for (int i = 0; i < n; ++i) Simple();
        Line("@end");
        break;
      }
      case 7:
        Line("@if " + Var() + " " + rnd_.Pick(kCompare) + " " + Num(0, 99) + " then goto " + Label());
        break;
      case 8: {
        static const char* const forms[] = {"@if dead is 1 then do", "@if data.dat exists true then do",
                                            "@if `s01 is Bob then do", "@if bitcheck flags 3 1 then do",
                                            "@if map is 81 then do", "@if `i05 more 0 then do",
                                            "@if checkdupe local then do", "@if money is length `s01 then do"};
        Line(rnd_.Pick(forms));
        Simple();
        // One time in five the "@end" is left out, so the block stays open over whatever construct
        // comes next.
        if (rnd_.Below(5)) Line("@end");
        break;
      }
      case 9:
      case 10:
        Assignment();
        break;
      case 11: {
        // The same variable must appear in all three lines, because the jump target is computed
        // from it. With "`p20" and the numbers 4 and 2 this writes "@do `p20 random 4 2" and then
        // "@do goto room`p20".
        std::string v = rnd_.Below(2) ? "`p20" : "`p05";
        Line("@do " + v + " random " + Num(1, 6) + " " + Num(0, 3));
        Line("@do goto room" + v);
        if (rnd_.Below(3) == 0) Line("@do goto " + Label() + v + " in castle.ref");
        break;
      }
      case 12:
        Fight();
        break;
      case 13:
      case 14:
      case 15:
      case 16:
        Command();
        break;
      case 17:
        Line(rnd_.Below(2) ? "; " + Words(2, 10) : "(" + Words(2, 6) + ")");
        break;
      case 18:
        Line("");
        break;
      case 19:
        Line("/ " + Words(2, 6));
        break;
      default:
        Simple();
        break;
    }
  }

  // One construct of a statement-heavy script: mostly IFs, block ends,
  // jumps, short text blocks, write lines, menus and assignments.
  void StatementConstruct() {
    // Blocks opened by "@if" have 3 chances in 22 and bare assignments 3 more; only the values 20
    // and 21 reach the default. This shifts the mix from long texts to short statements.
    switch (rnd_.Below(22)) {
      case 0:
      case 1:
      case 2: {
        Line("@if " + Var() + " " + rnd_.Pick(kCompare) + " " + Num(0, 500) + " then do");
        // The "@begin" comes only one time in four while the "@end" below is always written, so
        // most blocks here are closed without having been begun by a line of their own.
        if (rnd_.Below(4) == 0) Line("@begin");
        int n = rnd_.Between(1, 3);
        for (int i = 0; i < n; ++i) {
          if (rnd_.Below(4) == 0) Line("@do goto " + Label());
          else BareAssignment();
        }
        Line("@end");
        break;
      }
      case 3:
        Line("@if " + Var() + " " + rnd_.Pick(kCompare) + " " + Num(0, 99) + " then goto " + Label());
        break;
      case 4:
      case 5:
        Line("@do goto " + Label());
        break;
      case 6:
      case 7: {
        Line("@show");
        int n = rnd_.Between(1, 4);
        for (int i = 0; i < n; ++i) Line(rnd_.Pick(kCodes) + Words(2, 7));
        break;
      }
      case 8:
      case 9:
        Line("@do write");
        Line(Words(1, 6) + (rnd_.Below(2) ? "`\\" : ""));
        break;
      case 10: {
        Line("@choice");
        int n = rnd_.Between(2, 5);
        // Two entries in three are plain; only the rest carry a money condition.
        for (int i = 0; i < n; ++i) Line(rnd_.Below(3) ? Words(1, 3) : ">money " + Num(10, 900) + " " + Words(1, 2));
        break;
      }
      case 11:
      case 12:
      case 13:
        BareAssignment();
        break;
      case 14:
        Assignment();
        break;
      case 15:
        Line("@#" + Label());
        break;
      case 16:
        // A fight comes from one draw in four of this one case, that is 1 construct in 88, since
        // each one takes at least 17 lines.
        if (rnd_.Below(4) == 0) Fight();
        else Command();
        break;
      case 17:
      case 18:
      case 19:
        Line(rnd_.Below(2) ? "; " + Words(2, 6) : "");
        break;
      default:
        Simple();
        break;
    }
  }

  // An assignment that begins with its variable, without "@do".
  void BareAssignment() {
    switch (rnd_.Below(6)) {
      case 0: Line("money + " + Num(1, 500)); break;
      case 1: Line("gold - " + Num(1, 50)); break;
      case 2: Line("x is " + Num(1, 80)); break;
      case 3: Line("`p20 + 1"); break;
      case 4: Line("armor is " + Words(1, 2)); break;
      default: Line("dead is " + Num(0, 1)); break;
    }
  }

  // Used inside blocks as well as on its own, so it writes nothing that opens an "@if" block. The
  // write form takes two lines, the command and its text, which must stay together.
  void Simple() {
    switch (rnd_.Below(6)) {
      case 0: Assignment(); break;
      case 1: Line("@do goto " + Label()); break;
      case 2:
        Line("@do write");
        Line(Words(2, 9));
        break;
      case 3: Line("@do talk " + Words(1, 4)); break;
      case 4: Line("sound " + Num(1, 9)); break;
      default: Command(); break;
    }
  }

  void Assignment() {
    switch (rnd_.Below(12)) {
      case 0: Line("money + " + Num(1, 500)); break;
      case 1: Line("@do money + 1"); break;
      case 2: Line("@do " + Var() + " - " + Num(1, 50)); break;
      case 3: Line("@do money * " + Num(2, 5)); break;
      case 4: Line("@do " + Var() + " = " + Num(0, 9)); break;
      case 5: Line("@do armor is " + Words(1, 3)); break;
      case 6: Line("@do armor add " + Words(1, 2)); break;
      case 7: Line("@do money is length `s01"); break;
      case 8: Line("@do local is getname " + Num(1, 9)); break;
      // The digit is kept to 1 to 9 so that the name always has two digits after the letter, as in
      // "`i07".
      case 9: Line("@do `i0" + Num(1, 9) + " + 1"); break;
      case 10: Line("dead is " + Num(0, 1)); break;
      default: Line("@do map is " + Num(1, 1600)); break;
    }
  }

  // The order and number of the lines are the format: after "@fight" come the name, two texts, a
  // number, five texts, four numbers and three lines with a bar, 16 in all. HostileStatements
  // relies on the same count, so change both together.
  void Fight() {
    Line("@fight");
    Line(rnd_.Pick(kCodes) + std::string("Bandit"));
    Line("Stand and deliver!");
    Line("You are robbed blind.");
    Line(Num(1, 3));
    // This line comes on top of the 16, in the middle of the block, so a reader that counts lines
    // has to pass over it.
    if (rnd_.Below(3) == 0) Line("; a comment inside the fight");
    for (int i = 0; i < 5; ++i) Line(Words(2, 5));
    Line(Num(1, 20));
    Line(Num(10, 90));
    Line(Num(10, 90));
    Line(Num(5, 40));
    Line("TOWN.REF|WIN");
    Line("NONE|NONE");
    Line(std::string("CASTLE.REF|") + (rnd_.Below(2) ? "GATE" : "THRONEROOM"));
  }

  void Command() {
    // Values 0 to 38 have their own case and 39 is the default. Cases 18, 24 and 38 write a second
    // line that the command takes as its text, so the two calls must not be parted.
    switch (rnd_.Below(40)) {
      case 0: Line("@do readspecial money yn"); break;
      case 1: Line("@do readnum " + Num(1, 9)); break;
      case 2: Line("@readnum 5"); break;
      case 3: Line("@do readchar local"); break;
      case 4: Line("@do readstring 20 name `s01"); break;
      case 5: Line("@do upcase `s01"); break;
      case 6: Line("@dataload data.idf " + Num(1, 9) + " money"); break;
      case 7: Line("@datasave data.idf " + Num(1, 9) + " " + Num(1, 99)); break;
      case 8: Line("@datanewday data.idf"); break;
      case 9: Line("@sellmanager"); break;
      case 10: Line("@clearblock " + Num(1, 10) + " " + Num(5, 20)); break;
      case 11: Line("@do stripbad `s01"); break;
      case 12: Line("@do replaceall a b `s01"); break;
      case 13: Line("@routine " + Label()); break;
      case 14: Line("@routine " + Label() + " in " + rnd_.Pick(kScripts)); break;
      case 15: Line("@run " + Label() + " in " + rnd_.Pick(kScripts)); break;
      case 16: Line("@goto " + Label()); break;
      case 17: Line("@do goto " + Label() + " in " + rnd_.Pick(kScripts)); break;
      case 18:
        Line(rnd_.Below(2) ? "@do addlog" : "@addlog");
        Line(Words(2, 8) + "`\\");
        break;
      case 19: Line("@clear screen"); break;
      case 20: Line("@convert_file_to_ascii a.ans a.asc"); break;
      case 21: Line("@savecursor"); break;
      case 22: Line("@loadmap " + Num(1, 1600)); break;
      case 23: Line("@checkmail"); break;
      case 24:
        Line("@progname");
        Line("Hill Village");
        break;
      case 25: Line("@chooseplayer local"); break;
      case 26: Line("@do copytoname"); break;
      case 27: Line("@stripcode `s01"); break;
      case 28: Line("@braxrank top.txt"); break;
      case 29: {
        // All of these share one chance in 40, so each of the 20 comes about once in 800 commands.
        static const char* const plain[] = {"@whoison", "@addchar", "@loadcursor", "@overheadmap",
                                            "@update_update", "@halt", "@key", "@closescript",
                                            "@statbar", "@offmap", "@busy", "@update", "@version 2",
                                            "@pauseon", "@pauseoff", "@declare x", "@nocheck",
                                            "@itemexit", "@drawmap", "@do moveback"};
        Line(rnd_.Pick(plain));
        break;
      }
      case 30: Line("@move " + Num(1, 80) + " " + Num(1, 20)); break;
      case 31: Line("@do move " + Num(1, 80) + " " + Num(1, 20)); break;
      case 32: Line("@drawpart " + Num(1, 80) + " " + Num(1, 20)); break;
      case 33: Line("@displayfile news.txt"); break;
      case 34: Line("@delete old.txt"); break;
      case 35: Line("@do rename a.dat b.dat"); break;
      case 36: Line("@do pad `s01 " + Num(5, 30)); break;
      case 37: Line("@bitset flags " + Num(0, 7) + " 1"); break;
      case 38:
        Line(rnd_.Below(2) ? "@do saybar" : "@do quebar");
        Line(Words(1, 6));
        break;
      default: Line(rnd_.Below(2) ? "@label here" + Num(1, 9) : "@window " + Num(1, 9)); break;
    }
  }

 private:
  Random& rnd_;
  std::string& out_;
};

// Returns at least the asked number of bytes, usually somewhat more, because the last construct is
// written out whole. A size of 0 still gives the header and the "@#START" line.
std::string MakeScript(Random& rnd, std::size_t bytes, bool statements = false) {
  std::string out;
  // The extra 512 bytes leave room for the overshoot of the last construct, so that the string
  // seldom has to grow. It is a matter of speed only.
  out.reserve(bytes + 512);
  ScriptWriter w(rnd, out);
  w.Header();
  w.Line("@#START");
  // The size is checked between constructs only, so no text block, menu or fight is cut in the
  // middle.
  while (out.size() < bytes) {
    if (statements) w.StatementConstruct();
    else w.Construct();
  }
  return out;
}

// ------------------------------------------------------------------ world

// Rooms kitgen gives the texts that MAP.DAT reads by their length byte alone.
constexpr std::size_t kHotFileRoom = 20;
constexpr std::size_t kScriptLabelRoom = 30;

// Builds a world file of the fixed size. Everything not set below stays zero, and a position with
// a zero entry shows no screen.
std::string MakeWorld(Random& rnd, int screens) {
  std::string w(kSourceWorldSize, '\0');
  PutText(w, kWorldNameAt, "`0The `!Northern `%Reaches of Brax", kWorldNameRoom);
  // Screen k shows at a spread of positions; the rest of the positions are 0.
  std::vector<int> positions(kMapPositions);
  // The list holds position numbers counted from 1, while its own index counts from 0.
  for (int n = 0; n < kMapPositions; ++n) positions[static_cast<std::size_t>(n)] = n + 1;
  // Shuffles from the end: entry n swaps with one of the entries 0 to n, itself included, so every
  // order can come out. The list stays a permutation, so no two screens land on the same position.
  for (int n = kMapPositions - 1; n > 0; --n) std::swap(positions[static_cast<std::size_t>(n)], positions[static_cast<std::size_t>(rnd.Below(n + 1))]);
  // The second bound keeps the index inside the list when more screens are asked for than there
  // are positions; the surplus ones are simply not placed.
  for (int k = 1; k <= screens && k <= kMapPositions; ++k) {
    int n = positions[static_cast<std::size_t>(k - 1)];
    // Entries are two bytes wide and n counts from 1, so position 3 is written 4 bytes after the
    // start of the table.
    PutI16(w, kPositionMapAt + static_cast<std::size_t>(n - 1) * 2, static_cast<std::int16_t>(k));
  }
  for (int n = 0; n < kMapPositions; ++n) PutU8(w, kPositionByteAt + static_cast<std::size_t>(n), static_cast<std::uint8_t>(rnd.Below(3)));
  return w;
}

// Fills one map record in place. The record must already exist as zero bytes from offset at on,
// since the string is not meant to grow here. k only goes into the name, to tell the records
// apart.
void PutMapRecord(Random& rnd, std::string& map, std::size_t at, int k) {
  static const char* const names[] = {"`0Town `!Square", "`2Dark Forest", "`#Castle Gate", "Inn `$of the Fox",
                                      "`%Market", "Road north of the old well", "`9Dragon cave"};
  std::string name = std::string(rnd.Pick(names)) + " " + std::to_string(k);
  PutText(map, at + kMapNameAt, name, kMapNameRoom);
  // Columns and rows count from 1 up to and including the last, as SourceCellAt is given them
  // here.
  for (std::size_t x = 1; x <= kScreenColumns; ++x) {
    for (std::size_t y = 1; y <= kScreenRows; ++y) {
      std::size_t c = at + SourceCellAt(x, y);
      PutU8(map, c + kCellForegroundAt, static_cast<std::uint8_t>(rnd.Below(24)));
      PutU8(map, c + kCellBackgroundAt, static_cast<std::uint8_t>(rnd.Below(8)));
      PutU8(map, c + kCellCharacterAt, static_cast<std::uint8_t>(rnd.Between(32, 254)));
      // About one cell in four gets a 1.
      PutU8(map, c + kCellByteAt, static_cast<std::uint8_t>(rnd.Below(4) == 0 ? 1 : 0));
    }
  }
  for (std::size_t j = 1; j <= kSourceHotSpotCount; ++j) {
    std::size_t h = at + SourceHotSpotAt(j);
    // The kind picks the shape of the hot spot: 0 has a target column, 1 has none but the label
    // "monster12", 2 has none and the label "treasurehunt", and 3 has in addition a zero for its
    // own column. Each kind so leads a reader of the record down another branch.
    int kind = rnd.Below(4);
    PutI16(map, h + kTargetMapAt, static_cast<std::int16_t>(rnd.Between(1, kMapPositions)));
    PutU8(map, h + kHotXAt, static_cast<std::uint8_t>(kind == 3 ? 0 : rnd.Between(1, 80)));
    PutU8(map, h + kHotYAt, static_cast<std::uint8_t>(rnd.Between(1, 20)));
    PutU8(map, h + kTargetXAt, static_cast<std::uint8_t>(kind == 0 ? rnd.Between(1, 80) : 0));
    PutU8(map, h + kTargetYAt, static_cast<std::uint8_t>(rnd.Between(1, 20)));
    PutText(map, h + kHotLabelAt, kind == 1 ? "monster12" : "treasurehunt", kHotLabelRoom);
    PutText(map, h + kHotFileAt, rnd.Pick(kScripts), kHotFileRoom);
  }
  // The cast keeps the low 16 bits of the draw, so any value can come.
  PutU16(map, at + kScreenWordAt, static_cast<std::uint16_t>(rnd.Next()));
  PutText(map, at + kScriptFileAt, "Town.ref", kScriptFileRoom);
  PutText(map, at + kScriptLabelAt, "start", kScriptLabelRoom);
}

// Records are numbered from 1 and lie end to end, so record 3 starts at twice the record size. A
// count of 0 gives an empty string, which the seeds use; a negative count must not be passed,
// because the cast would make it huge.
std::string MakeMaps(Random& rnd, int records) {
  std::string map(static_cast<std::size_t>(records) * kSourceMapSize, '\0');
  for (int k = 1; k <= records; ++k) PutMapRecord(rnd, map, static_cast<std::size_t>(k - 1) * kSourceMapSize, k);
  return map;
}

std::string MakeItems(Random& rnd) {
  std::string items(kItemFileSize, '\0');
  static const char* const names[] = {"`0Long sword", "`!Leather vest", "Potion of s&armor", "money",
                                      "`%Ring of &playernum", "Bread", "`2Dragon `4scale"};
  // Adds the offset of the field to the start of the record and passes the size of the field as
  // the room for the text. It holds items by reference, so it writes into the string that is
  // returned.
  auto put_text = [&items](std::size_t at, ItemField f, std::string_view s) { PutText(items, at + f.at, s, f.size); };
  for (std::size_t i = 0; i < kItemCount; ++i) {
    std::size_t at = i * kItemRecordSize;
    put_text(at, kItemText1, rnd.Pick(names));
    put_text(at, kItemText2, "A fine item worth `$gold`\\ and more");
    // These five fields and kItemNumber6 below are single bytes over the full range 0 to 255; the
    // numbers 7 to 9 are wider and signed.
    for (ItemField f : {kItemNumber1, kItemNumber2, kItemNumber3, kItemNumber4, kItemNumber5}) {
      PutU8(items, at + f.at, static_cast<std::uint8_t>(rnd.Below(256)));
    }
    // The casts keep the low 32 or 16 bits, so about half of these numbers are negative.
    PutI32(items, at + kItemNumber7.at, static_cast<std::int32_t>(rnd.Next()));
    PutI16(items, at + kItemNumber8.at, static_cast<std::int16_t>(rnd.Next()));
    PutI16(items, at + kItemNumber9.at, static_cast<std::int16_t>(rnd.Next()));
    put_text(at, kItemText3, "weapon");
    put_text(at, kItemText4, "`@You wield it");
    put_text(at, kItemText5, "s&weapon breaks");
    PutU8(items, at + kItemNumber6.at, static_cast<std::uint8_t>(rnd.Below(256)));
  }
  return items;
}

// --------------------------------------------------------------- hostile

// Pieces of the code and name tables, cut short and in mixed case, doubled
// backticks, dollars, quotes and bytes of every value: texts where table
// rows meet, overlap and reach the 255-character cut.
std::string TablePieces(Random& rnd, std::size_t length) {
  // Built once, on the first call, and without a random draw, so the time of that call does not
  // disturb the sequence. Each piece needs at least one character, because the cut below divides
  // by its size.
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> p = {"`", "``", "```", "$", "&", "s&", "S&", "s&his", "last", " ", "\"", "11", "|"};
    for (const auto& row : CodeTable) p.emplace_back(row.first);
    for (const auto& row : NameTable) p.emplace_back(row.first);
    for (const auto& row : WordTable) p.emplace_back(row.first);
    return p;
  }();
  std::string text;
  // length is a minimum: the last piece goes in whole and may run past it. A length of 0 gives an
  // empty text.
  while (text.size() < length) {
    if (rnd.Below(5) == 0) {
      char c = static_cast<char>(rnd.Below(256));
      // Line ends and Ctrl-Z (26) are dropped so that a random byte cannot split the line or end
      // the script early. Nothing is added then, and the loop simply draws again.
      if (c != '\r' && c != '\n' && c != 26) text += c;
      continue;
    }
    std::string piece = pieces[static_cast<std::size_t>(rnd.Below(static_cast<int>(pieces.size())))];
    // Keeps 1 to size characters: a piece of 5 is cut to Below(5) + 1, so it may stay whole but
    // never becomes empty.
    if (rnd.Below(3) == 0) piece.resize(static_cast<std::size_t>(rnd.Below(static_cast<int>(piece.size()))) + 1);
    for (char& c : piece) {
      // Subtracting 32 makes an ASCII capital. Only a to z are touched, so codes and signs keep
      // their bytes.
      if (rnd.Below(4) == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    text += piece;
  }
  return text;
}

// Statements of every kind around texts of table pieces, some far over 255
// characters, IFs nested and one-line, blocks left open and closed twice.
std::string HostileStatements(Random& rnd, int lines) {
  static const char* const forms[] = {"@do write", "@show", "@if ", "@do goto ", "@#", "@do talk ", "@choice",
                                      "money + ", "@do ", "@end", "@if x is 1 then ", "@readfile ",
                                      "@do addlog", "@fight", "@routine ", "@label ", "@do saybar", "; "};
  std::string out;
  for (int i = 0; i < lines; ++i) {
    const std::string form = rnd.Pick(forms);
    // One statement in six gets a text of 240 to 600 characters, on both sides of the 255 limit;
    // the others get 0 to 39. The length is drawn once and shared by all text lines of the
    // statement.
    const std::size_t length = rnd.Below(6) == 0 ? static_cast<std::size_t>(rnd.Between(240, 600))
                                                 : static_cast<std::size_t>(rnd.Below(40));
    if (form == "@show" || form == "@choice" || form == "@do write" || form == "@do addlog" || form == "@fight") {
      out += form + "\r\n";
      // 16 is the number of lines that ScriptWriter::Fight writes after "@fight", so the block has
      // its full length though its lines hold no proper numbers or names.
      int n = form == "@fight" ? 16 : rnd.Between(1, 4);
      for (int k = 0; k < n; ++k) out += (form == "@choice" ? ">" : "") + TablePieces(rnd, length) + "\r\n";
    } else if (form == "@if ") {
      // The opened block is not closed here. "@end" is a form of its own, drawn independently, and
      // this is how blocks come to be left open, nested or closed once too often.
      out += form + TablePieces(rnd, length) + " " + rnd.Pick(kCompare) + " " + TablePieces(rnd, 4) +
             (rnd.Below(2) ? " then do\r\n" : " then " + TablePieces(rnd, length) + "\r\n");
    } else {
      out += form + TablePieces(rnd, length) + "\r\n";
    }
  }
  return out;
}

// Every byte value can occur, including line ends, Ctrl-Z and zero; callers that must not have one
// of them replace it afterwards.
std::string RandomBytes(Random& rnd, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rnd.Below(256));
  return s;
}

// All files draw from the one random source in this order, so a new case is best added at the end
// if the earlier files are to keep their bytes.
void MakeHostile(Random& rnd, const fs::path& root) {
  const fs::path scripts = root / "scripts";
  fs::create_directories(scripts);
  WriteBytes(scripts / "TABLES.REF", HostileStatements(rnd, 4000));
  // Line ends of every sort, a Ctrl-Z within a line and more lines behind it.
  WriteBytes(scripts / "ENDS.REF", "@do goto a\r@do goto b\n@do goto c\r\r\n@do goto d\n\r@show\rtext`0\r\n"
                                   "@do write\r\nhalf\x1aline\r\n@do goto after\r\n");
  // Lines of every length up to 400, so that the 64 KB buffer edges fall
  // inside codes, names and line ends.
  std::string edge;
  // n runs from 1 to 400 and starts again, as 400 % 400 + 1 is 1. At 300000 bytes the file spans
  // four edges of 64 KB, the last at 262144.
  for (std::size_t n = 1; edge.size() < 300000; n = n % 400 + 1) edge += "@do write\r\n" + TablePieces(rnd, n) + "\r\n";
  WriteBytes(scripts / "EDGE.REF", edge);
  // Random bytes with no Ctrl-Z before the one near their end.
  std::string noise = RandomBytes(rnd, 65536 + 7);
  // 26 becomes 27, so the first Ctrl-Z is the one appended below, at offset 65543, which is 7
  // bytes past the first 64 KB. The 100 bytes behind it may hold more of them.
  for (char& c : noise) c = c == 26 ? 27 : c;
  WriteBytes(scripts / "RANDOM.REF", noise + "\x1a" + RandomBytes(rnd, 100));
  std::string high = HostileStatements(rnd, 300);
  for (std::size_t i = 0; i < high.size(); i += 7) {
    // Every seventh byte becomes one from 0x80 to 0xFF. Line ends are spared, so the statements
    // keep their lines.
    if (high[i] != '\r' && high[i] != '\n') high[i] = static_cast<char>(0x80 + rnd.Below(128));
  }
  WriteBytes(scripts / "HIGH.REF", high);
  WriteBytes(scripts / "EMPTY.REF", "");
  WriteBytes(scripts / "Z.REF", "\x1a");
  // The last line has no line end, and the file stops inside a one-line IF.
  WriteBytes(scripts / "NOEND.REF", "@if money is 5 then @do goto x");
  WriteBytes(scripts / "LFONLY.REF", "\n\n\n");
  // Jumps of every form: computed targets over ranges that cross zero or
  // are empty or huge, labels of every length with quotes and codes, other
  // scripts named with and without their extension; the same in a script
  // named ITEMS, whose chains become calls.
  std::string jumps = "@#START\r\n";
  static const char* const kRanges[] = {"4 -2", "12 -10", "1 0", "0 5", "300 1", "3 1", "2 -2147483647", "5 2147483646"};
  static const char* const kJumpForms[] = {"@do goto ", "@goto ", "@run ", "@routine ", "@do goto ", "@#"};
  static const char* const kTails[] = {"", " in town.ref", " in items.ref", " in longername.ksx", " in \"q.ref",
                                       " in Town.REF", " in inn"};
  for (int i = 0; i < 600; ++i) {
    // Every seventh round sets a new range on one of the variables `p00 to `p08, which labels
    // below may end in. For i = 14 the digit is 14 % 9 = 5, so the line begins "@do `p05 random".
    if (i % 7 == 0) jumps += "@do `p0" + std::to_string(i % 9) + " random " + rnd.Pick(kRanges) + "\r\n";
    std::string label = TablePieces(rnd, static_cast<std::size_t>(rnd.Below(14)));
    // Blanks and line ends become 'x', so the label stays one word on one line and the " in ..."
    // tail remains apart from it.
    for (char& c : label) c = c == ' ' || c == '\r' || c == '\n' ? 'x' : c;
    if (rnd.Below(3) == 0) label += "`p0" + std::to_string(rnd.Below(9));
    jumps += rnd.Pick(kJumpForms) + label + rnd.Pick(kTails) + "\r\n";
  }
  WriteBytes(scripts / "JUMPS.REF", jumps);
  WriteBytes(scripts / "ITEMS.REF", jumps);
  // Two names that differ only in case, with different jump labels to tell which file was read. On
  // a file system that ignores case the second write replaces the first.
  WriteBytes(scripts / "dup.ref", "@do goto lower\r\n");
  WriteBytes(scripts / "DUP.REF", "@do goto upper\r\n");

  // Worlds whose positions name records that are missing, negative or far
  // out, and maps whose texts claim more than their room, hot spots off
  // the screen and random cells; the last record is cut short.
  for (const char* name : {"world", "shortworld"}) {
    // The string_view makes this a comparison of the text; comparing the two char pointers would
    // not do.
    const bool short_files = std::string_view(name) == "shortworld";
    // The world places 40 screens, so with 2 records most of its entries name records that the map
    // file does not have.
    const int records = short_files ? 2 : 45;
    std::string world = MakeWorld(rnd, 40);
    for (int i = 0; i < 60; ++i) {
      // Any 16-bit value may be written, negative ones included. A position can be hit twice, and
      // a screen placed by MakeWorld can be overwritten.
      PutI16(world, kPositionMapAt + static_cast<std::size_t>(rnd.Below(kMapPositions)) * 2,
             static_cast<std::int16_t>(rnd.Next()));
    }
    std::string maps = MakeMaps(rnd, records);
    for (int k = 0; k < records; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * kSourceMapSize;
      if (k % 3 == 0) {
        const std::string noise = RandomBytes(rnd, kSourceMapSize - kSourceHotSpotsAt);
        // As many bytes are put in as are taken out, so the later records keep their offsets.
        maps.replace(at + kSourceHotSpotsAt, noise.size(), noise);
      }
      if (k % 5 == 1) {
        // A length byte of 255 claims more text than the field holds. This has to follow the noise
        // above, because record 6, for one, gets both and the noise could overwrite these bytes.
        PutU8(maps, at + kMapNameAt, 255);
        PutU8(maps, at + kScriptFileAt, 255);
        PutU8(maps, at + kScriptLabelAt, 255);
      }
    }
    maps += RandomBytes(rnd, 500);
    // The cut must come after the patches above, whose offsets are those of a full-size world.
    if (short_files) world.resize(1000);
    fs::create_directories(root / name);
    WriteBytes(root / name / "WORLD.DAT", world);
    WriteBytes(root / name / "MAP.DAT", maps);
  }
  fs::create_directories(root / "items");
  WriteBytes(root / "items" / "ITEMS.DAT", RandomBytes(rnd, kItemFileSize));
  fs::create_directories(root / "shortitems");
  WriteBytes(root / "shortitems" / "ITEMS.DAT", MakeItems(rnd).substr(0, 3000));
}

// Packs two files into one input: the size of the world in two bytes, low byte first, then the
// world, then the maps, which take the rest and need no size. A world of 5000 bytes (0x1388)
// starts with 0x88 0x13. The size must stay below 65536 to fit.
std::string WorldSeed(const std::string& world, const std::string& maps) {
  std::string seed;
  seed += static_cast<char>(world.size() & 0xFF);
  seed += static_cast<char>((world.size() >> 8) & 0xFF);
  return seed + world + maps;
}

// Returns the exit status, so that main can end with "return Usage()".
int Usage() {
  std::cerr << "usage: kitgen scripts|statements DIR COUNT TOTAL_BYTES [lower] | bigscript FILE BYTES |\n"
               "       world DIR SCREENS UNPLACED | items DIR | hostile DIR | seeds DIR |\n"
               "       worldseed WORLD MAP OUT\n";
  return 2;
}

}  // namespace

// Each command is matched by its name together with its exact number of arguments; anything else
// falls through to the usage text.
int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) return Usage();
  // Each run performs one command from this same starting state, so the output of a command
  // depends only on its arguments.
  Random rnd(20261222);
  const std::string& cmd = a[0];
  if ((cmd == "scripts" || cmd == "statements") && (a.size() == 4 || (a.size() == 5 && a[4] == "lower"))) {
    fs::create_directories(a[1]);
    long count = std::stol(a[2]);
    long long total = std::stoll(a[3]);
    // The mean is worked out inside the loop, so a COUNT of 0 writes no files and never reaches
    // the division.
    for (long i = 1; i <= count; ++i) {
      // Sizes vary from a fifth to nearly twice the mean.
      auto mean = static_cast<std::size_t>(total / count);
      // With a mean of 10000 this gives 2000 plus 0 to 17000, so 2000 to 19000 bytes. The sum
      // therefore comes near the asked total but does not meet it exactly.
      std::size_t bytes = mean / 5 + static_cast<std::size_t>(rnd.Next() % (mean * 17 / 10 + 1));
      char name[32];
      // Numbers are padded to five digits, as in S00001.REF, so the names sort in order. Five
      // arguments can only mean "lower", which the test above has checked.
      std::snprintf(name, sizeof name, a.size() == 5 ? "s%05ld.ref" : "S%05ld.REF", i);
      WriteBytes(fs::path(a[1]) / name, MakeScript(rnd, bytes, cmd == "statements"));
    }
    return 0;
  }
  if (cmd == "bigscript" && a.size() == 3) {
    // Unlike the folder commands this creates no folder; the one that FILE lies in must exist.
    WriteBytes(a[1], MakeScript(rnd, static_cast<std::size_t>(std::stoll(a[2]))));
    return 0;
  }
  if (cmd == "world" && a.size() == 4) {
    fs::create_directories(a[1]);
    int screens = std::stoi(a[2]);
    int unplaced = std::stoi(a[3]);
    WriteBytes(fs::path(a[1]) / "WORLD.DAT", MakeWorld(rnd, screens));
    // The unplaced screens are records after the placed ones, which no position in WORLD.DAT
    // names. The world is made before the maps, and swapping the two would change both files.
    WriteBytes(fs::path(a[1]) / "MAP.DAT", MakeMaps(rnd, screens + unplaced));
    return 0;
  }
  if (cmd == "items" && a.size() == 2) {
    fs::create_directories(a[1]);
    WriteBytes(fs::path(a[1]) / "ITEMS.DAT", MakeItems(rnd));
    return 0;
  }
  if (cmd == "hostile" && a.size() == 2) {
    MakeHostile(rnd, a[1]);
    return 0;
  }
  if (cmd == "seeds" && a.size() == 2) {
    fs::path root(a[1]);
    for (const char* t : {"script", "world", "items", "text"}) fs::create_directories(root / t);
    for (int i = 0; i < 40; ++i) {
      // Flags byte: switches in bits 0 and 1, a name of 4 characters.
      std::string seed(1, static_cast<char>((4 << 2) | (i & 3)));
      // Both names have the 4 characters that the flags byte announces. For i = 3 that byte is 16
      // + 3 = 19 and the name is "TOWN"; as i % 2 equals bit 0, "TOWN" always goes with that bit
      // set.
      seed += i % 2 ? "TOWN" : "ITEM";
      // The asked sizes grow from 300 to 1860 bytes in steps of 40.
      seed += MakeScript(rnd, 300 + static_cast<std::size_t>(i) * 40);
      WriteBytes(root / "script" / ("gen" + std::to_string(i)), seed);
    }
    for (int screens : {0, 1, 2, 3}) {
      std::string world = MakeWorld(rnd, screens);
      // The comparison adds 1 for three screens only, so that seed has a fourth record that no
      // position names. With 0 screens the map part is empty.
      WriteBytes(root / "world" / ("gen" + std::to_string(screens)), WorldSeed(world, MakeMaps(rnd, screens + (screens == 3))));
    }
    WriteBytes(root / "items" / "gen-full", MakeItems(rnd));
    // A second call draws new values, so this is not the start of gen-full; the cut leaves the
    // last item incomplete.
    WriteBytes(root / "items" / "gen-short", MakeItems(rnd).substr(0, 5000));
    static const char* const texts[] = {"`0Hello s&armor money", "this is it\nIS\nthe", "aabb\nab\n",
                                        "../a/./b/TOWN.REF", "C:\\GAMES\\WORLD\\x.ref", "$FFFF",
                                        "-2147483648", "@do goto end", "&playernum`\\`c"};
    int k = 0;
    for (const char* t : texts) WriteBytes(root / "text" / ("gen" + std::to_string(k++)), t);
    return 0;
  }
  if (cmd == "worldseed" && a.size() == 4) {
    std::string world = ReadBytes(a[1]);
    std::string maps = ReadBytes(a[2]);
    // Longer files are cut to one full world and at most three map records, which keeps the seed
    // small. Shorter files are taken as they are, without padding.
    if (world.size() > kSourceWorldSize) world.resize(kSourceWorldSize);
    if (maps.size() > 3 * kSourceMapSize) maps.resize(3 * kSourceMapSize);
    WriteBytes(a[3], WorldSeed(world, maps));
    return 0;
  }
  return Usage();
}
