/*
 * Holds the catalogue of findings, one table row for each kind with its code, severity and
 * explaining texts, and the functions that look rows up and print them. A Kind leads to its row by
 * position, a code given as text by a search that ignores case. From a row ExplainText makes
 * wrapped plain text, while KindsManSection turns the whole table into roff for a manual page, so
 * both use the same words. The order of the rows matters twice: lookup by Kind rests on it, and so
 * do the severity headings. The table is constant, and no function keeps state between calls.
 */
#include "kinds.h"

#include <array>

namespace {

// InfoOf uses a Kind's numeric value as the index here, so the rows must stand in the order of the
// enum: the row of KscMissing at 0, that of JumpUndef at 1. A new kind goes to the same place in
// both, and the size of the array grows with it; with a size too large, the rows left over would
// hold null codes, which KindNamed would then read. Rows of one severity stay together for the
// sake of KindsManSection. A summary has no full stop, because the manual page adds one, and the
// texts hold no line breaks, because both printers lay out the lines themselves.
constexpr std::array<KindInfo, 39> kKinds = {{
    // Errors.
    {Kind::KscMissing, "KSC-MISSING", Severity::Error, "a REF script without its KSC script",
     "The BRAX2 folder holds a REF script, and the KELN folder holds no KSC script of that name.",
     "Everything the script does is missing from the KELN world: the screens and hot spots that run it and the "
     "scripts that chain to it stop there. The two folders may also be of two different worlds.",
     "Migrate again, or convert the script with quillon and put its KSC script into the KELN folder. Check that "
     "the two folders given belong to the same world."},
    {Kind::JumpUndef, "JUMP-UNDEF", Severity::Error, "a GOTO or GOSUB to a label its script does not define",
     "A GOTO or GOSUB of a KSC script names a label that no line of the script defines (a line \"#LABEL\").",
     "KELN stops the script with an error when a player reaches the jump.",
     "Define the label, or point the jump at a label the script has. When the REF label was cut short by the "
     "migration, rename it in the REF script and migrate again."},
    {Kind::CallNoScript, "CALL-NOSCRIPT", Severity::Error, "a chain or call to a script the KELN folder lacks",
     "A KSX chain or a CALL names a script that is not in the KELN folder, or names no script at all "
     "(\"*3#LABEL\"). The routines of KELN's own library (*3BRAX2#..., *3CHOICE, *3BUYMGR, *3SFIGHT, *3SELLMGR) "
     "are not meant.",
     "A player who reaches the statement is stuck there: the script it should go on with is not there.",
     "Add the missing script (its REF script may be missing from the BRAX2 folder), or correct the name in the "
     "statement."},
    {Kind::CallUndef, "CALL-UNDEF", Severity::Error, "a chain or call to a label its script does not define",
     "A KSX chain or a CALL names a script of the KELN folder and a label that this script does not define.",
     "KELN stops with an error when a player reaches the statement.",
     "Define the label in the target script, or correct the label in the statement. A label cut short by the "
     "migration is cut the same way in every script, so look for a misspelt name."},
    {Kind::LabelMerged, "LABEL-MERGED", Severity::Error, "two REF labels cut into one KSC label",
     "KSC labels keep at most 8 characters, fewer in scripts with long names. Two different labels of a REF "
     "script were cut to the same KSC label.",
     "Every jump to either label goes to the first definition: the part of the script after the second is "
     "reached only by falling into it.",
     "Rename one of the two labels in the REF script, and its jumps, so that the two differ within the "
     "characters kept, and migrate again; or rename one in the KSC script, with the jumps meant for it."},
    {Kind::LabelTwice, "LABEL-TWICE", Severity::Error, "a label defined twice in one script",
     "A KSC script defines the same label on two lines: its REF script defined the label twice, or the KSC script "
     "was edited so.",
     "Jumps go to the first definition only; what follows the second is reached only by falling into it.",
     "Remove or rename one of the two definitions, and point the jumps meant for it at the new name."},
    {Kind::LabelAsData, "LABEL-AS-DATA", Severity::Error, "a label line read as the text of the statement before it",
     "A statement that takes the following REF line as its text (@do write, @do addlog, saybar, quebar, "
     "progname, the sixteen lines of a fight) took a label line (\"@#hidden\") as that text, so the KSC script "
     "does not define the label.",
     "The label is shown, logged or fought instead of defined, and every jump to it fails.",
     "Give the statement its own line of text in the REF script, before the label, and migrate again; or define "
     "the label in the KSC script."},
    {Kind::HotNoScript, "HOT-NOSCRIPT", Severity::Error, "a hot spot that runs a script the KELN folder lacks",
     "A hot spot of a screen in KMAP.DAT runs a script (\"KSX *3EVENT#fountain\") that is not in the KELN folder, "
     "or names no script.",
     "A player who steps on the hot spot is stuck there.",
     "Correct the script's name on the hot spot in MAP.DAT and migrate again, or add the script."},
    {Kind::HotUndef, "HOT-UNDEF", Severity::Error, "a hot spot that runs a label its script does not define",
     "A hot spot of a screen in KMAP.DAT runs a script of the KELN folder at a label the script does not define.",
     "KELN stops with an error when a player steps on the hot spot.",
     "Correct the label on the hot spot in MAP.DAT and migrate again, or define the label in the script."},
    {Kind::ScreenNoScript, "SCREEN-NOSCRIPT", Severity::Error, "a screen whose entry script is not there",
     "The script reference of a screen in KMAP.DAT, run when a player enters it, names a script that is not in "
     "the KELN folder, or a label and no script.",
     "A player who enters the screen is stuck.",
     "Correct the screen's script in MAP.DAT and migrate again, or add the script."},
    {Kind::ScreenUndef, "SCREEN-UNDEF", Severity::Error, "a screen whose entry label is not there",
     "The script reference of a screen in KMAP.DAT names a script of the KELN folder and a label that script does "
     "not define.",
     "KELN stops with an error when a player enters the screen.",
     "Correct the screen's label in MAP.DAT and migrate again, or define the label in the script."},
    {Kind::WarpNoScreen, "WARP-NOSCREEN", Severity::Error, "a warp to a screen the world lacks",
     "A warp hot spot (\"GN screen, x, y\") leads to a screen number the world's index does not hold.",
     "A player who steps on the warp is sent to a screen that is not there.",
     "Correct the warp's target map in MAP.DAT, or place a screen at that position of the world, and migrate "
     "again."},
    {Kind::WarpOffscreen, "WARP-OFFSCREEN", Severity::Error, "a warp to a cell off the screen",
     "A warp hot spot leads to a cell outside the 80 x 20 cells of a screen.",
     "A player who steps on the warp lands off the screen.",
     "Correct the warp's arrival cell in MAP.DAT (columns 1 to 80, rows 1 to 20) and migrate again."},
    {Kind::LoadmapNoScreen, "LOADMAP-NOSCREEN", Severity::Error, "a script that loads a screen the world lacks",
     "A script's \"LD ^1, n\" (from @loadmap) names a KELN screen number the world's index does not hold.",
     "The player is sent to a screen that is not there.",
     "Correct the BRAX2 map number of @loadmap in the REF script and migrate again, or place a screen at that "
     "position of the world."},
    {Kind::IfUnclosed, "IF-UNCLOSED", Severity::Error, "a one-line IF that does not close",
     "A line opens an IF and holds the statement it governs (\"IF (~1 = 5) GOTO x\"), but does not end in "
     "\" : ENDIF\". A string that goes on over the next line belongs to the line it opens on.",
     "KELN takes it for a block IF, so every statement up to the next ENDIF runs only when the condition holds.",
     "End the line with \" : ENDIF\", or write ENDIF where the block should end."},
    {Kind::MergeConflict, "MERGE-CONFLICT", Severity::Error, "a KSC script holds both sides of a merge",
     "You edited this part of the KSC script by hand, and the new migration changed the same lines of its "
     "conversion. migrate kept both: your lines between \"<<<<<<< your edit\" and \"=======\", the new "
     "conversion's between \"=======\" and \">>>>>>> new conversion\".",
     "KELN would run both versions and the marker lines; nothing of yours or of the new conversion was lost, "
     "but only one of them belongs in the script.",
     "Keep what the script should say, from either side or both, and delete the other lines and the three "
     "marker lines; then check again."},
    {Kind::StringSplit, "STRING-SPLIT", Severity::Error, "a KSC string split over two lines",
     "A quoted string opens on one line and closes on a later one: its BRAX2 text held a line-break code (`\\), "
     "which the migration writes as a real line break.",
     "KELN reads one line at a time: the string ends at the end of its line, and the next line is read as a "
     "statement of its own.",
     "Keep each string on one line: write the parts as statements of their own (NL starts a new line of text), "
     "or show the text in a TEXT ... ENDTEXT block."},
    {Kind::LineEnds, "LINE-ENDS", Severity::Error, "a KSC script saved with LF line ends",
     "Lines of the KSC script end in a line feed alone, as Linux editors save them; KELN ends a line at CR LF.",
     "KELN may read the whole script as one line, or lines run into each other.",
     "Save the script with DOS line ends (CR LF): in vim \":set ff=dos\", or run unix2dos on it."},
    {Kind::LineLong, "LINE-LONG", Severity::Error, "a KSC line over 255 characters",
     "A line of the KSC script holds more than 255 characters.",
     "KELN keeps the first 255 characters of a line; the rest, often the \" : ENDIF\" of a one-line IF, is lost.",
     "Split the line into statements on lines of their own."},
    {Kind::LinkOutside, "LINK-OUTSIDE", Severity::Error, "a link in a folder that leads out of it",
     "An entry of the BRAX2 or KELN folder (a script, an item file, a file a script shows) is a link to a file "
     "outside that folder, such as /proc/self/environ or a key file. It was not read.",
     "A world unpacked from an archive can hold such links; what they lead to would otherwise end up in a KSC "
     "script, the check report and WORLD.HTML. The world lacks whatever the entry should have held.",
     "Put the file itself into the folder in place of the link, or remove the link."},
    // Warnings.
    {Kind::Hint, "HINT", Severity::Warning, "a computed jump left as a hint",
     "A jump whose label is made from a variable (\"@do goto room`p20\") could not be written as KSC, which has "
     "no computed jumps, and was left as a GOTO with a comment that shows the IF lines to write.",
     "The GOTO names a label no script defines: KELN stops there.",
     "Replace the line with one IF line for each value (\"IF (\\20 = 1) GOTO ROOM1 : ENDIF\", or the KSX or CALL "
     "the comment shows for a jump into another script); the finding names that script and the labels as their "
     "definitions were cut. A random assignment to the variable before the jump lets the migration write the lines "
     "itself."},
    {Kind::Untranslated, "UNTRANSLATED", Severity::Warning, "a statement no construct translated",
     "A REF statement is no statement the migration knows, so it passed into the KSC script as it was.",
     "KELN does not know it either: it stops or does something else there.",
     "Write the KSC statements that do what the REF statement did, or remove the line."},
    {Kind::DirectiveCut, "DIRECTIVE-CUT", Severity::Warning, "an unknown directive cut like a label",
     "A REF line beginning with \"@\" is no directive the migration knows; it was passed on and cut like a label "
     "(\"@frobnicate 3\" became \"@frobnic3\").",
     "KELN does not know it, and its words may have been cut.",
     "Write the KSC statements that do what the directive did, or remove the line."},
    {Kind::Removed, "REMOVED", Severity::Warning, "a statement the migration removed",
     "A REF statement that holds words was dropped without any KSC output: one led by do, then or begin that no "
     "construct took (\"@do frobnicate\", \"@do closescript\"), one taken for an assignment because its first "
     "word is a BRAX2 variable (\"money talks\", \"@flash`p05\"), and \"@do moveback\", which has no KELN form. "
     "The keywords that mean nothing in KELN (update, version, pauseon, pauseoff, declare, nocheck) are not "
     "reported.",
     "What the statement did in BRAX2 no longer happens: \"@do moveback\" no longer pushes the player back.",
     "Write the KSC statements that do what it did where the finding points, or rewrite the REF line and migrate "
     "again."},
    {Kind::IfEmpty, "IF-EMPTY", Severity::Warning, "a one-line IF whose statement the migration dropped",
     "A one-line IF of the REF script governs a statement that was dropped without KSC output (\"@if money is 5 "
     "then @do moveback\"), so in the KSC script the IF encloses an empty block.",
     "Whatever the statement did when the condition held no longer happens.",
     "Write in the empty block the KSC statements that do what the REF statement did, or remove the IF."},
    {Kind::ValueName, "VALUE-NAME", Severity::Warning, "a name where KELN needs a variable or a value",
     "An operand of a KSC statement or condition is neither a KSC variable (a sigil and a number: ~5, $17, \\100, "
     "or a temporary such as $t1), a number nor a quoted string, or is empty. Targets (LD, INC, GB, GETS, STRCMP "
     "and the like) must be variables.",
     "The BRAX2 name has no KELN variable (\"flags\", \"level\"): KELN reads it as nothing, or stops.",
     "Replace the name by the KSC variable that holds the value."},
    {Kind::CodeUnread, "CODE-UNREAD", Severity::Warning, "a backtick code KELN does not read",
     "A KSC line holds a backtick code other than `0 to `9, `A to `F, `G, `K, `R and `W.",
     "KELN shows the code as it stands, backtick and letter, in the player's text.",
     "Replace it with the code that KELN reads for it, or remove it."},
    {Kind::NotCp437, "NOT-CP437", Severity::Warning, "a KSC line holding UTF-8 text",
     "Bytes of a KSC line form UTF-8 characters, as an editor on Linux saves an accented letter; KELN reads code page 437.",
     "The player sees each byte of such a character as a code page 437 character of its own.",
     "Save the script in code page 437 (iconv -f UTF-8 -t CP437), or write the character another way."},
    {Kind::Cut255, "CUT-255", Severity::Warning, "a line cut at 255 characters",
     "A REF line held more than 255 characters, and the migration read its first 255 only; or a KSC line is "
     "exactly 255 characters long, where the migration cuts the lines it writes.",
     "The text after the 255th character is lost.",
     "Split the REF line and migrate again, or finish the KSC line by hand on lines of its own."},
    {Kind::HotCut, "HOT-CUT", Severity::Warning, "a hot spot's statement cut at 20 characters",
     "KMAP.DAT keeps 20 characters of a hot spot's statement; the script and label of this one were longer, so "
     "the hot spot now runs another label.",
     "A player who steps on the hot spot ends up somewhere else, or nowhere.",
     "Shorten the script's or the label's name on the hot spot in MAP.DAT (and the label in the script) and "
     "migrate again."},
    {Kind::ScreenCut, "SCREEN-CUT", Severity::Warning, "a screen's script reference cut at 17 characters",
     "KMAP.DAT keeps 17 characters of a screen's script reference; this one was longer and was cut.",
     "Entering the screen runs another label, or none.",
     "Shorten the script's or the label's name of the screen in MAP.DAT and migrate again."},
    {Kind::MenuLong, "MENU-LONG", Severity::Warning, "a menu of more than 20 entries",
     "A choice menu or buy list loads more than the 20 temporaries it declares.",
     "KELN holds 20 entries; the ones beyond are lost or overwrite other values.",
     "Split the menu into two (a last entry \"More...\" that opens the second)."},
    {Kind::MapUnplaced, "MAP-UNPLACED", Severity::Warning, "a MAP.DAT screen the world shows nowhere",
     "A screen of MAP.DAT is shown at no position of WORLD.DAT, so the migration left it out of the KELN world.",
     "Whatever the screen holds is not in the KELN world.",
     "Place the screen at a position of the world in BRAX2 and migrate again, or leave it out on purpose."},
    {Kind::PositionEmpty, "POSITION-EMPTY", Severity::Warning, "a BRAX2 position whose screen KELN leaves empty",
     "A position of WORLD.DAT shows a MAP.DAT record that MAP.DAT does not hold, or one already shown at an "
     "earlier position: KELN places each screen once.",
     "The KELN screen at that position stays empty, and warps to it lead nowhere.",
     "Give the position a screen of its own in BRAX2 and migrate again."},
    {Kind::DataMissing, "DATA-MISSING", Severity::Warning, "a file a script shows or reads that the KELN folder lacks",
     "A KSC script shows a file of the world folder (DS \"*3INTRO.ANS\") or reads one (OPENR \"*3NEWS.TXT\"), and "
     "the KELN folder holds no file of that name. Migrate copies such files from the BRAX2 folder when it holds "
     "them.",
     "The script finds nothing to show or read when a player reaches it.",
     "Put the file into the KELN folder (or into the BRAX2 folder, and migrate again), or correct its name in "
     "the script. A file that a script writes itself (OPENW) is not reported."},
    {Kind::SourceGone, "SOURCE-GONE", Severity::Warning, "an output of the last migration whose source is gone",
     "The last migration wrote this file from a REF script, ITEMS.DAT or a data file that the BRAX2 folder no "
     "longer holds. It was edited since, so the migration kept it; unchanged, it would have been removed.",
     "The file no longer belongs to the BRAX2 world: nothing migrates it, and KELN still runs it.",
     "Remove the file if it is no longer wanted, or put its source back into the BRAX2 folder."},
    // Notes.
    {Kind::NoEntry, "NO-ENTRY", Severity::Note, "a screen without an entry script",
     "A screen of KMAP.DAT runs no script when a player enters it.",
     "Nothing happens on entering; that is often meant.",
     "Give the screen a script in MAP.DAT if something should happen."},
    {Kind::Unreached, "UNREACHED", Severity::Note, "a screen nothing leads to",
     "No warp hot spot and no script's \"LD ^1, n\" leads to the screen.",
     "Players cannot reach it, unless a script computes its number.",
     "Add a warp or a script line that leads there, or leave it out."},
    {Kind::KscEdited, "KSC-EDITED", Severity::Note, "a KSC script that differs from a fresh conversion",
     "The KSC script differs from what the migration makes of its REF script now: it was edited by hand, or "
     "converted with other switches, which the note names.",
     "A new migration replaces it, and the edits are lost unless they are carried over.",
     "Nothing, if the edits are meant to stay: keep a copy, or make them in the REF script."},
}};

// The text wrapped at width columns, each line indented by indent and
// ending in "\n".
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width = 78) {
  // Words are gathered greedily: line holds the output line being filled, and out the finished
  // ones. The indent counts towards width, so with an indent of 2 a line has room for 76
  // characters of text. Empty text gives an empty string, not a blank line.
  std::string out;
  std::string line(indent, ' ');
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t blank = text.find(' ', at);
    // The last word has no blank behind it, so it runs to the end of the text. Two blanks in a row
    // give an empty word, which keeps the second blank inside a line and vanishes at the start of
    // one.
    std::string_view word = text.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at);
    // The 1 is the blank that would go before the word. With 70 characters on the line, a word of
    // 7 makes 78 and still fits, while one of 8 starts a new line. The first test, that the line
    // already holds text, keeps a word longer than the width from producing an empty line: such a
    // word is put on a line of its own and sticks out.
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      // Goes back to the bare indent; a size equal to indent is what marks a line as empty in the
      // tests around it.
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
    // Has to leave the loop here, since blank + 1 would wrap round to 0 when no blank was found
    // and start the text over.
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  // Writes the last line, which the loop leaves unfinished. The test drops a line that holds
  // nothing but its indent, as after an empty text.
  if (line.size() > indent) out += line + "\n";
  return out;
}

