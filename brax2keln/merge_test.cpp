// The three-way merge of a KSC script, case by case: each row the base, the
// designer's script, the new conversion and the script merged, with the
// lines of its conflicts.
#include "merge.h"

#include <gtest/gtest.h>

#include "line_diff.h"
#include "test_support.h"

namespace {

// A small script of ten lines, the base of most rows.
std::vector<std::string> Base() {
  // No two lines are alike, so each edit in the table has one place in the diff, and the line
  // numbers in the rows can be read off this list.
  return {"@START", "DS \"*3gate.ans\"", "IF %1 = 1 THEN", "  GOTO north", "ENDIF", "@NORTH",
          "LD ^1, 7081",  "PRINT \"The gate is shut.\"", "END", "@SOUTH"};
}

// Base() with lines replaced (from 1), a line of "" deleting it.
std::vector<std::string> With(std::vector<std::pair<int, std::string>> changes) {
  std::vector<std::string> lines = Base();
  // Taken from the back, so that a deletion does not move the lines still to be changed: 3, 4 and
  // 5 are erased as 5, 4, 3. This needs the changes listed by rising line number.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->second.empty()) lines.erase(lines.begin() + it->first - 1);
    else lines[static_cast<std::size_t>(it->first - 1)] = it->second;
  }
  return lines;
}

// The added lines go in before line `before`, counted from 1 in the lines as passed: after a With
// that deletes, that is the shortened list.
std::vector<std::string> Inserted(std::vector<std::string> lines, int before, std::vector<std::string> added) {
  lines.insert(lines.begin() + before - 1, added.begin(), added.end());
  return lines;
}

// One row of the table. The conflicts are line numbers in the merged text, not in the base.
struct MergeCase {
  const char* what;
  std::string base, yours, theirs;
  std::string merged;
  std::vector<int> conflicts;
};

TEST(MergeLines, TableOfMerges) {
  const std::string base = Lines(Base());
  const MergeCase cases[] = {
      {"an edit far from a change: both are kept", base, Lines(With({{2, "DS \"*3gate2.ans\""}})),
       Lines(With({{9, "END : REM new"}})), Lines(With({{2, "DS \"*3gate2.ans\""}, {9, "END : REM new"}})), {}},
      {"edits on the lines next to each other's: both are kept", base, Lines(With({{3, "IF %1 = 2 THEN"}})),
       Lines(With({{4, "  GOTO south"}})), Lines(With({{3, "IF %1 = 2 THEN"}, {4, "  GOTO south"}})), {}},
      {"the same line changed on both sides: a conflict, the designer's side first", base,
       Lines(With({{4, "  GOTO mine"}})), Lines(With({{4, "  GOTO northgate"}})),
       Lines({"@START", "DS \"*3gate.ans\"", "IF %1 = 1 THEN", "<<<<<<< your edit", "  GOTO mine", "=======",
              "  GOTO northgate", ">>>>>>> new conversion", "ENDIF", "@NORTH", "LD ^1, 7081",
              "PRINT \"The gate is shut.\"", "END", "@SOUTH"}),
       {4}},
      {"the same change on both sides: taken once", base, Lines(With({{4, "  GOTO mine"}})),
       Lines(With({{4, "  GOTO mine"}, {10, "@EAST"}})), Lines(With({{4, "  GOTO mine"}, {10, "@EAST"}})), {}},
      {"a deleted block far from a change: it stays deleted", base, Lines(With({{3, ""}, {4, ""}, {5, ""}})),
       Lines(With({{8, "PRINT \"The gate is open.\""}})),
       Lines(With({{3, ""}, {4, ""}, {5, ""}, {8, "PRINT \"The gate is open.\""}})), {}},
      {"a deleted block the conversion changed: the designer's side is empty", base,
       Lines(With({{3, ""}, {4, ""}, {5, ""}})), Lines(With({{4, "  GOTO northgate"}})),
       Lines({"@START", "DS \"*3gate.ans\"", "<<<<<<< your edit", "=======", "IF %1 = 1 THEN", "  GOTO northgate",
              "ENDIF", ">>>>>>> new conversion", "@NORTH", "LD ^1, 7081", "PRINT \"The gate is shut.\"", "END",
              "@SOUTH"}),
       {3}},
      {"an added label and its lines, the conversion changing another", base,
       Lines(Inserted(Base(), 6, {"@WELL", "PRINT \"A well.\"", "END"})), Lines(With({{1, "@BEGIN"}})),
       Lines(Inserted(With({{1, "@BEGIN"}}), 6, {"@WELL", "PRINT \"A well.\"", "END"})), {}},
      {"a label added where the conversion adds another: a conflict of the two", base,
       Lines(Inserted(Base(), 6, {"@WELL"})), Lines(Inserted(Base(), 6, {"@POND"})),
       Lines(Inserted(Base(), 6, {"<<<<<<< your edit", "@WELL", "=======", "@POND", ">>>>>>> new conversion"})),
       {6}},
      {"a label added just before lines the conversion changed: both", base, Lines(Inserted(Base(), 6, {"@WELL"})),
       Lines(With({{6, "@NORTHGATE"}})), Lines(Inserted(With({{6, "@NORTHGATE"}}), 6, {"@WELL"})), {}},
      {"two conflicts, each at its line", base, Lines(With({{2, "DS \"*3a.ans\""}, {9, "REM mine"}})),
       Lines(With({{2, "DS \"*3b.ans\""}, {9, "REM theirs"}})),
       Lines({"@START", "<<<<<<< your edit", "DS \"*3a.ans\"", "=======", "DS \"*3b.ans\"",
              ">>>>>>> new conversion", "IF %1 = 1 THEN", "  GOTO north", "ENDIF", "@NORTH", "LD ^1, 7081",
              "PRINT \"The gate is shut.\"", "<<<<<<< your edit", "REM mine", "=======", "REM theirs",
              ">>>>>>> new conversion", "@SOUTH"}),
       {2, 13}},
      {"a file the new conversion leaves as it was: the designer's bytes as they are", base,
       "@START\nmy own lines\n", base, "@START\nmy own lines\n", {}},
      {"a file the designer did not edit: the new conversion as it is", base, base, "@NEW\r\n", "@NEW\r\n", {}},
      {"a file the designer emptied, the conversion unchanged: it stays empty", base, "", base, "", {}},
      {"a file the designer emptied, the conversion changed: nothing of the new is lost", base, "",
       Lines(With({{4, "  GOTO northgate"}})),
       "<<<<<<< your edit\r\n=======\r\n" + Lines(With({{4, "  GOTO northgate"}})) + ">>>>>>> new conversion\r\n",
       {1}},
      {"CR LF kept: the designer's LF lines and last line without a line end come out as CR LF", base,
       "@START\nDS \"*3mine.ans\"\nIF %1 = 1 THEN\n  GOTO north\nENDIF\n@NORTH\nLD ^1, 7081\n"
       "PRINT \"The gate is shut.\"\nEND\n@SOUTH",
       Lines(With({{8, "PRINT \"Shut.\""}})), Lines(With({{2, "DS \"*3mine.ans\""}, {8, "PRINT \"Shut.\""}})), {}},
      {"a carriage return inside a line is part of the line", Lines({"A\rB", "C"}), Lines({"A\rB", "C", "D"}),
       Lines({"A\rX", "C"}), Lines({"A\rX", "C", "D"}), {}},
  };
  for (const MergeCase& c : cases) {
    // Names the row in a failure, as all rows share the same two checks.
    SCOPED_TRACE(c.what);
    MergeResult r = MergeLines(c.base, c.yours, c.theirs);
    EXPECT_EQ(r.text, c.merged);
    EXPECT_EQ(r.conflicts, c.conflicts);
  }
}

