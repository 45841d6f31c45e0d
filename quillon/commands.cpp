// The keyword commands with fixed KSC templates, grouped as the statement
// chain tests them. Commands keyed on the second word ("@do" forms) write
// their lines at once; those keyed on the first word mostly leave one
// statement for the closing step, so they can stand in a one-line IF.
#include <cstdint>

#include "constructs.h"
#include "jump.h"
#include "map_number.h"
#include "path_rules.h"
#include "text_ops.h"
#include "variables.h"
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

// Keywords that have no KSC counterpart: the line is dropped.
constexpr std::string_view kDroppedKeywords[] = {"update", "version", "pauseon", "pauseoff", "declare", "nocheck"};

Text TV(const Text& t) { return TranslateVariables(t); }

// The target script's name without the ".ksx" that "REF" turned into.
void DropScriptExtension(Text& file) { ReplaceAll(file, ".ksx", ""); }

}  // namespace

bool NamesAnotherScript(const ScriptState& s, const Text& file) {
  Text own = FileNameOf(s.ScriptInName);
  std::size_t dot = PosOf(".", own);
  if (dot != 0) own.Truncate(dot - 1);
  return !(UpCaseText(file) == UpCaseText(own));
}

void TranslateInputCommands(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[2] == "readspecial") {
    WriteStatement(s, "GETC \"" + UpCaseText(W[4]) + W[4] + "\"");
    WriteStatement(s, "LD " + TV(W[3]) + ", *5");
    WriteStatement(s, "STRUP $1");
    st.text.Clear();
  }
  if (W[1] == "readnum") {
    WriteStatement(s, "GETS *5, " + W[2]);
    WriteStatement(s, "LD \\140, *5");
    st.text.Clear();
  } else if (W[2] == "readnum") {
    WriteStatement(s, "GETS *5, " + W[3]);
    WriteStatement(s, "LD \\140, *5");
    st.text.Clear();
  }
  if (W[2] == "readchar") {
    WriteStatement(s, "GETC *13");
    WriteStatement(s, "LD " + TV(W[3]) + ", *5");
    st.text.Clear();
  }
  if (W[2] == "readstring") {
    if (!W[5].empty()) {
      WriteStatement(s, "GETS " + TV(W[5] + ", " + W[3]));
    } else {
      WriteStatement(s, "GETS $10, " + W[3]);
    }
    st.text.Clear();
  }
  if (W[2] == "upcase") WriteStatement(s, "STRUP " + TV(W[3]));
}

void TranslateDataCommands(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[1] == "dataload") {
    WriteStatement(s, TV("IDF_GET " + W[2] + ", " + W[3]));
    st.text = "LD " + TV(W[4]) + ", ~5";
  }
  if (W[1] == "datasave") st.text = TV("IDF_PUT " + W[2] + ", " + W[3] + ", " + W[4]);
  if (W[1] == "datanewday") st.text = TV("IDF_NEWDAY " + W[2]);
  if (W[1] == "sellmanager") st.text = "CALL \"*3SELLMGR\"";
}

void TranslateScreenCommands(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[1] == "clearblock") {
    WriteStatement(s, "BG 0");
    WriteStatement(s, "XY 1, " + W[2]);
    // Row numbers are bytes: each bound is taken modulo 256.
    const int first = static_cast<std::uint8_t>(TextToInt(W[2]));
    const int last = static_cast<std::uint8_t>(TextToInt(W[3]));
    for (int row = first; row <= last; ++row) WriteStatement(s, "CLREOL : NL");
    st.text.Clear();
  }
  if (W[2] == "stripbad") {
    WriteStatement(s, "LD *5, " + TV(W[3]));
    WriteStatement(s, "CALL \"*3BRAX2#STRIPBAD\"");
    WriteStatement(s, "LD " + TV(W[3]) + ", *5");
  }
  if (W[2] == "replaceall") {
    WriteStatement(s, TV("STRREP " + W[5] + ", \"" + W[4] + "\", \"" + W[3] + "\""));
  }
}

