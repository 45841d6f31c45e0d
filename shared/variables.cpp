#include "variables.h"

#include <bitset>
#include <iterator>
#include <string_view>
#include <utility>

#include "codes.h"
#include "text_ops.h"

namespace {

using namespace std::string_view_literals;

// BRAX2 names replaced wherever they occur, in the order they are applied.
// "&timeleft" stands before "&time", which would otherwise leave "^3left".
constexpr std::pair<std::string_view, std::string_view> NameTable[] = {
    {"lastx"sv, "~1"sv},        {"lasty"sv, "~2"sv},
    {"s&son"sv, "$11"sv},       {"s&boy"sv, "$12"sv},
    {"s&man"sv, "$13"sv},       {"s&sir"sv, "$14"sv},
    {"s&him"sv, "$15"sv},       {"s&his"sv, "$16"sv},
    {"s&armor"sv, "$17"sv},     {"s&armour"sv, "$17"sv},
    {"s&weapon"sv, "$18"sv},    {"s&arm_num"sv, "#102"sv},
    {"s&wep_num"sv, "#101"sv},  {"s&narm"sv, "#102"sv},
    {"s&nwep"sv, "#101"sv},     {"&money"sv, "\\100"sv},
    {"&timeleft"sv, "Unknown"sv}, {"&time"sv, "^3"sv},
    {"&playernum"sv, "~10"sv},
};
static_assert(std::size(NameTable) == 19);
// The rows from here on all hold an "&", which no letter case folds onto
// and no replacement brings in.
constexpr std::size_t kFirstAmpersandRow = 2;

// The character after the "&" of a name.
constexpr char AfterAmpersand(std::string_view name) { return name[name.find('&') + 1]; }

// BRAX2 words that stand alone as the whole text, compared in exact case.
constexpr std::pair<std::string_view, std::string_view> WordTable[] = {
    {"x"sv, "~1"sv},
    {"y"sv, "~2"sv},
    {"map"sv, "^1"sv},
    {"money"sv, "\\100"sv},
    {"gold"sv, "\\100"sv},
    {"bank"sv, "\\141"sv},
    {"local"sv, "*5"sv},
    {"response"sv, "~5"sv},
    {"responce"sv, "~5"sv},
    {"playernum"sv, "~10"sv},
    {"totalaccounts"sv, "~17"sv},
    {"realname"sv, "*1"sv},
    {"armor"sv, "$17"sv},
    {"armour"sv, "$17"sv},
    {"weapon"sv, "$18"sv},
    {"enemy"sv, "$19"sv},
    {"wep_num"sv, "#101"sv},
    {"nwep"sv, "#101"sv},
    {"arm_num"sv, "#102"sv},
    {"narm"sv, "#102"sv},
    {"sex"sv, "#103"sv},
    {"sexmale"sv, "#103"sv},
};
static_assert(std::size(WordTable) == 22);

constexpr std::size_t kShortestWord = 1;   // "x"
constexpr std::size_t kLongestWord = 13;   // "totalaccounts"

// True when s holds "last" in any letter case. "c | 0x20" is the lower case
// of a letter and differs from every letter for the other characters.
bool HoldsLast(const Text& s) {
  auto folded = [&](std::size_t i) { return static_cast<char>(s[i] | 0x20); };
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if (folded(i) == 'l' && folded(i + 1) == 'a' && folded(i + 2) == 's' && folded(i + 3) == 't') return true;
  }
  return false;
}

}  // namespace

Text TranslateVariables(Text s) {
  s = TranslateCodes(s);

  // "lastx" and "lasty" need a "last" in some letter case; the "~1" that
  // replaces the first cannot help form the second.
  if (HoldsLast(s)) {
    for (std::size_t i = 0; i < kFirstAmpersandRow; ++i) ReplaceAll(s, NameTable[i].first, NameTable[i].second);
  }
  // The other rows only where an "&" is followed by their next character
  // in either case; the set is renewed after each row that ran.
  std::bitset<256> after = CharsAfter(s, '&');
  for (std::size_t i = kFirstAmpersandRow; i < std::size(NameTable) && after.any(); ++i) {
    const auto& [name, replacement] = NameTable[i];
    if (!after.test(static_cast<unsigned char>(UpCaseChar(AfterAmpersand(name))))) continue;
    ReplaceAll(s, name, replacement);
    after = CharsAfter(s, '&');
  }

  if (s.First() == '&') DeleteText(s, 1, 1);
  if (BeginsWith(s, "s&")) DeleteText(s, 1, 2);

  if (s.size() < kShortestWord || s.size() > kLongestWord) return s;
  for (const auto& [word, reference] : WordTable) {
    if (s == word) {
      s = Text(reference);
      break;
    }
  }
  return s;
}
