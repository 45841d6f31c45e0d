/*
 * Keeps two records of the same output: a stream that only grows, with one attribute byte for each
 * character, and rows that later text overwrites at the cursor. Cursor moves and clearing change
 * only the screen side, so the stream still holds text no longer shown.
 */
#include "host/screen.h"

void MemoryScreen::Put(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      LineEnd();
      continue;
    }
    stream_ += c;
    stream_attrs_ += static_cast<char>(attribute_);
    if (rows_.size() < static_cast<std::size_t>(cursor_.y)) rows_.resize(static_cast<std::size_t>(cursor_.y));
    std::string& row = rows_[static_cast<std::size_t>(cursor_.y - 1)];
    auto at = static_cast<std::size_t>(cursor_.x - 1);
    // Fills the gap after a cursor jump: writing at x = 5 on an empty row leaves four blanks
    // before the character.
    if (row.size() <= at) row.resize(at + 1, ' ');
    row[at] = c;
    ++cursor_.x;
  }
}

void MemoryScreen::LineEnd() {
  stream_ += '\n';
  stream_attrs_ += static_cast<char>(attribute_);
  if (rows_.size() < static_cast<std::size_t>(cursor_.y)) rows_.resize(static_cast<std::size_t>(cursor_.y));
  ++cursor_.y;
  cursor_.x = 1;
}

void MemoryScreen::ClearScreen() {
  if (!control_) return;
  rows_.clear();
  cursor_ = CursorPos{};
}

void MemoryScreen::ClearToEndOfLine() {
  if (!control_) return;
  auto y = static_cast<std::size_t>(cursor_.y);
  // With "abc" and x = 2 the row is cut to "a"; a cursor past the text has nothing to cut.
  if (rows_.size() >= y && rows_[y - 1].size() >= static_cast<std::size_t>(cursor_.x)) {
    rows_[y - 1].resize(static_cast<std::size_t>(cursor_.x - 1));
  }
}

int MemoryScreen::ReadKey() {
  ++keys_read;
  if (keys.empty()) return kEnterKey;
  int k = keys.front();
  keys.pop_front();
  return k;
}

bool MemoryScreen::KeyWaiting() {
  ++key_checks;
  return key_press_at > 0 && key_checks >= key_press_at;
}

std::string MemoryScreen::Shown() const {
  std::string s;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    std::string_view row = rows_[i];
    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
    if (i != 0) s += '\n';
    s += row;
  }
  return s;
}
