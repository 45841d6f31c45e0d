#include "basics/text_ops.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <vector>

Text FormatThousands(std::int64_t n) {
  // Group the digits of the magnitude; a negative number keeps its sign in
  // front of the first group ("-1,234"), never "-,123".
  bool negative = n < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char digits[24];
  auto res = std::to_chars(digits, digits + sizeof digits, magnitude);
  std::size_t count = static_cast<std::size_t>(res.ptr - digits);
  Text out;
  if (negative) out += '-';
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0 && (count - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

Text IntToText(std::int64_t n) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  return Text(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

std::int32_t TextToInt(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
    negative = v[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < v.size() && v[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == v.size()) return 0;  // no digit
  // Past this magnitude no digit can bring the value back into range.
  constexpr std::int64_t kLimit = 2147483648LL;
  std::int64_t value = 0;
  for (; i < v.size(); ++i) {
    char c = v[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return 0;
    }
    value = value * base + digit;
    if (value > kLimit) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return 0;
  return static_cast<std::int32_t>(value);
}

Text& UpCaseInPlace(Text& s) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = UpCaseChar(s[i]);
  return s;
}

Text UpCaseText(Text s) { return UpCaseInPlace(s); }

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;
// Texts up to this length are searched without memchr.
constexpr std::size_t kShortText = 16;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Leftmost occurrence of pattern in text, letters a to z matching A to Z.
// Compares character by character, so no upper-cased copy of either side is
// built. Candidates are found through the first character of the pattern
// that is not a letter, which only matches itself (memchr); a pattern of
// letters only is scanned with its first letter folded.
std::size_t FindCaseBlind(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return kNotFound;
  const std::size_t last_start = text.size() - pattern.size();
  auto matches_at = [&](std::size_t i) {
    for (std::size_t j = 0; j < pattern.size(); ++j) {
      if (UpCaseChar(text[i + j]) != UpCaseChar(pattern[j])) return false;
    }
    return true;
  };

  // In a short text a plain scan costs less than the calls of memchr.
  if (text.size() <= kShortText) {
    const char first = UpCaseChar(pattern[0]);
    for (std::size_t i = 0; i <= last_start; ++i) {
      if (UpCaseChar(text[i]) == first && matches_at(i)) return i;
    }
    return kNotFound;
  }

  std::size_t anchor = 0;
  while (anchor < pattern.size() && IsLetter(pattern[anchor])) ++anchor;
  if (anchor < pattern.size()) {
    const char* base = text.data() + anchor;
    std::size_t i = 0;
    while (i <= last_start) {
      const void* hit = std::memchr(base + i, pattern[anchor], last_start - i + 1);
      if (hit == nullptr) return kNotFound;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      if (matches_at(i)) return i;
      ++i;
    }
    return kNotFound;
  }

  // Letters only: candidates are the next lower-case and the next
  // upper-case form of the first letter, whichever comes first.
  const char lower = LowCaseChar(pattern[0]);
  const char upper = UpCaseChar(pattern[0]);
  auto next = [&](char c, std::size_t from) {
    if (from > last_start) return kNotFound;
    const void* hit = std::memchr(text.data() + from, c, last_start - from + 1);
    return hit == nullptr ? kNotFound : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
  };
  std::size_t at_lower = next(lower, 0);
  std::size_t at_upper = next(upper, 0);
  while (at_lower != kNotFound || at_upper != kNotFound) {
    if (at_lower < at_upper) {
      if (matches_at(at_lower)) return at_lower;
      at_lower = next(lower, at_lower + 1);
    } else {
      if (matches_at(at_upper)) return at_upper;
      at_upper = next(upper, at_upper + 1);
    }
  }
  return kNotFound;
}

// A replacement that contains its own pattern would refill the text for
// ever (once it is full at 255 characters the text stops changing). No
// caller passes such a pair, but the loop must still end; no sound pair
// comes anywhere near this many replacements in a 255-character text.
constexpr std::size_t kMaxReplacements = 65536;


// Leftmost exact occurrence of pattern in text at or after from.
std::size_t FindExact(std::string_view text, std::string_view pattern, std::size_t from) {
  if (pattern.size() > text.size()) return kNotFound;
  const std::size_t last_start = text.size() - pattern.size();
  while (from <= last_start) {
    const void* hit = std::memchr(text.data() + from, pattern[0], last_start - from + 1);
    if (hit == nullptr) return kNotFound;
    from = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (std::memcmp(text.data() + from + 1, pattern.data() + 1, pattern.size() - 1) == 0) return from;
    ++from;
  }
  return kNotFound;
}

// Puts replacement in place of the count characters of s at the 0-based
// position at, in the text's own buffer, keeping the first 255 characters.
void ReplaceAt(Text& s, std::size_t at, std::size_t count, std::string_view replacement) {
  static constexpr char kRoom[Text::kMaxLength] = {};
  const std::size_t len = s.size();
  const std::size_t new_len = std::min(Text::kMaxLength, len - count + replacement.size());
  if (new_len > len) s += std::string_view(kRoom, new_len - len);
  char* buf = &s[0];
  const std::size_t keep_replacement = std::min(replacement.size(), new_len - at);
  const std::size_t keep_tail = new_len - at - keep_replacement;
  std::memmove(buf + at + keep_replacement, buf + at + count, keep_tail);
  if (keep_replacement != 0) std::memcpy(buf + at, replacement.data(), keep_replacement);
  s.Truncate(new_len);
}

// True when piece lies inside the characters of s (a caller handing a
// view of the text it changes).
bool Overlaps(std::string_view piece, const Text& s) {
  std::less_equal<const char*> le;
  return !piece.empty() && le(s.data(), piece.data()) && le(piece.data(), s.data() + Text::kMaxLength);
}

}  // namespace

Text& ReplaceAll(Text& s, std::string_view pattern, std::string_view replacement) {
  // Pattern and replacement are texts themselves.
  pattern = pattern.substr(0, Text::kMaxLength);
  replacement = replacement.substr(0, Text::kMaxLength);
  if (pattern.empty()) return s;
  // The text is changed in place: a pattern or replacement that views it
  // is copied first.
  Text pattern_copy, replacement_copy;
  if (Overlaps(pattern, s)) pattern = (pattern_copy = Text(pattern)).view();
  if (Overlaps(replacement, s)) replacement = (replacement_copy = Text(replacement)).view();

  std::size_t at = FindCaseBlind(s.view(), pattern);
  for (std::size_t done = 0; at != kNotFound && done < kMaxReplacements; ++done) {
    ReplaceAt(s, at, pattern.size(), replacement);
    // Every search restarts at the first character. The text in front of
    // the replaced spot is unchanged and held no occurrence there (the
    // search found the leftmost one), so only occurrences that reach into
    // the changed part can be new: searching from the first position that
    // overlaps it finds the same leftmost occurrence.
    std::size_t from = at + 1 > pattern.size() ? at + 1 - pattern.size() : 0;
    at = FindExact(s.view(), pattern, from);
  }
  return s;
}

Text TrimLeftChar(const Text& s, char c) {
  // A text made only of c keeps one of them.
  std::size_t i = 0;
  while (i + 1 < s.size() && s[i] == c) ++i;
  return Text(s.view().substr(i));
}

char FirstNonBlank(const Text& s) {
  std::size_t i = s.view().find_first_not_of(' ');
  return i == kNotFound ? '\0' : s[i];
}

Text TrimRightChar(const Text& s, char c) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == c) --n;
  return Text(s.view().substr(0, n));
}

Text& TrimBlanks(Text& s) {
  // Both ends lose all their blanks (a text of blanks becomes empty).
  if (s.empty() || (s.First() != ' ' && s.Last() != ' ')) return s;
  std::string_view v = s.view();
  std::size_t end = v.find_last_not_of(' ');
  if (end == kNotFound) {
    s.Clear();
  } else {
    std::size_t start = v.find_first_not_of(' ');
    s.Assign(v.substr(start, end + 1 - start));
  }
  return s;
}

Text RepeatChar(char c, std::size_t count) {
  char chars[Text::kMaxLength];
  if (count > Text::kMaxLength) count = Text::kMaxLength;
  std::memset(chars, c, count);
  return Text(std::string_view(chars, count));
}

Text WordAt(const Text& s, std::string_view delimiter, std::size_t n) {
  // Each word found takes the word and the first character of the
  // delimiter off the rest; a longer delimiter's other characters begin the
  // next word.
  std::string_view rest = s.view();
  std::string_view word;
  std::size_t i = 1;
  while (i <= n) {
    std::size_t k = delimiter.empty() ? kNotFound : rest.find(delimiter);
    if (k == kNotFound) {
      word = rest;
      break;
    }
    word = rest.substr(0, k);
    rest.remove_prefix(k + 1);
    ++i;
  }
  if (i < n) return Text();
  return Text(word);
}
