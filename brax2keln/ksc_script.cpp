/*
 * Parses KSC scripts by scanning their text, with no syntax tree. ReadKscScript splits the bytes
 * into lines, then walks them once: text blocks, labels, comments and hint lines are set aside,
 * and the rest is joined over open strings, cut into statements and searched for references. The
 * functions that return string_views point into the text they were given, so that text must
 * outlive the result. Line numbers count from 1 but the per-line vectors from 0, hence the n - 1
 * in the KscScript methods.
 */
#include "ksc_script.h"

#include <algorithm>
#include <charconv>

namespace {

// Searched from its ";", which lines hold seldom, rather than its blank.
constexpr std::string_view kHintMark = "; replace with IF (";
// How far a string split by line breaks is followed to its close.
constexpr int kMaxStringLines = 16;

std::string_view TrimFront(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimFront(s);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The next " : " between statements, outside double quotes.
std::size_t NextSeparator(std::string_view line) {
  // The quote state runs from the start of the line: in PRINT "a : b" : GOTO x the first " : " is
  // passed over and the second one is returned.
  bool quoted = false;
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line[i] == ' ' && line[i + 1] == ':' && line[i + 2] == ' ') return i;
  }
  return std::string_view::npos;
}

// Length of "IF (...)" at the start of s, parentheses matched; 0 if none.
std::size_t ConditionLength(std::string_view s) {
  if (!StartsWith(s, "IF (")) return 0;
  // The scan starts at index 3, the opening parenthesis, so depth is 1 after the first step. In
  // "IF ((a) + b) GOTO x" the ")" behind a brings it from 2 to 1, and the next one ends the
  // condition at length 12.
  int depth = 0;
  for (std::size_t i = 3; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return i + 1;
  }
  // An unclosed condition takes the whole of s, which leaves StatementsOf no statement behind it.
  return s.size();
}

// The word that follows a keyword, up to a blank.
std::string WordAfter(std::string_view s) {
  std::size_t end = s.find(' ');
  return std::string(s.substr(0, end));
}

bool OddQuotes(std::string_view s) { return std::count(s.begin(), s.end(), '"') % 2 == 1; }

// The column is a distance between pointers, so part must be a view into line itself, not into a
// copy.
int ColumnIn(std::string_view line, std::string_view part) {
  return static_cast<int>(part.data() - line.data()) + 1;
}

void AddReference(KscScript& k, int line, int column, std::string_view st) {
  using Kind = KscReference::Kind;
  auto add = [&](Kind kind, std::string script, std::string label) {
    k.refs.push_back({kind, line, std::string(st), std::move(script), std::move(label), column});
  };
  if (StartsWith(st, "GOTO ")) return add(Kind::Goto, "", UpperAscii(WordAfter(st.substr(5))));
  if (StartsWith(st, "GOSUB ")) return add(Kind::Gosub, "", UpperAscii(WordAfter(st.substr(6))));
  bool chain = StartsWith(st, "KSX \"*3");
  bool call = StartsWith(st, "CALL \"*3");
  if (!chain && !call) return;
  // The two prefixes are 7 and 8 characters long and end behind "*3". KSX "*3inn#sleep" leaves
  // inn#sleep up to the closing quote, which becomes script INN and label SLEEP.
  std::string_view target = st.substr(chain ? 7 : 8);
  target = target.substr(0, target.find('"'));
  // A call without "#" is a routine of the KELN library ("*3CHOICE 3 \101").
  if (call && target.find('#') == std::string_view::npos) return;
  auto [script, label] = SplitScriptReference(target);
  add(chain ? Kind::Chain : Kind::Call, script, label);
}

}  // namespace

std::size_t HintAt(std::string_view line) {
  for (std::size_t at = line.find(kHintMark); at != std::string_view::npos; at = line.find(kHintMark, at + 1)) {
    // Gives the place of the blank, one before the ";", so a caller that cuts there drops the
    // blank too.
    if (at > 0 && line[at - 1] == ' ') return at - 1;
  }
  return std::string_view::npos;
}

std::pair<std::string, std::string> SplitScriptReference(std::string_view ref) {
  // "KSX " has to go before "*3" is looked for, since both may stand in front: "KSX
  // *3SQUARE#noticeb" gives SQUARE and NOTICEB.
  if (StartsWith(ref, "KSX ")) ref.remove_prefix(4);
  if (StartsWith(ref, "*3")) ref.remove_prefix(2);
  std::size_t hash = ref.find('#');
  if (hash == std::string_view::npos) return {UpperAscii(ref), ""};
  return {UpperAscii(ref.substr(0, hash)), UpperAscii(ref.substr(hash + 1))};
}

std::vector<std::string_view> StatementsOf(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t hint = HintAt(line);
  if (hint != std::string_view::npos) line = line.substr(0, hint);
  for (;;) {
    std::size_t sep = NextSeparator(line);
    std::string_view part = TrimFront(line.substr(0, sep));
    std::size_t cond = ConditionLength(part);
    // A condition with nothing behind it leaves an empty part, which the next test drops.
    if (cond != 0) part = TrimFront(part.substr(cond));
    if (!part.empty() && part.front() != ';') out.push_back(part);
    if (sep == std::string_view::npos) break;
    line.remove_prefix(sep + 3);
  }
  return out;
}

