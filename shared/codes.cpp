#include "codes.h"

#include <cstring>

#include "text_ops.h"

Text TranslateCodes(Text s) { return TranslateCodesInPlace(s); }

Text& TranslateCodesInPlace(Text& s) {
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
