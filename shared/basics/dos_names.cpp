/*
 * Applies the DOS 8.3 rules to names. Matching and DosNameOf both go through DosFields, which lays
 * a name out in 11 fixed, upper-case places, so that a pattern can be compared place by place.
 * IsValidDosName works on the raw text instead, since DosFields cuts overlong parts silently.
 */
#include "basics/dos_names.h"

#include <algorithm>

namespace {

// DOS name and extension of an 8.3 name or pattern, upper case, padded with
// blanks to 8 and 3 characters; in a pattern a "*" becomes "?" up to the end
// of its part, and what follows it in that part is ignored.
std::string DosFields(std::string_view s, bool is_pattern) {
  std::string fields(11, ' ');
  std::size_t dot = s.find('.');
  std::string_view name = s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  auto fill = [&fields, is_pattern](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (is_pattern && part[i] == '*') {
        // Filling stops at the end of the part: "T*X" becomes "T" and seven "?", and the extension
        // is untouched.
        std::fill(fields.begin() + static_cast<long>(at + i),
                  fields.begin() + static_cast<long>(at + width), '?');
        return;
      }
      fields[at + i] = UpCaseChar(part[i]);
    }
  };
  fill(name, 0, 8);
  fill(ext, 8, 3);
  return fields;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Also keeps b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpCaseChar(a[i]) != UpCaseChar(b[i])) return false;
  }
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpCaseChar(c);
  return out;
}

bool IsValidDosName(std::string_view name) {
  // The split removes the first dot, so the "." listed here catches a second one, as in "A.B.C".
  constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]| .";
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      // Without the cast, bytes above 127 would count as below 32 where char is signed.
      if (static_cast<unsigned char>(c) < 32 || kForbidden.find(c) != std::string_view::npos) return false;
    }
  }
  return true;
}

bool MatchesDosPattern(const Text& name, const Text& pattern) {
  std::string have = DosFields(name.view(), false);
  std::string want = DosFields(pattern.view(), true);
  for (std::size_t i = 0; i < want.size(); ++i) {
    // A "?" also accepts padding, so "A?" matches "A"; a blank in the pattern demands a blank, so
    // "TOWN" does not match "TOWN.REF".
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

std::string DosNameOf(std::string_view name) {
  const std::string fields = DosFields(name, false);
  auto part = [&fields](std::size_t at, std::size_t width) {
    std::string p = fields.substr(at, width);
    // For an all-blank part the search gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
  };
  const std::string ext = part(8, 3);
  return ext.empty() ? part(0, 8) : part(0, 8) + "." + ext;
}