std::vector<std::string_view> ConditionsOf(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    std::size_t sep = NextSeparator(line);
    std::string_view part = TrimFront(line.substr(0, sep));
    // 5 is the length of "IF ()", so the subtraction cannot go below zero. "IF (\100 = 1) GOTO x"
    // has a condition of 13 characters, of which the 8 from index 4 are kept.
    if (std::size_t cond = ConditionLength(part); cond >= 5) out.push_back(part.substr(4, cond - 5));
    if (sep == std::string_view::npos) break;
    line.remove_prefix(sep + 3);
  }
  return out;
}

std::string_view WithoutComment(std::string_view statement) {
  bool quoted = false;
  for (std::size_t i = 0; i + 2 < statement.size(); ++i) {
    if (statement[i] == '"') quoted = !quoted;
    if (!quoted && statement[i] == ' ' && statement[i + 1] == ';') return Trim(statement.substr(0, i));
  }
  return Trim(statement);
}

std::vector<std::string_view> OperandsOf(std::string_view statement) {
  std::vector<std::string_view> out;
  statement = WithoutComment(statement);
  std::size_t blank = statement.find(' ');
  if (blank == std::string_view::npos) return out;
  std::string_view rest = statement.substr(blank + 1);
  bool quoted = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') quoted = !quoted;
    if (!quoted && rest[i] == ',') {
      out.push_back(Trim(rest.substr(from, i - from)));
      from = i + 1;
    }
  }
  // The last operand has no "," behind it and is added here, even when empty: "LD \1," gives "\1"
  // and "".
  out.push_back(Trim(rest.substr(from)));
  return out;
}

bool KscScript::IsStatementLine(int n) const {
  if (n < 1 || static_cast<std::size_t>(n) > lines.size()) return false;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  if (in_text[i] || in_string[i]) return false;
  std::string_view t = TrimFront(lines[i]);
  // The test for an empty line comes first because front() on an empty string is undefined. A
  // label needs its "#" in the first column, while a comment may be indented.
  if (t.empty() || t.front() == ';' || lines[i].front() == '#') return false;
  return t != "TEXT";
}

std::string KscScript::StatementText(int n) const {
  const std::size_t i = static_cast<std::size_t>(n - 1);
  std::string text = lines[i];
  for (int j = n + 1; j <= string_ends[i]; ++j) text += "\n" + lines[static_cast<std::size_t>(j - 1)];
  return text;
}

KscScript ReadKscScript(const std::string& name, std::string_view bytes) {
  KscScript k;
  k.name = name;
  // A line end at the very end of the bytes adds no empty last line.
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    } else if (end != std::string_view::npos && ++k.lf_lines == 1) {
      // The line is not stored yet, so its number is the count so far plus 1.
      k.first_lf_line = static_cast<int>(k.lines.size()) + 1;
    }
    k.lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  k.in_text.assign(k.lines.size(), false);
  k.in_string.assign(k.lines.size(), false);
  k.string_ends.assign(k.lines.size(), 0);
  bool text = false;
  for (std::size_t i = 0; i < k.lines.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    std::string_view line = k.lines[i];
    // The lines of a text block are shown, not run.
    std::string_view trimmed = Trim(line);
    if (text) {
      // The line ENDTEXT clears the flag and is itself not marked as text. Labels and quotes
      // inside the block are never looked at, so they can neither define a label nor open a
      // string.
      text = trimmed != "ENDTEXT";
      k.in_text[i] = text;
      if (text) continue;
    } else if (trimmed == "TEXT") {
      text = true;
      continue;
    }
    if (!line.empty() && line.front() == '#') {
      std::string label = UpperAscii(WordAfter(line.substr(1)));
      // emplace keeps the line of the first definition when a label comes twice; definitions takes
      // both, so the repeat can still be found.
      k.labels.emplace(label, n);
      k.definitions.push_back({label, n});
      continue;
    }
    // Comments and hint lines leave before quotes are counted; otherwise a lone quote in a comment
    // would seem to open a string.
    if (trimmed.substr(0, 1) == ";") continue;
    if (HintAt(line) != std::string_view::npos) {
      k.hint_lines.push_back(n);
      continue;
    }
    // A string that goes on over the line end: the lines up to its close
    // belong to this statement.
    if (OddQuotes(line)) {
      // -1 stands until a line with an odd number of quotes is found among the next
      // kMaxStringLines lines.
      k.string_ends[i] = -1;
      for (std::size_t j = i + 1; j < k.lines.size() && j <= i + kMaxStringLines; ++j) {
        k.in_string[j] = true;
        if (OddQuotes(k.lines[j])) {
          k.string_ends[i] = static_cast<int>(j) + 1;
          break;
        }
      }
      if (k.string_ends[i] < 0) {
        // Without a close the marks are taken back, as the walk goes on with the next line and
        // reads these lines as ordinary ones.
        for (std::size_t j = i + 1; j < k.lines.size() && j <= i + kMaxStringLines; ++j) k.in_string[j] = false;
      }
    }
    const std::string joined = k.StatementText(n);
    for (std::string_view st : StatementsOf(joined)) {
      // Columns count in the line the statement begins on.
      const int column = st.data() - joined.data() < static_cast<long>(line.size()) ? ColumnIn(joined, st) : 0;
      AddReference(k, n, column, st);
      if (StartsWith(st, "LD ^1, ")) {
        int screen = 0;
        std::string_view v = WithoutComment(st.substr(7));
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), screen);
        // The whole operand must be one number that fits an int; a screen given by a variable or
        // an expression is not recorded.
        if (ec == std::errc() && p == v.data() + v.size()) k.maps_loaded.push_back({n, column, screen});
      }
    }
    if (k.string_ends[i] > 0) i = static_cast<std::size_t>(k.string_ends[i] - 1);
  }
  return k;
}
