#include "statement.h"

#include "constructs.h"
#include "jump.h"
#include "text_ops.h"
#include "variables.h"
#include "writer.h"

namespace {

// Splits LowerLine at single blanks into W[1]..W[50]. A leading "@" of a word
// is dropped; the list ends after the first word that is then empty.
void SplitWords(Statement& st) {
  for (Text& w : st.W) w.Clear();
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
    st.W[n] = Text(word);
    if (word.empty()) break;
  }
}

bool IsDroppedWord(const Text& w) { return w.empty() || w == "do" || w == "then" || w == "begin"; }

// Prepares the line; returns false when the line is finished already (a
// comment or a label line).
bool Prepare(ScriptState& s, Statement& st) {
  s.LabelLine = false;
  st.OpensIf = false;
  s.LookaheadLine.Clear();

  st.text = TrimLeftChar(TrimRightChar(st.text, ' '), ' ');

  if (st.text.First() == '/' || st.text.First() == '(') {
    WriteDirectLine(s, ";" + st.text);
    return false;
  }

  ReplaceAll(st.text, "REF", "KSX");
  st.LowerLine = st.text;
  LowerCaseText(st.LowerLine);

  if (BeginsWith(st.LowerLine, "@#")) {
    s.LabelLine = true;
    DeleteText(st.text, 1, 1);
    UpCaseInPlace(st.text);
    while (s.IfDepth > 0) {
      --s.IfDepth;
      WriteStatement(s, "ENDIF");
    }
    s.LineOpen = 0;
    WriteStatement(s, BuildJump(s, "", st.text));
    return false;
  }

  // A line that starts with a BRAX2 variable is an assignment: "money + 5".
  Text first = WordAt(st.LowerLine, " ", 1);
  if (!(TranslateVariables(first) == first)) st.LowerLine = "@do " + st.LowerLine;

  SplitWords(st);
  return true;
}

// Writes what the tests left of the statement, completing a one-line IF.
void CloseStatement(ScriptState& s, Statement& st) {
  if (st.text.empty()) return;
  if (st.text.First() == '@') st.text = BuildJump(s, "@", SubText(st.text, 2));

  switch (s.LineOpen) {
    case 0:
      WriteStatement(s, st.text);
      break;
    case 1:
      WriteFragment(s, st.text);
      break;
    default:
      WriteDirectLine(s, st.text + " : ENDIF");
      s.LineOpen = 0;
      if (s.IfDepth > 0) --s.IfDepth;
      break;
  }
  if (s.LineOpen > 0) ++s.LineOpen;
  if (st.OpensIf) ++s.IfDepth;
}

}  // namespace

void TranslateStatement(ScriptState& s, Text& line) {
  Statement st;
  st.text = line;
  if (!Prepare(s, st)) {
    if (s.Observer) s.Observer->StatementTranslated(line, Text());
    line = st.text;
    return;
  }
  const Text& lower = st.LowerLine;
  Text* W = st.W;

  // The chain of tests: every test that holds runs, in this order, and sees
  // the words and the text as the earlier ones left them.
  if (BeginsWith(lower, "@do talk")) WriteTalkLine(s, st);                        // 1
  if (lower == "@do addlog") WriteStatement(s, TranslateLogLine(s));             // 2
  if (lower == "@do write") TranslateWriteLine(s, st, false);                    // 3
  if (lower == "@clear screen") st.text = "CLS";                                 // 4
  if (lower == "@choice") TranslateChoiceMenu(s, st);                            // 5
  if (lower == "@show scroll" || lower == "@show") TranslateTextBlock(s, st);    // 6
  if (W[1] == "readfile" || W[1] == "writefile") TranslateFileBlock(s, st);      // 7
  TranslateInputCommands(s, st);                                                 // 8
  TranslateDataCommands(s, st);                                                  // 9
  if (W[1] == "buymanager") TranslateBuyList(s, st);                             // 10
  TranslateScreenCommands(s, st);                                                // 11
  if (lower == "@fight") TranslateFight(s, st.text);                             // 12
  TranslateJumpCommands(s, st);                                                  // 13
  if (W[1] == "addlog") st.text = TranslateLogLine(s);                           // 14
  TranslateCommandTable(s, st);                                                  // 15
  if (W[1] == "end") TranslateBlockEnd(s, st);                                   // 16
  TranslateCursorCommands(s, st);                                                // 17
  TranslateMoreCommands(s, st);                                                  // 18
  if (IsAssignmentOperator(W[2])) ShiftWords(st);                                // 19
  if (W[1] == "saybar" || lower == "@do saybar") {                               // 20
    TranslateStatusBar(s, st);
  } else if (lower == "quebar" || lower == "@do quebar") {                       // 21
    TranslateQueueBar(s, st);
  } else if (W[1] == "do" && IsAssignmentOperator(W[3])) {                       // 22
    if (TranslateAssignment(s, st)) {
      if (s.Observer) s.Observer->StatementTranslated(line, Text());
      line = st.text;
      return;
    }
  } else if (IsDroppedWord(W[1])) {                                              // 23
    st.text.Clear();
  }
  if (W[1] == "write") TranslateWriteLine(s, st, true);                          // 24
  if (W[1] == "label") {                                                         // 25
    UpCaseInPlace(W[2]);
    st.text = "@" + W[2];
    s.LabelLine = true;
  }
  if (W[1] == "if") TranslateIf(s, st);                                          // 26

  if (s.Observer) {
    Text rest = st.text;
    CloseStatement(s, st);
    s.Observer->StatementTranslated(line, rest);
  } else {
    CloseStatement(s, st);
  }
  line = st.text;
}
