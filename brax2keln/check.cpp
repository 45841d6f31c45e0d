#include "check.h"

#include <algorithm>
#include <map>
#include <set>

#include "basics/map_number.h"
#include "basics/text_ops.h"
#include "convert.h"
#include "keln_world.h"
#include "ksc_script.h"
#include "map_file.h"
#include "script_trace.h"

namespace {

constexpr int kMaxMenuEntries = 20;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i == 0 ? "" : ", ") + words[i];
  return out;
}

// Codes the KELN side reads after a backtick.
bool KelnReadsCode(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 'G' || c == 'K' || c == 'R' || c == 'W';
}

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
  return IsNumber(s) && s.front() != '-';
}

bool IsValue(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return true;
  if (IsNumber(s) || IsKscVariable(s)) return true;
  // Sums and differences of values, as assignments write them ("\100 + 55").
  for (std::string_view op : {" + ", " - ", " * ", " / "}) {
    std::size_t at = s.find(op);
    if (at != std::string_view::npos) return IsValue(s.substr(0, at)) && IsValue(s.substr(at + 3));
  }
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

class Checker {
 public:
  Checker(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches)
      : brax2_(brax2), switches_(switches) {
    std::string record;
    StringSource in(brax2.Read(brax2.world));
    ReadSourceRecord(in, record);
    world_ = DecodeSourceWorld(record);
    maps_ = ReadBrax2Maps(brax2.Read(brax2.maps));
    kworld_ = ReadKelnWorld(keln.Read(keln.kworld), keln.Read(keln.kmap), &world_);
    for (const ListedFile& f : keln.scripts) keln_files_.push_back({f.name, keln.Read(f)});
    for (const NamedFile& f : keln_files_) {
      scripts_.emplace(f.name, ReadKscScript(f.name, f.bytes));
      disk_files_.emplace(f.name, &f);
    }
    for (const auto& e : kworld_.index) indexed_.insert(e.screen);
  }

  std::vector<Finding> Run() {
    for (const ListedFile& ref : brax2_.scripts) CheckConversion({ref.name, brax2_.Read(ref)});
    for (const auto& [name, k] : scripts_) CheckScript(k);
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.at.file != b.at.file ? a.at.file < b.at.file : a.at.line < b.at.line;
    });
    std::vector<Finding> world;
    std::swap(world, findings_);
    CheckScreens();
    CheckMapRecords();
    CheckPositions();
    world.insert(world.end(), findings_.begin(), findings_.end());
    return world;
  }

 private:
  Finding& Add(Kind kind, Side side, std::string file, std::string message) {
    Finding f;
    f.kind = kind;
    f.at.side = side;
    f.at.file = std::move(file);
    f.message = std::move(message);
    findings_.push_back(std::move(f));
    return findings_.back();
  }
  Finding& AddAt(const std::string& file, int line, Kind kind, std::string message) {
    Side side = file.size() > 4 && file.substr(file.size() - 4) == ".REF" ? Side::Brax2 : Side::Keln;
    Finding& f = Add(kind, side, file, std::move(message));
    f.at.line = line;
    return f;
  }
  Finding& AddScreen(const KelnScreenRecord& s, int x, int y, Kind kind, std::string message) {
    Finding& f = Add(kind, Side::Keln, "KMAP.DAT", std::move(message));
    f.screen = s.number;
    f.screen_name = PlainName(s.name);
    f.x = x;
    f.y = y;
    return f;
  }

  // "*3BRAX2#ADDLOG" and the like are routines of KELN's own library.
  static bool IsLibrary(const std::string& script) {
    for (const char* routine : {"BRAX2", "CHOICE", "BUYMGR", "SFIGHT", "SELLMGR"}) {
      if (script == routine) return true;
    }
    return false;
  }

  const KscScript* ScriptNamed(const std::string& upper_name) const {
    auto it = scripts_.find(upper_name + ".KSC");
    return it == scripts_.end() ? nullptr : &it->second;
  }

  // Where the lines of a fresh conversion stand in the KSC as it lies: the
  // same line when nothing was changed, else the nearest line of the same
  // text; 0 when it is gone.
  class LinePlacer {
   public:
    LinePlacer(const KscScript* disk, const std::string& fresh_bytes, bool same) : same_(same) {
      if (same_ || disk == nullptr) return;
      fresh_ = ReadKscScript("", fresh_bytes).lines;
      for (std::size_t i = 0; i < disk->lines.size(); ++i) at_[disk->lines[i]].push_back(static_cast<int>(i) + 1);
    }
    int OnDisk(int line) const {
      if (same_ || line < 1) return line;
      if (line > static_cast<int>(fresh_.size())) return 0;
      auto it = at_.find(fresh_[static_cast<std::size_t>(line - 1)]);
      if (it == at_.end()) return 0;
      int best = 0;
      for (int i : it->second) {
        if (best == 0 || std::abs(i - line) < std::abs(best - line)) best = i;
      }
      return best;
    }

   private:
    bool same_;
    std::vector<std::string> fresh_;
    std::map<std::string, std::vector<int>> at_;
  };

  // Findings that only a fresh conversion of the REF script shows, placed
  // on the KSC as it lies; a KSC that differs from the conversion is noted.
  void CheckConversion(const NamedFile& ref) {
    std::string ksc_name = KscNameFor(ref.name);
    auto disk_file = disk_files_.find(ksc_name);
    if (disk_file == disk_files_.end()) return;
    const NamedFile& on_disk = *disk_file->second;
    ScriptTrace trace;
    std::string fresh_bytes = ConvertScriptBytes(ref.name, ref.bytes, switches_, &trace);
    bool same = on_disk.bytes == fresh_bytes;
    if (!same) NoteEdited(ref, on_disk, ksc_name);
    LinePlacer placer(&scripts_.at(ksc_name), fresh_bytes, same);

    auto place = [&](int fresh_line, int ref_line, Kind kind, std::string message) {
      int line = fresh_line == 0 ? 0 : placer.OnDisk(fresh_line);
      if (fresh_line != 0 && line == 0) return;  // the designer has rewritten that line
      if (line != 0) AddAt(ksc_name, line, kind, std::move(message));
      else AddAt(ref.name, ref_line, kind, std::move(message));
    };

    std::map<std::string, const TracedLabel*> by_ksc;
    for (const TracedLabel& l : trace.labels) {
      auto [at, fresh_label] = by_ksc.emplace(UpperAscii(l.ksc_label.view()), &l);
      if (!fresh_label && !(at->second->ref_label == l.ref_label)) {
        place(l.ksc_line, l.ref_line, Kind::LabelMerged,
              "labels " + at->second->ref_label.str() + " (" + ref.name + " line " + std::to_string(at->second->ref_line) +
                  ") and " + l.ref_label.str() + " (line " + std::to_string(l.ref_line) + ") both became #" +
                  l.ksc_label.str() + "; rename one in " + ref.name);
      }
    }

    for (const TracedStatement& st : trace.statements) {
      std::string shown = TrimLeftChar(TrimRightChar(st.statement, ' '), ' ').str();
      if (st.untouched && st.rest.First() == '@' && !(st.directive_result == st.rest)) {
        place(st.ksc_line, st.ref_line, Kind::DirectiveCut,
              Quoted(shown) + " is no statement quillon knows and was cut like a label to " +
                  Quoted(st.directive_result.view()));
      } else if (st.untouched) {
        place(st.ksc_line, st.ref_line, Kind::Untranslated,
              Quoted(shown) + " passed into the KSC script untranslated");
      } else if (!st.wrote && st.rest.empty() && DroppedWithWords(st.statement)) {
        AddAt(ref.name, st.ref_line, Kind::Removed,
              Quoted(shown) + " was removed without output");
      }
    }

    // Lines that the reader cut at 255 characters.
    int n = 0;
    std::string_view bytes = ref.bytes;
    while (!bytes.empty()) {
      ++n;
      std::size_t end = bytes.find('\r');
      std::size_t length = end == std::string_view::npos ? bytes.size() : end;
      if (std::size_t z = bytes.substr(0, length).find('\x1a'); z != std::string_view::npos) break;
      if (length > Text::kMaxLength) {
        int ksc_line = n < static_cast<int>(trace.ksc_line_of_ref.size()) ? trace.ksc_line_of_ref[static_cast<std::size_t>(n)] : 0;
        place(ksc_line, n, Kind::Cut255,
              ref.name + " line " + std::to_string(n) + " holds " + std::to_string(length) +
                  " characters; all after the 255th were dropped");
      }
      if (end == std::string_view::npos) break;
      bytes.remove_prefix(end + 1);
      if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
    }
  }

  // True when the statement begins with a word the translator drops when
  // no construct took the statement ("do", "then", "begin") and holds a word
  // other than those. "@do moveback" has no KELN form and is dropped on
  // purpose.
  static bool DroppedWithWords(const Text& statement) {
    std::vector<std::string> words;
    const Text trimmed = TrimLeftChar(statement, ' ');
    std::string_view rest = trimmed.view();
    while (!rest.empty()) {
      std::size_t blank = rest.find(' ');
      std::string word = UpperAscii(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      if (!word.empty() && word.front() == '@') word.erase(0, 1);
      if (!word.empty()) words.push_back(word);
    }
    auto dropped = [](const std::string& w) { return w == "DO" || w == "THEN" || w == "BEGIN"; };
    if (words.empty() || !dropped(words[0]) || std::all_of(words.begin(), words.end(), dropped)) return false;
    return !(words[0] == "DO" && words[1] == "MOVEBACK");
  }

  void NoteEdited(const NamedFile& ref, const NamedFile& disk, const std::string& ksc_name) {
    const std::pair<ScriptSwitches, const char*> all[] = {{{false, true}, "no switches"},
                                                          {{true, true}, "quillon /N (--no-indent)"},
                                                          {{false, false}, "quillon /T (--no-trim)"},
                                                          {{true, false}, "quillon /N /T (--no-indent --no-trim)"}};
    const char* now = "";
    for (const auto& [sw, how] : all) {
      if (sw == switches_) now = how;
    }
    for (const auto& [sw, how] : all) {
      if (!(sw == switches_) && ConvertScriptBytes(ref.name, ref.bytes, sw) == disk.bytes) {
        AddAt(ksc_name, 0, Kind::KscEdited,
              "converted with " + std::string(how) + "; a new migration writes it with " + now);
        return;
      }
    }
    std::string fresh = ConvertScriptBytes(ref.name, ref.bytes, switches_);
    std::size_t line = 1;
    for (std::size_t i = 0; i < disk.bytes.size() && i < fresh.size() && fresh[i] == disk.bytes[i]; ++i) {
      if (disk.bytes[i] == '\n') ++line;
    }
    AddAt(ksc_name, static_cast<int>(line), Kind::KscEdited,
          "differs from a fresh conversion of " + ref.name +
              " from this line on (edited by hand?); a new migration would replace it");
  }

  void CheckScript(const KscScript& k) {
    using Ref = KscReference::Kind;
    for (const KscReference& r : k.refs) {
      if (r.kind == Ref::Goto || r.kind == Ref::Gosub) {
        if (r.label.find('`') != std::string::npos) continue;  // a computed jump: see HINT
        if (!k.Defines(r.label)) {
          AddAt(k.name, r.line, Kind::JumpUndef,
                r.statement + ": " + k.name + " defines no label " + r.label);
        }
        continue;
      }
      const KscScript* target = ScriptNamed(r.script);
      if (target == nullptr && IsLibrary(r.script)) continue;
      if (target == nullptr) {
        AddAt(k.name, r.line, Kind::CallNoScript,
              r.statement + ": no script " + r.script + ".KSC in the KELN folder");
      } else if (!r.label.empty() && r.label.find('`') == std::string::npos && !target->Defines(r.label)) {
        AddAt(k.name, r.line, Kind::CallUndef,
              r.statement + ": " + target->name + " defines no label " + r.label);
      }
    }
    std::vector<bool> hint(k.lines.size() + 1, false);
    for (int line : k.hint_lines) {
      HintFinding(k, line);
      hint[static_cast<std::size_t>(line)] = true;
    }
    for (std::size_t i = 0; i < k.lines.size(); ++i) {
      LineFindings(k, static_cast<int>(i) + 1, k.lines[i], hint[i + 1], k.in_text[i]);
    }
  }

  void HintFinding(const KscScript& k, int line) {
    const std::string& text = k.lines[static_cast<std::size_t>(line - 1)];
    const std::size_t hint = HintAt(text);
    std::string_view goto_part = Trim(std::string_view(text).substr(0, hint));
    std::string_view label = goto_part.substr(goto_part.find(' ') + 1);
    std::size_t tick = label.find('`');
    std::string name = UpperAscii(label.substr(0, tick));
    // The variable the hint's IF lines test, in KSC form when quillon knew it.
    const std::size_t test = hint + std::string_view(" ; replace with IF (").size();
    std::string code = text.substr(test, text.find(" = ", test) - test);
    std::vector<std::string> targets;
    for (const auto& [defined, at] : k.labels) {
      std::size_t digits = defined.find_first_of("0123456789");
      if (digits == 0 || digits == std::string::npos || defined.find_first_not_of("0123456789", digits) != std::string::npos) continue;
      if (name.compare(0, digits, defined, 0, digits) == 0) targets.push_back(defined);
    }
    std::string message = "computed jump on " + code + " left as a hint; ";
    message += targets.empty() ? "no label of " + k.name + " begins with " + name + " and a number"
                               : "write one IF line for each of " + Join(targets);
    AddAt(k.name, line, Kind::Hint, message);
  }

  void LineFindings(const KscScript& k, int n, const std::string& line, bool hint, bool text) {
    std::string_view t = Trim(line);
    if (t.empty() || (!text && (t.front() == ';' || t.front() == '#'))) return;
    if (line.size() >= Text::kMaxLength) {
      AddAt(k.name, n, Kind::Cut255, "the line is 255 characters long and was cut there");
    }
    if (hint) return;
    if (!text) StatementFindings(k, n, t);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      if (line[i] != '`') continue;
      if (!KelnReadsCode(line[i + 1])) {
        AddAt(k.name, n, Kind::CodeUnread,
              "the code `" + std::string(1, line[i + 1]) + " is not one KELN reads; it shows as it stands");
      }
      ++i;
    }
  }

  void StatementFindings(const KscScript& k, int n, std::string_view t) {
    // One-line IFs close on their own line; a block IF stands alone.
    if (t.substr(0, 4) == "IF (") {
      std::vector<std::string_view> sts = StatementsOf(t);
      if (!sts.empty() && sts.back() != "ENDIF") {
        AddAt(k.name, n, Kind::IfUnclosed,
              "the one-line IF governing " + Quoted(sts.front()) + " does not close on its line (\" : ENDIF\")");
      }
    }
    for (std::string_view cond : ConditionsOf(t)) ValueFindings(k, n, cond, true);
    for (std::string_view st : StatementsOf(t)) {
      if (st.substr(0, 3) == "LD ") {
        std::size_t comma = st.find(", ");
        if (comma != std::string_view::npos) ValueFindings(k, n, st.substr(comma + 2), false);
      }
      if (st.substr(0, 14) == "CALL \"*3CHOICE") {
        int count = std::atoi(std::string(st.substr(15)).c_str());
        if (count > kMaxMenuEntries) {
          AddAt(k.name, n, Kind::MenuLong,
                "a menu of " + std::to_string(count) + " entries; KELN holds " + std::to_string(kMaxMenuEntries));
        }
      }
    }
  }

  void ValueFindings(const KscScript& k, int n, std::string_view expr, bool condition) {
    std::vector<std::string_view> operands;
    if (condition) {
      std::size_t from = 0;
      for (std::size_t i = 0; i + 2 < expr.size(); ++i) {
        if (expr[i] == ' ' && expr[i + 2] == ' ' && std::string_view("=<>!&|").find(expr[i + 1]) != std::string_view::npos) {
          operands.push_back(Trim(expr.substr(from, i - from)));
          from = i + 3;
        }
      }
      operands.push_back(Trim(expr.substr(from)));
    } else {
      operands.push_back(Trim(expr));
    }
    for (std::string_view v : operands) {
      v = Trim(v.substr(0, v.find(" ; ")));  // a comment after the value
      if (v.empty() || IsValue(v)) continue;
      AddAt(k.name, n, Kind::ValueName,
            Quoted(v) + " is neither a KSC variable, a number nor a string");
    }
  }

  void CheckScreens() {
    std::set<int> reached;
    for (const KelnScreenRecord& s : kworld_.screens) {
      for (const KelnHotSpot& h : s.spots) {
        if (h.warp) reached.insert(h.warp->screen);
      }
    }
    for (const auto& [name, k] : scripts_) {
      for (const auto& [line, screen] : k.maps_loaded) reached.insert(screen);
    }
    for (const KelnScreenRecord& s : kworld_.screens) {
      CheckScriptReference(s);
      for (const KelnHotSpot& h : s.spots) CheckHotSpot(s, h);
      if (s.number >= 0 && reached.count(s.number) == 0) {
        AddScreen(s, 0, 0, Kind::Unreached, "no warp and no script leads to this screen");
      }
    }
  }

  void CheckScriptReference(const KelnScreenRecord& s) {
    auto [script, label] = SplitScriptReference(s.script.view());
    if (script.empty()) {
      AddScreen(s, 0, 0, Kind::NoEntry, "the screen runs no script when a player enters it");
      return;
    }
    const KscScript* k = ScriptNamed(script);
    if (k == nullptr) {
      AddScreen(s, 0, 0, Kind::ScreenNoScript,
                "the screen's script " + s.script.str() + " names " + script + ".KSC, which the KELN folder lacks");
    } else if (!label.empty() && !k->Defines(label)) {
      AddScreen(s, 0, 0, Kind::ScreenUndef,
                "the screen's script " + s.script.str() + ": " + k->name + " defines no label " + label);
    }
    if (const Brax2Map* m = MapOf(s)) {
      // The reference as worldhop shapes it (the label cut as its script
      // defines it), before the cut at 17 characters.
      Text file = m->script_file;
      if (std::size_t p = PosOf(".REF", UpCaseText(file)); p != 0) file.Truncate(p - 1);
      Text chain = "KSX *3" + SubText(file, 1, 8) + "#";
      Text label = SubText(FitLabel(chain, m->script_label), static_cast<long>(chain.size()) + 1);
      Text full = UpCaseText(file + "#" + label);
      if (full.size() > 17) {
        AddScreen(s, 0, 0, Kind::ScreenCut,
                  "the script reference " + full.str() + " was cut to 17 characters: " + s.script.str());
      }
    }
  }

  const Brax2Map* MapOf(const KelnScreenRecord& s) const {
    if (s.record < 1 || static_cast<std::size_t>(s.record) > maps_.size()) return nullptr;
    return &maps_[static_cast<std::size_t>(s.record - 1)];
  }

  void CheckHotSpot(const KelnScreenRecord& s, const KelnHotSpot& h) {
    std::string st = h.statement.str();
    if (h.warp) {
      const auto [screen, x, y] = *h.warp;
      if (indexed_.count(screen) == 0) {
        AddScreen(s, h.x, h.y, Kind::WarpNoScreen,
                  "warp " + st + ": the world's index holds no screen " + std::to_string(screen) + Brax2Name(screen));
      } else if (x < 1 || x > 80 || y < 1 || y > 20) {
        AddScreen(s, h.x, h.y, Kind::WarpOffscreen,
                  "warp " + st + ": the cell " + std::to_string(x) + "," + std::to_string(y) + " lies off the 80 x 20 screen");
      }
      return;
    }
    if (st.substr(0, 4) == "KSX ") {
      auto [script, label] = SplitScriptReference(st);
      const KscScript* k = ScriptNamed(script);
      if (k == nullptr) {
        AddScreen(s, h.x, h.y, Kind::HotNoScript,
                  "hot spot " + st + ": no script " + script + ".KSC in the KELN folder");
      } else if (!label.empty() && !k->Defines(label)) {
        AddScreen(s, h.x, h.y, Kind::HotUndef, "hot spot " + st + ": " + k->name + " defines no label " + label);
      }
    }
    if (const Brax2Map* m = MapOf(s)) {
      for (const Brax2Map::Spot& b : m->spots) {
        if (b.x != h.x || b.y != h.y || b.target_x > 0) continue;
        Text file = b.file;
        if (std::size_t p = PosOf(".REF", UpCaseText(file)); p != 0) DeleteText(file, static_cast<long>(p), 4);
        Text full = FitLabel("KSX *3" + SubText(file, 1, 8) + "#", b.label);
        if (full.size() > 20) {
          AddScreen(s, h.x, h.y, Kind::HotCut,
                    "hot spot " + full.str() + " was cut to 20 characters, so it runs " + st);
        }
        break;
      }
    }
  }

  // " (BRAX2 map 842)" for a screen number on the BRAX2 part of the grid.
  static std::string Brax2Name(int screen) {
    int n = Brax2MapOf(screen);
    return n > 0 ? " (BRAX2 map " + std::to_string(n) + ")" : "";
  }

  void CheckMapRecords() {
    std::vector<int> placed = PlacementOf(world_, maps_.size());
    for (const Brax2Map& m : maps_) {
      if (placed[static_cast<std::size_t>(m.record)] != 0) continue;
      Finding& f = Add(Kind::MapUnplaced, Side::Brax2, "MAP.DAT",
                       "the screen " + Quoted(PlainName(m.name)) + " is shown at no BRAX2 position and was left out");
      f.record = m.record;
    }
  }

  void CheckPositions() {
    std::vector<int> placed = PlacementOf(world_, maps_.size());
    for (int n = 1; n <= kMapPositions; ++n) {
      int k = world_.PositionMapAt(n);
      if (k <= 0) continue;
      std::string message;
      if (static_cast<std::size_t>(k) > maps_.size()) {
        message = "shows MAP.DAT record " + std::to_string(k) + ", which MAP.DAT does not hold";
      } else if (placed[static_cast<std::size_t>(k)] != n) {
        int first = placed[static_cast<std::size_t>(k)];
        message = "shows MAP.DAT record " + std::to_string(k) + " (" + PlainName(maps_[static_cast<std::size_t>(k - 1)].name) +
                  "), which KELN places once, at position " + std::to_string(first) + " (screen " +
                  std::to_string(TranslateMapNumber(first)) + ")";
      } else {
        continue;
      }
      Finding& f = Add(Kind::PositionEmpty, Side::Brax2, "WORLD.DAT",
                       message + "; KELN screen " + std::to_string(TranslateMapNumber(n)) + " stays empty");
      f.position = n;
    }
  }

  const Brax2Folder& brax2_;
  ScriptSwitches switches_;
  SourceWorld world_;
  std::vector<Brax2Map> maps_;
  KelnWorld kworld_;
  std::vector<NamedFile> keln_files_;
  std::map<std::string, KscScript> scripts_;
  std::map<std::string, const NamedFile*> disk_files_;
  std::set<int> indexed_;
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckMigration(const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches) {
  return Checker(brax2, keln, switches).Run();
}
