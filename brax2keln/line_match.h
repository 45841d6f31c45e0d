// The lines of a fresh conversion matched to the lines of the KSC script as
// it lies, as a diff matches them: in order, each line at most once, lines
// that occur once on both sides first, so that a finding follows its line
// when the designer edits elsewhere and is let go when its line is mended.
#pragma once

#include <string>
#include <vector>

class LineMatch {
 public:
  // Both sides by line, from 0.
  LineMatch(const std::vector<std::string>& fresh, const std::vector<std::string>& disk);
  // The same lines on both sides.
  static LineMatch Identity(std::size_t lines);

  // The disk line (from 1) of fresh line n (from 1); 0 when it has none.
  int DiskOf(int fresh_line) const;
  // The fresh line of disk line n; 0 when it has none.
  int FreshOf(int disk_line) const;
  // True when fresh lines a and a + 1 stand on adjacent disk lines, nothing
  // put between them (a may be 0, the start; a + 1 may be past the end).
  bool KeptTogether(int a) const;

 private:
  LineMatch() = default;
  std::vector<int> disk_of_;   // by fresh line from 0: disk line from 1, 0 for none
  std::vector<int> fresh_of_;  // by disk line from 0
};
