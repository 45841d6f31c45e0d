// Fight blocks: the sixteen definition lines after "@fight" become the
// temporaries of the KSC fight routine, its call, and one IF line for each
// outcome that leads somewhere.
#include "basics/path_rules.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "constructs.h"
#include "jump.h"
#include "writer.h"

namespace {

constexpr int kDefinitionLines = 16;

// Reads the definition lines, skipping comments and empty lines. Lines the
// input no longer holds stay empty.
void ReadDefinitions(ScriptState& s, Text (&line)[kDefinitionLines + 1]) {
  for (int k = 1; k <= kDefinitionLines; ++k) {
    if (ScriptAtEnd(s)) return;
    for (;;) {
      Text l = TranslateVariables(ReadScriptLine(s));
      if (!l.empty() && l.First() != ';') {
        line[k] = l;
        break;
      }
      if (ScriptAtEnd(s)) return;
    }
  }
}

void WriteOutcome(ScriptState& s, Text target, const char* code) {
  ReplaceAll(target, ".REF", "");
  std::size_t hash = PosOf("#", target);
  Text script = hash == 0 ? Text() : SubText(target, 1, static_cast<long>(hash) - 1);
  if (script == "NONE") return;
  Text jump;
  // An outcome lies in the script being converted only when it names that
  // script exactly as its file is named; "town" inside TOWN.REF is a chain.
  if (script == ScriptName(s)) {
    jump = BuildJump(s, "GOTO ", SubText(target, static_cast<long>(hash) + 1));
  } else {
    jump = BuildJump(s, "KSX \"*3", target + "\"");
  }
  WriteStatement(s, Text("IF (~5 = ") + code + ") " + jump + " : ENDIF");
}

}  // namespace

void TranslateFight(ScriptState& s, Text& statement) {
  Text line[kDefinitionLines + 1];
  ReadDefinitions(s, line);

  WriteStatement(s, "NEWSTRINGS 8");
  WriteStatement(s, "LD $t1, \"" + line[1] + "\" ; Name of opponent");
  WriteStatement(s, "LD $t2, \"" + QuoteText(line[2]) + "\" ; String said when you see him");
  WriteStatement(s, "LD $t3, \"" + line[3] + "\" ; Power move kill string");
  for (int i = 4; i <= 8; ++i) WriteStatement(s, "LD $t" + IntToText(i) + ", \"" + line[i + 1] + "\"");
  WriteDirectLine(s);
  WriteStatement(s, "NEWBYTES 3");
  WriteStatement(s, "LD #t1, 1 ; 1 = Allow (R)unning");
  WriteStatement(s, "LD #t2, " + line[10] + " ; Their Defense");
  WriteStatement(s, "LD #t3, " + line[4] + " ; Their Sex (1 male, 2 female, 3 it)");
  WriteDirectLine(s);
  WriteStatement(s, "NEWLONGS 3");
  WriteStatement(s, "LD \\t1, " + line[13] + " ; Opponent's Strength");
  WriteStatement(s, "LD \\t2, " + line[11] + " ; Opponent's HP");
  WriteStatement(s, "LD \\t3, " + line[12] + " ; Opponent's HP");
  WriteDirectLine(s);
  WriteStatement(s, "CALL \"*3SFIGHT\"");
  WriteDirectLine(s);

  for (int k = 14; k <= 16; ++k) ReplaceAll(line[k], "|", "#");
  WriteOutcome(s, line[14], "3");
  WriteOutcome(s, line[15], "4");
  WriteOutcome(s, line[16], "1");
  statement.Clear();
}
