// The keyword commands with fixed KSC templates, grouped as the statement
// chain tests them. Commands keyed on the second word ("@do" forms) write
// their lines at once; those keyed on the first word mostly leave one
// statement for the closing step, so they can stand in a one-line IF.
#include <cstdint>

#include "basics/map_number.h"
#include "basics/path_rules.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "constructs.h"
#include "jump.h"
#include "library.h"
#include "writer.h"

namespace {

struct FixedCommand {
  std::string_view keyword;  // first word of the line
  std::string_view ksc;      // the statement it becomes
};

// Commands of the first word whose statement is a fixed text.
constexpr FixedCommand kFixedCommands[] = {
    {"whoison", "CALL *3BRAX2#WHOISON"},  // no quotes around this routine name
    {"addchar", "WRITEPLAYER"},
    {"loadcursor", "XY ~14, ~15"},
    {"overheadmap", "SM 1, 1, 80, 20"},
    {"update_update", "UDNF"},
    {"halt", "EXITWORLD"},
    {"key", "KEY"},
    {"closescript", "HALT"},
    {"statbar", "CLEARSY"},
    {"offmap", "OM"},
    {"busy", "BUSY"},
};

// The lengths of a table's keywords, one bit each: a word of another length
// names none of them, and the table need not be read for it.
template <typename Row, std::size_t N, typename Key>
constexpr std::uint64_t LengthsOf(const Row (&rows)[N], Key key) {
  std::uint64_t lengths = 0;
  for (const Row& row : rows) lengths |= std::uint64_t{1} << key(row).size();
  return lengths;
}
bool MayName(std::uint64_t lengths, Word w) { return w.size() < 64 && ((lengths >> w.size()) & 1) != 0; }
constexpr std::uint64_t kFixedLengths = LengthsOf(kFixedCommands, [](const FixedCommand& c) { return c.keyword; });
constexpr std::uint64_t kDroppedLengths = LengthsOf(kDroppedKeywords, [](std::string_view k) { return k; });

// The target script's name without the ".ksx" that ".REF" turned into; the
// word keeps the name for the tests after this one.
void DropScriptExtension(Statement& st, Word& file) {
  if (file.find('.') == std::string_view::npos) return;
  Text name(file);
  ReplaceAll(name, ".ksx", "");
  if (name.size() != file.size()) file = st.Keep(name);
}

// A jump to label, in file when the statement names one ("... in file"):
// a chain to another script, or a GOTO within this one.
Text BuildChainOrGoto(ScriptState& s, Statement& st, Word label, bool in, Word& file) {
  DropScriptExtension(st, file);
  if (in && !IsConvertedScript(s, Text(file))) return BuildJump(s, "KSX \"*3", file + "#" + label + "\"");
  return BuildJump(s, "GOTO ", label);
}

}  // namespace

void TranslateInputCommands(ScriptState& s, Statement& st) {
  if (st.W[2] == "readspecial") {
    WriteStatement(s, "GETC \"" + UpCaseText(st.W[4]) + st.W[4] + "\"");
    WriteStatement(s, "LD " + TranslateVariables(st.W[3]) + ", *5");
    WriteStatement(s, "STRUP $1");
    st.text.Clear();
  }
  // "readnum width" or "@do readnum width": the width follows the keyword.
  const int readnum = st.W[1] == "readnum" ? 1 : st.W[2] == "readnum" ? 2 : 0;
  if (readnum != 0) {
    WriteStatement(s, "GETS *5, " + st.W[readnum + 1]);
    WriteStatement(s, "LD \\140, *5");
    st.text.Clear();
  }
  if (st.W[2] == "readchar") {
    WriteStatement(s, "GETC *13");
    WriteStatement(s, "LD " + TranslateVariables(st.W[3]) + ", *5");
    st.text.Clear();
  }
  if (st.W[2] == "readstring") {
    if (!st.W[5].empty()) {
      WriteStatement(s, "GETS " + TranslateVariables(st.W[5] + ", " + st.W[3]));
    } else {
      WriteStatement(s, "GETS $10, " + st.W[3]);
    }
    st.text.Clear();
  }
  if (st.W[2] == "upcase") WriteStatement(s, "STRUP " + TranslateVariables(st.W[3]));
}

void TranslateDataCommands(ScriptState& s, Statement& st) {
  if (st.W[1] == "dataload") {
    WriteStatement(s, TranslateVariables("IDF_GET " + st.W[2] + ", " + st.W[3]));
    st.text = "LD " + TranslateVariables(st.W[4]) + ", ~5";
  }
  if (st.W[1] == "datasave") st.text = TranslateVariables("IDF_PUT " + st.W[2] + ", " + st.W[3] + ", " + st.W[4]);
  if (st.W[1] == "datanewday") st.text = TranslateVariables("IDF_NEWDAY " + st.W[2]);
  if (st.W[1] == "sellmanager") st.text = "CALL \"*3SELLMGR\"";
}

