#include "writer.h"

#include "text_ops.h"

namespace {
// Past this many open IFs the count is taken as lost and starts again.
constexpr std::uint16_t kMaxIndentDepth = 20;
}  // namespace

Text IndentText(ScriptState& s, const Text& text) {
  if (s.NoIndent) return text;
  if (s.IfDepth > kMaxIndentDepth) s.IfDepth = 0;
  if (text.First() == ';' || s.LabelLine) return text;
  Text out = RepeatChar(' ', 1u + 2u * s.IfDepth);
  out += text;
  return out;
}

void WriteFragment(ScriptState& s, const Text& text) { PutOutput(s, IndentText(s, text), text, false); }

void WriteStatement(ScriptState& s, const Text& text) {
  // The line end always follows the (at most 255 characters of) text, so a
  // long statement never loses its line end to the length cut.
  PutOutput(s, IndentText(s, text), text, true);
}

Text DropLeadingZero(const Text& s) {
  if (s.First() == '0' && s.size() >= 2) return SubText(s, 2, 1);
  return s;
}

Text& LowerCaseText(Text& s) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = LowCaseChar(s[i]);
  return s;
}

Text QuoteText(const Text& s) {
  Text out = s;
  ReplaceAll(out, "\"", "'");
  if (out.empty()) out = "nil";
  return out;
}
