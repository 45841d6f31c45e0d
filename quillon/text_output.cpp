// Text output: talk, log and write lines, text and file blocks, the status
// and queue bars.
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "construct_helpers.h"
#include "constructs.h"
#include "writer.h"

namespace {

// Both codes are two characters long; TranslateWriteLine counts on that when it cuts a break off
// either end of a line.
constexpr std::string_view kLineBreakCode = "`\\";
constexpr std::string_view kClearScreenCode = "`c";

Text OrNil(const Text& t) { return t.empty() ? Text("nil") : t; }

}  // namespace

bool EndsBlock(const Text& line) { return FirstNonBlank(line) == '@'; }

// Log and file lines pass through here before their variables are translated, so that a break
// stays spelled out as ]13]10 and the quoted statement stays on one line.
Text ReplaceLineCodes(Text line) {
  ReplaceAll(line, kLineBreakCode, "]13]10");
  ReplaceAll(line, kClearScreenCode, "\f]13]10]13]10");
  return line;
}

// PosOf counts from 1 and gives 0 for no blank: in "say hi" the blank is at 4, so the copy starts
// at 5.
Text AfterFirstBlank(const Text& text) {
  std::size_t blank = PosOf(" ", text);
  return blank == 0 ? text : SubText(text, static_cast<long>(blank) + 1);
}

void WriteTalkLine(ScriptState& s, Statement& st) {
  // Only the third word of the line, as written, reaches the other players.
  Text word = WordAt(st.text, " ", 3);
  WriteStatement(s, "NMALL \"" + QuoteText(TranslateVariables(word)) + "\"");
}

Text TranslateLogLine(ScriptState& s) {
  Text line = OrNil(TranslateVariables(ReplaceLineCodes(ReadScriptLine(s))));
  return "LD *5, \"" + QuoteText(line) + "\" : CALL \"*3BRAX2#ADDLOG\"";
}

// With statement_form the result is left in st.text, so that it can also stand in a one-line IF;
// NL and a text block are written at once in either form.
void TranslateWriteLine(ScriptState& s, Statement& st, bool statement_form) {
  Text line = ReadScriptLine(s);
  if (BeginsWith(line, kLineBreakCode)) {
    WriteStatement(s, "NL");
    DeleteText(line, 1, 2);
  }

  Text out;
  std::size_t first_break = PosOf(kLineBreakCode, line);
  // True when the first break also ends the line: in "Hi`\" it is at 3, and 3 + 1 is the size.
  if (first_break != 0 && first_break + 1 == line.size()) {
    line.Truncate(line.size() - 2);
    out = "WL \"" + QuoteText(OrNil(TranslateVariables(line))) + "\"";
  } else if (first_break != 0 || PosOf(kClearScreenCode, line) != 0) {
    // Several lines or a clear screen: a text block carries them as they are.
    WriteStatement(s, "TEXT");
    WriteDirectLine(s, TranslateVariables(line));
    WriteStatement(s, "ENDTEXT");
    if (statement_form) st.text.Clear();
  } else {
    out = "WT \"" + QuoteText(OrNil(TranslateVariables(line))) + "\"";
  }

  if (!out.empty()) {
    if (statement_form) {
      st.text = out;
    } else {
      WriteStatement(s, out);
    }
  }
  // st.text no longer holds the REF line these two words came from, so they must not be matched
  // against it.
  st.W.Set(1).Clear();
  st.W.Set(2).Clear();
}

void TranslateTextBlock(ScriptState& s, Statement& st) {
  WriteStatement(s, "TEXT");
  s.LookaheadLine = ForEachBlockLine(s, [&](Text& line) { WriteDirectLine(s, TranslateVariablesInPlace(line)); });
  WriteStatement(s, "ENDTEXT");
  if (st.LowerLine == "@show scroll") WriteStatement(s, "KEY");
  st.text.Clear();
}

void TranslateFileBlock(ScriptState& s, Statement& st) {
  const char c = UpCaseChar(st.W[1].First());  // 'R' or 'W'
  WriteStatement(s, Text("OPEN") + c + " \"*3" + TranslateVariables(st.W[2]) + "\"");
  s.LookaheadLine = ForEachBlockLine(s, [&](Text line) {
    line = OrNil(TranslateVariables(ReplaceLineCodes(line)));
    // Trimmed after OrNil, a line of blanks becomes empty only here, and QuoteText then makes it
    // "nil".
    if (c == 'R') TrimBlanks(line);
    WriteStatement(s, Text(std::string_view(&c, 1)) + "LF \"" + QuoteText(line) + "\"");
  });
  WriteStatement(s, Text("CLOSE") + c);
  st.text.Clear();
}

void TranslateStatusBar(ScriptState& s, Statement& st) {
  Text line = TranslateVariables(ReadScriptLine(s));
  // Tested before QuoteText, which would turn the empty line into "nil".
  st.text = line.empty() ? Text("CLEARSY") : "SY \"" + QuoteText(line) + "\"";
}

void TranslateQueueBar(ScriptState& s, Statement& st) {
  st.text = "QU \"" + QuoteText(TranslateVariables(ReadScriptLine(s))) + "\"";
}
