/*
 * Translates text by applying the tables one row after another, so row order matters: a later row
 * sees what earlier rows wrote. The variable form runs the code form first, then the names, the
 * prefixes and the whole words. A generator mixes pieces of the same tables with random characters
 * as input.
 */
#include "tables_by_rows.h"

#include <string>
#include <string_view>
#include <vector>

#include "basics/codes.h"
#include "basics/text_ops.h"
#include "basics/variables.h"

Text CodesRowByRow(Text s) {
  Text out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    // The look back goes to s, not to out, which already holds added codes: "$$" becomes "$`G$`G",
    // while the "$" of "`$" gets nothing.
    if (s[i] == '$' && (i == 0 || s[i - 1] != '`')) out += "`G";
  }
  for (const auto& [code, ksc] : CodeTable) ReplaceAll(out, code, ksc);
  return out;
}

Text VariablesRowByRow(Text s) {
  s = CodesRowByRow(s);
  for (const auto& [name, ksc] : NameTable) ReplaceAll(s, name, ksc);
  if (s.First() == '&') DeleteText(s, 1, 1);
  // Tests what the step before left, so "&s&x" loses both prefixes, but "s&&x" keeps an "&".
  if (BeginsWith(s, "s&")) DeleteText(s, 1, 2);
  for (const auto& [word, ksc] : WordTable) {
    if (s == word) return Text(ksc);
  }
  return s;
}

Text TextOfTablePieces(std::mt19937& random) {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> p = {"`", "``", "```", "$", "&", "s&", "S&", "s&his", "last", " ", "0", "1", "11", "x", "y", "G"};
    for (const auto& row : CodeTable) p.emplace_back(row.first);
    for (const auto& row : NameTable) p.emplace_back(row.first);
    for (const auto& row : WordTable) p.emplace_back(row.first);
    return p;
  }();
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::size_t length = below(8) == 0 ? 200 + below(80) : below(40);
  std::string text;
  while (text.size() < length) {
    if (below(4) == 0) {
      text += static_cast<char>(below(256));
      continue;
    }
    std::string piece = pieces[below(pieces.size())];
    // Keeps at least one character; below(0) has no valid range, so no table row may be empty.
    if (below(3) == 0) piece.resize(below(piece.size()) + 1);  // cut short
    for (char& c : piece) {
      if (below(4) == 0) c = UpCaseChar(c);
    }
    text += piece;
  }
  // A whole word of WordTable now and then, so that the last step has work.
  if (below(16) == 0) text = std::string(WordTable[below(std::size(WordTable))].first);
  return Text(text);
}
