/*
 * Converts text between code page 437 bytes, UTF-8 and UTF-16, one code point at a time. Bytes of
 * the code page become code points through the tables and are then written by AppendUtf8 or, as
 * they all fit 16 bits, straight into UTF-16. UTF-8 input is read by NextUtf8, which both
 * Utf8ToCp437 and Utf8ToUtf16 step through. Malformed input does not stop a conversion: it turns
 * into a replacement character and reading goes on behind it.
 */
#include "basics/cp437.h"

#include <cstdint>

namespace {

// Unicode code points of the code page 437 characters 128 to 255.
constexpr std::uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// Not an entry of kCp437High, so Utf8ToCp437 turns malformed input into "?" without a case of its
// own.
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // At most 20 bits are left for code points up to 0x10FFFF, ten for each surrogate; a larger cp
    // would spill into the 0xD800 mark. U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (cp >> 10));
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
  }
}

// Unicode code points of the pictures a text screen shows for the codes 0
// to 31 (0 shows as a blank) and 127.
constexpr std::uint16_t kCp437Low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};
constexpr char32_t kCp437House = 0x2302;

char32_t Cp437Char(char c) {
  // Where char is signed, bytes from 128 on are negative and would pass the test below as they
  // stand. Byte 0x82 reads entry 2, U+00E9.
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x80 ? byte : kCp437High[byte - 0x80];
}

}  // namespace

// Does not check cp: a surrogate would be encoded like any other value, so callers replace those
// first. U+2554 takes the three-byte branch and gives E2 95 94.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Needs i < s.size(), as the lead byte is read unchecked. Success moves i past the whole sequence,
// failure by one byte only, so a caller's loop always ends and the bytes after a bad lead are
// tried afresh.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  // Length 0 marks a byte that cannot start a sequence: the continuation bytes 0x80 to 0xBF, and
  // 0xC0 and 0xC1, which could only begin overlong forms.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // These bytes met the 0xE0 test above and got length 3; they would lead beyond U+10FFFF.
  if (lead >= 0xF5) length = 0;
  if (length == 1) return s[i++] & 0x7F;
  // Checked before the loop, which reads up to s[i + length - 1].
  if (length == 0 || i + length > s.size()) {
    ++i;
    return kReplacement;
  }
  // Keeps the payload bits of the lead: five for length 2, four for 3, three for 4.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    // The byte may begin a character itself, so only the lead is given up: C3 followed by "A"
    // yields U+FFFD and then "A".
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code point that needs each length, indexed by length. E0 80 AF decodes to 0x2F, below
  // 0x800, and is refused as overlong.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return cp;
}


std::string Cp437ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) AppendUtf8(out, Cp437Char(c));
  return out;
}

std::string Cp437GlyphsToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      AppendUtf8(out, kCp437Low[byte]);
    } else if (byte == 0x7F) {
      AppendUtf8(out, kCp437House);
    } else {
      AppendUtf8(out, Cp437Char(c));
    }
  }
  return out;
}

std::u16string Cp437ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char c : s) out += static_cast<char16_t>(Cp437Char(c));
  return out;
}

std::string Utf8ToCp437(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = NextUtf8(s, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    char byte = '?';
    // The entries are distinct, so at most one matches. The pictures of kCp437Low are not
    // searched: U+263A becomes "?", not code 1.
    for (std::size_t k = 0; k < 128; ++k) {
      if (kCp437High[k] == cp) byte = static_cast<char>(0x80 + k);
    }
    out += byte;
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // NextUtf8 moves i, hence the loop has no step of its own.
  for (std::size_t i = 0; i < s.size();) AppendUtf16(out, NextUtf8(s, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // The ++i takes the low surrogate, so the loop does not meet it again as a lone one.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // Only this unit is replaced; the one after it is read on its own next.
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

