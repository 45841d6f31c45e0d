// Conditions: the REF "@if" in its forms, one-line and block IFs, and the
// block end.
#include "construct_helpers.h"
#include "constructs.h"
#include "map_number.h"
#include "text_ops.h"
#include "variables.h"
#include "writer.h"

namespace {

bool IsBlockOpener(const Text& w) { return w == "do" || w == "then" || w == "begin"; }

// Builds the KSC IF text of the statement's words and writes the test
// statement that some forms need first.
Text BuildCondition(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[2] == "checkdupe") {
    WriteStatement(s, "GETPLAYER " + TranslateVariables(W[3]));
    return "IF (~5) ";
  }
  if (BeginsWith(W[2], "`s")) {
    // The compared text keeps the case it was written in.
    Text other = WordAt(st.text, " ", 4);
    WriteStatement(s, "STRCMP " + TranslateVariables(W[2]) + ", \"" + TranslateVariables(QuoteText(other)) + "\"");
    return "IF (~5) ";
  }
  if (W[2] == "bitcheck") {
    WriteStatement(s, "GB " + TranslateVariables(W[3]) + ", " + TranslateVariables(W[4]));
    return W[5] == "1" ? Text("IF (~5)") : "IF (~5 = " + W[5] + ") ";
  }
  if (BeginsWith(W[2], "`i")) {
    WriteStatement(s, "HASITEM " + DropLeadingZero(SubText(W[2], 3)));
    TranslateComparison(W[3]);
    return "IF (~5 " + W[3] + " " + W[4] + ") ";
  }
  if (W[3] == "exists" || W[3] == "exist") {
    ReplaceAll(W[2], "mail\\mail&playernum.dat", "mail\\mail.~10");
    WriteStatement(s, "EXIST \"*3" + TranslateVariables(W[2]) + "\"");
    return W[4] == "true" ? Text("IF (~5) ") : Text("IF (~5 = 0) ");
  }
  W[2] = TranslateVariables(W[2]);
  W[4] = TranslateVariables(W[4]);
  // Only the comparison word becomes an operator; the operands stay as
  // written even when they hold "is", "more", "less" or "not".
  TranslateComparison(W[3]);
  return "IF (" + W[2] + " " + W[3] + " " + W[4] + ") ";
}

}  // namespace

void TranslateComparison(Text& text) {
  ReplaceAll(text, "IS", "=");
  ReplaceAll(text, "MORE", ">");
  ReplaceAll(text, "LESS", "<");
  ReplaceAll(text, "NOT", "!");
}

void TranslateIf(ScriptState& s, Statement& st) {
  Text* W = st.W;
  // The words as the line gave them decide between a block and a one-line
  // IF, so an operand emptied below cannot hide a closing "then do".
  int last = 1;
  while (last < Statement::kWords && !W[last + 1].empty()) ++last;
  const bool block = IsBlockOpener(W[last]);

  if (PosOf("length", st.LowerLine) != 0) {
    WriteStatement(s, "STRLEN " + TranslateVariables(W[5]));
    for (int n = 1; n <= 5; ++n) {
      if (W[n] == "length") {
        W[n] = "~5";
        W[n + 1].Clear();
      }
    }
  }
  if (PosOf("dead", st.LowerLine) != 0) {
    WriteStatement(s, "GB ~6, 7");
    W[2] = "~5";
    W[4] = W[4] == "0" ? "1" : "0";
  }

  // The rest of the line after the IF's five words is the next statement.
  // A line without any blank ("@if" alone) has no rest: handing the line
  // itself back would translate it again and again.
  if (PosOf(" ", st.text) == 0) {
    s.LookaheadLine.Clear();
  } else {
    Text rest = st.text;
    for (int i = 0; i < 5; ++i) rest = AfterFirstBlank(rest);
    s.LookaheadLine = rest;
  }

  if (W[2] == "map") W[4] = TranslateMapNumber(W[4]);
  if (W[4] == "map") W[2] = TranslateMapNumber(W[2]);
  if (W[4] == "not") {
    W[3] = "not";
    W[4] = W[5];
  }

  st.text = BuildCondition(s, st);

  s.LineOpen = block ? 0 : 1;
  st.OpensIf = true;
}

void TranslateBlockEnd(ScriptState& s, Statement& st) {
  if (s.IfDepth > 0) {
    --s.IfDepth;
    st.text = "ENDIF";
  } else {
    st.text.Clear();
  }
}
