// The REF constructs that the statement translator runs, one function for
// each step of its chain of tests. Each works on the statement's words and
// text and may write KSC lines and read further input lines.
#pragma once

#include "basics/text.h"
#include "script_state.h"
#include "statement.h"

// Text output.
void WriteTalkLine(ScriptState& s, Statement& st);                      // "@do talk"
Text TranslateLogLine(ScriptState& s);                                  // reads one line
void TranslateWriteLine(ScriptState& s, Statement& st, bool statement_form);
void TranslateTextBlock(ScriptState& s, Statement& st);                 // "@show", "@show scroll"
void TranslateFileBlock(ScriptState& s, Statement& st);                 // readfile, writefile
void TranslateStatusBar(ScriptState& s, Statement& st);                 // saybar
void TranslateQueueBar(ScriptState& s, Statement& st);                  // quebar

// Menus.
void TranslateChoiceMenu(ScriptState& s, Statement& st);                // "@choice"
void TranslateChoiceOption(ScriptState& s, int n, Text& line);
void TranslateBuyList(ScriptState& s, Statement& st);                   // buymanager

// Keyword commands, grouped as the chain tests them.
void TranslateInputCommands(ScriptState& s, Statement& st);       // readspecial .. upcase
void TranslateDataCommands(ScriptState& s, Statement& st);        // dataload .. sellmanager
void TranslateScreenCommands(ScriptState& s, Statement& st);      // clearblock, stripbad, replaceall
void TranslateJumpCommands(ScriptState& s, Statement& st);        // routine, run, goto
void TranslateCommandTable(ScriptState& s, Statement& st);        // convert_file_to_ascii .. delete
void TranslateCursorCommands(ScriptState& s, Statement& st);      // "@do moveback", "@do move"
void TranslateCommandTableAfterCursor(ScriptState& s, Statement& st);  // update .. bitset

// Assignments.
bool IsAssignmentOperator(Word word);  // "+-/*=" first, or is/add/random
void ShiftWords(Statement& st);               // W1 := "do", the rest one up
// Returns true when the statement is complete (the player lookups), so the
// closing step must not run.
bool TranslateAssignment(ScriptState& s, Statement& st);

// Conditions.
void TranslateComparison(Text& text);
void TranslateIf(ScriptState& s, Statement& st);
void TranslateBlockEnd(ScriptState& s, Statement& st);

// Fights: reads the definition lines and writes the set-up; empties statement.
void TranslateFight(ScriptState& s, Text& statement);
