/*
 * Writes a world as one HTML page that carries its data in blocks and its own script to draw them.
 * The constructor writes the frame; Screen calls then collect placed screens and warp targets
 * until the first UnplacedScreen, Script, Finding or Finish call runs ScreensDone, which writes
 * the grid and the script, and a Screen call after that throws. Names and findings are gathered
 * into larger blocks, and an open block is ended before another kind of data begins. LineAnchors
 * works apart from the page, during a conversion, and yields the line pairs a PageScript carries.
 */
#include "world_page.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "basics/cp437.h"
#include "kinds.h"
#include "ksc_script.h"
#include "world_page_assets.h"

namespace {

// The 16 text-mode colours, by colour number.
const char* const kTextModeColours[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                          "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                          "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// Rows of a data block of findings or of names, so no block grows large.
constexpr int kRowsPerBlock = 4096;

std::string Glyphs(std::string_view cp437) { return Cp437GlyphsToUtf8(cp437); }

// Each group of three bytes becomes four digits of six bits, and a short last group is padded with
// "=". The single byte "M" (77) gives digits 19 and 16, so "TQ==".
std::string Base64(std::string_view bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

// The Content-Security-Policy's source of the page's one script: its
// SHA-256 digest (given in hexadecimal) in base64.
std::string ScriptHashSource() {
  std::string digest;
  std::string_view hex = kWorldPageScriptSha256;
  // Takes digits and lower-case letters only: "a7" becomes 10 * 16 + 7 = 167.
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) digest += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
  return "'sha256-" + Base64(digest) + "'";
}

// A screen's cells for the page's script: the 1,600 characters and then
// the 1,600 attributes, row by row, then one bit a cell (from the lowest
// bit of each byte) set where the cell is blocked.
std::string CellBytes(const KelnScreenRecord& s) {
  // 1,600 characters, 1,600 attributes and 200 bytes of bits, 3,400 in all. The cell x 1, y 2 has
  // i = 80: its character is at 80, its attribute at 1680 and its blocked bit is bit 0 of byte
  // 3210.
  std::string out(80 * 20 * 2 + 80 * 20 / 8, '\0');
  for (int y = 1; y <= 20; ++y) {
    for (int x = 1; x <= 80; ++x) {
      std::size_t i = static_cast<std::size_t>((y - 1) * 80 + (x - 1));
      out[i] = static_cast<char>(s.Char(x, y));
      out[1600 + i] = static_cast<char>(s.Attribute(x, y));
      if (s.Flag(x, y) == 0) out[3200 + i / 8] = static_cast<char>(out[3200 + i / 8] | (1 << (i % 8)));
    }
  }
  return out;
}

// The lines of a text file (CR LF or LF), joined by "\n".
std::string JoinedLines(std::string_view bytes, int& count) {
  std::string out;
  out.reserve(bytes.size());
  count = 0;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The break goes before every line but the first, so a line end that closes the file adds no
    // empty line: "a", CR LF, "b", CR LF gives two lines and a count of 2.
    if (count++ > 0) out += '\n';
    out += line;
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return out;
}

// The class of each text attribute, "a" and its two hexadecimal digits:
// text colour bits 0 to 3, background bits 4 to 7.
std::string AttributeRules() {
  std::string css;
  char rule[64];
  // 128 rules are enough because Header and NameRuns mask attributes with 0x7F, and a >> 4 then
  // stays within 0 to 7. Attribute 1e gives text colour 14 on background 1.
  for (int a = 0; a < 128; ++a) {
    std::snprintf(rule, sizeof rule, ".a%02x{color:%s;background:%s}", a, kTextModeColours[a & 15], kTextModeColours[a >> 4]);
    css += rule;
  }
  return css + "\n";
}

// std::hash need only agree with itself within one run of the program, which is enough here: the
// hashes are compared in memory and never written.
std::size_t LineHash(std::string_view line) { return std::hash<std::string_view>{}(line); }

bool IsCommentOrEmpty(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s.empty() || s.front() == ';';
}

struct LegendEntry {
  const char* swatch;  // class of its sample
  const char* text;
};

}  // namespace

// The size of lines_ is thus the number of REF lines read so far, and line n has its hash at n -
// 1.
void LineAnchors::LineRead(const Text& line) { lines_.push_back(LineHash(line.view())); }

void LineAnchors::StatementTranslated(const Text& statement, const Text&) {
  // The statement's line is the first, from the last one read when the
  // statement before it ended, that it equals: a construct hands the next
  // statement back as the last line it read.
  int n = statement_reads_ < 1 ? 1 : statement_reads_;
  int read = static_cast<int>(lines_.size());
  std::size_t hash = LineHash(statement.view());
  while (n <= read && lines_[static_cast<std::size_t>(n - 1)] != hash) ++n;
  // A statement that equals no line, such as one cut from the middle of a line, is put on the last
  // line read. If it wrote nothing, the KSC line now being written stands in for its first.
  Add(n <= read ? n : read, first_written_ != 0 ? first_written_ : current_line());
  statement_reads_ = read;
  // Cleared so that the next write is credited to the statement that follows.
  first_written_ = 0;
}

void LineAnchors::Written(std::string_view text, bool line_end) {
  // The pass copies comment and empty lines of the REF script as they are.
  if (line_end && IsCommentOrEmpty(text) && !lines_.empty() && LineHash(text) == lines_.back()) {
    // A copied line gets its anchor at once and leaves first_written_ alone, so it is not taken
    // for the next statement's output.
    Add(static_cast<int>(lines_.size()), current_line());
  } else if (!text.empty() && first_written_ == 0) {
    first_written_ = current_line();
  }
  // Counted last, because current_line() above must still name the line being written.
  if (line_end) ++lines_ended_;
}

void LineAnchors::Add(int ref_line, int ksc_line) {
  if (ref_line < 1) return;
  if (!anchors_.empty()) {
    // One anchor per REF line, the first given, and KSC lines that never step back: after (5, 7),
    // a pair (5, 9) is dropped and (6, 4) becomes (6, 7).
    if (ref_line <= anchors_.back().first) return;
    ksc_line = std::max(ksc_line, anchors_.back().second);
  }
  anchors_.emplace_back(ref_line, ksc_line);
}

WorldPage::WorldPage(ByteSink& out, const Text& world_name) : html_(out) { Header(world_name); }

void WorldPage::NameRuns(JsonWriter& j, const Text& name) {
  j.BeginArray();
  // Each run is a pair of attribute and text. The mask drops the top bit, so the number fits one
  // of the 128 classes of AttributeRules.
  for (const ColouredRun& r : ColouredRuns(name)) j.BeginArray().Number(r.attribute & 0x7F).String(Glyphs(r.text)).EndArray();
  j.EndArray();
}

void WorldPage::Header(const Text& world_name) {
  HtmlWriter& h = html_;
  h.Doctype();
  h.Open("html", {{"lang", "en"}});
  h.Open("head");
  h.Void("meta", {{"charset", "utf-8"}});
  // Nothing may be fetched, and no script runs but the page's own.
  std::string policy = "default-src 'none'; script-src " + ScriptHashSource() + "; style-src 'unsafe-inline'; img-src data:";
  h.Void("meta", {{"http-equiv", "Content-Security-Policy"}, {"content", policy}});
  h.Element("title", {}, Glyphs(PlainName(world_name)) + " - KELN world");
  h.RawElement("style", {}, kWorldPageStyle + AttributeRules());
  h.Close();
  h.Newline();
  // The html and body elements stay open when Header returns; Finish closes them after the last
  // data.
  h.Open("body");
  h.Open("header", {{"id", "top"}});
  h.Open("h1", {{"class", "name"}, {"id", "world-name"}});
  for (const ColouredRun& r : ColouredRuns(world_name)) {
    char cls[8];
    std::snprintf(cls, sizeof cls, "a%02x", r.attribute & 0x7F);
    h.Element("span", {{"class", cls}}, Glyphs(r.text));
  }
  h.Close();
  h.Element("p", {{"id", "counts"}}, "");
  h.Open("nav", {{"id", "places"}});
  for (auto [id, text] : {std::pair{"grid", "Grid"}, {"findings", "Findings"}, {"screens", "Screens"},
                          {"unplaced", "Shown nowhere"}, {"scripts", "Scripts"}, {"legend", "Legend"}}) {
    h.Element("a", {{"href", std::string("#") + id}}, text);
  }
  h.Void("input", {{"id", "search"}, {"type", "search"}, {"autocomplete", "off"},
                   {"placeholder", "Search: screen number or name, script, label, any text"}});
  h.Close();
  h.Element("div", {{"id", "search-results"}, {"hidden", "hidden"}}, "");
  h.Close();
  h.Newline();
  h.Open("noscript");
  h.Element("p", {}, "This page draws the world with its own script: allow scripts for this file to see it.");
  h.Close();
  Legend();
  // These ids are what the links of the nav above point to; the sixth, "legend", is set by Legend.
  for (auto [id, title] : {std::pair{"grid", "World grid"}, {"findings", "Findings"}, {"screens", "Screens"},
                           {"unplaced", "Screens the world shows nowhere"}, {"scripts", "Scripts"}}) {
    h.Open("section", {{"id", id}, {"class", "part"}});
    h.Element("h2", {}, title);
    h.Element("div", {{"class", "part-body"}}, "");
    h.Close();
    h.Newline();
  }
  JsonWriter& j = h.OpenData({{"id", "kit-page"}});
  j.BeginObject().Key("glyphs");
  // All 256 byte values in order, turned into glyphs, give the page a table for the raw character
  // bytes that CellBytes packs.
  std::string all(256, '\0');
  for (int c = 0; c < 256; ++c) all[static_cast<std::size_t>(c)] = static_cast<char>(c);
  j.String(Glyphs(all));
  j.Key("colours").BeginArray();
  for (const char* c : kTextModeColours) j.String(c);
  j.EndArray().Key("unplacedPictured").Number(kUnplacedPictured).EndObject();
  h.CloseData();
}

void WorldPage::Legend() {
  static const LegendEntry kEntries[] = {
      {"lg-tile-error", "a screen on the grid that holds errors (a yellow outline: warnings)"},
      {"lg-hole", "a warp leads to a screen the world does not have"},
      {"lg-warp", "a warp: follow it to the cell it arrives on"},
      {"lg-run", "a hot spot that runs a script: follow it to the label"},
      {"lg-broken", "a hot spot or jump that leads nowhere"},
      {"lg-arrival", "a cell a warp arrives on"},
      {"lg-target", "the cell or line you came to"},
      {"lg-mark-error", "a finding on this cell or line: error (yellow: warning, blue: note)"},
      {"lg-blocked", "a blocked cell (the screen's button shows and hides them)"},
      {"lg-ref", "in a script: the REF lines, beside the KSC lines they became"},
  };
  HtmlWriter& h = html_;
  h.Open("details", {{"id", "legend"}, {"open", "open"}});
  h.Element("summary", {}, "Legend");
  h.Open("ul");
  // Every sample shares the class "swatch" and adds its own, so a new entry needs a matching rule
  // in the page's style to look different.
  for (const LegendEntry& e : kEntries) {
    h.Open("li");
    h.Element("span", {{"class", std::string("swatch ") + e.swatch}}, "");
    h.Text(e.text);
    h.Close();
  }
  h.Close();
  h.Close();
  h.Newline();
}

void WorldPage::Screen(const KelnScreenRecord& s) {
  // The page's script reads the screens of KMAP.DAT that come before it.
  if (script_written_) throw std::logic_error("a screen of KMAP.DAT after the rest of the world");
  if (s.number < 0) return;  // KMAP.DAT holds it, the index does not
  placed_.push_back(s.number);
  ScreenData(s, true);
}

void WorldPage::UnplacedScreen(const KelnScreenRecord& s) {
  ScreensDone();
  FlushFindings();
  // The count is compared before it rises, so the first 256 screens are written in full and the
  // 257th starts the rows of record and name.
  if (unplaced_++ < kUnplacedPictured) {
    ScreenData(s, false);
    return;
  }
  JsonWriter& j = UnplacedRow();
  j.BeginArray().Number(s.record);
  NameRuns(j, s.name);
  j.EndArray();
}

void WorldPage::ScreenData(const KelnScreenRecord& s, bool placed) {
  // A block of names may still be open from UnplacedRow and has to be closed before this one is
  // opened.
  EndBlocks();
  JsonWriter& j = html_.OpenData({{"class", "kit-screen"}});
  j.BeginObject();
  // An unplaced screen has no number or map in the world, so it is written with its record alone.
  if (placed) j.Key("n").Number(s.number).Key("map").Number(s.brax2_map);
  j.Key("record").Number(s.record).Key("name");
  NameRuns(j, s.name);
  j.Key("script").String(Glyphs(s.script.view()));
  // An empty reference or a bare "#" names no script, so the target key is left out altogether.
  if (!s.script.empty() && s.script.view() != "#") {
    auto [script, label] = SplitScriptReference(s.script.view());
    j.Key("target").BeginArray().String(Glyphs(script)).String(Glyphs(label)).EndArray();
  }
  j.Key("word").Number(s.word).Key("spots").BeginArray();
  for (const KelnHotSpot& h : s.spots) {
    std::string st = h.statement.str();
    // A row holds x, y and the statement. A warp adds "warp" and three numbers, a statement
    // starting with "KSX " adds "run", script and label, and any other spot stays three items
    // long.
    j.BeginArray().Number(h.x).Number(h.y).String(Glyphs(st));
    if (h.warp) {
      j.String("warp").Number(h.warp->screen).Number(h.warp->x).Number(h.warp->y);
      // Only warps from placed screens count towards the holes of the grid.
      if (placed) warp_targets_.insert(h.warp->screen);
    } else if (st.substr(0, 4) == "KSX ") {
      auto [script, label] = SplitScriptReference(st);
      j.String("run").String(Glyphs(script)).String(Glyphs(label));
    }
    j.EndArray();
  }
  j.EndArray().Key("cells").String(Base64(CellBytes(s))).EndObject();
  html_.CloseData();
}

void WorldPage::Script(const PageScript& s) {
  ScreensDone();
  EndBlocks();
  // The number ties the parts together: script 3 has its texts in kit-ksc-3 and kit-ref-3 and the
  // same 3 under "i" in its data.
  int index = scripts_++;
  KscScript k = ReadKscScript(s.ksc_name, s.ksc);
  std::string id = std::to_string(index);
  // A count stays 0 when its file is missing, since JoinedLines is then not called.
  int ksc_lines = 0, ref_lines = 0;
  if (!s.ksc_name.empty()) {
    html_.OpenTextBlock({{"id", "kit-ksc-" + id}});
    html_.TextBlockPart(JoinedLines(s.ksc, ksc_lines));
    html_.CloseTextBlock();
  }
  if (!s.ref_name.empty()) {
    html_.OpenTextBlock({{"id", "kit-ref-" + id}});
    html_.TextBlockPart(JoinedLines(s.ref, ref_lines));
    html_.CloseTextBlock();
  }
  JsonWriter& j = html_.OpenData({{"class", "kit-script"}});
  j.BeginObject().Key("i").Number(index).Key("base").String(Glyphs(s.base));
  j.Key("ksc").String(Glyphs(s.ksc_name)).Key("ref").String(Glyphs(s.ref_name));
  j.Key("kscLines").Number(ksc_lines).Key("refLines").Number(ref_lines);
  j.Key("labels").BeginArray();
  for (std::size_t i = 0; i < k.lines.size(); ++i) {
    const std::string& line = k.lines[i];
    // A line starting with "#" inside a text block is words to show, not a label.
    if (line.empty() || line.front() != '#' || k.in_text[i]) continue;
    // The label ends at the first blank: "#Start here" has it at position 6, so five characters
    // are taken and the name is "START".
    std::string label = UpperAscii(line.substr(1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1));
    j.BeginArray().Number(static_cast<long long>(i) + 1).String(Glyphs(label)).EndArray();
  }
  // Each jump with the place of its statement in the line: the references
  // come in line order, so one pass finds them all.
  j.EndArray().Key("jumps").BeginArray();
  int line = 0;
  std::size_t at = 0;
  for (const KscReference& r : k.refs) {
    if (r.line != line) {
      line = r.line;
      at = 0;
    }
    const std::string& text = k.lines[static_cast<std::size_t>(r.line - 1)];
    // Searching from the end of the last match tells equal statements on one line apart: with
    // "GOTO a" at 5 and 20, the first sets at to 11 and the second is found at 20.
    std::size_t p = text.find(r.statement, at);
    // A statement that does not stand in the line word for word is left out, and at stays where it
    // was for the next one.
    if (p == std::string::npos) continue;
    at = p + r.statement.size();
    j.BeginArray().Number(r.line).Number(static_cast<long long>(p)).Number(static_cast<long long>(r.statement.size()));
    j.String(Glyphs(r.script)).String(Glyphs(r.label)).EndArray();
  }
  j.EndArray();
  if (!s.anchors.empty()) {
    // The REF and KSC lines of each anchor as steps from the one before.
    j.Key("map").BeginArray();
    // Starting from zero makes the first step the anchor itself: (2, 2), (5, 5), (7, 9) are
    // written as 2, 2, 3, 3, 2, 4.
    std::pair<int, int> last{0, 0};
    for (const auto& a : s.anchors) {
      j.Number(a.first - last.first).Number(a.second - last.second);
      last = a;
    }
    j.EndArray();
  }
  j.EndObject();
  html_.CloseData();
}

JsonWriter& WorldPage::UnplacedRow() {
  // A full block is ended here, which sets names_ to null, so the next test opens a fresh one for
  // this row.
  if (names_ != nullptr && names_in_block_ == kRowsPerBlock) EndBlocks();
  if (names_ == nullptr) {
    names_ = &html_.OpenData({{"class", "kit-unplaced"}}).BeginArray();
    names_in_block_ = 0;
  }
  ++names_in_block_;
  return *names_;
}

void WorldPage::EndBlocks() {
  // The names go first because FlushFindings opens a block of its own. The two are not pending
  // together: Finding ends an open names block, and UnplacedScreen flushes the findings before
  // adding a row.
  if (names_ != nullptr) {
    names_->EndArray();
    html_.CloseData();
    names_ = nullptr;
  }
  FlushFindings();
}

void WorldPage::Finding(const ::Finding& f) {
  ScreensDone();
  // Calling EndBlocks without this test would flush the findings on every call and leave blocks of
  // a single row.
  if (names_ != nullptr) EndBlocks();
  auto index = [](std::map<std::string, int>& table, const std::string& s) {
    // The table's size is taken before the insertion, so a new name gets the next number from 0,
    // while a known one keeps the number it has.
    return table.emplace(s, static_cast<int>(table.size())).first->second;
  };
  findings_.push_back({{static_cast<int>(f.severity()), index(kinds_, f.code()), index(files_, f.at.file), f.at.line,
                        f.screen, f.x, f.y, f.record},
                       Glyphs(PlaceOf(f)),
                       Glyphs(f.message)});
  if (findings_.size() == kRowsPerBlock) FlushFindings();
}

// The findings held, as one block of columns: the page keeps them as
// arrays of numbers and of texts, far smaller than a row object each.
void WorldPage::FlushFindings() {
  if (findings_.empty()) return;
  // The order must match that of the numbers Finding stores in HeldFinding, since column c is read
  // from numbers[c].
  static const char* const kNumbers[] = {"sev", "kind", "file", "line", "screen", "x", "y", "record"};
  JsonWriter& j = html_.OpenData({{"class", "kit-findings"}});
  j.BeginObject();
  for (std::size_t c = 0; c < std::size(kNumbers); ++c) {
    j.Key(kNumbers[c]).BeginArray();
    for (const HeldFinding& f : findings_) j.Number(f.numbers[c]);
    j.EndArray();
  }
  j.Key("place").BeginArray();
  for (const HeldFinding& f : findings_) j.String(f.place);
  // Many findings say the same: each message once, the findings pointing
  // into them.
  std::map<std::string_view, int> said;
  std::vector<std::string_view> texts;
  j.EndArray().Key("msg").BeginArray();
  for (const HeldFinding& f : findings_) {
    // Messages A, B, A give the numbers 0, 1, 0 and the texts A, B.
    auto [at, added] = said.emplace(f.message, static_cast<int>(texts.size()));
    if (added) texts.push_back(f.message);
    j.Number(at->second);
  }
  j.EndArray().Key("msgs").BeginArray();
  for (std::string_view text : texts) j.String(text);
  j.EndArray().EndObject();
  html_.CloseData();
  // Must come last: said and texts hold views into the messages of these findings.
  findings_.clear();
}

void WorldPage::Grid() {
  // The bounds start the wrong way round so that the first screen sets them all.
  int min_row = 1 << 30, max_row = 0, min_col = 1 << 30, max_col = 0;
  for (int n : placed_) {
    // Screen lets number 0 through, but the grid takes numbers from 1 up.
    if (n < 1) continue;
    min_row = std::min(min_row, KelnRowOf(n));
    max_row = std::max(max_row, KelnRowOf(n));
    min_col = std::min(min_col, KelnColumnOf(n));
    max_col = std::max(max_col, KelnColumnOf(n));
  }
  // The set answers whether a warp's target exists; placed_ itself keeps the KMAP.DAT order for
  // the tiles.
  std::set<int> placed(placed_.begin(), placed_.end());
  JsonWriter& j = html_.OpenData({{"class", "kit-grid"}});
  j.BeginObject().Key("tiles").BeginArray();
  for (int n : placed_) {
    if (n >= 1) j.BeginArray().Number(n).Number(KelnRowOf(n)).Number(KelnColumnOf(n)).EndArray();
  }
  // Screens that warps lead to and the world lacks, where they lie near it.
  j.EndArray().Key("holes").BeginArray();
  for (int n : warp_targets_) {
    if (n < 1 || placed.count(n) != 0) continue;
    // One row and one column around the placed screens are allowed: with screens in rows 3 to 5, a
    // hole is listed in rows 2 to 6 and a farther one is left out.
    if (KelnRowOf(n) < min_row - 1 || KelnRowOf(n) > max_row + 1 || KelnColumnOf(n) < min_col - 1 ||
        KelnColumnOf(n) > max_col + 1)
      continue;
    j.BeginArray().Number(n).Number(KelnRowOf(n)).Number(KelnColumnOf(n)).EndArray();
  }
  j.EndArray().EndObject();
  html_.CloseData();
}

// Each entry point that may follow the screens calls this, and the flag lets only the first call
// write. From then on Screen throws.
void WorldPage::ScreensDone() {
  if (script_written_) return;
  script_written_ = true;
  Grid();
  // Written raw, because escaping would change the text and its digest would no longer match the
  // policy in the head.
  html_.RawElement("script", {}, kWorldPageScript);
  html_.Newline();
}

void WorldPage::Finish() {
  // Still needed here for a world that had screens but no unplaced screen, script or finding.
  ScreensDone();
  EndBlocks();
  // The tables come after the last finding because only then has every kind and file its number.
  JsonWriter& j = html_.OpenData({{"id", "kit-finding-tables"}});
  j.BeginObject();
  std::vector<std::string> kinds(kinds_.size());
  for (auto [key, table] : {std::pair{"kinds", &kinds_}, {"files", &files_}}) {
    std::vector<std::string> names(table->size());
    // The map runs in order of name, so each name is put at its number; the kind and file columns
    // of the findings blocks index these lists.
    for (const auto& [name, i] : *table) names[static_cast<std::size_t>(i)] = Glyphs(name);
    j.Key(key).BeginArray();
    for (const std::string& name : names) j.String(name);
    j.EndArray();
    // Kept in number order, so that row i of "about" below describes kind i.
    if (table == &kinds_) kinds = names;
  }
  // What each kind means and how to mend it, from the table of kinds.
  j.Key("about").BeginArray();
  for (const std::string& code : kinds) {
    const KindInfo* info = KindNamed(code);
    // A code missing from the table of kinds gets two empty texts, which keeps the rows in step
    // with the kinds.
    j.BeginArray().String(info ? info->summary : "").String(info ? info->mend : "").EndArray();
  }
  j.EndArray().EndObject();
  html_.CloseData();
  html_.Close();  // body
  html_.Close();  // html
  html_.Newline();
  html_.Flush();
}
