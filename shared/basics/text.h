// Text: the 8-bit string of every BRAX2 and KSC text, 0 to 255 characters.
// Positions count from 1; any result longer than 255 characters is cut to
// its first 255, silently, as the old tools' strings did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class Text {
 public:
  static constexpr std::size_t kMaxLength = 255;

  Text() = default;
  Text(std::string_view s) { Assign(s); }  // NOLINT: texts convert freely
  Text(const char* s) { Assign(std::string_view(s)); }  // NOLINT
  // Copies move only the characters in use, not the whole buffer; a short
  // text moves as one fixed block of its buffer, which needs no call.
  Text(const Text& other) : len_(other.len_) { CopyCharacters(other); }
  Text& operator=(const Text& other) {
    if (this != &other) {
      len_ = other.len_;
      CopyCharacters(other);
    }
    return *this;
  }

  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return buf_; }
  std::string_view view() const { return {buf_, len_}; }
  std::string str() const { return std::string(buf_, len_); }
  operator std::string_view() const { return view(); }  // NOLINT

  // Character at 1-based position pos; 0 when pos lies outside the text.
  char At(std::size_t pos) const {
    return pos >= 1 && pos <= len_ ? buf_[pos - 1] : '\0';
  }
  char First() const { return At(1); }
  char Last() const { return At(len_); }
  // 0-based access for loops over the characters.
  char operator[](std::size_t i) const { return buf_[i]; }
  char& operator[](std::size_t i) { return buf_[i]; }

  void Assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(s.size() < kMaxLength ? s.size() : kMaxLength);
    if (len_ != 0) std::memmove(buf_, s.data(), len_);
  }
  void Clear() { len_ = 0; }
  // Keeps the first n characters (n beyond the length changes nothing).
  void Truncate(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }

  Text& operator+=(std::string_view s) {
    std::size_t room = kMaxLength - len_;
    std::size_t n = s.size() < room ? s.size() : room;
    if (n != 0) std::memmove(buf_ + len_, s.data(), n);
    len_ = static_cast<std::uint8_t>(len_ + n);
    return *this;
  }
  Text& operator+=(const Text& s) { return *this += s.view(); }
  Text& operator+=(const char* s) { return *this += std::string_view(s); }
  Text& operator+=(char c) {
    if (len_ < kMaxLength) buf_[len_++] = c;
    return *this;
  }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }

 private:
  static constexpr std::size_t kShortCopy = 32;
  void CopyCharacters(const Text& other) {
    if (len_ <= kShortCopy) {
      std::memcpy(buf_, other.buf_, kShortCopy);
    } else {
      std::memcpy(buf_, other.buf_, len_);
    }
  }

  std::uint8_t len_ = 0;
  char buf_[kMaxLength];
};

inline Text operator+(Text a, std::string_view b) { return a += b; }
inline Text operator+(Text a, const Text& b) { return a += b.view(); }
inline Text operator+(Text a, const char* b) { return a += std::string_view(b); }
inline Text operator+(Text a, char b) { return a += b; }
inline Text operator+(std::string_view a, const Text& b) { return Text(a) += b.view(); }
inline Text operator+(const char* a, const Text& b) { return Text(a) += b.view(); }

// The primitives. Positions and counts follow the old rules: a start below 1
// counts as 1, a start past the end gives or removes nothing, counts are
// limited to what is left, and every result is cut to 255.

// Part of s from start, count characters.
Text SubText(const Text& s, long start, long count);
// Part of s from start to the end.
Text SubText(const Text& s, long start);
// Removes count characters of s from start.
void DeleteText(Text& s, long start, long count);
// Inserts piece into s in front of position pos (pos past the end appends).
void InsertText(Text& s, std::string_view piece, long pos);
// Position of the leftmost exact occurrence of pattern in s; 0 when none or
// when the pattern is empty.
std::size_t PosOf(std::string_view pattern, const Text& s);
// Upper case of one character: only a to z change.
constexpr char UpCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char LowCaseChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// True when s begins with prefix (exact case).
inline bool BeginsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
