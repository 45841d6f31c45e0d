// A KSC script read back line by line: its label definitions and the jumps,
// calls, chains and map loads its lines make.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "basics/dos_names.h"  // UpperAscii

struct KscReference {
  enum class Kind { Goto, Gosub, Chain, Call };
  Kind kind = Kind::Goto;
  int line = 0;          // from 1
  std::string statement; // "GOTO guardtalk", "KSX \"*3inn#sleep\""
  std::string script;    // upper-case script name of a chain or call, "" for a local jump
  std::string label;     // upper case; "" for a chain to a script's start
  int column = 0;        // where the statement begins, from 1
};

struct KscLabel {
  std::string label;  // upper case
  int line = 0;
};

struct KscMapLoad {
  int line = 0;
  int column = 0;
  int screen = 0;  // of "LD ^1, n"
};

struct KscScript {
  std::string name;                  // "GATE.KSC"
  std::vector<std::string> lines;    // without line ends
  std::vector<bool> in_text;         // by line (from 0): a line of a TEXT ... ENDTEXT block
  // By line (from 0): for a statement line whose string goes on over its
  // line end, the line (from 1) where the string closes, or -1 when no
  // later line closes it; 0 for every other line.
  std::vector<int> string_ends;
  std::vector<bool> in_string;       // by line (from 0): a line inside a string opened above
  std::map<std::string, int> labels; // upper-case label -> line of its first definition
  std::vector<KscLabel> definitions; // every label definition, in order
  std::vector<KscReference> refs;
  std::vector<KscMapLoad> maps_loaded;
  std::vector<int> hint_lines;       // lines of computed jumps left as hints
  int lf_lines = 0;                  // lines ended by a line feed alone
  int first_lf_line = 0;             // the first of them, from 1
  bool Defines(std::string_view upper_label) const { return labels.count(std::string(upper_label)) != 0; }
  // True when line n (from 1) holds statements: not in a text block, not
  // inside a string, not empty, no comment and no label.
  bool IsStatementLine(int n) const;
  // The statement text that begins on line n: the line, and the lines its
  // string goes on over, joined by "\n".
  std::string StatementText(int n) const;
};

KscScript ReadKscScript(const std::string& name, std::string_view bytes);

// Where the hint comment of a computed jump (" ; replace with IF (")
// begins in a line, or npos.
std::size_t HintAt(std::string_view line);
// The statements of a line: the parts between " : ", each without the
// leading blanks and without a leading "IF (...) " condition.
std::vector<std::string_view> StatementsOf(std::string_view line);
// The conditions "IF (...)" of a line, without "IF (" and ")".
std::vector<std::string_view> ConditionsOf(std::string_view line);
// The part of a statement before its comment (" ; ..." outside quotes).
std::string_view WithoutComment(std::string_view statement);
// The operands of a statement after its keyword, split at "," outside
// quotes, each without blanks around it ("LD \100, \100 + 5" gives "\100"
// and "\100 + 5"). Empty for a statement without operands.
std::vector<std::string_view> OperandsOf(std::string_view statement);
// Splits a hot-spot or screen reference "FILE#LABEL" (an optional "*3" and
// "KSX " in front) into upper-case script and label.
std::pair<std::string, std::string> SplitScriptReference(std::string_view ref);
