#include "script_trace.h"

#include "basics/text_ops.h"
#include "host/streams.h"
#include "statement.h"

namespace {

std::size_t Indent(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

bool IsCommentText(std::string_view s) {
  s.remove_prefix(Indent(s));
  return s.empty() || s.front() == ';';
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where needle last stands in hay, letter case aside; npos if nowhere.
std::size_t FindLastCaseBlind(std::string_view hay, std::string_view needle) {
  if (needle.empty() || needle.size() > hay.size()) return std::string_view::npos;
  for (std::size_t at = hay.size() - needle.size() + 1; at-- > 0;) {
    bool same = true;
    for (std::size_t i = 0; i < needle.size() && same; ++i) same = Upper(hay[at + i]) == Upper(needle[i]);
    if (same) return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool PassedUnchanged(std::string_view statement, std::string_view rest) {
  statement.remove_prefix(Indent(statement));
  while (!statement.empty() && statement.back() == ' ') statement.remove_suffix(1);
  if (statement.size() != rest.size()) return false;
  for (std::size_t i = 0; i < statement.size();) {
    // "REF" in any case may stand as "KSX".
    if (i + 3 <= statement.size() && Upper(statement[i]) == 'R' && Upper(statement[i + 1]) == 'E' &&
        Upper(statement[i + 2]) == 'F' && rest.substr(i, 3) == "KSX") {
      i += 3;
    } else if (statement[i] == rest[i]) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

bool NoConstructTakes(std::string_view statement, const std::string& script_name) {
  std::string lower(statement);
  for (char& c : lower) c = Lower(c);
  ScriptState s;
  s.ScriptInName = script_name;
  StringSource in("");
  StringSink out;
  ScriptFiles files(s, in, out);
  ScriptTrace trace;
  s.Observer = &trace;
  Text line(lower);
  TranslateStatement(s, line);
  return trace.statements.size() == 1 && trace.statements.back().untouched && trace.KscLines() <= 1;
}

int ScriptTrace::RefLineOf(int ksc_line) const {
  if (ksc_line < 1 || ksc_line > KscLines()) return 0;
  int owner = ref_line_of_ksc_[static_cast<std::size_t>(ksc_line - 1)];
  return owner > 0 ? owner : 0;
}

int ScriptTrace::KscLineAfter(int ref_line) const {
  if (ref_line < 1 || static_cast<std::size_t>(ref_line) > ksc_line_after_.size()) return 0;
  return ksc_line_after_[static_cast<std::size_t>(ref_line - 1)];
}

void ScriptTrace::LineRead(const Text& line) {
  ++lines_read_;
  ksc_line_after_.push_back(0);
  std::string_view v = line.view();
  const bool label_start = v.substr(0, 2) == "@#";
  if (in_header_ && !label_start) {
    // Header lines are copied as comments: none is a statement.
    window_.clear();
    window_first_ = lines_read_;
  }
  if (label_start) in_header_ = false;
  std::size_t blanks = Indent(v);
  if (v.substr(blanks, 2) == "@#") label_lines.emplace_back(lines_read_, static_cast<int>(blanks) + 1);
  window_.emplace_back(v);
}

void ScriptTrace::StatementTranslated(const Text& statement, const Text& rest) {
  const int index = static_cast<int>(statements.size());
  TracedStatement st;
  // The statement is the first line, from the last one read when the
  // statement before ended, that equals it: a construct hands the next
  // statement back as the last line it read, and the pass reads comment
  // lines before a statement. The statement before's own line is not it.
  // The rest of an IF line stands in the IF's own line, the last one read.
  std::size_t found = window_first_ == previous_line_ ? 1 : 0;
  while (found < window_.size() && window_[found] != statement.view()) ++found;
  if (found == window_.size()) found = window_.empty() ? 0 : window_.size() - 1;
  st.ref_line = window_.empty() ? lines_read_ : window_first_ + static_cast<int>(found);
  std::string_view ref_text = window_.empty() ? std::string_view() : std::string_view(window_[found]);
  const Text trimmed_text = TrimLeftChar(TrimRightChar(statement, ' '), ' ');
  std::string_view trimmed = trimmed_text.view();
  std::size_t column = ref_text == statement.view() ? Indent(ref_text) : FindLastCaseBlind(ref_text, trimmed);
  st.ref_column = static_cast<int>(column == std::string_view::npos ? Indent(ref_text) : column) + 1;
  st.statement = statement.str();
  st.rest = rest.str();
  st.untouched = !rest.empty() && PassedUnchanged(statement.view(), rest.view());
  // A one-line IF waited for this statement: when all it wrote was the
  // close of that IF, the IF's block is empty.
  bool closed_only = false;
  if (fragment_waiting_ && rest.empty() && writes_ > 0) {
    std::string words;
    for (char c : governed_written_) {
      if (c != ' ' && c != '\r' && c != '\n') words += c;
    }
    closed_only = words == "ENDIF";
  }
  st.wrote = writes_ > 0 && !closed_only;
  if (!rest.empty()) st.ksc_line = line_started_ ? current_line() : KscLines();
  st.ksc_before = before_;
  if (fragment_waiting_ && !st.wrote && !trimmed.empty()) st.governing_if = fragment_line_;
  st.directive_result = std::move(pending_directive_);
  pending_directive_.clear();
  statements.push_back(std::move(st));

  // The KSC lines written for it are its REF line's.
  for (std::size_t i = ref_line_of_ksc_.size(); i-- > 0 && ref_line_of_ksc_[i] == -(index + 1);) {
    ref_line_of_ksc_[i] = statements.back().ref_line;
  }
  if (line_owner_ == -(index + 1)) line_owner_ = statements.back().ref_line;
  window_.erase(window_.begin(), window_.end() - (window_.empty() ? 0 : 1));
  window_first_ = lines_read_;
  previous_line_ = statements.back().ref_line;
  writes_ = 0;
  fragment_waiting_ = line_started_;
  fragment_line_ = current_line();
  governed_written_.clear();
  before_ = KscLines();
}

void ScriptTrace::JumpBuilt(const Text& prefix, const Text& target, const Text& result) {
  // A label line is read by the pass and defined before anything else is read.
  if (prefix.empty() && target.First() == '#') {
    int column = window_.empty() ? 1 : static_cast<int>(Indent(window_.back())) + 1;
    labels.push_back(
        {lines_read_, column, current_line(), UpCaseText(SubText(target, 2)).str(), SubText(result, 2).str()});
  } else if (prefix == "@") {
    pending_directive_ = result.str();
  }
}

void ScriptTrace::EndLine() {
  int owner = line_owner_;
  if (owner < 0 && -owner - 1 < static_cast<int>(statements.size())) owner = statements[static_cast<std::size_t>(-owner - 1)].ref_line;
  ref_line_of_ksc_.push_back(owner);
  line_started_ = false;
}

void ScriptTrace::Written(std::string_view text, bool line_end) {
  // The pass copies the header, and comment and empty lines, of the REF
  // script as they are; everything else written belongs to the statement
  // being translated.
  const bool copied = in_header_ || (line_end && IsCommentText(text) && !window_.empty() && window_.back() == text);
  if (!copied) {
    if (writes_ == 0) before_ = KscLines();
    ++writes_;
    if (fragment_waiting_) {
      governed_written_ += text;
      if (line_end) governed_written_ += '\n';
    }
  }
  // Text written holds line breaks of its own where a BRAX2 text had its
  // line-break code.
  for (;;) {
    std::size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    if (!piece.empty() && !line_started_) {
      line_started_ = true;
      line_owner_ = copied ? lines_read_ : -(static_cast<int>(statements.size()) + 1);
      for (std::size_t i = ksc_line_after_.size(); i-- > 0 && ksc_line_after_[i] == 0;) ksc_line_after_[i] = current_line();
    }
    if (end == std::string_view::npos) break;
    if (!line_started_) line_owner_ = copied ? lines_read_ : -(static_cast<int>(statements.size()) + 1);
    EndLine();
    text.remove_prefix(end + 1);
  }
  if (line_end) {
    if (!line_started_) line_owner_ = copied ? lines_read_ : -(static_cast<int>(statements.size()) + 1);
    EndLine();
  }
}
