/*
 * Pairs the lines of two texts in order, each at most once, and keeps the pairs as two tables that
 * are the inverse of each other. The constructor lets Matcher fill the table by fresh line, then
 * derives the one by disk line from it. Matcher works through a list of ranges: it pairs equal
 * lines at both ends, splits the rest at lines that occur once on each side, and falls back to a
 * table of common subsequences where there are none. The queries read the finished tables, with 0
 * for a line without a partner.
 */
#include "line_match.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// Ranges left without lines that occur once on both sides are matched by a
// longest common subsequence when they are this small (cells of its table).
constexpr std::size_t kMaxTable = 1 << 18;

struct Range {
  std::size_t a_lo, a_hi, b_lo, b_hi;  // half-open
};

// Fills a_to_b, which the caller must pass with one zero for each line of a: only paired lines are
// written. It holds references, so both texts must outlive it.
class Matcher {
 public:
  Matcher(const std::vector<std::string>& a, const std::vector<std::string>& b, std::vector<int>& a_to_b)
      : a_(a), b_(b), a_to_b_(a_to_b) {}

  // A list of ranges takes the place of recursion. The ranges left in it never overlap, so the
  // order they are taken in does not change the result.
  void Run() {
    std::vector<Range> todo = {{0, a_.size(), 0, b_.size()}};
    while (!todo.empty()) {
      Range r = todo.back();
      todo.pop_back();
      Split(r, todo);
    }
  }

 private:
  // Stored from 1, so that 0 can stand for no partner.
  void Pair(std::size_t i, std::size_t j) { a_to_b_[i] = static_cast<int>(j) + 1; }

  // Equal lines at the head and tail are paired before anything is counted, so a text with one
  // edited line shrinks to a range of one line on each side.
  void Split(Range r, std::vector<Range>& todo) {
    while (r.a_lo < r.a_hi && r.b_lo < r.b_hi && a_[r.a_lo] == b_[r.b_lo]) Pair(r.a_lo++, r.b_lo++);
    while (r.a_lo < r.a_hi && r.b_lo < r.b_hi && a_[r.a_hi - 1] == b_[r.b_hi - 1]) Pair(--r.a_hi, --r.b_hi);
    // With one side used up, the lines left on the other keep their 0.
    if (r.a_lo == r.a_hi || r.b_lo == r.b_hi) return;

    // Lines that occur once on each side anchor the match.
    struct Count {
      int a = 0, b = 0;
      std::size_t at_a = 0, at_b = 0;
    };
    // The keys are views into the strings of a_, which stay in place while the map lives.
    std::unordered_map<std::string_view, Count> counts;
    for (std::size_t i = r.a_lo; i < r.a_hi; ++i) {
      Count& c = counts[a_[i]];
      ++c.a;
      c.at_a = i;
    }
    for (std::size_t j = r.b_lo; j < r.b_hi; ++j) {
      // Looked up with find, so that lines only b has, which can anchor nothing, do not enter the
      // map.
      auto it = counts.find(b_[j]);
      if (it == counts.end()) continue;
      ++it->second.b;
      it->second.at_b = j;
    }
    std::vector<std::pair<std::size_t, std::size_t>> unique;
    // Walking a in order makes the first members rise, which LongestRising relies on.
    for (std::size_t i = r.a_lo; i < r.a_hi; ++i) {
      const Count& c = counts[a_[i]];
      if (c.a == 1 && c.b == 1) unique.emplace_back(i, c.at_b);
    }
    std::vector<std::pair<std::size_t, std::size_t>> chain = LongestRising(unique);
    if (chain.empty()) {
      Table(r);
      return;
    }
    // The gaps between anchors become new ranges. Anchors (3, 4) and (7, 6) in ten lines by ten
    // leave a 0-3 with b 0-4, a 4-7 with b 5-6, and a 8-10 with b 7-10, ends excluded.
    std::size_t a = r.a_lo, b = r.b_lo;
    for (auto [i, j] : chain) {
      Pair(i, j);
      todo.push_back({a, i, b, j});
      a = i + 1;
      b = j + 1;
    }
    todo.push_back({a, r.a_hi, b, r.b_hi});
  }

