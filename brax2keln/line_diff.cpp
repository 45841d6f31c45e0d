/*
 * Compares two texts line by line and prints the result as a unified diff. SplitLines cuts the
 * texts into views, LineChanges turns them into ordered, separate ranges of differing lines, and
 * UnifiedDiff groups near ranges into hunks with context. Ranges count from 0 and exclude their
 * end; only the printed numbers count from 1. The views point into the texts passed in, which must
 * stay alive while they are used.
 */
#include "line_diff.h"

#include <dtl/dtl.hpp>

#include "basics/cp437.h"

namespace {

constexpr std::size_t kContext = 3;

// "-12,4": where a hunk's lines start (from 1) and how many there are; an
// empty range names the line before it.
std::string HunkRange(std::size_t begin, std::size_t count) {
  // begin counts from 0, so unchanged it already names the line before the empty range, and 0
  // stands for the start of the text. Begin 11 with count 4 gives "12,4".
  if (count == 0) return std::to_string(begin) + ",0";
  if (count == 1) return std::to_string(begin + 1);
  return std::to_string(begin + 1) + "," + std::to_string(count);
}

}  // namespace

// Line ends are left out of the views, so lines that differ only in CR LF against LF compare
// equal. A final line end adds no empty line, and an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    else if (end > at && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(at, end - at));
    at = next;
  }
  return lines;
}

std::vector<LineChange> LineChanges(std::span<const std::string_view> a, std::span<const std::string_view> b) {
  // The lines both texts begin and end with are common; only those between
  // go to the library, which keeps most comparisons of a lightly edited
  // script small.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // The tail may not reach into the head. With a = {x} and b = {x, x} the head takes one line, the
  // tail is held at 0, and one added line remains.
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::vector<std::string_view> middle_a(a.begin() + static_cast<std::ptrdiff_t>(head),
                                         a.end() - static_cast<std::ptrdiff_t>(tail));
  std::vector<std::string_view> middle_b(b.begin() + static_cast<std::ptrdiff_t>(head),
                                         b.end() - static_cast<std::ptrdiff_t>(tail));
  std::vector<LineChange> changes;
  if (middle_a.empty() && middle_b.empty()) return changes;
  // With one side empty the change is a pure insertion or deletion and needs no library call.
  if (middle_a.empty() || middle_b.empty()) {
    changes.push_back({head, head + middle_a.size(), head, head + middle_b.size()});
    return changes;
  }

  dtl::Diff<std::string_view> diff(middle_a, middle_b);
  diff.compose();
  // The edit script in order: a common line moves on in both texts, a
  // deleted one in a, an added one in b; a run of edits is one change.
  std::size_t x = head, y = head;
  bool open = false;
  LineChange change;
  // Ends the open run at the current x and y; without an open run it does nothing, so calling it
  // at every common line is harmless.
  auto close = [&] {
    if (!open) return;
    change.a_end = x;
    change.b_end = y;
    changes.push_back(change);
    open = false;
  };
  for (const auto& [line, info] : diff.getSes().getSequence()) {
    if (info.type == dtl::SES_COMMON) {
      close();
      ++x;
      ++y;
      continue;
    }
    if (!open) {
      change = {x, x, y, y};
      open = true;
    }
    if (info.type == dtl::SES_DELETE) ++x;
    else ++y;
  }
  // A run that reaches the end of the edit script has no common line behind it to close it.
  close();
  return changes;
}

std::string UnifiedDiff(const std::string& old_label, const std::string& new_label, std::string_view old_text,
                        std::string_view new_text, const LineCodes& codes) {
  std::vector<std::string_view> a = SplitLines(old_text);
  std::vector<std::string_view> b = SplitLines(new_text);
  std::vector<LineChange> changes = LineChanges(a, b);
  // Equal texts give an empty string, without even the two header lines.
  if (changes.empty()) return "";

  std::string out = "--- " + Cp437GlyphsToUtf8(old_label) + "\n+++ " + Cp437GlyphsToUtf8(new_label) + "\n";
  auto line = [&out](char mark, std::string_view text) {
    out += mark;
    out += Cp437GlyphsToUtf8(text);
    out += '\n';
  };
  for (std::size_t first = 0; first < changes.size();) {
    // Changes whose contexts meet or overlap make one hunk.
    std::size_t last = first;
    while (last + 1 < changes.size() && changes[last + 1].a_begin - changes[last].a_end <= 2 * kContext) ++last;
    const LineChange& f = changes[first];
    const LineChange& l = changes[last];
    // The context is cut short at the start and end of the text. The same count serves both sides,
    // since the lines around a change are common to both.
    std::size_t before = std::min(kContext, f.a_begin);
    std::size_t after = std::min(kContext, a.size() - l.a_end);
    std::size_t a_begin = f.a_begin - before, b_begin = f.b_begin - before;
    // If one line at index 10 of 50 is replaced by another, a_begin is 7 and a_count is 11 + 3 - 7
    // = 7, so the range reads "8,7".
    std::size_t a_count = l.a_end + after - a_begin, b_count = l.b_end + after - b_begin;

    std::string found;
    // codes may be an empty function. It is asked about the added lines by their number in the new
    // text, and what it returns goes behind the closing "@@".
    if (codes) {
      for (std::size_t i = first; i <= last; ++i) {
        for (std::size_t n = changes[i].b_begin; n < changes[i].b_end; ++n) {
          std::string c = codes(static_cast<int>(n + 1));
          if (!c.empty()) found += (found.empty() ? " line " : "; line ") + std::to_string(n + 1) + ": " + c;
        }
      }
    }
    out += "@@ -" + HunkRange(a_begin, a_count) + " +" + HunkRange(b_begin, b_count) + " @@" + found + "\n";

    // Context is printed from the old text alone; at follows the position there and jumps over the
    // removed lines after each change.
    std::size_t at = a_begin;
    for (std::size_t i = first; i <= last; ++i) {
      const LineChange& c = changes[i];
      for (; at < c.a_begin; ++at) line(' ', a[at]);
      for (std::size_t n = c.a_begin; n < c.a_end; ++n) line('-', a[n]);
      for (std::size_t n = c.b_begin; n < c.b_end; ++n) line('+', b[n]);
      at = c.a_end;
    }
    for (; at < l.a_end + after; ++at) line(' ', a[at]);
    first = last + 1;
  }
  return out;
}
