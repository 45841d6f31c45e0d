// What the one-scan forms of the code and name translations share: a table
// row is taken at a place where it matches in exact case, or in any case
// when no place further left matched it before (the first search of a
// row's replacement ignores letter case, the later ones do not), and the
// text is rebuilt only where rows were taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "basics/text.h"

// True when pattern stands at place i of text, letters a to z matching A to
// Z; exact tells whether it stands there in exact case too.
inline bool MatchesAt(std::string_view text, std::size_t i, std::string_view pattern, bool& exact) {
  if (pattern.size() > text.size() - i) return false;
  exact = true;
  for (std::size_t j = 0; j < pattern.size(); ++j) {
    if (UpCaseChar(text[i + j]) != UpCaseChar(pattern[j])) return false;
    exact = exact && text[i + j] == pattern[j];
  }
  return true;
}

// The rows taken in one scan of text from left to right (at most 32 rows)
// and the text they make, which never grows past 255 characters.
class RowScan {
 public:
  explicit RowScan(std::string_view text) : text_(text) {}

  // True when row (matching at the place in hand) is taken there.
  bool Takes(int row, bool exact) {
    const std::uint32_t bit = std::uint32_t{1} << row;
    if (!exact && (met_ & bit)) return false;
    met_ |= bit;
    return true;
  }
  // The count characters at place at become form.
  void Replace(std::size_t at, std::size_t count, std::string_view form) {
    Put(text_.substr(copied_, at - copied_));
    Put(form);
    copied_ = at + count;
  }
  bool Changed() const { return copied_ != 0; }
  // s := the text with the rows taken.
  void StoreIn(Text& s) {
    Put(text_.substr(copied_));
    s.Assign(std::string_view(out_, n_));
  }

 private:
  void Put(std::string_view piece) {
    if (piece.empty()) return;
    std::memcpy(out_ + n_, piece.data(), piece.size());
    n_ += piece.size();
  }

  std::string_view text_;
  char out_[Text::kMaxLength];
  std::size_t n_ = 0;
  std::size_t copied_ = 0;  // the text before this is in out_
  std::uint32_t met_ = 0;   // rows already matched in some case
};
