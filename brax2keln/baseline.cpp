/*
 * Turns accepted findings into lines of text, and reads such text back into a sorted list of
 * fingerprints that later findings are crossed off against. Only the fingerprint at the start of a
 * line matters when reading; the code and place after it are for people. Take uses up an entry
 * with each match, so its answer depends on the calls before it.
 */
#include "baseline.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kHeader = "# brax2keln baseline 1";

}  // namespace

std::string BaselineHeader() {
  return std::string(kHeader) + ": findings accepted for now; check --baseline reports only others\n";
}

std::string BaselineLine(const Finding& f, const ReportFolders& folders) {
  std::string place = PathOf(f.at, folders);
  // A newline or other control character in a path would break the entry in two, so bytes below
  // 0x20 become '?'. The cast keeps bytes from 0x80 up from comparing as negative.
  for (char& c : place) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  if (f.at.line > 0) place += ":" + std::to_string(f.at.line);
  if (std::string where = WhereOf(f); !where.empty()) place += " " + where;
  return FingerprintText(f.fingerprint) + " " + f.code() + " " + place + "\n";
}

bool Baseline::Parse(std::string_view text, Baseline& out, std::string& error) {
  out = Baseline();
  if (text.substr(0, kHeader.size()) != kHeader) {
    error = "not a baseline of brax2keln check (its first line is not \"" + std::string(kHeader) + "...\")";
    return false;
  }
  int n = 0;
  while (!text.empty()) {
    ++n;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::uint64_t fingerprint = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), fingerprint, 16);
    // Exactly 16 digits must be read, then a space or the end of the line: 15 digits fail on the
    // length, and 17 fail on the length or by overflowing.
    if (ec != std::errc() || p - line.data() != 16 || (p != line.data() + line.size() && *p != ' ')) {
      error = "line " + std::to_string(n) + " holds no fingerprint of 16 hex digits";
      return false;
    }
    out.fingerprints_.push_back(fingerprint);
  }
  // Take's binary search needs this order, and taken_ is sized afterwards so that both share one
  // index.
  std::sort(out.fingerprints_.begin(), out.fingerprints_.end());
  out.taken_.assign(out.fingerprints_.size(), false);
  return true;
}

bool Baseline::Take(const Finding& f) {
  auto [from, to] = std::equal_range(fingerprints_.begin(), fingerprints_.end(), f.fingerprint);
  for (auto it = from; it != to; ++it) {
    const auto i = static_cast<std::size_t>(it - fingerprints_.begin());
    if (taken_[i]) continue;
    taken_[i] = true;
    return true;
  }
  return false;
}
