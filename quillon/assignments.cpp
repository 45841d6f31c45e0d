// Assignments: the word shift that brings "x is 1" into the "@do" form, and
// the translation of "do <variable> <operator> <operands>".
#include <cstdint>

#include "construct_helpers.h"
#include "constructs.h"
#include "map_number.h"
#include "text_ops.h"
#include "variables.h"
#include "writer.h"

namespace {

bool HasItemPrefix(const Text& w) { return PosOf("`i", w) != 0; }

// The words before the operator in the statement text: the target variable,
// and "@do" unless the line began with the variable itself. The words of the
// statement are those of LowerLine, which may carry an "@do " the text lacks,
// moved one up by the word shift.
long WordsBeforeOperator(const Statement& st) {
  Text first = WordAt(st.LowerLine, " ", 2);
  if (first.First() == '@') DeleteText(first, 1, 1);
  const bool shifted = IsAssignmentOperator(first);
  long words = shifted ? 1 : 2;
  Text lower_text = st.text;
  LowerCaseText(lower_text);
  if (st.LowerLine == lower_text) return words;
  if (st.LowerLine == "@do " + lower_text) return words - 1;
  return -1;  // the text was rewritten by an earlier command
}

// The value of a string assignment: the rest of the statement text, as
// written, after the operator and the blank that follows it.
Text StringValue(const Statement& st) {
  long before = WordsBeforeOperator(st);
  if (before < 0) return st.W[4];
  Text rest = st.text;
  for (long i = 0; i <= before; ++i) {
    std::size_t blank = PosOf(" ", rest);
    if (blank == 0) return Text();
    rest = SubText(rest, static_cast<long>(blank) + 1);
  }
  return rest;
}

}  // namespace

bool IsAssignmentOperator(const Text& word) {
  if (!word.empty() && std::string_view("+-/*=").find(word.First()) != std::string_view::npos) return true;
  return word == "is" || word == "add" || word == "random";
}

void ShiftWords(Statement& st) {
  for (int n = Statement::kWords - 1; n >= 1; --n) st.W[n + 1] = st.W[n];
  st.W[1] = "do";
}

bool TranslateAssignment(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[3] == "=") W[3] = "is";

  if (W[4] == "getname" || W[4] == "deleted") {
    WriteStatement(s, "ALTREADPLAYER *3PLAYER.DAT, " + TranslateVariables(W[5]));
    WriteStatement(s, "LD " + TranslateVariables(W[2]) + (W[4] == "getname" ? ", $t2" : ", #t6"));
    WriteStatement(s, "UNLOADSTRINGS : UNLOADBYTES : UNLOADWORDS : UNLOADLONGS ; unload ALTREADPLAYER");
    return true;
  }

  if (W[4] == "length") {
    WriteStatement(s, "STRLEN " + TranslateVariables(W[5]));
    W[4] = "~5";
  }
  W[2] = TranslateVariables(W[2]);
  if (W[2] == "^1") W[4] = TranslateMapNumber(W[4]);
  if (W[2] == "\\105" && W[3] == "is" && W[4] == "0") W[4] = "65535";
  const bool string_target = W[2].First() == '$';
  if (string_target && W[3] == "+") W[3] = "add";

  // A string takes the whole rest of the line, whether its operator was
  // written as a word ("is", "add") or as a sign ("=", "+").
  const Text value = string_target && (W[3] == "is" || W[3] == "add") ? StringValue(st) : W[4];
  const Text& op = W[3];

  if (op == "+" && HasItemPrefix(W[2])) {
    st.text = "GIVEITEM " + DropLeadingZero(SubText(W[2], 3));
  } else if (op == "+" && TextToInt(W[4]) == 1) {
    st.text = "INC " + W[2];
  } else if (op == "+") {
    st.text = "LD " + W[2] + ", " + W[2] + " + " + TranslateVariables(W[4]);
  } else if (op == "-" && HasItemPrefix(W[2])) {
    st.text = "DROPITEM " + DropLeadingZero(SubText(W[2], 3));
  } else if (op == "-" && TextToInt(W[4]) == 1) {
    st.text = "DEC " + W[2];
  } else if (op == "-") {
    st.text = "LD " + W[2] + ", " + W[2] + " - " + TranslateVariables(W[4]);
  } else if (HasItemPrefix(W[2]) && op == "is") {
    // The item number keeps a leading zero in this form.
    st.text = (W[4] == "0" ? "DROPITEM " : "GIVEITEM ") + SubText(W[2], 3);
  } else if (W[2] == "dead") {
    // BRAX2's dead flag is KSC's bit 7 of ~6, inverted.
    W[4] = W[4] == "0" ? "1" : "0";
    st.text = "SB ~6, 7, " + W[4];
  } else if (op == "add") {
    st.text = "STRCAT " + W[2] + ", \"" + TranslateVariables(QuoteText(value)) + "\"";
  } else {
    Text load = "LD " + W[2] + ", ";
    if (op == "is") {
      if (string_target) {
        load += "\"" + QuoteText(TranslateVariables(value)) + "\"";
      } else {
        load += QuoteText(TranslateVariables(value));
      }
    } else if (op == "*" || op == "/") {
      load += W[2] + " " + op + " " + TranslateVariables(W[4]);
    } else if (op == "random") {
      load += "?" + W[4] + " + " + W[5];
      // Remembered for computed jump targets: W4 values from W5 upwards.
      const std::int32_t low = TextToInt(W[5]);
      const std::uint32_t high = static_cast<std::uint32_t>(low) + static_cast<std::uint32_t>(TextToInt(W[4])) - 1u;
      s.JumpVariable = W[2];
      s.JumpRangeLow = low;
      s.JumpRangeHigh = static_cast<std::int32_t>(high);
    }
    st.text = load;
  }
  return false;
}
