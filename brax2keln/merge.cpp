#include "merge.h"

#include <algorithm>

#include "line_diff.h"

namespace {

using Lines = std::vector<std::string_view>;

// Whether a change of one side meets the lines [begin, end) of the base that
// a change of the other side covers: they share a line, or both insert at
// the same place. An insertion just before or after the other side's lines
// meets nothing: its place in the result is plain.
bool Meets(const LineChange& c, std::size_t begin, std::size_t end) {
  if (c.a_begin < end && begin < c.a_end) return true;
  return begin == end && c.a_begin == begin && c.a_end == end;
}

// One side's lines for the base lines [begin, end): the base with that
// side's changes [from, to) made.
Lines SideOf(const Lines& base, const Lines& side, const std::vector<LineChange>& changes, std::size_t from,
             std::size_t to, std::size_t begin, std::size_t end) {
  Lines out;
  std::size_t at = begin;
  for (std::size_t k = from; k < to; ++k) {
    out.insert(out.end(), base.begin() + static_cast<std::ptrdiff_t>(at),
               base.begin() + static_cast<std::ptrdiff_t>(changes[k].a_begin));
    out.insert(out.end(), side.begin() + static_cast<std::ptrdiff_t>(changes[k].b_begin),
               side.begin() + static_cast<std::ptrdiff_t>(changes[k].b_end));
    at = changes[k].a_end;
  }
  out.insert(out.end(), base.begin() + static_cast<std::ptrdiff_t>(at), base.begin() + static_cast<std::ptrdiff_t>(end));
  return out;
}

class MergedText {
 public:
  void Put(std::string_view line) {
    result_.text += line;
    result_.text += "\r\n";
    ++lines_;
  }
  template <typename It>
  void Put(It begin, It end) {
    for (; begin != end; ++begin) Put(*begin);
  }
  // Both sides, the lines they begin and end with alike written once.
  void PutConflict(const Lines& yours, const Lines& theirs) {
    std::size_t head = 0;
    while (head < yours.size() && head < theirs.size() && yours[head] == theirs[head]) ++head;
    std::size_t tail = 0;
    while (tail < yours.size() - head && tail < theirs.size() - head &&
           yours[yours.size() - 1 - tail] == theirs[theirs.size() - 1 - tail]) {
      ++tail;
    }
    auto at = [](const Lines& l, std::size_t n) { return l.begin() + static_cast<std::ptrdiff_t>(n); };
    Put(yours.begin(), at(yours, head));
    result_.conflicts.push_back(lines_ + 1);
    Put(kConflictYours);
    Put(at(yours, head), at(yours, yours.size() - tail));
    Put(kConflictSplit);
    Put(at(theirs, head), at(theirs, theirs.size() - tail));
    Put(kConflictTheirs);
    Put(at(yours, yours.size() - tail), yours.end());
  }
  MergeResult Take() { return std::move(result_); }

 private:
  MergeResult result_;
  int lines_ = 0;
};

}  // namespace

MergeResult MergeLines(std::string_view base, std::string_view yours, std::string_view theirs) {
  if (theirs == base) return {std::string(yours), {}};
  if (yours == base || yours == theirs) return {std::string(theirs), {}};

  const Lines b = SplitLines(base), y = SplitLines(yours), t = SplitLines(theirs);
  const std::vector<LineChange> cy = LineChanges(b, y), ct = LineChanges(b, t);
  MergedText out;
  std::size_t copied = 0;  // the base lines up to here are in the result
  std::size_t i = 0, j = 0;
  while (i < cy.size() || j < ct.size()) {
    // A group starts at the first change left (an insertion before a change
    // at the same line), and takes in every change of either side that meets
    // it, until it meets none.
    const std::size_t i0 = i, j0 = j;
    auto first = [](const LineChange& c) { return std::pair(c.a_begin, c.a_end); };
    bool yours_first = j == ct.size() || (i < cy.size() && first(cy[i]) <= first(ct[j]));
    const LineChange& start = yours_first ? cy[i++] : ct[j++];
    std::size_t begin = start.a_begin, end = start.a_end;
    for (bool grew = true; grew;) {
      grew = false;
      for (; i < cy.size() && Meets(cy[i], begin, end); ++i, grew = true) end = std::max(end, cy[i].a_end);
      for (; j < ct.size() && Meets(ct[j], begin, end); ++j, grew = true) end = std::max(end, ct[j].a_end);
    }

    out.Put(b.begin() + static_cast<std::ptrdiff_t>(copied), b.begin() + static_cast<std::ptrdiff_t>(begin));
    Lines ours = SideOf(b, y, cy, i0, i, begin, end);
    Lines new_conversion = SideOf(b, t, ct, j0, j, begin, end);
    if (j == j0 || ours == new_conversion) out.Put(ours.begin(), ours.end());
    else if (i == i0) out.Put(new_conversion.begin(), new_conversion.end());
    else out.PutConflict(ours, new_conversion);
    copied = end;
  }
  out.Put(b.begin() + static_cast<std::ptrdiff_t>(copied), b.end());
  return out.Take();
}
