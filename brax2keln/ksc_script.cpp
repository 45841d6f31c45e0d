#include "ksc_script.h"

#include <charconv>

namespace {

// Searched from its ";", which lines hold seldom, rather than its blank.
constexpr std::string_view kHintMark = "; replace with IF (";



std::string_view TrimFront(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The next " : " between statements, outside double quotes.
std::size_t NextSeparator(std::string_view line) {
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
  int depth = 0;
  for (std::size_t i = 3; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return i + 1;
  }
  return s.size();
}

// The word that follows a keyword, up to a blank.
std::string WordAfter(std::string_view s) {
  std::size_t end = s.find(' ');
  return std::string(s.substr(0, end));
}

void AddReference(KscScript& k, int line, std::string_view st) {
  using Kind = KscReference::Kind;
  auto add = [&](Kind kind, std::string script, std::string label) {
    k.refs.push_back({kind, line, std::string(st), std::move(script), std::move(label)});
  };
  if (StartsWith(st, "GOTO ")) return add(Kind::Goto, "", UpperAscii(WordAfter(st.substr(5))));
  if (StartsWith(st, "GOSUB ")) return add(Kind::Gosub, "", UpperAscii(WordAfter(st.substr(6))));
  bool chain = StartsWith(st, "KSX \"*3");
  bool call = StartsWith(st, "CALL \"*3");
  if (!chain && !call) return;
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
    if (at > 0 && line[at - 1] == ' ') return at - 1;
  }
  return std::string_view::npos;
}

std::pair<std::string, std::string> SplitScriptReference(std::string_view ref) {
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
    if (std::size_t cond = ConditionLength(part); cond >= 5) out.push_back(part.substr(4, cond - 5));
    if (sep == std::string_view::npos) break;
    line.remove_prefix(sep + 3);
  }
  return out;
}

KscScript ReadKscScript(const std::string& name, std::string_view bytes) {
  KscScript k;
  k.name = name;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    k.lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  k.in_text.assign(k.lines.size(), false);
  bool text = false;
  for (std::size_t i = 0; i < k.lines.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    std::string_view line = k.lines[i];
    // The lines of a text block are shown, not run.
    std::string_view trimmed = TrimFront(line);
    if (text) {
      text = trimmed != "ENDTEXT";
      k.in_text[i] = text;
      if (text) continue;
    } else if (trimmed == "TEXT") {
      text = true;
      continue;
    }
    if (!line.empty() && line.front() == '#') {
      k.labels.emplace(UpperAscii(WordAfter(line.substr(1))), n);
      continue;
    }
    if (TrimFront(line).substr(0, 1) == ";") continue;
    if (HintAt(line) != std::string_view::npos) {
      k.hint_lines.push_back(n);
      continue;
    }
    for (std::string_view st : StatementsOf(line)) {
      AddReference(k, n, st);
      if (StartsWith(st, "LD ^1, ")) {
        int screen = 0;
        std::string_view v = st.substr(7);
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), screen);
        if (ec == std::errc() && p == v.data() + v.size()) k.maps_loaded.emplace_back(n, screen);
      }
    }
  }
  return k;
}
