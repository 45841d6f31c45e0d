#include "codes.h"

#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "text_ops.h"

namespace {

using namespace std::string_view_literals;

// BRAX2 backtick codes and their KSC forms, in the order they are applied.
// "``" goes first so a doubled backtick never starts a code; the "0" forms
// and "`p11" stand before the bare letters; "`e", "`d" and "`c" stand before
// the colour rows, whose results "`E", "`D" and "`C" a case-blind first
// search would otherwise also take. For the same reason "`b" stands before
// the colour rows: after them its first search would take the "`B" that
// "`!" gives and turn every "`!" colour into "`F".
constexpr std::pair<std::string_view, std::string_view> CodeTable[] = {
    {"``"sv, ""sv},
    {"`n"sv, "*2"sv},
    {"`e"sv, "$19"sv},
    {"`x"sv, " "sv},
    {"`\\"sv, "\r\n"sv},
    {"`d"sv, "]8"sv},
    {"`c"sv, "\f\r\n\r\n"sv},
    {"`*"sv, "~8"sv},
    {"`p11"sv, "^2"sv},
    {"`s0"sv, "$"sv},
    {"`p0"sv, "\\"sv},
    {"`t0"sv, "#"sv},
    {"`s"sv, "$"sv},
    {"`v"sv, "\\1"sv},
    {"`p"sv, "\\"sv},
    {"`t"sv, "#"sv},
    {"`b"sv, "`F"sv},
    {"`0"sv, "`A"sv},
    {"`!"sv, "`B"sv},
    {"`@"sv, "`C"sv},
    {"`#"sv, "`D"sv},
    {"`$"sv, "`E"sv},
    {"`%"sv, "`F"sv},
    {"`r"sv, "`R"sv},
    {"`k"sv, "`K"sv},
};
static_assert(std::size(CodeTable) == 25);

}  // namespace

Text TranslateCodes(Text s) {
  // A plain "$" would begin a string variable in KSC: follow it by "`G".
  // A "$" right after a backtick is the colour code "`$" and stays. The
  // inserted "`G" never ends in a backtick, so testing the original
  // characters gives the same answer as testing the growing text.
  if (std::memchr(s.data(), '$', s.size()) != nullptr) {
    Text out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      out += s[i];
      if (s[i] == '$' && (i == 0 || s[i - 1] != '`')) out += "`G";
    }
    s = out;
  }
  // Every code begins with a backtick, which no letter case folds onto. A
  // row can only apply where a backtick is followed by its second
  // character in either case, so rows whose second character follows no
  // backtick are passed over; the set is renewed after each row that ran,
  // since a replacement can bring in or remove backticks.
  std::bitset<256> followers = CharsAfter(s, '`');
  if (followers.none()) return s;
  for (const auto& [code, replacement] : CodeTable) {
    if (!followers.test(static_cast<unsigned char>(UpCaseChar(code[1])))) continue;
    ReplaceAll(s, code, replacement);
    followers = CharsAfter(s, '`');
  }
  return s;
}
