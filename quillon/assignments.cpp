// Assignments: the word shift that brings "x is 1" into the "@do" form, and
// the translation of "do <variable> <operator> <operands>".
#include <cstdint>

#include "basics/map_number.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "construct_helpers.h"
#include "constructs.h"
#include "writer.h"

namespace {

bool HasItemPrefix(std::string_view w) { return w.find("`i") != std::string_view::npos; }

// The words before the operator in the statement text: the target variable,
// and "@do" unless the line began with the variable itself or the word shift
// put it there. -1 when an earlier command rewrote the text.
long WordsBeforeOperator(const Statement& st) {
  Text lower_text = st.text;
  LowerCaseText(lower_text);
  if (lower_text != (st.ImpliedDo ? SubText(st.LowerLine, 5) : st.LowerLine)) return -1;
  return 2 - (st.ImpliedDo ? 1 : 0) - (st.Shifted ? 1 : 0);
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

bool IsAssignmentOperator(Word word) {
  if (word.empty()) return false;
  switch (word.front()) {
    case '+':
    case '-':
    case '/':
    case '*':
    case '=':
      return true;
    default:
      return word == "is" || word == "add" || word == "random";
  }
}

void ShiftWords(Statement& st) {
  st.W.ShiftUp("do");
  st.Shifted = true;
}

bool TranslateAssignment(ScriptState& s, Statement& st) {
  if (st.W[3] == "=") st.W.Set(3) = "is";

  if (st.W[4] == "getname" || st.W[4] == "deleted") {
    WriteStatement(s, "ALTREADPLAYER *3PLAYER.DAT, " + TranslateVariables(st.W[5]));
    WriteStatement(s, "LD " + TranslateVariables(st.W[2]) + (st.W[4] == "getname" ? ", $t2" : ", #t6"));
    WriteStatement(s, "UNLOADSTRINGS : UNLOADBYTES : UNLOADWORDS : UNLOADLONGS ; unload ALTREADPLAYER");
    return true;
  }

  if (st.W[4] == "length") {
    WriteStatement(s, "STRLEN " + TranslateVariables(st.W[5]));
    st.W.Set(4) = "~5";
  }
  st.W.Set(2) = st.Keep(TranslateVariables(st.W[2]));
  if (st.W[2] == "^1") st.W.Set(4) = st.Keep(TranslateMapNumber(Text(st.W[4])));
  if (st.W[2] == "\\105" && st.W[3] == "is" && st.W[4] == "0") st.W.Set(4) = "65535";
  const bool string_target = st.W[2].First() == '$';
  if (string_target && st.W[3] == "+") st.W.Set(3) = "add";

  // A string takes the whole rest of the line, whether its operator was
  // written as a word ("is", "add") or as a sign ("=", "+").
  const Text value = string_target && (st.W[3] == "is" || st.W[3] == "add") ? StringValue(st) : Text(st.W[4]);
  const Word op = st.W[3];

  if (op == "+" && HasItemPrefix(st.W[2])) {
    st.text = "GIVEITEM " + DropLeadingZero(SubText(st.W[2], 3));
  } else if (op == "+" && TextToInt(st.W[4]) == 1) {
    st.text = "INC " + st.W[2];
  } else if (op == "+") {
    st.text = "LD " + st.W[2] + ", " + st.W[2] + " + " + TranslateVariables(st.W[4]);
  } else if (op == "-" && HasItemPrefix(st.W[2])) {
    st.text = "DROPITEM " + DropLeadingZero(SubText(st.W[2], 3));
  } else if (op == "-" && TextToInt(st.W[4]) == 1) {
    st.text = "DEC " + st.W[2];
  } else if (op == "-") {
    st.text = "LD " + st.W[2] + ", " + st.W[2] + " - " + TranslateVariables(st.W[4]);
  } else if (HasItemPrefix(st.W[2]) && op == "is") {
    // The item number keeps a leading zero in this form.
    st.text = (st.W[4] == "0" ? "DROPITEM " : "GIVEITEM ") + SubText(st.W[2], 3);
  } else if (st.W[2] == "dead") {
    // BRAX2's dead flag is KSC's bit 7 of ~6, inverted.
    st.W.Set(4) = st.W[4] == "0" ? "1" : "0";
    st.text = "SB ~6, 7, " + st.W[4];
  } else if (op == "add") {
    st.text = "STRCAT " + st.W[2] + ", \"" + TranslateVariables(QuoteText(value)) + "\"";
  } else {
    Text load = "LD " + st.W[2] + ", ";
    if (op == "is") {
      if (string_target) {
        load += "\"" + QuoteText(TranslateVariables(value)) + "\"";
      } else {
        load += QuoteText(TranslateVariables(value));
      }
    } else if (op == "*" || op == "/") {
      load += st.W[2] + " " + op + " " + TranslateVariables(st.W[4]);
    } else if (op == "random") {
      load += "?" + st.W[4] + " + " + st.W[5];
      // Remembered for computed jump targets: W4 values from W5 upwards.
      const std::int32_t low = TextToInt(st.W[5]);
      const std::uint32_t high = static_cast<std::uint32_t>(low) + static_cast<std::uint32_t>(TextToInt(st.W[4])) - 1u;
      s.JumpVariable = st.W[2];
      s.JumpRangeLow = low;
      s.JumpRangeHigh = static_cast<std::int32_t>(high);
    }
    st.text = load;
  }
  return false;
}
