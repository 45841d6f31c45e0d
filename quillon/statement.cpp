#include "statement.h"

#include <algorithm>
#include <cstring>

#include "basics/text_ops.h"
#include "basics/variables.h"
#include "construct_helpers.h"
#include "constructs.h"
#include "jump.h"
#include "writer.h"

namespace {

// Splits LowerLine at single blanks into W[1]..W[50] of a statement whose
// words are all empty, each a view of its part of LowerLine. A leading "@"
// of a word is dropped; the list ends after the first word that is then
// empty.
void SplitWords(Statement& st) {
  std::string_view rest = st.LowerLine.view();
  bool more = !rest.empty();
  for (int n = 1; n <= Statement::kWords && more; ++n) {
    std::size_t blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    if (blank == std::string_view::npos) {
      more = false;
    } else {
      rest.remove_prefix(blank + 1);
    }
    if (!word.empty() && word.front() == '@') word.remove_prefix(1);
    st.W.Set(n) = word;
    if (word.empty()) break;
  }
}

// ".REF" in any letter case becomes ".KSX", every time: a script named in a
// statement is named by its KSC file. Labels and words keep their "ref".
void ReplaceScriptExtensions(Text& text) {
  const char* const begin = text.data();
  const char* const last = begin + (text.size() >= 4 ? text.size() - 3 : 0);  // past the last "." that fits
  for (const char* p = begin; p < last;) {
    const void* dot = std::memchr(p, '.', static_cast<std::size_t>(last - p));
    if (dot == nullptr) break;
    const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(dot) - begin);
    if (UpCaseChar(text[i + 1]) == 'R' && UpCaseChar(text[i + 2]) == 'E' && UpCaseChar(text[i + 3]) == 'F') {
      text[i + 1] = 'K';
      text[i + 2] = 'S';
      text[i + 3] = 'X';
      p = begin + i + 4;
    } else {
      p = begin + i + 1;
    }
  }
}

// Prepares the line; returns false when the line is finished already (a
// comment or a label line).
bool Prepare(ScriptState& s, Statement& st) {
  s.LabelLine = false;
  s.LookaheadLine.Clear();

  TrimBlanks(st.text);

  if (st.text.First() == '/' || st.text.First() == '(') {
    WriteCommentLine(s, ";" + st.text);
    return false;
  }

  ReplaceScriptExtensions(st.text);
  st.LowerLine = st.text;
  LowerCaseText(st.LowerLine);

  if (BeginsWith(st.LowerLine, "@#")) {
    s.LabelLine = true;
    DeleteText(st.text, 1, 1);
    UpCaseInPlace(st.text);
    WriteWaitingIfs(s);
    while (s.IfDepth > 0) {
      --s.IfDepth;
      WriteStatement(s, "ENDIF");
    }
    s.LineOpen = ScriptState::kNoLineOpen;
    WriteHeldComments(s);
    WriteStatement(s, BuildJump(s, "", st.text));
    return false;
  }

  // A line that starts with a BRAX2 variable is an assignment: "money + 5".
  const std::string_view first = st.LowerLine.view().substr(0, st.LowerLine.view().find(' '));
  if (MayTranslate(first)) {
    Text translated(first);
    if (TranslateVariablesInPlace(translated) != first) {
      st.LowerLine = "@do " + st.LowerLine;
      st.ImpliedDo = true;
    }
  }

  SplitWords(st);
  return true;
}

// Writes what the tests left of the statement: a one-line IF as a fragment
// that waits for its statement, anything else as a line.
void CloseStatement(ScriptState& s, Statement& st) {
  if (st.text.empty()) return;
  if (st.text.First() == '@') st.text = BuildJump(s, "@", SubText(st.text, 2));

  if (s.LineOpen == ScriptState::kOneLineIf) {
    WaitingIf w;
    w.fragment.indented = IndentText(s, st.text).view();
    w.fragment.plain = st.text.view();
    w.level = s.IfDepth;
    if (s.Held != nullptr) {
      // Governed by a waiting IF: held, with what the statement wrote first.
      w.before = std::move(*s.Held);
      *s.Held = HeldOutput();
    } else {
      PutOutput(s, w.fragment.indented, w.fragment.plain, false);
    }
    s.WaitingIfs.push_back(std::move(w));
    s.LineOpen = ScriptState::kFragmentOpen;
  } else {
    WriteStatement(s, st.text);
  }
  if (st.OpensIf) ++s.IfDepth;
}

// Completes one waiting IF with what its statement wrote (written: its
// fragment is on the KSC file already). One line of at most 255 characters
// with the IF goes behind it, one blank after an IF text without one;
// anything else becomes a block around exactly those lines, and nothing an
// empty block, which shows where the dropped statement stood. An IF around
// a block IF becomes a block that stays open (open_block).
void CompleteWaitingIf(ScriptState& s, const HeldOutput::Line& fragment, const HeldOutput& held, bool written,
                       bool open_block) {
  constexpr std::string_view kEnd = " : ENDIF";
  const std::string_view blank = fragment.plain.ends_with(' ') ? "" : " ";
  if (!open_block && held.lines.size() == 1 &&
      fragment.indented.size() + blank.size() + held.lines.front().plain.size() + kEnd.size() <=
          Text::kMaxLength) {
    const std::string rest = std::string(blank) + held.lines.front().plain + std::string(kEnd);
    if (written) {
      PutOutput(s, rest, rest, true);
    } else {
      PutOutput(s, fragment.indented + rest, fragment.plain + rest, true);
    }
    if (s.IfDepth > 0) --s.IfDepth;
    return;
  }
  if (written) {
    WriteDirectLine(s);
  } else {
    PutOutput(s, fragment.indented, fragment.plain, true);
  }
  for (const HeldOutput::Line& l : held.lines) PutOutput(s, l.indented, l.plain, true);
  if (open_block) return;
  if (s.IfDepth > 0) --s.IfDepth;
  WriteStatement(s, "ENDIF");
}

