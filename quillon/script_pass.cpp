#include "script_pass.h"

#include "host_fs.h"
#include "statement.h"
#include "text_ops.h"
#include "writer.h"

namespace {

bool IsCommentOrEmpty(const Text& line) {
  return line.empty() || TrimLeftChar(line, ' ').First() == ';';
}

void CopyHeader(ScriptState& s) {
  s.CurrentLine.Clear();
  while (!ScriptAtEnd(s)) {
    s.CurrentLine = ReadScriptLine(s);
    if (BeginsWith(s.CurrentLine, "@#")) return;  // the first label ends the header
    if (!s.CurrentLine.empty() && s.CurrentLine.First() != ';') InsertText(s.CurrentLine, ";", 1);
    WriteDirectLine(s, s.CurrentLine);
    s.CurrentLine.Clear();
  }
}

void CloseOpenIfs(ScriptState& s) {
  for (int d = static_cast<int>(s.IfDepth) - 1; d >= 0; --d) {
    s.IfDepth = static_cast<std::uint16_t>(d);
    WriteStatement(s, "ENDIF");
  }
  s.IfDepth = 0;
  s.LineOpen = ScriptState::kNoLineOpen;
}

}  // namespace

void RunScriptPass(ScriptState& s) {
  s.IfDepth = 0;
  s.LineOpen = ScriptState::kNoLineOpen;
  s.JumpVariable.Clear();
  s.JumpRangeLow = 0;
  s.JumpRangeHigh = 0;

  CopyHeader(s);
  while (!s.CurrentLine.empty() || !ScriptAtEnd(s)) {
    while (s.CurrentLine.empty() && !ScriptAtEnd(s)) {
      s.CurrentLine = ReadScriptLine(s);
      if (IsCommentOrEmpty(s.CurrentLine)) {
        WriteDirectLine(s, s.CurrentLine);
        s.CurrentLine.Clear();
      }
    }
    TranslateStatement(s, s.CurrentLine);
    s.CurrentLine = s.LookaheadLine;
  }
  CloseOpenIfs(s);
}

void ConvertScript(ScriptState& s) {
  // The output is created before the input is opened.
  std::unique_ptr<ByteSink> out = CreateForWriting(s.ScriptOutName);
  std::unique_ptr<ByteSource> in = OpenForReading(s.ScriptInName);
  TextReader reader(*in);
  TextWriter writer(*out);
  s.ScriptIn = &reader;
  s.ScriptOut = &writer;
  try {
    RunScriptPass(s);
    out->Close();
  } catch (...) {
    s.ScriptIn = nullptr;
    s.ScriptOut = nullptr;
    throw;
  }
  s.ScriptIn = nullptr;
  s.ScriptOut = nullptr;
}
