#include "script_trace.h"

#include "basics/text_ops.h"

namespace {

bool IsCommentText(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s.empty() || s.front() == ';';
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool PassedUnchanged(const Text& statement, const Text& rest) {
  Text a = TrimLeftChar(TrimRightChar(statement, ' '), ' ');
  if (a.size() != rest.size()) return false;
  std::string_view x = a.view();
  std::string_view y = rest.view();
  for (std::size_t i = 0; i < x.size();) {
    // "REF" in any case may stand as "KSX".
    if (i + 3 <= x.size() && Upper(x[i]) == 'R' && Upper(x[i + 1]) == 'E' && Upper(x[i + 2]) == 'F' &&
        y.substr(i, 3) == "KSX") {
      i += 3;
    } else if (x[i] == y[i]) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

void ScriptTrace::LineRead(const Text& line) {
  ref_lines.push_back(line);
  ksc_line_of_ref.resize(ref_lines.size() + 1, 0);
}

void ScriptTrace::StatementTranslated(const Text& statement, const Text& rest) {
  TracedStatement st;
  // The statement is the first line, from the last one read when the
  // previous statement ended, that equals it: a construct hands the next
  // statement back as the last line it read, and the pass reads comment
  // lines before a statement.
  int n = statement_reads_ < 1 ? 1 : statement_reads_;
  while (n <= static_cast<int>(ref_lines.size()) && !(ref_lines[static_cast<std::size_t>(n - 1)] == statement)) ++n;
  st.ref_line = n <= static_cast<int>(ref_lines.size()) ? n : static_cast<int>(ref_lines.size());
  st.statement = statement;
  st.rest = rest;
  st.untouched = !rest.empty() && PassedUnchanged(statement, rest);
  st.wrote = writes_since_statement_ > 0;
  if (!rest.empty()) st.ksc_line = line_started_ ? current_line() : lines_ended_;
  st.directive_result = pending_directive_;
  pending_directive_.Clear();
  statements.push_back(st);
  statement_reads_ = static_cast<int>(ref_lines.size());
  writes_since_statement_ = 0;
}

void ScriptTrace::JumpBuilt(const Text& prefix, const Text& target, const Text& result) {
  // A label line is read by the pass and defined before anything else is read.
  if (prefix.empty() && target.First() == '#') {
    labels.push_back({static_cast<int>(ref_lines.size()), current_line(), UpCaseText(SubText(target, 2)),
                      SubText(result, 2)});
  } else if (prefix == "@") {
    pending_directive_ = result;
  }
}

void ScriptTrace::Written(std::string_view text, bool line_end) {
  // The pass copies comment and empty lines of the REF script as they are;
  // everything else written belongs to the statement being translated.
  bool copied = line_end && IsCommentText(text) && !ref_lines.empty() && ref_lines.back() == text;
  if (!copied) ++writes_since_statement_;
  if (!text.empty()) {
    for (std::size_t i = ref_lines.size(); i >= 1 && ksc_line_of_ref[i] == 0; --i) ksc_line_of_ref[i] = current_line();
  }
  line_started_ = line_started_ || !text.empty();
  if (line_end) {
    ++lines_ended_;
    line_started_ = false;
  }
}