// Completes the waiting IFs with what the statement of the innermost wrote,
// from the innermost out: what an IF becomes is what the statement of the
// IF around it wrote. Around a block IF they all stay open as blocks, each
// closed by the end of that block.
void CompleteWaitingIfs(ScriptState& s, const Statement& st, HeldOutput held) {
  const bool open_block = st.OpensIf;  // a one-line IF would wait in turn
  const std::size_t owed = s.OwedEndifs.size();
  while (!s.WaitingIfs.empty()) {
    WaitingIf w = std::move(s.WaitingIfs.back());
    s.WaitingIfs.pop_back();
    const bool written = s.WaitingIfs.empty();
    HeldOutput around = std::move(w.before);
    s.Held = written ? nullptr : &around;
    CompleteWaitingIf(s, w.fragment, held, written, open_block);
    s.Held = nullptr;
    if (open_block) s.OwedEndifs.push_back(w.level);
    held = std::move(around);
  }
  // Pushed innermost first; the innermost is closed first.
  std::reverse(s.OwedEndifs.begin() + static_cast<std::ptrdiff_t>(owed), s.OwedEndifs.end());
  s.LineOpen = ScriptState::kNoLineOpen;
  WriteHeldComments(s);
}

// Holds the output of a statement for as long as it is translated.
class HoldScope {
 public:
  HoldScope(ScriptState& s, HeldOutput& held) : s_(s) { s_.Held = &held; }
  ~HoldScope() { s_.Held = nullptr; }
  HoldScope(const HoldScope&) = delete;
  HoldScope& operator=(const HoldScope&) = delete;

 private:
  ScriptState& s_;
};

// The chain of tests: every test that holds runs, in this order, and sees
// the words and the text as the earlier ones left them. Returns false when
// the statement is complete without the closing step.
bool RunConstructs(ScriptState& s, Statement& st) {
  const Word lower = st.LowerLine.view();
  if (BeginsWith(lower, "@do talk")) WriteTalkLine(s, st);
  if (lower == "@do addlog") WriteStatement(s, TranslateLogLine(s));
  if (lower == "@do write") TranslateWriteLine(s, st, false);
  if (lower == "@clear screen") st.text = "CLS";
  if (lower == "@choice") TranslateChoiceMenu(s, st);
  if (lower == "@show scroll" || lower == "@show") TranslateTextBlock(s, st);
  if (st.W[1] == "readfile" || st.W[1] == "writefile") TranslateFileBlock(s, st);
  TranslateInputCommands(s, st);
  TranslateDataCommands(s, st);
  if (st.W[1] == "buymanager") TranslateBuyList(s, st);
  TranslateScreenCommands(s, st);
  if (lower == "@fight") TranslateFight(s, st.text);
  TranslateJumpCommands(s, st);
  if (st.W[1] == "addlog") st.text = TranslateLogLine(s);
  TranslateCommandTable(s, st);
  if (st.W[1] == "end") TranslateBlockEnd(s, st);
  TranslateCursorCommands(s, st);
  TranslateCommandTableAfterCursor(s, st);
  if (IsAssignmentOperator(st.W[2])) ShiftWords(st);
  if (st.W[1] == "saybar" || lower == "@do saybar") {
    TranslateStatusBar(s, st);
  } else if (lower == "quebar" || lower == "@do quebar") {
    TranslateQueueBar(s, st);
  } else if (st.W[1] == "do" && IsAssignmentOperator(st.W[3])) {
    if (TranslateAssignment(s, st)) return false;
  } else if (IsDroppedWord(st.W[1])) {
    st.text.Clear();
  }
  if (st.W[1] == "write") TranslateWriteLine(s, st, true);
  if (st.W[1] == "label") {
    st.W.Set(2) = st.Keep(UpCaseText(Text(st.W[2])));
    st.text = "@" + st.W[2];
    s.LabelLine = true;
  }
  if (st.W[1] == "if") TranslateIf(s, st);

  return true;
}

}  // namespace

void WriteWaitingIfs(ScriptState& s) {
  for (std::size_t i = 1; i < s.WaitingIfs.size(); ++i) {
    const WaitingIf& w = s.WaitingIfs[i];
    WriteDirectLine(s);
    for (const HeldOutput::Line& l : w.before.lines) PutOutput(s, l.indented, l.plain, true);
    PutOutput(s, w.fragment.indented, w.fragment.plain, false);
  }
  s.WaitingIfs.clear();
  s.OwedEndifs.clear();
}

void TranslateStatement(ScriptState& s, const Text& line) {
  Statement& st = s.Work;
  st.Reset();
  st.text = line;
  if (!Prepare(s, st)) {
    if (s.Observer) s.Observer->StatementTranslated(line, Text());
    return;
  }
  Text rest;  // what the closing step was left, for the observer
  if (!s.WaitingIfs.empty()) {
    const std::size_t waiting = s.WaitingIfs.size();
    HeldOutput held;
    {
      HoldScope hold(s, held);
      if (RunConstructs(s, st)) {
        if (s.Observer) rest = st.text;
        CloseStatement(s, st);
      }
    }
    // A one-line IF as the statement waits in turn, and the others with it.
    if (s.WaitingIfs.size() == waiting) CompleteWaitingIfs(s, st, std::move(held));
  } else if (RunConstructs(s, st)) {
    if (s.Observer) rest = st.text;
    CloseStatement(s, st);
  }
  if (s.Observer) s.Observer->StatementTranslated(line, rest);
}