// Text as roff reads it: "-" as "\-", "\" as "\e", and a line that would
// begin with "." or "'" protected by "\&".
std::string Roff(std::string_view text) {
  // Works character by character into a new string, so the backslashes it adds are not escaped a
  // second time. The text "\20 = 1" becomes "\e20 = 1", and "JUMP-UNDEF" becomes "JUMP\-UNDEF".
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // roff takes a dot or an apostrophe at the start of a line for a request and would swallow the
  // line. Only the first character is looked at, so the text must be a single line and the caller
  // must decide where it begins. The prefix is added after the loop because its own backslash must
  // stay as it is.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

// The span points into the constant table, so it stays valid for the whole run, and its order is
// that of the rows.
std::span<const KindInfo> AllKinds() { return kKinds; }

// A plain index without a bounds check: kind must be one of the enum's values that has a row. The
// reference stays valid for the whole run, as do the strings that CodeOf returns.
const KindInfo& InfoOf(Kind kind) { return kKinds[static_cast<std::size_t>(kind)]; }
const char* CodeOf(Kind kind) { return InfoOf(kind).code; }
Severity SeverityOf(Kind kind) { return InfoOf(kind).severity; }

// Finds the row for a code in either case, so "jump-undef" leads to JUMP-UNDEF. The whole code has
// to match; a beginning such as "JUMP" finds nothing. The result points into the table and is
// nullptr when no row has the code, which includes an empty one.
const KindInfo* KindNamed(std::string_view code) {
  // Changes only the letters a to z, whatever the locale, and leaves hyphens and digits alone. It
  // is applied to the code asked for and not to the table's, so the codes in the table have to be
  // written in capitals to be found.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (const KindInfo& k : kKinds) {
    std::string_view have = k.code;
    // Comparing the lengths first makes the index i valid in both strings in the loop below, and
    // rules out a match on a mere beginning.
    if (have.size() != code.size()) continue;
    bool same = true;
    // The loop ends at the first character that differs, since same is part of its condition.
    for (std::size_t i = 0; i < have.size() && same; ++i) same = have[i] == upper(code[i]);
    if (same) return &k;
  }
  return nullptr;
}

