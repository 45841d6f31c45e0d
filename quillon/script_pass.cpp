/*
 * Reads one REF script line by line and writes it as KSC. CopyHeader leaves the first label in
 * CurrentLine, the main loop translates from there, and CloseOpenIfs ends what is still open. An
 * empty CurrentLine means that the next line must be read.
 */
#include "script_pass.h"

#include "basics/text_ops.h"
#include "host/file_system.h"
#include "statement.h"
#include "writer.h"

namespace {

bool IsCommentOrEmpty(const Text& line) {
  return line.empty() || FirstNonBlank(line) == ';';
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
  WriteWaitingIfs(s);
  for (int d = static_cast<int>(s.IfDepth) - 1; d >= 0; --d) {
    // Lowered before the write, so that each ENDIF lines up with its IF: from depth 2 they go out
    // at 1, then 0.
    s.IfDepth = static_cast<std::uint16_t>(d);
    WriteStatement(s, "ENDIF");
  }
  s.IfDepth = 0;
  s.LineOpen = ScriptState::kNoLineOpen;
  WriteHeldComments(s);
}

}  // namespace

void RunScriptPass(ScriptState& s) {
  s.IfDepth = 0;
  s.LineOpen = ScriptState::kNoLineOpen;
  s.WaitingIfs.clear();
  s.OwedEndifs.clear();
  s.HeldComments.clear();
  s.JumpVariable.Clear();
  s.JumpRangeLow = 0;
  s.JumpRangeHigh = 0;

  CopyHeader(s);
  while (!s.CurrentLine.empty() || !ScriptAtEnd(s)) {
    while (s.CurrentLine.empty() && !ScriptAtEnd(s)) {
      s.CurrentLine = ReadScriptLine(s);
      if (IsCommentOrEmpty(s.CurrentLine)) {
        WriteCommentLine(s, s.CurrentLine);
        s.CurrentLine.Clear();
      }
    }
    TranslateStatement(s, s.CurrentLine);
    // A line handed back by a construct is translated next, without the comment test above.
    s.CurrentLine = s.LookaheadLine;
  }
  CloseOpenIfs(s);
  s.ScriptOut->Flush();
}

void ConvertScript(ScriptState& s, FileSystem& fs, const std::string& in_path, const std::string& out_path) {
  // The output is started before the input is opened.
  std::unique_ptr<Replacement> out = fs.CreateReplacement(out_path, s.ScriptOutName, {in_path});
  std::unique_ptr<ByteSource> in = fs.OpenHostFile(in_path, s.ScriptInName);
  {
    // This scope ends before the commit, so s no longer points at the reader and writer by then.
    ScriptFiles files(s, *in, *out);
    RunScriptPass(s);
  }
  out->Commit();
}
