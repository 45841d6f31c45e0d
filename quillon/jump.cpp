#include "jump.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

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

// The length of the first 255 characters of the pieces joined, without
// their double quotes: the statement as a Text would hold it.
std::size_t BareLength(std::initializer_list<std::string_view> pieces) {
  std::size_t room = Text::kMaxLength;
  std::size_t bare = 0;
  for (std::string_view piece : pieces) {
    piece = piece.substr(0, room);
    room -= piece.size();
    bare += piece.size() - static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '"'));
  }
  return bare;
}

// How many characters a label may keep in this statement.
std::size_t LabelLimit(const ScriptState& s, std::string_view head, std::string_view label, std::string_view tail) {
  if (!s.TrimLabels) return kMaxLabel;
  long limit = static_cast<long>(kMaxLabel);
  if (BeginsWith(head, "CALL")) {
    if (BareLength({head, label, tail}) > 21) limit = 21 - static_cast<long>(BareLength({head}));
  } else if (BeginsWith(head, "KSX")) {
    if (BareLength({head, label, tail}) > 20) limit = 20 - static_cast<long>(BareLength({head}));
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
void WriteComputedHint(ScriptState& s, const Text& head, std::string_view label, std::string_view name,
                       std::string_view tail, const Text& variable, std::size_t limit) {
  CutName(name, 1, limit);
  const bool other_script = BeginsWith(head, "KSX") || BeginsWith(head, "CALL");
  const Text jump = other_script ? head : Text("GOTO ");
  const Text end = other_script ? Text(tail) : Text();
  WriteStatement(s, "GOTO " + Text(label) + " ; replace with IF (" + variable + " = 1) " + jump + name + "1" + end +
                        " : ENDIF");
  WriteStatement(s, RepeatChar(' ', 5 + label.size()) + " ;              IF (" + variable + " = 2) " + jump +
                        name + "2" + end + " : ENDIF etc.");
}

// The statement for head, label and tail with the label cut to its room;
// "" when the label holds a variable code, whose jump is written out here
// as lines (or as the hint when it cannot be).
Text ShapeLabel(ScriptState& s, const Text& head, std::string_view label, std::string_view tail) {
  const std::size_t limit = LabelLimit(s, head, label, tail);

  auto [name, number] = SplitLabel(label);
  if (number.empty() || number.front() != '`') {
    CutName(name, number.size(), limit);
    Text result = head;
    result += name;
    result += number;
    result += tail;
    return result;
  }

  // A computed target: the label holds a variable code. The remembered
  // range serves only a target that names the variable it belongs to.
  const Text variable = TranslateVariables(Text(number));
  std::int64_t low = s.JumpRangeLow;
  std::int64_t high = s.JumpRangeHigh;
  if (high == 0 || variable != s.JumpVariable || high - low + 1 > kMaxChainValues) {
    WriteComputedHint(s, head, label, name, tail, variable, limit);
  } else {
    // The name is cut for each value in turn and stays cut: a shorter
    // value after a longer one (0 after -1) finds it as short.
    for (std::int64_t v = low; v <= high; ++v) {
      Text n = IntToText(v);
      CutName(name, n.size(), limit);
      WriteStatement(s, "IF (" + s.JumpVariable + " = " + n + ") " + head + name + n + tail + " : ENDIF");
    }
  }
  return Text();
}

}  // namespace

const Text& ScriptName(const ScriptState& s) {
  if (s.ScriptNameOf != s.ScriptInName) {
    Text name = FileNameOf(s.ScriptInName);
    ReplaceAll(name, ".REF", "");
    s.ScriptNameOf = s.ScriptInName;
    s.ScriptNameFound = name;
  }
  return s.ScriptNameFound;
}

bool IsConvertedScript(const ScriptState& s, const Text& name) {
  return UpCaseText(name) == UpCaseText(ScriptName(s));
}

Text BuildJump(ScriptState& s, std::string_view prefix, std::string_view target) {
  // Both are texts of at most 255 characters, as ever.
  prefix = prefix.substr(0, Text::kMaxLength);
  target = target.substr(0, Text::kMaxLength);
  Text head = prefix == "KSX \"*3" && ScriptName(s) == "ITEMS" ? Text("CALL \"*3") : Text(prefix);

  const std::size_t hash = target.find('#');
  std::string_view rest = target;
  if (hash != std::string_view::npos) {
    head += target.substr(0, hash + 1);
    rest = target.substr(hash + 1);
  }
  const std::size_t quote = rest.find('"');
  const std::string_view label = rest.substr(0, quote);
  const std::string_view tail = quote == std::string_view::npos ? std::string_view() : rest.substr(quote);

  Text result = ShapeLabel(s, head, label, tail);
  if (s.Observer) s.Observer->JumpBuilt(Text(prefix), Text(target), result);
  return result;
}