  // The longest chain of pairs whose second members rise too (patience
  // sorting).
  static std::vector<std::pair<std::size_t, std::size_t>> LongestRising(
      const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    // Second members 4, 1, 3, 2: 1 replaces 4, 3 opens a second pile on top of 1, and 2 replaces
    // 3, still linked to 1. Walking back from the last pile gives 2, 1, reversed to 1, 2.
    std::vector<std::size_t> tops;       // index into pairs of the top of each pile
    std::vector<std::size_t> previous(pairs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      auto pile = std::lower_bound(tops.begin(), tops.end(), pairs[k].second,
                                   [&](std::size_t top, std::size_t j) { return pairs[top].second < j; });
      // An entry that is its own predecessor starts a chain; the walk back stops there.
      previous[k] = pile == tops.begin() ? k : *(pile - 1);
      if (pile == tops.end()) {
        tops.push_back(k);
      } else {
        *pile = k;
      }
    }
    std::vector<std::pair<std::size_t, std::size_t>> chain;
    if (tops.empty()) return chain;
    for (std::size_t k = tops.back();; k = previous[k]) {
      chain.push_back(pairs[k]);
      if (previous[k] == k) break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
  }

  // A small range without anchors: the longest common subsequence.
  void Table(const Range& r) {
    const std::size_t n = r.a_hi - r.a_lo, m = r.b_hi - r.b_lo;
    // A larger range stays unmatched: 512 by 512 lines still fit, 512 by 513 do not.
    if (n * m > kMaxTable) return;
    // The extra row and column of zeros stand for an empty rest, so the last lines need no special
    // case.
    std::vector<std::uint32_t> t((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return t[i * (m + 1) + j]; };
    // Filled from the end, a cell holds the length of the best match of the rests from i and j, so
    // the pairs can then be read off going forward.
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        at(i, j) = a_[r.a_lo + i] == b_[r.b_lo + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
      }
    }
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
      if (a_[r.a_lo + i] == b_[r.b_lo + j]) {
        Pair(r.a_lo + i++, r.b_lo + j++);
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  }

  const std::vector<std::string>& a_;
  const std::vector<std::string>& b_;
  std::vector<int>& a_to_b_;
};

}  // namespace

LineMatch::LineMatch(const std::vector<std::string>& fresh, const std::vector<std::string>& disk)
    : disk_of_(fresh.size(), 0), fresh_of_(disk.size(), 0) {
  Matcher(fresh, disk, disk_of_).Run();
  for (std::size_t i = 0; i < disk_of_.size(); ++i) {
    // No disk line is paired twice, so no entry is overwritten.
    if (disk_of_[i] != 0) fresh_of_[static_cast<std::size_t>(disk_of_[i] - 1)] = static_cast<int>(i) + 1;
  }
}

LineMatch LineMatch::Identity(std::size_t lines) {
  LineMatch m;
  m.disk_of_.resize(lines);
  for (std::size_t i = 0; i < lines; ++i) m.disk_of_[i] = static_cast<int>(i) + 1;
  m.fresh_of_ = m.disk_of_;
  return m;
}

int LineMatch::DiskOf(int fresh_line) const {
  if (fresh_line < 1 || static_cast<std::size_t>(fresh_line) > disk_of_.size()) return 0;
  return disk_of_[static_cast<std::size_t>(fresh_line - 1)];
}

int LineMatch::FreshOf(int disk_line) const {
  if (disk_line < 1 || static_cast<std::size_t>(disk_line) > fresh_of_.size()) return 0;
  return fresh_of_[static_cast<std::size_t>(disk_line - 1)];
}

bool LineMatch::KeptTogether(int a) const {
  const int fresh_lines = static_cast<int>(disk_of_.size());
  const int before = a == 0 ? 0 : DiskOf(a);
  const int after = a + 1 > fresh_lines ? static_cast<int>(fresh_of_.size()) + 1 : DiskOf(a + 1);
  if ((a != 0 && before == 0) || after == 0) return false;
  return after == before + 1;
}
