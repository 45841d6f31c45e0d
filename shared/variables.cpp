#include "variables.h"

#include <cstring>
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

}  // namespace

Text TranslateVariables(Text s) {
  s = TranslateCodes(s);

  bool has_ampersand = std::memchr(s.data(), '&', s.size()) != nullptr;
  std::size_t rows = has_ampersand ? std::size(NameTable) : kFirstAmpersandRow;
  for (std::size_t i = 0; i < rows; ++i) ReplaceAll(s, NameTable[i].first, NameTable[i].second);

  if (s.First() == '&') DeleteText(s, 1, 1);
  if (BeginsWith(s, "s&")) DeleteText(s, 1, 2);

  for (const auto& [word, reference] : WordTable) {
    if (s == word) {
      s = Text(reference);
      break;
    }
  }
  return s;
}
