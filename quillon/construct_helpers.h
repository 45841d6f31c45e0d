// Small text steps that several REF constructs share: the end of a block of
// following lines, the two BRAX2 line codes of log and file lines, and the
// removal of leading words.
#pragma once

#include "text.h"

// A line whose first character after leading blanks is "@" starts the next
// statement and so ends a text block, a file block or a list.
bool EndsBlock(const Text& line);
// The line-break code becomes "]13]10", the clear-screen code a form feed
// and two such line breaks.
Text ReplaceLineCodes(Text line);
// The part of text after its first blank; a text without a blank unchanged.
Text AfterFirstBlank(const Text& text);