void TranslateJumpCommands(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[1] == "routine") {
    if (W[3] == "in") {
      DropScriptExtension(W[4]);
      st.text = BuildJump(s, "CALL \"*3", W[4] + "#" + W[2] + "\"");
    } else {
      st.text = BuildJump(s, "GOSUB ", W[2]);
    }
  }
  if (W[1] == "run") {
    DropScriptExtension(W[4]);
    if (W[3] == "in" && NamesAnotherScript(s, W[4])) {
      st.text = BuildJump(s, "KSX \"*3", W[4] + "#" + W[2] + "\"");
    } else {
      st.text = BuildJump(s, "GOTO ", W[2]);
    }
  }
  if (W[1] == "goto") st.text = BuildJump(s, "GOTO ", W[2]);
  if (W[2] == "goto") {
    DropScriptExtension(W[5]);
    Text line;
    if (W[4] == "in" && NamesAnotherScript(s, W[5])) {
      line = BuildJump(s, "KSX \"*3", W[5] + "#" + W[3] + "\"");
    } else {
      line = BuildJump(s, "GOTO ", W[3]);
    }
    if (!line.empty()) WriteStatement(s, line);
    st.text.Clear();
  }
}

void TranslateCommandTable(ScriptState& s, Statement& st) {
  Text* W = st.W;
  if (W[1] == "convert_file_to_ascii" || W[1] == "convert_file_to_ansi") {
    st.text = TV("COPY " + W[2] + ", " + W[3]);
  }
  if (W[1] == "savecursor") {
    WriteStatement(s, "LD ~14, ~3");
    st.text = "LD ~15, ~4";
  }
  if (W[1] == "loadmap") {
    if (!W[2].empty()) WriteStatement(s, "LD ^1, " + TranslateMapNumber(TV(W[2])));
    st.text = "RM";
  }
  if (W[1] == "checkmail") {
    WriteStatement(s, "GETMSG");
    st.text = "CALL \"*3BRAX2#READMSG\"";
  }
  if (W[1] == "progname") {
    // The program name is copied as read: not translated, not quoted.
    st.text = "LD *7, \"" + ReadScriptLine(s) + "\"";
  }
  if (W[1] == "chooseplayer") {
    WriteStatement(s, "CALL *3BRAX2#CHOOSEPL");  // no quotes around this routine name
    st.text = "LD " + TV(W[2]) + ", ~5";
  }
  if (W[2] == "copytoname") WriteStatement(s, "LD *2, $10");
  if (W[1] == "stripcode") st.text = "STRIP \"" + TV(W[2]) + "\"";
  if (W[1] == "braxrank") st.text = "CALL \"*3BRAX2#BRAXRANK *3" + TV(W[2]) + "\"";
  if (W[1] == "move") st.text = "XY " + W[2] + ", " + W[3];
  if (W[1] == "drawpart") st.text = TV("CB " + W[2] + ", " + W[3]);
  if (W[1] == "displayfile") st.text = "DS \"*3" + TV(W[2]) + "\"";
  if (W[1] == "delete") st.text = "ERASE \"*3" + TV(W[2]) + "\"";
  for (const FixedCommand& c : kFixedCommands) {
    if (W[1] == c.keyword) st.text = c.ksc;
  }
}

void TranslateCursorCommands(ScriptState& s, Statement& st) {
  if (BeginsWith(st.LowerLine, "@do moveback")) {
    st.text.Clear();
  } else if (BeginsWith(st.LowerLine, "@do move")) {
    WriteStatement(s, "XY " + st.W[3] + ", " + st.W[4]);
  }
}

void TranslateMoreCommands(ScriptState& s, Statement& st) {
  Text* W = st.W;
  for (std::string_view keyword : kDroppedKeywords) {
    if (W[1] == keyword) st.text.Clear();
  }
  if (W[1] == "itemexit") st.text = "LD #104, 1";
  if (W[2] == "delete") WriteStatement(s, "ERASE \"*3" + TV(W[3]) + "\"");
  if (W[2] == "rename") WriteStatement(s, "REN \"*3" + W[3] + "\", \"*3" + W[4] + "\"");
  if (W[2] == "pad") WriteStatement(s, "LJUST " + TV(W[3]) + ", " + W[4]);
  if (W[1] == "drawmap") {
    WriteStatement(s, "CLS");
    st.text = "DT : DM : SP";
  }
  if (W[1] == "bitset") st.text = "SB " + TV(W[2]) + ", " + TV(W[3]) + ", " + TV(W[4]);
}