// Swapping the two sides swaps the two halves of every conflict and
// changes nothing else: neither side's edits count for more.
TEST(MergeLines, TheSidesAreAlike) {
  // A fixed seed gives the same texts on each run, so a failing round comes back.
  std::uint32_t seed = 2024;
  // The product wraps at 32 bits, which is the generator's modulus. The upper half is used because
  // the low bits of such a generator repeat after short periods.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  // Up to eight lines drawn from four letters: short enough that empty texts, repeated lines and
  // overlapping edits turn up often. No line can be mistaken for a conflict marker.
  auto text = [&] {
    std::vector<std::string> lines;
    for (std::uint32_t n = next() % 9; n > 0; --n) lines.push_back(std::string(1, static_cast<char>('A' + next() % 4)));
    return Lines(lines);
  };
  // Rewrites a merged text with the halves of each conflict exchanged, and leaves the lines
  // outside as they are. It must not simply exchange the markers, since the designer's marker
  // stands first whichever text is passed as yours.
  auto swapped = [](const std::string& merged) {
    std::string out, yours, theirs;
    // Which part of the text the loop is in. A marker counts only in the part where it is due, so
    // one out of order is taken as an ordinary line and makes the comparison fail.
    enum { kOutside, kYours, kTheirs } at = kOutside;
    for (std::string_view line : SplitLines(merged)) {
      // SplitLines drops the line end, so it is put back in the form MergeLines writes.
      std::string l = std::string(line) + "\r\n";
      if (at == kOutside && line == kConflictYours) at = kYours;
      else if (at == kYours && line == kConflictSplit) at = kTheirs;
      else if (at == kTheirs && line == kConflictTheirs) {
        // Written only at the closing marker, when both halves are complete; l is that marker with
        // its line end.
        out += std::string(kConflictYours) + "\r\n" + theirs + std::string(kConflictSplit) + "\r\n" + yours + l;
        // Emptied for the next conflict, which would otherwise repeat the lines of this one.
        yours.clear();
        theirs.clear();
        at = kOutside;
      } else if (at == kYours) yours += l;
      else if (at == kTheirs) theirs += l;
      else out += l;
    }
    return out;
  };
  for (int round = 0; round < 2000; ++round) {
    // The three are drawn from left to right, as declarators are initialized in order, so the seed
    // alone settles which text is which.
    const std::string base = text(), yours = text(), theirs = text();
    // A failure prints all three texts, enough to make a row of the table above from it.
    SCOPED_TRACE(base + "|" + yours + "|" + theirs);
    MergeResult one = MergeLines(base, yours, theirs);
    MergeResult other = MergeLines(base, theirs, yours);
    EXPECT_EQ(swapped(one.text), other.text);
    // The line numbers need no swapping: a conflict opens with the same marker both ways round,
    // after the same common lines, and takes up as many lines whichever half comes first.
    EXPECT_EQ(one.conflicts, other.conflicts);
  }
}

}  // namespace
