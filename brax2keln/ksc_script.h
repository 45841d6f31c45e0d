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
};

struct KscScript {
  std::string name;                  // "GATE.KSC"
  std::vector<std::string> lines;    // without line ends
  std::vector<bool> in_text;         // by line (from 0): a line of a TEXT ... ENDTEXT block
  std::map<std::string, int> labels; // upper-case label -> line of its first definition
  std::vector<KscReference> refs;
  std::vector<std::pair<int, int>> maps_loaded;  // (line, KELN screen) of "LD ^1, n"
  std::vector<int> hint_lines;       // lines of computed jumps left as hints
  bool Defines(std::string_view upper_label) const { return labels.count(std::string(upper_label)) != 0; }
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
// Splits a hot-spot or screen reference "FILE#LABEL" (an optional "*3" and
// "KSX " in front) into upper-case script and label.
std::pair<std::string, std::string> SplitScriptReference(std::string_view ref);
