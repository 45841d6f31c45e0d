// Small text steps that several REF constructs share: the end of a block of
// following lines, the two BRAX2 line codes of log and file lines, and the
// removal of leading words, the words that open a block.
#pragma once

#include "basics/text.h"
#include "script_state.h"

// A line whose first character after leading blanks is "@" starts the next
// statement and so ends a text block, a file block or a list.
bool EndsBlock(const Text& line);
// Hands each line of a block to take, up to the line that starts the next
// statement, and returns that line (empty when the input ended first).
template <typename Take>
Text ForEachBlockLine(ScriptState& s, Take take) {
  while (!ScriptAtEnd(s)) {
    Text line = ReadScriptLine(s);
    if (EndsBlock(line)) return line;
    take(line);
  }
  return Text();
}
// The line-break code becomes "]13]10", the clear-screen code a form feed
// and two such line breaks.
Text ReplaceLineCodes(Text line);
// The part of text after its first blank; a text without a blank unchanged.
Text AfterFirstBlank(const Text& text);
// "do", "then" and "begin" end an IF line that opens a block; as a
// statement's first word they are dropped, as is an empty first word.
inline bool IsBlockOpener(std::string_view w) { return w == "do" || w == "then" || w == "begin"; }
inline bool IsDroppedWord(std::string_view w) { return w.empty() || IsBlockOpener(w); }
