#include "script_check.h"

#include <algorithm>
#include <charconv>

#include "basics/text.h"
#include "construct_helpers.h"
#include "library.h"
#include "line_match.h"
#include "merge.h"

namespace {

// A menu of exactly 20 entries passes; 21 is the first count reported.
constexpr int kMaxMenuEntries = 20;
constexpr std::string_view kIgnoreMark = "brax2keln: ignore";

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Counts blanks alone, so a tab is text. A line of nothing but blanks gives its full length, and a
// column made from it lies one past the end.
std::size_t Indent(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

// The result is a view into the same characters, even when nothing is left of it. ColumnOf
// subtracts the two data pointers, so a trimmed part must not be copied into a string before its
// column is taken.
std::string_view Trim(std::string_view s) {
  s.remove_prefix(Indent(s));
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The column (from 1) of part inside line, which it is a view of.
int ColumnOf(std::string_view line, std::string_view part) { return static_cast<int>(part.data() - line.data()) + 1; }

// The column where text stands in line, after the indentation; else the
// first one after it.
int ColumnOfText(std::string_view line, std::string_view text) {
  // An empty text is not searched for, since find would report it at the indentation anyway; the
  // first column after the blanks stands for it.
  std::size_t at = text.empty() ? std::string_view::npos : line.find(text, Indent(line));
  return static_cast<int>(at == std::string_view::npos ? Indent(line) : at) + 1;
}

// The lines of a REF script as quillon reads them, uncut: each ends at a
// carriage return (a line feed after it is skipped); Ctrl-Z ends the input.
std::vector<std::string> RefLinesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  // Cut before the split, so that a carriage return behind the Ctrl-Z makes no line.
  if (std::size_t z = bytes.find('\x1a'); z != std::string_view::npos) bytes = bytes.substr(0, z);
  while (!bytes.empty()) {
    // "a\r\nb" gives "a" and "b". A closing carriage return adds no empty line after it, and a
    // line feed with no carriage return in front stays inside its line.
    std::size_t end = bytes.find('\r');
    lines.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
  }
  return lines;
}

// The lines of KSC bytes, without their line ends.
std::vector<std::string> KscLinesOf(std::string_view bytes) {
  // Ends lines at the line feed and takes one carriage return off in front of it. LineMatch
  // compares these lines with those of ReadKscScript, so a line end left on here would make equal
  // lines differ.
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Fills in the kind, the place and the message. The source is set by the callers that know one,
// and the fingerprint by Finish, once the order of the findings is settled.
Finding Make(Kind kind, const FilePlace& file, int line, int column, std::string message) {
  Finding f;
  f.kind = kind;
  f.at = file;
  f.at.line = line;
  f.at.column = column;
  f.message = std::move(message);
  return f;
}

// Codes the KELN side reads after a backtick.
bool KelnReadsCode(char c) {
  // The letters count in capitals alone: "`A" is a code, "`a" is reported as unread.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 'G' || c == 'K' || c == 'R' || c == 'W';
}

// Takes one minus in front; "", "-" and "--5" are no numbers. The size of the number is not looked
// at.
bool IsNumber(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A KSC variable: a sigil and a number, or a temporary ("$t1").
bool IsKscVariable(std::string_view s) {
  if (s.size() < 2 || std::string_view("~$#\\*^%?").find(s.front()) == std::string_view::npos) return false;
  s.remove_prefix(1);
  if (s.front() == 't') s.remove_prefix(1);
  // IsNumber refuses the empty rest of "$t" before front() is read, so the order of the two tests
  // matters. The second refuses "$-1", whose rest would pass as a number.
  return IsNumber(s) && s.front() != '-';
}

bool IsValue(std::string_view s) {
  // Tested before the operators, so that a string such as "a + b" is taken whole and not split at
  // its plus sign.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return true;
  if (IsNumber(s) || IsKscVariable(s)) return true;
  // Sums and differences of values, as assignments write them ("\100 + 55").
  for (std::string_view op : {" + ", " - ", " * ", " / "}) {
    std::size_t at = s.find(op);
    // In "\100 + 55" the operator is found at 4, which leaves "\100" and, from 7 on, "55". Both
    // sides are shorter than the whole, so the recursion ends, and longer sums are split further
    // on the way.
    if (at != std::string_view::npos) return IsValue(s.substr(0, at)) && IsValue(s.substr(at + 3));
  }
  return false;
}

// What each operand of a KSC statement must be: V a variable, X a value,
// - anything (a file name, a label). Statements not listed are not looked
// into.
struct OperandRule {
  std::string_view keyword;
  // One letter per operand, in order. Operands beyond the last letter are not checked.
  std::string_view roles;
};
// "LD" with "VX" takes "LD ^1, 7321", a variable and then a value, and refuses a number in the
// first place. The "-" of ALTREADPLAYER passes over its first operand to reach the second.
constexpr OperandRule kOperandRules[] = {
    {"LD", "VX"},     {"INC", "V"},      {"DEC", "V"},     {"GB", "VX"},       {"SB", "VXX"},
    {"GETS", "VX"},   {"GETC", "X"},     {"STRUP", "V"},   {"STRLEN", "V"},    {"STRCMP", "VX"},
    {"STRCAT", "VX"}, {"STRREP", "VXX"}, {"LJUST", "VX"},  {"GETPLAYER", "X"}, {"ALTREADPLAYER", "-X"},
    {"HASITEM", "X"}, {"GIVEITEM", "X"}, {"DROPITEM", "X"}, {"XY", "XX"},      {"CB", "XX"},
    {"BG", "X"},      {"SM", "XXXX"},
};

// The value of a "CALL \"*3NAME n" for a routine name, or -1.
int CallCount(std::string_view statement, std::string_view routine) {
  // The blank at the end keeps a routine whose name merely begins with this one from matching.
  std::string head = "CALL \"*3" + std::string(routine) + " ";
  if (statement.substr(0, head.size()) != head) return -1;
  std::string_view v = statement.substr(head.size());
  int n = -1;
  // from_chars stops at the first character that is no digit, so a closing quote or more arguments
  // do no harm. When it finds no number, or one too large for an int, n stays -1.
  std::from_chars(v.data(), v.data() + v.size(), n);
  return n;
}

// UTF-8 of two to four bytes at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // The first byte tells the length: C2 to DF two, E0 to EF three, F0 to F4 four. The other values
  // start no UTF-8 character of more than one byte.
  std::size_t n = u(i) >= 0xC2 && u(i) <= 0xDF ? 2 : u(i) >= 0xE0 && u(i) <= 0xEF ? 3 : u(i) >= 0xF0 && u(i) <= 0xF4 ? 4 : 0;
  // The length is checked against the end before the loop below reads on, so a first byte at the
  // end of a line is not taken for UTF-8.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((u(i + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// A finding that a fresh conversion shows, placed on the lines of that
// conversion (at or source on the KSC script) until it is tied to the KSC
// script as it lies.
struct Draft {
  // A place on the KSC side counts fresh lines here; a place on the REF side is final already.
  Finding f;
  std::vector<int> keep;  // fresh lines that must still stand in the KSC script
  int gap = -1;           // the fresh line after which nothing may have been put
};

// Serves one script and one Run: Finish moves the findings out of out_, and the state left by the
// trace is not reset. It keeps references to the inputs and the context, which must outlive it.
class ScriptChecker {
 public:
  ScriptChecker(const ScriptInputs& in, const ScriptContext& context) : in_(in), c_(context) {
    ref_.side = Side::Brax2;
    ref_.file = in.name + ".REF";
    ksc_.side = Side::Keln;
    ksc_.file = in.name + ".KSC";
    // The name on disk is set where it differs from the name in capitals; otherwise it stays
    // empty.
    if (in.ref.disk_name != ref_.file) ref_.disk_name = in.ref.disk_name;
    if (in.ksc.disk_name != ksc_.file) ksc_.disk_name = in.ksc.disk_name;
  }

  std::vector<Finding> Run() {
    // Read even when there is no KSC script, since Finish looks for ignore marks and fingerprint
    // text in these lines.
    if (in_.ref.present) ref_lines_ = RefLinesOf(in_.ref.bytes);
    // With neither script there is nothing to report. With the REF script alone there is one
    // finding, on its first line, and the KSC checks are skipped.
    if (!in_.ksc.present) {
      if (in_.ref.present) {
        Add(Make(Kind::KscMissing, ref_, 1, 1, "the KELN folder holds no " + ksc_.file + " made from this script"));
      }
      return Finish();
    }
    KscScript k = ReadKscScript(ksc_.file, in_.ksc.bytes);
    // Must come before the checks below are taken in: MergedAt reads the findings it adds, and
    // AttachRefLine the trace and the match it sets.
    if (in_.ref.present) TraceFindings(k);
    // Gathered apart from out_, so that these findings pass the loop below and those of the trace,
    // which have their places, do not.
    std::vector<Finding> own;
    CheckReferences(k, *c_.scripts, ksc_, own);
    CheckLabelsTwice(k, ksc_, own);
    CheckMapsLoaded(k, *c_.screens, ksc_, own);
    CheckIfLines(k, ksc_, own);
    CheckLineForms(k, ksc_, own);
    CheckOperands(k, ksc_, own);
    CheckHints(k, *c_.scripts, ksc_, own);
    for (Finding& f : own) {
      // A label merged by the cut is that finding, not one of its own.
      if (f.kind == Kind::LabelTwice && MergedAt(f.at.line)) continue;
      AttachRefLine(f);
      Add(std::move(f));
    }
    // Points into k, a local of this method, so it holds until Run returns and no longer; Finish
    // is called while k still lives.
    disk_lines_ = &k.lines;
    return Finish();
  }

 private:
  void Add(Finding f) { out_.push_back(std::move(f)); }

  // Compares disk lines: Place has moved the merged labels from fresh lines to disk lines by the
  // time this is asked.
  bool MergedAt(int line) const {
    return std::any_of(out_.begin(), out_.end(),
                       [&](const Finding& f) { return f.kind == Kind::LabelMerged && f.at.line == line; });
  }

  // The REF line a KSC line was written for, when the line stands as the
  // conversion wrote it.
  void AttachRefLine(Finding& f) {
    if (!traced_) return;
    // Goes from the disk line to the fresh line and from there to the REF line. A line changed by
    // hand has no REF line to show, and the finding then keeps its source empty.
    int ref_line = trace_.RefLineOf(match_.FreshOf(f.at.line));
    if (ref_line == 0 || static_cast<std::size_t>(ref_line) > ref_lines_.size()) return;
    f.source = ref_;
    f.source.line = ref_line;
    f.source.column = static_cast<int>(Indent(ref_lines_[static_cast<std::size_t>(ref_line - 1)])) + 1;
  }

  // The conversion the KSC script came from, and the findings it shows.
  void TraceFindings(const KscScript& k) {
    const std::string ref_bytes(in_.ref.bytes);
    // Fills trace_ as it converts; the line numbers in the trace are those of fresh.
    std::string fresh = ConvertScriptBytes(ref_.file, ref_bytes, c_.switches, &trace_);
    traced_ = true;
    if (fresh == in_.ksc.bytes) {
      // The bytes are the same, so the lines already parsed serve as the fresh ones and every line
      // matches itself.
      fresh_lines_ = k.lines;
      match_ = LineMatch::Identity(k.lines.size());
    } else if (!ConvertedWithOtherSwitches(ref_bytes)) {
      // Reached when no other set of switches gives these bytes either. When one does, the call in
      // the condition has already set the trace, the fresh lines and the match of that conversion.
      fresh_lines_ = KscLinesOf(fresh);
      match_ = LineMatch(fresh_lines_, k.lines);
      // From the first byte that differs on.
      std::string_view disk = in_.ksc.bytes;
      // Stops at the end of the shorter one when the other merely goes on.
      const std::size_t differs = std::mismatch(disk.begin(), disk.end(), fresh.begin(), fresh.end()).first - disk.begin();
      const int line = 1 + static_cast<int>(std::count(disk.begin(), disk.begin() + static_cast<long>(differs), '\n'));
      Add(Make(Kind::KscEdited, ksc_, line, 1,
               "differs from a fresh conversion of " + ref_.file +
                   " from this line on (edited by hand?); a new migration would replace it"));
    }
    std::vector<Draft> drafts;
    LabelDrafts(drafts);
    StatementDrafts(drafts);
    LabelLineDrafts(drafts);
    CutLineDrafts(drafts);
    // Whichever conversion was matched above, this is where fresh line numbers turn into disk line
    // numbers.
    for (Draft& d : drafts) Place(std::move(d));
  }

  // A KSC script converted with other switches than the check's is noted
  // once, and checked against the conversion it came from.
  bool ConvertedWithOtherSwitches(const std::string& ref_bytes) {
    // The first flag is set by --no-indent, the second is cleared by --no-trim, which is why no
    // switches at all is {false, true}.
    static constexpr std::pair<ScriptSwitches, const char*> kAll[] = {
        {{false, true}, "no switches"},
        {{true, true}, "quillon /N (--no-indent)"},
        {{false, false}, "quillon /T (--no-trim)"},
        {{true, false}, "quillon /N /T (--no-indent --no-trim)"}};
    // Looked up in a loop of its own, since the loop below returns at the first match and may not
    // have come to the current switches by then.
    const char* now = "";
    for (const auto& [sw, how] : kAll) {
      if (sw == c_.switches) now = how;
    }
    for (const auto& [sw, how] : kAll) {
      // The caller has compared this conversion already.
      if (sw == c_.switches) continue;
      // A trace of its own for each try, so that trace_ still describes the check's switches when
      // none of the others fits.
      ScriptTrace trace;
      std::string fresh = ConvertScriptBytes(ref_.file, ref_bytes, sw, &trace);
      if (fresh != in_.ksc.bytes) continue;
      trace_ = std::move(trace);
      fresh_lines_ = KscLinesOf(fresh);
      // fresh equals the disk bytes here, so the lines match one to one.
      match_ = LineMatch::Identity(fresh_lines_.size());
      Add(Make(Kind::KscEdited, ksc_, 1, 1,
               "converted with " + std::string(how) + "; a new migration writes it with " + now));
      return true;
    }
    return false;
  }

  FilePlace RefAt(int line, int column) const {
    FilePlace p = ref_;
    p.line = line;
    p.column = column;
    return p;
  }
  FilePlace KscAt(int line, int column) const {
    FilePlace p = ksc_;
    p.line = line;
    p.column = column;
    return p;
  }
  // A number out of range gives a static empty string, so callers may keep the reference. RefLine
  // does the same.
  const std::string& FreshLine(int n) const {
    static const std::string kNone;
    return n >= 1 && static_cast<std::size_t>(n) <= fresh_lines_.size() ? fresh_lines_[static_cast<std::size_t>(n - 1)]
                                                                        : kNone;
  }
  const std::string& RefLine(int n) const {
    static const std::string kNone;
    return n >= 1 && static_cast<std::size_t>(n) <= ref_lines_.size() ? ref_lines_[static_cast<std::size_t>(n - 1)] : kNone;
  }

  // Two different REF labels that became one KSC label.
  void LabelDrafts(std::vector<Draft>& drafts) const {
    // The keys are in capitals, so labels that differ in case alone meet here. The pointers go
    // into trace_.labels, which must not change while they are in use.
    std::map<std::string, const TracedLabel*> by_ksc;
    for (const TracedLabel& l : trace_.labels) {
      // emplace keeps the first label of a name, so a third one is also reported against the first
      // and not against the second.
      auto [at, first] = by_ksc.emplace(UpperAscii(l.ksc_label), &l);
      // The same REF label defined twice is no merge; CheckLabelsTwice reports it from the KSC
      // script.
      if (first || at->second->ref_label == l.ref_label) continue;
      const TracedLabel& before = *at->second;
      Draft d;
      d.f = Make(Kind::LabelMerged, ksc_, l.ksc_line, 1,
                 "labels " + before.ref_label + " (" + ref_.file + " line " + std::to_string(before.ref_line) + ") and " +
                     l.ref_label + " (line " + std::to_string(l.ref_line) + ") both became #" + l.ksc_label +
                     "; rename one in " + ref_.file);
      d.f.source = RefAt(l.ref_line, l.ref_column);
      // Both label lines must still stand on disk. Once either was renamed by hand, the draft is
      // dropped.
      d.keep = {before.ksc_line, l.ksc_line};
      drafts.push_back(std::move(d));
    }
  }

  // A statement's words, in small letters and without "@" in front.
  static std::vector<std::string> WordsOf(std::string_view statement) {
    // "@DO  MoveBack" gives "do" and "moveback". The rest is trimmed after every word, so a run of
    // blanks makes no empty word, and a lone "@" is left out.
    std::vector<std::string> words;
    std::string_view rest = Trim(statement);
    while (!rest.empty()) {
      std::size_t blank = rest.find(' ');
      std::string word(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : Trim(rest.substr(blank + 1));
      if (!word.empty() && word.front() == '@') word.erase(0, 1);
      for (char& ch : word) ch = Lower(ch);
      if (!word.empty()) words.push_back(word);
    }
    return words;
  }

  // True when a statement that wrote nothing held words that meant
  // something: not only the words that open blocks, no keyword KELN has no
  // use for, no "end" of a block that is not open.
  static bool HeldWords(const std::vector<std::string>& words) {
    auto opener = [](const std::string& w) { return IsBlockOpener(Text(w)); };
    // The first word that opens no block decides; what follows it is not looked at. A statement
    // with no such word held nothing.
    auto meant = std::find_if_not(words.begin(), words.end(), opener);
    if (meant == words.end() || *meant == "end") return false;
    return std::find(std::begin(kDroppedKeywords), std::end(kDroppedKeywords), *meant) == std::end(kDroppedKeywords);
  }

  // Sorts out the traced statements that came to nothing good: passed through as they were or cut
  // like a label, dropped from under a one-line IF, or removed with no output.
  void StatementDrafts(std::vector<Draft>& drafts) const {
    for (const TracedStatement& st : trace_.statements) {
      std::string shown(Trim(st.statement));
      if (st.untouched && NoConstructTakes(st.statement, ref_.file)) {
        // A statement that begins with "@" and came out of the directive step changed was
        // shortened there; otherwise it stands in the KSC script as it was.
        const bool cut = st.rest.front() == '@' && st.directive_result != st.rest;
        const std::string& written = cut ? st.directive_result : st.rest;
        Draft d;
        d.f = cut ? Make(Kind::DirectiveCut, ksc_, st.ksc_line, ColumnOfText(FreshLine(st.ksc_line), written),
                         Quoted(shown) + " is no statement quillon knows and was cut like a label to " + Quoted(written))
                  : Make(Kind::Untranslated, ksc_, st.ksc_line, ColumnOfText(FreshLine(st.ksc_line), written),
                         Quoted(shown) + " passed into the KSC script untranslated");
        d.f.source = RefAt(st.ref_line, st.ref_column);
        d.keep = {st.ksc_line};
        drafts.push_back(std::move(d));
        continue;
      }
      // Nothing was lost when the statement wrote something, left a rest, or was blank from the
      // start.
      if (st.wrote || !st.rest.empty() || shown.empty()) continue;
      // The place is the line of the IF, which is still there, while the statement it governed is
      // not. The draft goes once that line is changed.
      if (st.governing_if != 0) {
        const std::string& line = FreshLine(st.governing_if);
        Draft d;
        d.f = Make(Kind::IfEmpty, ksc_, st.governing_if, ColumnOfText(line, "IF ("),
                   "the one-line IF of " + ref_.file + " line " + std::to_string(st.ref_line) + " governed " +
                       Quoted(shown) + ", which the migration dropped: its block is empty");
        d.f.source = RefAt(st.ref_line, st.ref_column);
        d.keep = {st.governing_if};
        drafts.push_back(std::move(d));
      }
      // Also reached after an IF-EMPTY draft, so one dropped statement can be reported twice: once
      // at the IF it emptied and once at its own REF line.
      std::vector<std::string> words = WordsOf(st.statement);
      if (!HeldWords(words)) continue;
      // Matches the beginning of the second word, so text attached to "moveback" does not hide it.
      const bool moveback = words.size() >= 2 && words[0] == "do" && words[1].rfind("moveback", 0) == 0;
      Draft d;
      d.f = Make(Kind::Removed, ref_, st.ref_line, st.ref_column,
                 moveback ? Quoted(shown) + " has no KELN form and was removed: the player is no longer moved back"
                          : Quoted(shown) + " was removed without output");
      d.f.source = KscAt(st.ksc_before + 1, 1);
      d.gap = st.ksc_before;
      drafts.push_back(std::move(d));
    }
  }

  // REF label lines that a construct read as its text.
  void LabelLineDrafts(std::vector<Draft>& drafts) const {
    // The REF lines whose labels did become KSC labels; what is left of label_lines was read as
    // something else.
    std::set<int> defined;
    for (const TracedLabel& l : trace_.labels) defined.insert(l.ref_line);
    int first_label = 0;
    for (const auto& [line, column] : trace_.label_lines) {
      // An indented label line does not end the header, so it is passed over here.
      if (column == 1 && first_label == 0) first_label = line;
    }
    for (const auto& [line, column] : trace_.label_lines) {
      if (defined.count(line) != 0) continue;
      std::string_view text = Trim(RefLine(line));
      // Leaves out the two characters in front and stops at a blank: with the blank at 6 the label
      // is the 4 characters from 2 on.
      std::string label = UpperAscii(text.substr(2, text.find(' ') == std::string_view::npos ? std::string_view::npos : text.find(' ') - 2));
      Draft d;
      // Without a label line in column 1 the whole script counts as header.
      const bool header = first_label == 0 || line < first_label;
      d.f = Make(Kind::LabelAsData, ref_, line, column,
                 header ? Quoted(text) + " stands in the script's header, above its first label line, and became a "
                                         "comment: " + ksc_.file + " defines no label " + label
                        : Quoted(text) + " was read as the text of the statement before it: " + ksc_.file +
                              " defines no label " + label);
      const int ksc_line = trace_.KscLineAfter(line);
      // Without a KSC line after it the draft has no source and nothing to keep, so Place leaves
      // it in whatever was changed on disk.
      if (ksc_line != 0) {
        d.f.source = KscAt(ksc_line, 1);
        d.keep = {ksc_line};
      }
      drafts.push_back(std::move(d));
    }
  }

  // REF lines that the reader cut at 255 characters.
  void CutLineDrafts(std::vector<Draft>& drafts) const {
    for (std::size_t i = 0; i < ref_lines_.size(); ++i) {
      // ref_lines_ holds the lines uncut, which is what makes the loss visible. A line of 300
      // characters is reported at column 256, the first one lost, and one of exactly 255 is
      // complete.
      if (ref_lines_[i].size() <= Text::kMaxLength) continue;
      const int n = static_cast<int>(i) + 1;
      Draft d;
      d.f = Make(Kind::Cut255, ref_, n, static_cast<int>(Text::kMaxLength) + 1,
                 "the line holds " + std::to_string(ref_lines_[i].size()) +
                     " characters; all after the 255th were dropped");
      const int ksc_line = trace_.KscLineAfter(n);
      if (ksc_line != 0) {
        d.f.source = KscAt(ksc_line, 1);
        d.keep = {ksc_line};
      }
      drafts.push_back(std::move(d));
    }
  }

  // A draft on the KSC script as it lies, or nothing once the lines it
  // concerns were mended.
  void Place(Draft d) {
    for (int line : d.keep) {
      // A line number of 0, or a fresh line with no equal on disk, means that the spot was changed
      // by hand, and the finding with it is void.
      if (line == 0 || match_.DiskOf(line) == 0) return;
    }
    if (d.gap >= 0 && !match_.KeptTogether(d.gap)) return;
    auto move = [&](FilePlace& p) {
      // REF places are final, and an empty source has nothing to move.
      if (p.file.empty() || p.side != Side::Keln) return;
      int disk = match_.DiskOf(p.line);
      if (disk == 0 && d.gap >= 0) disk = match_.DiskOf(d.gap) + 1;  // the end of the script
      p.line = disk;
      // Better no source than one on a wrong line. This can befall the source alone: a draft
      // placed on the KSC script lists its own line in keep.
      if (disk == 0) p = FilePlace();
    };
    move(d.f.at);
    move(d.f.source);
    Add(std::move(d.f));
  }

  std::vector<Finding> Finish() {
    // Stands in for the lines of a KSC script that does not exist.
    static const std::vector<std::string> kNone;
    const std::vector<std::string>& disk = disk_lines_ != nullptr ? *disk_lines_ : kNone;
    std::vector<Finding> kept;
    for (Finding& f : out_) {
      const bool on_ref = f.at.side == Side::Brax2;
      if (Suppressed(on_ref ? ref_lines_ : disk, f.at.line, f.kind)) continue;
      // A finding on the REF script can also be silenced at the KSC line it points to. The other
      // way round does not hold: a mark in the REF script does not silence a finding on the KSC
      // script.
      if (on_ref && f.source.line > 0 && Suppressed(disk, f.source.line, f.kind)) continue;
      kept.push_back(std::move(f));
    }
    // REF findings come first, then by line, column and kind. The order also decides the numbers
    // given below, so another order would change the fingerprints of findings that share a key.
    std::stable_sort(kept.begin(), kept.end(), [](const Finding& a, const Finding& b) {
      if (a.at.side != b.at.side) return a.at.side == Side::Brax2;
      if (a.at.line != b.at.line) return a.at.line < b.at.line;
      if (a.at.column != b.at.column) return a.at.column < b.at.column;
      return a.kind < b.kind;
    });
    // Counts findings with the same key. Of two equal lines with the same kind of finding the
    // first is hashed with 0 and the second with 1, which keeps their fingerprints apart.
    std::map<std::string, int> seen;
    for (Finding& f : kept) {
      const std::vector<std::string>& lines = f.at.side == Side::Brax2 ? ref_lines_ : disk;
      std::string anchor = f.at.line >= 1 && static_cast<std::size_t>(f.at.line) <= lines.size()
                               ? std::string(Trim(lines[static_cast<std::size_t>(f.at.line - 1)]))
                               : std::string();
      // Made from the text of the line and not from its number, so lines added further up leave
      // the fingerprint as it was. Indentation does not count either, and a place outside the
      // lines has an empty text.
      std::string key = std::string(f.code()) + "\n" + f.at.file + "\n" + anchor;
      f.fingerprint = FingerprintOf(key, seen[key]++);
    }
    return kept;
  }

  const ScriptInputs& in_;
  const ScriptContext& c_;
  FilePlace ref_;
  FilePlace ksc_;
  std::vector<std::string> ref_lines_;
  std::vector<std::string> fresh_lines_;
  // Set when there is a KSC script, just before Finish; null stands for none.
  const std::vector<std::string>* disk_lines_ = nullptr;
  // Together with fresh_lines_ and match_ this describes one and the same conversion; the three
  // must be replaced together. traced_ tells whether there was one.
  ScriptTrace trace_;
  bool traced_ = false;
  LineMatch match_ = LineMatch::Identity(0);
  std::vector<Finding> out_;
};

// The words after the ignore mark on a line, if any.
bool LineNamesKind(std::string_view line, Kind kind) {
  // Takes the first semicolon on the line, and the mark must follow it. The line may hold a
  // statement in front.
  std::size_t semi = line.find(';');
  if (semi == std::string_view::npos) return false;
  std::size_t at = line.find(kIgnoreMark, semi);
  if (at == std::string_view::npos) return false;
  std::string_view rest = line.substr(at + kIgnoreMark.size());
  while (!rest.empty()) {
    std::size_t start = rest.find_first_not_of(" ,");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    std::size_t end = rest.find_first_of(" ,");
    // Compares addresses, so KindNamed and InfoOf must hand out the same table entry. Words that
    // name another kind or none are passed over, and a mark with no name after it silences
    // nothing.
    if (KindNamed(rest.substr(0, end)) == &InfoOf(kind)) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  return false;
}

}  // namespace

void ScriptsIndex::Add(const KscScript& k) {
  // "TOWN.KSC" is filed under "TOWN"; a name without a dot is taken whole.
  std::string name = k.name.substr(0, k.name.rfind('.'));
  // Makes the entry even for a script without labels, so that it is known to exist.
  std::set<std::string>& labels = labels_[name];
  for (const auto& [label, line] : k.labels) labels.insert(label);
}

// Null means there is no such script, an empty set a script without labels; CheckHints words the
// two differently. The names are compared as they are, so the caller passes them in capitals.
const std::set<std::string>* ScriptsIndex::LabelsOf(const std::string& upper_name) const {
  auto it = labels_.find(upper_name);
  return it == labels_.end() ? nullptr : &it->second;
}

bool ScriptsIndex::Defines(const std::string& upper_name, const std::string& upper_label) const {
  const std::set<std::string>* labels = LabelsOf(upper_name);
  return labels != nullptr && labels->count(upper_label) != 0;
}

bool IsLibraryRoutine(std::string_view upper_name) {
  if (upper_name == kLibraryScript) return true;
  return std::find(std::begin(kLibraryRoutines), std::end(kLibraryRoutines), upper_name) != std::end(kLibraryRoutines);
}

// Looks at the line itself and then up through the comment lines directly above it. With comments
// on 10 and 11 and a statement on 9, a finding on 12 is tested against 12, 11 and 10. A blank line
// ends the run, and a number outside the lines is not suppressed.
bool Suppressed(const std::vector<std::string>& lines, int n, Kind kind) {
  if (n < 1 || static_cast<std::size_t>(n) > lines.size()) return false;
  if (LineNamesKind(lines[static_cast<std::size_t>(n - 1)], kind)) return true;
  for (int above = n - 1; above >= 1; --above) {
    std::string_view line = Trim(lines[static_cast<std::size_t>(above - 1)]);
    if (line.empty() || line.front() != ';') return false;
    if (LineNamesKind(line, kind)) return true;
  }
  return false;
}

std::vector<Finding> CheckScript(const ScriptInputs& in, const ScriptContext& context) {
  return ScriptChecker(in, context).Run();
}

void CheckReferences(const KscScript& k, const ScriptsIndex& scripts, const FilePlace& place, std::vector<Finding>& out) {
  using Ref = KscReference::Kind;
  for (const KscReference& r : k.refs) {
    if (r.label.find('`') != std::string::npos) continue;  // a computed jump: see HINT
    // These two stay within the script, so the label is looked up in k itself; the other kinds go
    // through the index of scripts.
    if (r.kind == Ref::Goto || r.kind == Ref::Gosub) {
      if (!k.Defines(r.label)) {
        out.push_back(Make(Kind::JumpUndef, place, r.line, r.column,
                           r.statement + ": " + k.name + " defines no label " + r.label));
      }
      continue;
    }
    if (r.script.empty()) {
      out.push_back(Make(Kind::CallNoScript, place, r.line, r.column, r.statement + ": names no script"));
    } else if (!scripts.Holds(r.script)) {
      // Asked after the folder, so a script there that bears the name of a library routine has its
      // labels checked like any other. Labels in the library itself are not checked.
      if (IsLibraryRoutine(r.script)) continue;
      out.push_back(Make(Kind::CallNoScript, place, r.line, r.column,
                         r.statement + ": no script " + r.script + ".KSC in the KELN folder"));
    } else if (!r.label.empty() && !scripts.Defines(r.script, r.label)) {
      out.push_back(Make(Kind::CallUndef, place, r.line, r.column,
                         r.statement + ": " + r.script + ".KSC defines no label " + r.label));
    }
  }
}

void CheckLabelsTwice(const KscScript& k, const FilePlace& place, std::vector<Finding>& out) {
  for (const KscLabel& d : k.definitions) {
    const int first = k.labels.at(d.label);
    if (first == d.line) continue;
    out.push_back(Make(Kind::LabelTwice, place, d.line, 1,
                       "#" + d.label + " is defined on line " + std::to_string(first) +
                           " already; every jump to it goes there"));
  }
}

void CheckMapsLoaded(const KscScript& k, const std::set<int>& screens, const FilePlace& place, std::vector<Finding>& out) {
  for (const KscMapLoad& m : k.maps_loaded) {
    if (screens.count(m.screen) != 0) continue;
    out.push_back(Make(Kind::LoadmapNoScreen, place, m.line, m.column,
                       "LD ^1, " + std::to_string(m.screen) + ": the world's index holds no screen " +
                           std::to_string(m.screen)));
  }
}

void CheckIfLines(const KscScript& k, const FilePlace& place, std::vector<Finding>& out) {
  for (int n = 1; n <= static_cast<int>(k.lines.size()); ++n) {
    // binary_search needs hint_lines in ascending order. A hint line is left to CheckHints, since
    // its text is not a finished statement.
    if (!k.IsStatementLine(n) || std::binary_search(k.hint_lines.begin(), k.hint_lines.end(), n)) continue;
    const std::string& line = k.lines[static_cast<std::size_t>(n - 1)];
    // 0 when no string is left open, the number of the closing line when there is one further
    // down, and below 0 when it does not close.
    const int ends = k.string_ends[static_cast<std::size_t>(n - 1)];
    if (ends != 0) {
      // The last quote on the line is the one that opened the string still open at its end.
      std::size_t open = line.rfind('"');
      out.push_back(Make(Kind::StringSplit, place, n, static_cast<int>(open) + 1,
                         ends > 0 ? "the string opened here closes on line " + std::to_string(ends) +
                                        ": KELN reads each line as a statement of its own"
                                  : std::string("the string opened here does not close on its line")));
    }
    // One-line IFs close on their own line; a block IF stands alone.
    const std::string text = k.StatementText(n);
    std::string_view t = Trim(text);
    if (t.substr(0, 4) != "IF (") continue;
    std::vector<std::string_view> sts = StatementsOf(t);
    // A block IF has no statement after its condition, so the list is empty and it passes. "IF
    // (\100 = 1) GOTO X" has one but no ENDIF at its end, and is reported.
    if (!sts.empty() && sts.back() != "ENDIF") {
      out.push_back(Make(Kind::IfUnclosed, place, n, static_cast<int>(Indent(line)) + 1,
                         "the one-line IF governing " + Quoted(sts.front().substr(0, sts.front().find('\n'))) +
                             " does not close on its line (\" : ENDIF\")"));
    }
  }
}

void CheckLineForms(const KscScript& k, const FilePlace& place, std::vector<Finding>& out) {
  // One finding for the whole script, on the first such line and one column past its text, with
  // the count in the message.
  if (k.lf_lines > 0) {
    const std::string& line = k.lines[static_cast<std::size_t>(k.first_lf_line - 1)];
    out.push_back(Make(Kind::LineEnds, place, k.first_lf_line, static_cast<int>(line.size()) + 1,
                       std::to_string(k.lf_lines) + (k.lf_lines == 1 ? " line ends" : " lines end") +
                           " in a line feed alone (LF), from this one on; KELN reads CR LF line ends"));
  }
  for (std::size_t i = 0; i < k.lines.size(); ++i) {
    const std::string& line = k.lines[i];
    const int n = static_cast<int>(i) + 1;
    if (line == kConflictYours) {
      // Looks for the closing mark to name the last line of the conflict. end counts from 0, so
      // the line is end + 1; without a closing mark the message says that both run on from here.
      std::size_t end = i + 1;
      while (end < k.lines.size() && k.lines[end] != kConflictTheirs) ++end;
      out.push_back(Make(Kind::MergeConflict, place, n, 1,
                         end < k.lines.size()
                             ? "your edit and the new conversion changed the same lines; both are kept here, to line " +
                                   std::to_string(end + 1) + ", yours first"
                             : std::string("your edit and the new conversion changed the same lines; both are kept "
                                           "from here on, yours first")));
    }
    if (line.size() > Text::kMaxLength) {
      out.push_back(Make(Kind::LineLong, place, n, static_cast<int>(Text::kMaxLength) + 1,
                         "the line holds " + std::to_string(line.size()) + " characters; KELN keeps 255"));
    } else if (line.size() == Text::kMaxLength && !Trim(line).empty() && Trim(line).front() != ';') {
      // A line of exactly 255 may be complete or may have lost its end, and the length does not
      // tell which. Comments are left out, and a longer line is the case above, so one line does
      // not get both.
      out.push_back(Make(Kind::Cut255, place, n, static_cast<int>(Text::kMaxLength),
                         "the line is 255 characters long, where the migration cuts its lines: its end may be lost"));
    }
    for (std::size_t j = 0; j < line.size(); ++j) {
      if (std::size_t len = Utf8Length(line, j); len != 0) {
        out.push_back(Make(Kind::NotCp437, place, n, static_cast<int>(j) + 1,
                           "the bytes " + Quoted(line.substr(j, len)) +
                               " are one UTF-8 character; KELN reads code page 437 and shows them as they stand here"));
        // One finding per line is enough, at the first such character. Columns count bytes.
        break;
      }
    }
    // In a text block a line that begins with ";" or "#" is shown like the others, so in_text is
    // asked first. The test for an empty line comes before both calls of front(), which need a
    // character.
    const bool shown = k.in_text[i] || Trim(line).empty() || (Trim(line).front() != ';' && line.front() != '#');
    if (!shown || std::binary_search(k.hint_lines.begin(), k.hint_lines.end(), n)) continue;
    // Stops one short of the end: a backtick in the last column has no code after it to judge.
    for (std::size_t j = 0; j + 1 < line.size(); ++j) {
      if (line[j] != '`') continue;
      if (!KelnReadsCode(line[j + 1])) {
        out.push_back(Make(Kind::CodeUnread, place, n, static_cast<int>(j) + 1,
                           "the code `" + std::string(1, line[j + 1]) + " is not one KELN reads; it shows as it stands"));
      }
      // Passes over the code as well. In "``1" the second backtick is the code of the first and
      // does not start one of its own.
      ++j;
    }
  }
}

void CheckOperands(const KscScript& k, const FilePlace& place, std::vector<Finding>& out) {
  // v must be a view into line, since the column comes from the distance between the two. Both go
  // back to text, which lives as long as the round of the loop.
  auto check = [&](int n, std::string_view line, std::string_view v, bool variable) {
    v = Trim(v);
    if (v.find('\n') != std::string_view::npos) return;  // a split string: see STRING-SPLIT
    if (variable ? IsKscVariable(v) : IsValue(v)) return;
    const int column = ColumnOf(line, v);
    std::string what = v.empty() ? std::string("nothing stands") : Quoted(v) + " stands";
    out.push_back(Make(Kind::ValueName, place, n, column,
                       what + (variable ? " where KELN needs a KSC variable" : " where KELN needs a KSC variable, a number or a string")));
  };
  for (int n = 1; n <= static_cast<int>(k.lines.size()); ++n) {
    if (!k.IsStatementLine(n) || std::binary_search(k.hint_lines.begin(), k.hint_lines.end(), n)) continue;
    const std::string text = k.StatementText(n);
    const std::string_view line = text;
    for (std::string_view cond : ConditionsOf(line)) {
      std::size_t from = 0;
      for (std::size_t i = 0; i + 2 < cond.size(); ++i) {
        // An operator counts with a blank on both sides. In "\100 = 5" the blank is at 4, so
        // "\100" is checked, from becomes 7, and "5" is checked after the loop.
        if (cond[i] == ' ' && cond[i + 2] == ' ' && std::string_view("=<>!&|").find(cond[i + 1]) != std::string_view::npos) {
          check(n, line, cond.substr(from, i - from), false);
          from = i + 3;
        }
      }
      std::string_view last = cond.substr(from);
      // An empty condition without an operator is passed over; after an operator an empty right
      // side is reported as missing.
      if (!Trim(last).empty() || from > 0) check(n, line, last, false);
    }
    for (std::string_view st : StatementsOf(line)) {
      std::string_view keyword = st.substr(0, st.find(' '));
      for (const OperandRule& rule : kOperandRules) {
        if (rule.keyword != keyword) continue;
        std::vector<std::string_view> operands = OperandsOf(st);
        // Ends with the shorter of the two, so missing operands are not reported and further ones
        // are not judged.
        for (std::size_t i = 0; i < operands.size() && i < rule.roles.size(); ++i) {
          if (rule.roles[i] != '-') check(n, line, operands[i], rule.roles[i] == 'V');
        }
      }
      for (std::string_view routine : {std::string_view("CHOICE"), std::string_view("BUYMGR")}) {
        int count = CallCount(st, routine);
        // The -1 of a statement that is no such call stays below the limit.
        if (count > kMaxMenuEntries) {
          out.push_back(Make(Kind::MenuLong, place, n, ColumnOf(line, st),
                             "a menu of " + std::to_string(count) + " entries; KELN holds " + std::to_string(kMaxMenuEntries)));
        }
      }
    }
  }
}

// Reads a hint line in two halves, the jump with its computed label and the IF pattern behind the
// semicolon, and lists the labels the jump can reach. With the computed label "DAY`..." and labels
// DAY1, DAY2 and NIGHT1 defined, the message asks for IF lines for DAY1 and DAY2.
void CheckHints(const KscScript& k, const ScriptsIndex& scripts, const FilePlace& place, std::vector<Finding>& out) {
  for (int line : k.hint_lines) {
    const std::string& text = k.lines[static_cast<std::size_t>(line - 1)];
    const std::size_t hint = HintAt(text);
    std::string_view goto_part = Trim(std::string_view(text).substr(0, hint));
    std::string_view label = goto_part.substr(goto_part.find(' ') + 1);
    std::size_t tick = label.find('`');
    // What stands in front of the backtick is the fixed part of the label, in capitals to compare
    // with the labels defined.
    std::string name = UpperAscii(label.substr(0, tick));
    // The variable the hint's IF lines test, in KSC form when quillon knew
    // it, and the jump they make: a GOTO within this script, or a chain or
    // call into the script it names.
    const std::size_t test = hint + std::string_view(" ; replace with IF (").size();
    const std::size_t equals = text.find(" = ", test);
    // The variable is the text between the bracket and " = ". Without " = " it is the rest of the
    // line, the jump below stays empty, and the labels of this script are searched.
    std::string code = text.substr(test, equals - test);
    const std::size_t then = equals == std::string::npos ? equals : text.find(") ", equals);
    std::string_view jump = then == std::string::npos ? std::string_view() : std::string_view(text).substr(then + 2);
    std::string script;
    if (jump.starts_with("KSX \"*3") || jump.starts_with("CALL \"*3")) {
      // Plus 3 passes over the quote and the two characters after it; the target then runs to the
      // next quote or the end of the line.
      std::string_view target = jump.substr(jump.find('"') + 3);
      script = SplitScriptReference(target.substr(0, target.find('"'))).first;
    }
    // Null both for a jump within this script and for a script the index does not hold; the tests
    // below ask for script first to tell them apart.
    const std::set<std::string>* there = script.empty() ? nullptr : scripts.LabelsOf(script);
    std::vector<std::string> targets;
    auto take = [&](const std::string& defined) {
      std::size_t digits = defined.find_first_of("0123456789");
      // Takes a label made of some text and then digits to its end: DAY12 passes, while DAY, 12
      // and DAY1B do not.
      if (digits == 0 || digits == std::string::npos || defined.find_first_not_of("0123456789", digits) != std::string::npos) return;
      if (name.compare(0, digits, defined, 0, digits) == 0) targets.push_back(defined);
    };
    if (script.empty()) {
      for (const auto& [defined, at] : k.labels) take(defined);
    } else if (there != nullptr) {
      for (const std::string& defined : *there) take(defined);
    }
    const std::string holder = script.empty() ? k.name : script + ".KSC";
    std::string message = "computed jump on " + code + (script.empty() ? "" : " into " + holder) + " left as a hint; ";
    // Without the labels of the target script nothing can be listed, so this is settled before an
    // empty list is read as no label that fits.
    if (!script.empty() && there == nullptr) {
      message += IsLibraryRoutine(script) ? "its labels lie in KELN's library, which the check does not read"
                                          : "the KELN folder holds no " + holder;
    } else if (targets.empty()) {
      message += "no label of " + holder + " begins with " + name + " and a number";
    } else {
      message += "write one IF line for each of ";
      for (std::size_t i = 0; i < targets.size(); ++i) message += (i == 0 ? "" : ", ") + targets[i];
    }
    out.push_back(Make(Kind::Hint, place, line, static_cast<int>(Indent(text)) + 1, message));
  }
}