// These words are used in three ways: ExplainText prints them, SeverityNamed compares its input
// with them, and callers may show them. They must stay in small letters, because SeverityNamed
// folds its input to small letters before comparing.
const char* SeverityName(Severity s) {
  // There is no default case, so that a compiler with the usual warnings can point out a Severity
  // added to the enum but not here. SeverityNamed and the headings of KindsManSection would need
  // the new value as well.
  switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  // Reached only by a value outside the three cases; it gives such a value a printable name
  // instead of letting the function end without a result.
  return "note";
}

// The reverse of SeverityName, for a name in either case: "Warning" sets out to Severity::Warning
// and returns true. Short forms and plurals such as "warn" or "errors" are refused. On false, out
// keeps the value it had, so a caller can put a default there beforehand.
bool SeverityNamed(std::string_view name, Severity& out) {
  for (Severity s : {Severity::Error, Severity::Warning, Severity::Note}) {
    std::string_view have = SeverityName(s);
    if (have.size() != name.size()) continue;
    bool same = true;
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'E' is 0x45 and becomes 0x65,
    // 'e'. It alters other characters too, but that cannot cause a false match, because the names
    // compared with consist of letters only and no character except the two forms of a letter ends
    // up as that letter.
    for (std::size_t i = 0; i < have.size() && same; ++i) same = have[i] == (name[i] | 0x20);
    if (same) {
      out = s;
      return true;
    }
  }
  return false;
}