void TranslateScreenCommands(ScriptState& s, Statement& st) {
  if (st.W[1] == "clearblock") {
    WriteStatement(s, "BG 0");
    WriteStatement(s, "XY 1, " + st.W[2]);
    // Row numbers are bytes: each bound is taken modulo 256.
    const int first = static_cast<std::uint8_t>(TextToInt(st.W[2]));
    const int last = static_cast<std::uint8_t>(TextToInt(st.W[3]));
    for (int row = first; row <= last; ++row) WriteStatement(s, "CLREOL : NL");
    st.text.Clear();
  }
  if (st.W[2] == "stripbad") {
    WriteStatement(s, "LD *5, " + TranslateVariables(st.W[3]));
    WriteStatement(s, "CALL \"*3BRAX2#STRIPBAD\"");
    WriteStatement(s, "LD " + TranslateVariables(st.W[3]) + ", *5");
  }
  if (st.W[2] == "replaceall") {
    WriteStatement(s, TranslateVariables("STRREP " + st.W[5] + ", \"" + st.W[4] + "\", \"" + st.W[3] + "\""));
  }
}

void TranslateJumpCommands(ScriptState& s, Statement& st) {
  if (st.W[1] == "routine") {
    if (st.W[3] == "in") {
      DropScriptExtension(st, st.W.Set(4));
      st.text = BuildJump(s, "CALL \"*3", st.W[4] + "#" + st.W[2] + "\"");
    } else {
      st.text = BuildJump(s, "GOSUB ", st.W[2]);
    }
  }
  if (st.W[1] == "run") st.text = BuildChainOrGoto(s, st, st.W[2], st.W[3] == "in", st.W.Set(4));
  if (st.W[1] == "goto") st.text = BuildJump(s, "GOTO ", st.W[2]);
  if (st.W[2] == "goto") {
    Text line = BuildChainOrGoto(s, st, st.W[3], st.W[4] == "in", st.W.Set(5));
    if (!line.empty()) WriteStatement(s, line);
    st.text.Clear();
  }
}

void TranslateCommandTable(ScriptState& s, Statement& st) {
  if (st.W[1] == "convert_file_to_ascii" || st.W[1] == "convert_file_to_ansi") {
    st.text = TranslateVariables("COPY " + st.W[2] + ", " + st.W[3]);
  }
  if (st.W[1] == "savecursor") {
    WriteStatement(s, "LD ~14, ~3");
    st.text = "LD ~15, ~4";
  }
  if (st.W[1] == "loadmap") {
    if (!st.W[2].empty()) WriteStatement(s, "LD ^1, " + TranslateMapNumber(TranslateVariables(st.W[2])));
    st.text = "RM";
  }
  if (st.W[1] == "checkmail") {
    WriteStatement(s, "GETMSG");
    st.text = "CALL \"*3BRAX2#READMSG\"";
  }
  if (st.W[1] == "progname") {
    // The program name is copied as read: not translated, not quoted.
    st.text = "LD *7, \"" + ReadScriptLine(s) + "\"";
  }
  if (st.W[1] == "chooseplayer") {
    WriteStatement(s, "CALL *3BRAX2#CHOOSEPL");  // no quotes around this routine name
    st.text = "LD " + TranslateVariables(st.W[2]) + ", ~5";
  }
  if (st.W[2] == "copytoname") WriteStatement(s, "LD *2, $10");
  if (st.W[1] == "stripcode") st.text = "STRIP \"" + TranslateVariables(st.W[2]) + "\"";
  if (st.W[1] == "braxrank") st.text = "CALL \"*3BRAX2#BRAXRANK *3" + TranslateVariables(st.W[2]) + "\"";
  if (st.W[1] == "move") st.text = "XY " + st.W[2] + ", " + st.W[3];
  if (st.W[1] == "drawpart") st.text = TranslateVariables("CB " + st.W[2] + ", " + st.W[3]);
  if (st.W[1] == "displayfile") st.text = "DS \"*3" + TranslateVariables(st.W[2]) + "\"";
  if (st.W[1] == "delete") st.text = "ERASE \"*3" + TranslateVariables(st.W[2]) + "\"";
  if (MayName(kFixedLengths, st.W[1])) {
    for (const FixedCommand& c : kFixedCommands) {
      if (st.W[1] == c.keyword) st.text = c.ksc;
    }
  }
}

void TranslateCursorCommands(ScriptState& s, Statement& st) {
  if (BeginsWith(st.LowerLine, "@do moveback")) {
    st.text.Clear();
  } else if (BeginsWith(st.LowerLine, "@do move")) {
    WriteStatement(s, "XY " + st.W[3] + ", " + st.W[4]);
  }
}

void TranslateCommandTableAfterCursor(ScriptState& s, Statement& st) {
  if (MayName(kDroppedLengths, st.W[1])) {
    for (std::string_view keyword : kDroppedKeywords) {
      if (st.W[1] == keyword) st.text.Clear();
    }
  }
  if (st.W[1] == "itemexit") st.text = "LD #104, 1";
  if (st.W[2] == "delete") WriteStatement(s, "ERASE \"*3" + TranslateVariables(st.W[3]) + "\"");
  if (st.W[2] == "rename") WriteStatement(s, "REN \"*3" + st.W[3] + "\", \"*3" + st.W[4] + "\"");
  if (st.W[2] == "pad") WriteStatement(s, "LJUST " + TranslateVariables(st.W[3]) + ", " + st.W[4]);
  if (st.W[1] == "drawmap") {
    WriteStatement(s, "CLS");
    st.text = "DT : DM : SP";
  }
  if (st.W[1] == "bitset") {
    st.text = "SB " + TranslateVariables(st.W[2]) + ", " + TranslateVariables(st.W[3]) + ", " +
              TranslateVariables(st.W[4]);
  }
}
