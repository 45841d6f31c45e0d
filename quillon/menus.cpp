// Lists whose items follow the statement line by line: the choice menu with
// its option conditions, and the shop's buy list.
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "construct_helpers.h"
#include "constructs.h"
#include "writer.h"

namespace {

// The characters that open an option condition.
bool IsConditionChar(char c) {
  return c != '\0' && std::string_view("><=!+-").find(c) != std::string_view::npos;
}

}  // namespace

void TranslateChoiceMenu(ScriptState& s, Statement& st) {
  int n = 0;
  WriteStatement(s, "NEWSTRINGS 20");
  s.LookaheadLine = ForEachBlockLine(s, [&](Text& option) {
    ++n;
    TranslateVariablesInPlace(option);
    if (IsConditionChar(option.First())) {
      TranslateChoiceOption(s, n, option);
    } else {
      WriteStatement(s, "LD $t" + IntToText(n) + ", \"" + QuoteText(option) + "\"");
    }
  });
  WriteStatement(s, "CALL \"*3CHOICE " + IntToText(n) + " \\101\"");
  WriteStatement(s, "UNLOADSTRINGS");
  WriteStatement(s, "LD \\101, ~5");
  st.text.Clear();
}

void TranslateChoiceOption(ScriptState& s, int n, Text& line) {
  WriteFragment(s, "");
  int k = 0;
  while (IsConditionChar(line.First())) {
    const char c = line.First();
    Text v = SubText(WordAt(line, " ", 1), 2);
    Text value = WordAt(line, " ", 2);
    if (c == '+' || c == '-') {
      WriteDirect(s, "GB " + TranslateVariables(v) + ", " + value);
      WriteDirect(s, c == '+' ? " : IF (~5) " : " : IF (~5 ! 1) ");
    } else if (BeginsWith(v, "`i")) {
      WriteDirect(s, "HASITEM " + DropLeadingZero(SubText(v, 3)));
      Text op(std::string_view(&c, 1));
      TranslateComparison(op);
      WriteDirect(s, " : IF (~5 " + op + " " + value + ") ");
    } else {
      WriteDirect(s, "IF (" + TranslateVariables(v) + " " + c + " " + value + ") ");
    }
    // The condition and its value are two words. A condition that is the
    // last thing on its line takes the rest with it, so the loop always ends.
    Text before = line;
    line = AfterFirstBlank(AfterFirstBlank(line));
    if (line == before) line.Clear();
    ++k;
  }
  WriteDirect(s, "LD $t" + IntToText(n) + ", \"" + QuoteText(line) + "\"");
  for (int i = 0; i < k; ++i) WriteDirect(s, " : ENDIF");
  WriteDirectLine(s);
}

void TranslateBuyList(ScriptState& s, Statement& st) {
  WriteStatement(s, "NEWWORDS 20");
  int n = 0;
  Text next = ForEachBlockLine(s, [&](Text line) {
    ++n;
    WriteStatement(s, "LD %t" + IntToText(n) + ", " + TrimBlanks(line));
  });
  s.LookaheadLine = TrimBlanks(next);
  WriteStatement(s, "CALL \"*3BUYMGR " + IntToText(n) + "\"");
  st.text = "UNLOADWORDS";
}
