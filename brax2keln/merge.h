// The three-way merge of a KSC script: the change from the script the last
// migration wrote (the base) to the new conversion, merged line by line into
// the script as the designer left it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines around the two sides of a conflict.
inline constexpr std::string_view kConflictYours = "<<<<<<< your edit";
inline constexpr std::string_view kConflictSplit = "=======";
inline constexpr std::string_view kConflictTheirs = ">>>>>>> new conversion";

struct MergeResult {
  std::string text;            // the merged script
  std::vector<int> conflicts;  // the line of each "<<<<<<< your edit", from 1
};

// Where the designer's edits and the conversion's changes touch different
// lines of the base, the result holds both; where they overlap and differ,
// it holds both sides between the conflict markers, the designer's first.
// A side that left the base as it was gives the other side's bytes as they
// are; a merged text has CR LF line ends throughout.
MergeResult MergeLines(std::string_view base, std::string_view yours, std::string_view theirs);
