/*
 * Cuts, deletes, inserts and searches by positions that count from 1. Positions and counts are
 * brought into range before the view is sliced, since substr throws on a start past the end. The
 * editing functions build their result in a separate Text and assign it last, so the source stays
 * intact while it is read.
 */
#include "basics/text.h"

#include <cstring>

Text SubText(const Text& s, long start, long count) {
  if (start < 1) start = 1;
  long len = static_cast<long>(s.size());
  if (start > len || count <= 0) return Text();
  long left = len - start + 1;
  if (count > left) count = left;
  return Text(s.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

Text SubText(const Text& s, long start) { return SubText(s, start, static_cast<long>(Text::kMaxLength)); }

void DeleteText(Text& s, long start, long count) {
  long len = static_cast<long>(s.size());
  // A start below 1 removes nothing here, whereas SubText moves it up to 1.
  if (start < 1 || start > len || count <= 0) return;
  long left = len - start + 1;
  if (count > left) count = left;
  std::string_view v = s.view();
  Text out(v.substr(0, static_cast<std::size_t>(start - 1)));
  out += v.substr(static_cast<std::size_t>(start - 1 + count));
  s = out;
}

void InsertText(Text& s, std::string_view piece, long pos) {
  long len = static_cast<long>(s.size());
  if (pos < 1) pos = 1;
  if (pos > len + 1) pos = len + 1;
  std::string_view v = s.view();
  Text out(v.substr(0, static_cast<std::size_t>(pos - 1)));
  // Appending stops at 255 characters, so a long piece pushes the end of the old text out.
  out += piece;
  out += v.substr(static_cast<std::size_t>(pos - 1));
  s = out;
}

std::size_t PosOf(std::string_view pattern, const Text& s) {
  if (pattern.empty()) return 0;
  if (pattern.size() == 1) {
    const void* hit = std::memchr(s.data(), pattern[0], s.size());
    return hit == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(hit) - s.data()) + 1;
  }
  std::size_t at = s.view().find(pattern);
  return at == std::string_view::npos ? 0 : at + 1;
}
