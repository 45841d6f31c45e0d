// Texts compared line by line: the changes between two texts (the line diff
// of Debian's header-only dtl library), and the unified diff that
// `migrate --diff` prints.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text, each without its line end ("\r\n" or "\n"); a last
// line without a line end counts, an empty text has no line.
std::vector<std::string_view> SplitLines(std::string_view text);

// One change between two texts: the lines [a_begin, a_end) of the first
// become the lines [b_begin, b_end) of the second (from 0). An empty range
// on one side is a pure insertion or deletion.
struct LineChange {
  std::size_t a_begin = 0, a_end = 0;
  std::size_t b_begin = 0, b_end = 0;
  bool operator==(const LineChange&) const = default;
};

// The changes that turn a into b, in order, none touching the next: lines
// between two changes are common to both texts.
std::vector<LineChange> LineChanges(std::span<const std::string_view> a, std::span<const std::string_view> b);

// The codes of the findings on a line of the new text (from 1), as "HINT"
// or "HINT, JUMP-UNDEF"; empty for none.
using LineCodes = std::function<std::string(int line)>;

// A unified diff from old_text to new_text, with 3 lines of context and
// "\n" line ends, under the headers "--- old_label" and "+++ new_label";
// empty when the lines are the same. Each hunk header names the findings on
// the lines the hunk adds: "@@ -12,4 +12,5 @@ line 14: HINT".
std::string UnifiedDiff(const std::string& old_label, const std::string& new_label, std::string_view old_text,
                        std::string_view new_text, const LineCodes& codes = {});