// Builds the explanation of one kind: a heading line, then three titled sections with their text
// indented by 2. The heading is not wrapped, so its length depends on the summary. For JUMP-UNDEF
// it begins "JUMP-UNDEF (error): a GOTO or GOSUB to a label".
std::string ExplainText(const KindInfo& info) {
  std::string out = std::string(info.code) + " (" + SeverityName(info.severity) + "): " + info.summary + "\n\n";
  // Wrapped already ends its last line, so the extra line break makes the empty line between two
  // sections. The last section goes without it, and the result ends in a single line break.
  out += "What it means:\n" + Wrapped(info.meaning, 2) + "\n";
  out += "Why it matters:\n" + Wrapped(info.matters, 2) + "\n";
  out += "How to mend it:\n" + Wrapped(info.mend, 2);
  return out;
}

// Goes through the table once, in row order, and writes a heading wherever the severity changes.
// That gives one heading for each severity only as long as its rows are neighbours; an error
// placed among the warnings would open a second "Errors" and then a second "Warnings".
std::string KindsManSection() {
  std::string out;
  Severity last = Severity::Note;
  // Makes the first row print a heading whatever its severity. Without it a table that began with
  // a note would lack one, since last starts out as Note.
  bool first = true;
  for (const KindInfo& k : kKinds) {
    if (first || k.severity != last) {
      // Anything that is neither an error nor a warning falls under "Notes", so a further severity
      // would need a branch of its own here.
      const char* heading = k.severity == Severity::Error     ? "Errors"
                            : k.severity == Severity::Warning ? "Warnings"
                                                              : "Notes";
      // .PP starts an ordinary paragraph and so ends the indent of the .TP entries before it; the
      // heading stands at the margin again.
      out += std::string(".PP\n") + heading + ":\n";
      last = k.severity;
      first = false;
    }
    // .TP takes the line after it, the code in bold, as the tag and indents what follows. Summary,
    // meaning and effect each begin a source line, the place where roff looks for requests, so
    // each goes through Roff separately. roff fills the three into one paragraph, and .br breaks
    // the line so that the remedy starts on a new one. The first row's tag line reads ".B
    // KSC\-MISSING".
    out += ".TP\n.B " + Roff(k.code) + "\n" + Roff(k.summary) + ".\n" + Roff(k.meaning) + "\n" + Roff(k.matters) +
           "\n.br\nTo mend: " + Roff(k.mend) + "\n";
  }
  return out;
}
