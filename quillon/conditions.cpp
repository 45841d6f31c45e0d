// Conditions: the REF "@if" in its forms, one-line and block IFs, and the
// block end.
#include <cstdint>
#include <string_view>
#include <utility>

#include "basics/map_number.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "construct_helpers.h"
#include "constructs.h"
#include "writer.h"

namespace {

// Builds the KSC IF text of the statement's words and writes the test
// statement that some forms need first.
Text BuildCondition(ScriptState& s, Statement& st) {
  if (st.W[2] == "checkdupe") {
    WriteStatement(s, "GETPLAYER " + TranslateVariables(st.W[3]));
    return "IF (~5) ";
  }
  if (BeginsWith(st.W[2], "`s")) {
    // The compared text keeps the case it was written in.
    Text other = WordAt(st.text, " ", 4);
    WriteStatement(s, "STRCMP " + TranslateVariables(st.W[2]) + ", \"" + TranslateVariables(QuoteText(other)) + "\"");
    return "IF (~5) ";
  }
  if (st.W[2] == "bitcheck") {
    WriteStatement(s, "GB " + TranslateVariables(st.W[3]) + ", " + TranslateVariables(st.W[4]));
    return st.W[5] == "1" ? Text("IF (~5)") : "IF (~5 = " + st.W[5] + ") ";
  }
  // The words are read no more once the condition is built.
  Text comparison(st.W[3]);
  if (BeginsWith(st.W[2], "`i")) {
    WriteStatement(s, "HASITEM " + DropLeadingZero(SubText(Text(st.W[2]), 3)));
    TranslateComparison(comparison);
    return "IF (~5 " + comparison + " " + st.W[4] + ") ";
  }
  if (st.W[3] == "exists" || st.W[3] == "exist") {
    Text file(st.W[2]);
    ReplaceAll(file, "mail\\mail&playernum.dat", "mail\\mail.~10");
    WriteStatement(s, "EXIST \"*3" + TranslateVariables(file) + "\"");
    return st.W[4] == "true" ? Text("IF (~5) ") : Text("IF (~5 = 0) ");
  }
  // Only the comparison word becomes an operator; the operands stay as
  // written even when they hold "is", "more", "less" or "not".
  TranslateComparison(comparison);
  return "IF (" + TranslateVariables(st.W[2]) + " " + comparison + " " + TranslateVariables(st.W[4]) + ") ";
}

// How many words the condition of an IF line takes, by the words as the
// line gave them: "checkdupe V" two, "bitcheck V B X", "A is not B" and
// "A is length S" four, every other form three.
int ConditionWords(const Statement& st) {
  if (st.W[2] == "checkdupe") return 2;
  if (st.W[2] == "bitcheck" || st.W[4] == "not" || st.W[4] == "length") return 4;
  return 3;
}

}  // namespace

void TranslateComparison(Text& text) {
  static constexpr std::pair<std::string_view, std::string_view> kOperators[] = {
      {"IS", "="}, {"MORE", ">"}, {"LESS", "<"}, {"NOT", "!"}};
  // A row whose first letter the text lacks in both cases finds nothing;
  // the operators the rows bring in are no letters.
  std::uint32_t letters = 0;
  for (char c : text.view()) {
    const char upper = UpCaseChar(c);
    if (upper >= 'A' && upper <= 'Z') letters |= std::uint32_t{1} << (upper - 'A');
  }
  for (const auto& [word, op] : kOperators) {
    if (letters & (std::uint32_t{1} << (word[0] - 'A'))) ReplaceAll(text, word, op);
  }
}

void TranslateIf(ScriptState& s, Statement& st) {
  // The words as the line gave them decide between a block and a one-line
  // IF, so an operand emptied below cannot hide a closing "then do".
  int last = 1;
  while (last < Statement::kWords && !st.W[last + 1].empty()) ++last;
  const bool block = IsBlockOpener(st.W[last]);
  // The statement the IF governs follows the "then" behind its condition,
  // however many words the condition takes; a line without that "then"
  // keeps what follows its fifth word.
  const int then_at = ConditionWords(st) + 2;
  const int skipped = st.W[then_at] == "then" && !st.W[then_at + 1].empty() ? then_at : 5;

  if (PosOf("length", st.LowerLine) != 0) {
    WriteStatement(s, "STRLEN " + TranslateVariables(st.W[5]));
    for (int n = 1; n <= 5; ++n) {
      if (st.W[n] == "length") {
        st.W.Set(n) = "~5";
        st.W.Set(n + 1).Clear();
      }
    }
  }
  if (PosOf("dead", st.LowerLine) != 0) {
    WriteStatement(s, "GB ~6, 7");
    st.W.Set(2) = "~5";
    st.W.Set(4) = st.W[4] == "0" ? "1" : "0";
  }

  // The rest of the line is the next statement. A line without any blank
  // ("@if" alone) has no rest: handing the line itself back would translate
  // it again and again.
  if (PosOf(" ", st.text) == 0) {
    s.LookaheadLine.Clear();
  } else {
    // As many times the part after the first blank, as far as blanks go.
    std::string_view rest = st.text.view();
    for (int i = 0; i < skipped; ++i) {
      std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) break;
      rest.remove_prefix(blank + 1);
    }
    s.LookaheadLine = Text(rest);
  }

  if (st.W[2] == "map") st.W.Set(4) = st.Keep(TranslateMapNumber(Text(st.W[4])));
  if (st.W[4] == "map") st.W.Set(2) = st.Keep(TranslateMapNumber(Text(st.W[2])));
  if (st.W[4] == "not") {
    st.W.Set(3) = "not";
    st.W.Set(4) = st.W[5];
  }

  st.text = BuildCondition(s, st);

  s.LineOpen = block ? ScriptState::kNoLineOpen : ScriptState::kOneLineIf;
  st.OpensIf = true;
}

void TranslateBlockEnd(ScriptState& s, Statement& st) {
  if (s.IfDepth > 0) {
    --s.IfDepth;
    st.text = "ENDIF";
    // One-line IFs around this block close with it.
    if (!s.OwedEndifs.empty() && s.OwedEndifs.back() + 1 == s.IfDepth) {
      WriteStatement(s, st.text);
      st.text.Clear();
      while (!s.OwedEndifs.empty() && s.OwedEndifs.back() + 1 == s.IfDepth) {
        s.OwedEndifs.pop_back();
        --s.IfDepth;
        WriteStatement(s, "ENDIF");
      }
    }
  } else {
    st.text.Clear();
  }
}
