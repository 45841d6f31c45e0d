#include "jump.h"

#include <algorithm>
#include <cstdint>

#include "basics/labels.h"
#include "basics/path_rules.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "writer.h"

namespace {

constexpr std::size_t kMaxLabel = 8;
// A computed target whose range holds more values than this is written as
// the hint comment, not as a chain of IF lines nobody would want.
constexpr std::int64_t kMaxChainValues = 256;

// The length of t without its double quotes.
std::size_t BareLength(const Text& t) {
  return t.size() - static_cast<std::size_t>(std::count(t.data(), t.data() + t.size(), '"'));
}

// How many characters a label may keep in this statement.
std::size_t LabelLimit(const ScriptState& s, const Text& head, const Text& label, const Text& tail) {
  if (!s.TrimLabels) return kMaxLabel;
  long limit = static_cast<long>(kMaxLabel);
  std::size_t bare_head = BareLength(head);
  std::size_t bare_statement = BareLength(head + label + tail);
  if (BeginsWith(head, "CALL")) {
    if (bare_statement > 21) limit = 21 - static_cast<long>(bare_head);
  } else if (BeginsWith(head, "KSX")) {
    if (bare_statement > 20) limit = 20 - static_cast<long>(bare_head);
  } else {
    limit = 13 - static_cast<long>(ScriptName(s).size());
  }
  // A target script name too long for any file name leaves no room at all;
  // the label then keeps the most any label keeps.
  if (limit < 0 || limit > static_cast<long>(kMaxLabel)) limit = static_cast<long>(kMaxLabel);
  return static_cast<std::size_t>(limit);
}

// The two comment lines that tell the designer how to write a computed
// target: the variable in its KSC form, the labels cut as their definitions,
// and the jump the chain would write (a chain or call into another script
// as such, any other as a GOTO).
void WriteComputedHint(ScriptState& s, const Text& head, const Text& label, Text name, const Text& tail,
                       const Text& variable, std::size_t limit) {
  CutName(name, 1, limit);
  const bool other_script = BeginsWith(head, "KSX") || BeginsWith(head, "CALL");
  const Text jump = other_script ? head : Text("GOTO ");
  const Text end = other_script ? tail : Text();
  WriteStatement(s, "GOTO " + label + " ; replace with IF (" + variable + " = 1) " + jump + name + "1" + end +
                        " : ENDIF");
  WriteStatement(s, RepeatChar(' ', 5 + label.size()) + " ;              IF (" + variable + " = 2) " + jump +
                        name + "2" + end + " : ENDIF etc.");
}

}  // namespace

Text ScriptName(const ScriptState& s) {
  Text name = FileNameOf(s.ScriptInName);
  ReplaceAll(name, ".REF", "");
  return name;
}

bool IsConvertedScript(const ScriptState& s, const Text& name) {
  return UpCaseText(name) == UpCaseText(ScriptName(s));
}

void ShapeLabel(ScriptState& s, Text& head, Text& label, Text& tail) {
  std::size_t limit = LabelLimit(s, head, label, tail);

  auto [name, number] = SplitLabel(label);
  if (number.First() != '`') {
    CutName(name, number.size(), limit);
    label = name + number;
    return;
  }

  // A computed target: the label holds a variable code. The remembered
  // range serves only a target that names the variable it belongs to.
  const Text variable = TranslateVariables(number);
  std::int64_t low = s.JumpRangeLow;
  std::int64_t high = s.JumpRangeHigh;
  if (high == 0 || variable != s.JumpVariable || high - low + 1 > kMaxChainValues) {
    WriteComputedHint(s, head, label, name, tail, variable, limit);
  } else {
    for (std::int64_t v = low; v <= high; ++v) {
      Text n = IntToText(v);
      CutName(name, n.size(), limit);
      WriteStatement(s, "IF (" + s.JumpVariable + " = " + n + ") " + head + name + n + tail + " : ENDIF");
    }
  }
  head.Clear();
  label.Clear();
  tail.Clear();
}

Text BuildJump(ScriptState& s, const Text& prefix, const Text& target) {
  Text head = prefix;
  if (prefix == "KSX \"*3" && ScriptName(s) == "ITEMS") head = "CALL \"*3";

  std::size_t hash = PosOf("#", target);
  Text rest = target;
  if (hash != 0) {
    head += SubText(target, 1, static_cast<long>(hash));
    rest = SubText(target, static_cast<long>(hash) + 1);
  }
  std::size_t quote = PosOf("\"", rest);
  Text label = quote == 0 ? rest : SubText(rest, 1, static_cast<long>(quote) - 1);
  Text tail = quote == 0 ? Text() : SubText(rest, static_cast<long>(quote));

  ShapeLabel(s, head, label, tail);
  Text result = head + label + tail;
  if (s.Observer) s.Observer->JumpBuilt(prefix, target, result);
  return result;
}
