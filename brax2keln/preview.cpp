#include "preview.h"

#include <map>
#include <set>

#include "host/console.h"
#include "keln_world.h"
#include "ksc_script.h"
#include "map_file.h"
#include "world_file.h"

namespace {

// The 16 text-mode colours, by colour number.
const char* const kTextModeColours[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                          "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                          "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// Code page 437 character c as the screen shows it, in UTF-8.
std::string GlyphOf(unsigned char c) {
  return Cp437GlyphsToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
}

std::string Escape(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Code page 437 text as escaped HTML.
std::string Html(std::string_view cp437) {
  return Escape(Cp437GlyphsToUtf8(cp437));
}

// "1 screen", "2 screens".
std::string Counted(std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// An id part from a name: letters, digits and "-" only.
std::string IdPart(std::string_view s) {
  std::string out;
  for (char c : UpperAscii(s)) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += ok ? c : '_';
  }
  return out;
}

std::string ScriptId(std::string_view script) { return "ksc-" + IdPart(script); }
std::string LabelId(std::string_view script, std::string_view label) { return ScriptId(script) + "-" + IdPart(label); }
std::string LineId(std::string_view script, int line) { return ScriptId(script) + "-L" + std::to_string(line); }
std::string ScreenId(int number) { return "screen-" + std::to_string(number); }
std::string CellId(int number, int x, int y) {
  return "cell-" + std::to_string(number) + "-" + std::to_string(x) + "-" + std::to_string(y);
}

// The class of a PC text attribute: "a" and its two hexadecimal digits.
std::string AttributeClass(int attribute) {
  static const char* hex = "0123456789abcdef";
  return std::string("a") + hex[(attribute >> 4) & 15] + hex[attribute & 15];
}

// One rule for each of the 256 attributes: text colour bits 0 to 3,
// background bits 4 to 7.
std::string AttributeRules() {
  std::string css;
  for (int a = 0; a < 256; ++a) {
    css += "." + AttributeClass(a) + "{color:" + kTextModeColours[a & 15] + ";background:" + kTextModeColours[a >> 4] + "}";
  }
  return css + "\n";
}

// A name in the colours its backtick codes give, as worldhop's console
// shows it.
std::string ColouredHtml(const Text& name) {
  std::string out;
  for (const ColouredRun& r : ColouredRuns(name)) {
    out += "<span class=\"" + AttributeClass(r.attribute & 0x7F) + "\">" + Html(r.text) + "</span>";
  }
  return out;
}

const char* kStyle = R"css(
body{background:#1c1c1c;color:#ddd;font-family:monospace;margin:1em}
a{color:#8cf}h1,h2,h3{font-weight:normal}
.name{background:#000;padding:0 .3em}
#grid{position:relative;display:grid;gap:4px;margin:1em 0}
#grid .tile{display:block;border:1px solid #444;text-decoration:none;font-size:11px;color:#ccc}
#grid canvas{width:160px;height:40px;image-rendering:pixelated;display:block}
#grid .hole{border:1px dashed #f55;color:#f55;text-align:center;line-height:40px}
#arrows{position:absolute;left:0;top:0;pointer-events:none}
pre.cells{line-height:1.15;font-size:14px;display:inline-block;margin:0;border:1px solid #444}
pre.cells span{display:inline}
a.hot{outline:2px solid #ff0;text-decoration:none;color:inherit}
a.hot.warp{outline-color:#0ff}
.broken{outline:2px solid #f00}
:target{outline:3px solid #f0f !important}
.showblocks .blk{text-decoration:line-through;filter:brightness(60%)}
section.screen,section.script{border-top:1px solid #444;padding-top:.5em;margin-top:1em}
section.unplaced{opacity:.45;filter:grayscale(100%)}
table.head td{padding:0 1em 0 0;vertical-align:top}
.listing div{white-space:pre}
.listing{counter-reset:line}
.listing div::before{counter-increment:line;content:counter(line);color:#777;display:inline-block;width:4em;text-align:right;margin-right:1em}
.listing .error{background:#400}.listing .warning{background:#330}.listing .note{background:#023}
table.findings td{padding:0 .6em;vertical-align:top}
.sev-error{color:#f66}.sev-warning{color:#fd6}.sev-note{color:#8cf}
)css";

// Draws the small pictures of the grid from the cells that each canvas
// carries (one character of colour number per cell) and the warp arrows.
const char* kScript = R"js(
const colours=%COLOURS%;
for(const c of document.querySelectorAll('canvas[data-cells]')){
  const g=c.getContext('2d'),d=c.dataset.cells;
  for(let i=0;i<d.length;i++){g.fillStyle=colours[parseInt(d[i],16)];g.fillRect(i%80,Math.floor(i/80),1,1);}
}
function arrows(){
  const grid=document.getElementById('grid'),svg=document.getElementById('arrows');
  if(!grid||!svg)return;
  svg.setAttribute('width',grid.scrollWidth);svg.setAttribute('height',grid.scrollHeight);
  let s='<defs><marker id="tip" markerWidth="6" markerHeight="6" refX="5" refY="3" orient="auto"><path d="M0,0 L6,3 L0,6 z" fill="#0ff"/></marker></defs>';
  for(const w of (grid.dataset.warps||'').split(' ').filter(Boolean)){
    const [a,b]=w.split('>'),p=document.getElementById('tile-'+a),q=document.getElementById('tile-'+b);
    if(!p||!q||a===b)continue;
    const x1=p.offsetLeft+p.offsetWidth/2,y1=p.offsetTop+p.offsetHeight/2,x2=q.offsetLeft+q.offsetWidth/2,y2=q.offsetTop+q.offsetHeight/2;
    s+='<line x1="'+x1+'" y1="'+y1+'" x2="'+(x1+(x2-x1)*0.8)+'" y2="'+(y1+(y2-y1)*0.8)+'" stroke="#0ff" stroke-width="1.5" marker-end="url(#tip)"/>';
  }
  svg.innerHTML=s;
}
arrows();
for(const b of document.querySelectorAll('button.blocks'))
  b.addEventListener('click',()=>b.closest('section').classList.toggle('showblocks'));
)js";

class PageBuilder {
 public:
  PageBuilder(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings)
      : findings_(findings) {
    std::string record;
    StringSource in(brax2.Read(brax2.world));
    ReadSourceRecord(in, record);
    source_ = DecodeSourceWorld(record);
    world_ = ReadKelnWorld(keln.Read(keln.kworld), keln.Read(keln.kmap), &source_);
    for (const ListedFile& f : keln.scripts) {
      KscScript k = ReadKscScript(f.name, keln.Read(f));
      std::string base = f.name.substr(0, f.name.find('.'));
      scripts_.emplace(base, std::move(k));
    }
    for (const auto& s : world_.screens) {
      for (const KelnHotSpot& h : s.spots) {
        if (h.warp) arrivals_.insert({h.warp->screen, h.warp->x, h.warp->y});
      }
    }
    // The screens that MAP.DAT holds and the world shows nowhere.
    const std::string map_bytes = brax2.Read(brax2.maps);
    std::vector<Brax2Map> maps = ReadBrax2Maps(map_bytes);
    std::vector<int> placed = PlacementOf(source_, maps.size());
    std::string out;
    for (const Brax2Map& m : maps) {
      if (placed[static_cast<std::size_t>(m.record)] != 0) continue;
      ConvertScreen(std::string_view(map_bytes).substr(static_cast<std::size_t>(m.record - 1) * kSourceMapSize, kSourceMapSize), out);
      KelnWorld one = ReadKelnWorld(std::string(), out, nullptr);
      if (one.screens.empty()) continue;
      one.screens.front().record = m.record;
      unplaced_.push_back(std::move(one.screens.front()));
    }
    for (const Finding& f : findings) {
      if (f.at.line > 0 && f.at.file.size() > 4 && f.at.file.substr(f.at.file.size() - 4) == ".KSC") {
        line_findings_[{f.at.file.substr(0, f.at.file.size() - 4), f.at.line}].push_back(&f);
      }
    }
  }

  std::string Build() {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>" +
                       Html(PlainName(world_.name)) + " - KELN world</title>\n<style>" + kStyle + AttributeRules() +
                       "</style></head>\n<body>\n";
    page += Header();
    page += Grid();
    page += FindingsTable();
    page += "<h2 id=\"screens\">Screens</h2>\n";
    for (const KelnScreenRecord& s : world_.screens) page += ScreenSection(s, true);
    if (!unplaced_.empty()) {
      page += "<h2 id=\"unplaced\">Screens the world shows nowhere</h2>\n";
      for (const KelnScreenRecord& s : unplaced_) page += ScreenSection(s, false);
    }
    page += "<h2 id=\"scripts\">Scripts</h2>\n";
    for (const auto& [base, k] : scripts_) page += ScriptSection(base, k);
    std::string colours = "[";
    for (int i = 0; i < 16; ++i) colours += std::string(i ? "," : "") + "'" + kTextModeColours[i] + "'";
    colours += "]";
    std::string script = kScript;
    script.replace(script.find("%COLOURS%"), 9, colours);
    page += "<script>" + script + "</script>\n</body></html>\n";
    return page;
  }

 private:
  std::string Header() {
    FindingTotals totals = TotalsOf(findings_);
    std::size_t spots = 0;
    for (const auto& s : world_.screens) spots += s.spots.size();
    std::string h = "<header>\n<h1 class=\"name\" id=\"world-name\">" + ColouredHtml(world_.name) + "</h1>\n";
    h += "<p>" + Counted(world_.screens.size(), "screen") + ", " + Counted(spots, "hot spot") + ", " +
         Counted(scripts_.size(), "script") + ", " + Counted(unplaced_.size(), "screen") +
         " shown nowhere. Check: <a href=\"#findings\">" + TotalsText(totals) + "</a>.</p>\n</header>\n";
    return h;
  }

  std::string Grid() {
    std::set<int> holes;
    std::string warps;
    int min_row = 1 << 30, max_row = 0, min_col = 1 << 30, max_col = 0;
    auto extend = [&](int n) {
      min_row = std::min(min_row, KelnRowOf(n));
      max_row = std::max(max_row, KelnRowOf(n));
      min_col = std::min(min_col, KelnColumnOf(n));
      max_col = std::max(max_col, KelnColumnOf(n));
    };
    for (const auto& s : world_.screens) {
      if (s.number < 1) continue;
      extend(s.number);
      for (const KelnHotSpot& h : s.spots) {
        if (!h.warp || h.warp->screen < 1) continue;
        const int n = h.warp->screen;
        warps += std::to_string(s.number) + ">" + std::to_string(n) + " ";
        if (world_.ScreenNumbered(n) == nullptr) holes.insert(n);
      }
    }
    for (int n : holes) {
      // Only holes near the world are drawn on the grid.
      if (KelnRowOf(n) >= min_row - 1 && KelnRowOf(n) <= max_row + 1 && KelnColumnOf(n) >= min_col - 1 &&
          KelnColumnOf(n) <= max_col + 1)
        extend(n);
    }
    if (max_row == 0) return "<h2 id=\"grid\">World grid</h2>\n<p>No screen is placed on the KELN grid.</p>\n";
    std::string g = "<h2>World grid</h2>\n<div id=\"grid\" style=\"grid-template-columns:repeat(" +
                    std::to_string(max_col - min_col + 1) + ",162px)\" data-warps=\"" + warps + "\">\n";
    for (const auto& s : world_.screens) {
      if (s.number < 1) continue;
      g += "<a class=\"tile\" id=\"tile-" + std::to_string(s.number) + "\" href=\"#" + ScreenId(s.number) +
           "\" style=\"" + Place(s.number, min_row, min_col) + "\"><canvas width=\"80\" height=\"20\" data-cells=\"" +
           Thumbnail(s) + "\"></canvas>" + std::to_string(s.number) + " " + ColouredHtml(s.name) + "</a>\n";
    }
    for (int n : holes) {
      if (KelnRowOf(n) < min_row || KelnRowOf(n) > max_row || KelnColumnOf(n) < min_col || KelnColumnOf(n) > max_col) continue;
      g += "<div class=\"tile hole\" id=\"tile-" + std::to_string(n) + "\" title=\"a warp leads here, but the world has no screen " +
           std::to_string(n) + "\" style=\"" + Place(n, min_row, min_col) + "\">&#215; " + std::to_string(n) + "</div>\n";
    }
    g += "<svg id=\"arrows\"></svg>\n</div>\n";
    return g;
  }

  static std::string Place(int n, int min_row, int min_col) {
    return "grid-row:" + std::to_string(KelnRowOf(n) - min_row + 1) + ";grid-column:" +
           std::to_string(KelnColumnOf(n) - min_col + 1);
  }

  // One colour digit per cell, row by row: the text colour where a
  // character shows, the background elsewhere.
  static std::string Thumbnail(const KelnScreenRecord& s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int y = 1; y <= 20; ++y) {
      for (int x = 1; x <= 80; ++x) {
        unsigned char c = s.Char(x, y);
        unsigned char a = s.Attribute(x, y);
        bool shows = c != ' ' && c != 0 && c != 255;
        out += hex[shows ? (a & 15) : (a >> 4)];
      }
    }
    return out;
  }

  std::string ScriptLink(const std::string& ref, const std::string& shown) {
    auto [script, label] = SplitScriptReference(ref);
    auto it = scripts_.find(script);
    if (it == scripts_.end() || (!label.empty() && !it->second.Defines(label))) {
      return "<span class=\"broken\" title=\"no such script or label\">" + Html(shown) + "</span>";
    }
    std::string id = label.empty() ? ScriptId(script) : LabelId(script, label);
    return "<a href=\"#" + id + "\">" + Html(shown) + "</a>";
  }

  std::string ScreenSection(const KelnScreenRecord& s, bool placed) {
    int number = placed ? s.number : -s.record;
    std::string id = placed ? ScreenId(s.number) : "record-" + std::to_string(s.record);
    std::string h = "<section class=\"screen" + std::string(placed ? "" : " unplaced") + "\" id=\"" + id + "\"";
    if (placed) h += " data-screen=\"" + std::to_string(s.number) + "\" data-hotspots=\"" + std::to_string(s.spots.size()) + "\"";
    h += ">\n<h3>" + (placed ? "Screen " + std::to_string(s.number) : "MAP.DAT record " + std::to_string(s.record)) +
         " <span class=\"name\">" + ColouredHtml(s.name) + "</span></h3>\n<table class=\"head\">";
    if (placed) {
      h += "<tr><td>KELN screen</td><td>" + std::to_string(s.number) + " (row " + std::to_string(KelnRowOf(s.number)) +
           ", column " + std::to_string(KelnColumnOf(s.number)) + ")</td></tr>";
      h += "<tr><td>BRAX2 map</td><td>" + (s.brax2_map > 0 ? std::to_string(s.brax2_map) : "-") + "</td></tr>";
    }
    h += "<tr><td>MAP.DAT record</td><td>" + (s.record > 0 ? std::to_string(s.record) : "-") + "</td></tr>";
    h += "<tr><td>Script</td><td>" + (s.script.empty() || s.script == "#" ? "none" : ScriptLink(s.script.str(), s.script.str())) +
         "</td></tr>";
    h += "<tr><td>Hot spots</td><td>" + std::to_string(s.spots.size());
    for (const KelnHotSpot& spot : s.spots) {
      h += "<br>" + std::to_string(spot.x) + "," + std::to_string(spot.y) + ": " + Html(spot.statement.view());
    }
    h += "</td></tr><tr><td>Blocked cells</td><td><button class=\"blocks\" type=\"button\">show</button></td></tr></table>\n";
    h += "<pre class=\"cells\">";
    std::map<std::pair<int, int>, const KelnHotSpot*> spots;
    if (placed) {
      for (const KelnHotSpot& spot : s.spots) spots[{spot.x, spot.y}] = &spot;
    }
    for (int y = 1; y <= 20; ++y) {
      // Cells of one look that nothing links to share one element.
      std::string run_class, run;
      auto flush = [&] {
        if (!run.empty()) h += "<span class=\"" + run_class + "\">" + run + "</span>";
        run.clear();
      };
      for (int x = 1; x <= 80; ++x) {
        std::string cls = CellClass(s, x, y);
        bool plain = arrivals_.count({number, x, y}) == 0 && (!placed || spots.count({x, y}) == 0);
        if (plain && cls == run_class) {
          run += Escape(GlyphOf(s.Char(x, y)));
          continue;
        }
        flush();
        if (plain) {
          run_class = cls;
          run = Escape(GlyphOf(s.Char(x, y)));
        } else {
          run_class.clear();
          h += Cell(s, x, y, number, spots);
        }
      }
      flush();
      h += "\n";
    }
    h += "</pre>\n</section>\n";
    return h;
  }

  static std::string CellClass(const KelnScreenRecord& s, int x, int y) {
    unsigned char a = s.Attribute(x, y);
    std::string cls = AttributeClass(a);
    if (s.Flag(x, y) == 0) cls += " blk";
    return cls;
  }

  // A cell that is a hot spot or the arrival cell of a warp.
  std::string Cell(const KelnScreenRecord& s, int x, int y, int number,
                   const std::map<std::pair<int, int>, const KelnHotSpot*>& spots) {
    std::string cls = CellClass(s, x, y);
    std::string glyph = Escape(GlyphOf(s.Char(x, y)));
    std::string id;
    if (arrivals_.count({number, x, y}) != 0) id = " id=\"" + CellId(number, x, y) + "\"";
    auto it = spots.find({x, y});
    if (it == spots.end()) return "<span class=\"" + cls + "\"" + id + ">" + glyph + "</span>";
    std::string st = it->second->statement.str();
    std::string title = " title=\"" + Html(st) + "\"";
    if (const std::optional<Warp>& warp = it->second->warp) {
      const auto [n, tx, ty] = *warp;
      if (world_.ScreenNumbered(n) != nullptr && tx >= 1 && tx <= 80 && ty >= 1 && ty <= 20) {
        return "<a class=\"hot warp " + cls + "\"" + id + title + " href=\"#" + CellId(n, tx, ty) + "\">" + glyph + "</a>";
      }
    } else if (st.substr(0, 4) == "KSX ") {
      auto [script, label] = SplitScriptReference(st);
      auto k = scripts_.find(script);
      if (k != scripts_.end() && (label.empty() || k->second.Defines(label))) {
        std::string target = label.empty() ? ScriptId(script) : LabelId(script, label);
        return "<a class=\"hot run " + cls + "\"" + id + title + " href=\"#" + target + "\">" + glyph + "</a>";
      }
    }
    return "<span class=\"hot broken " + cls + "\"" + id + title + ">" + glyph + "</span>";
  }

  std::string ScriptSection(const std::string& base, const KscScript& k) {
    std::string h = "<section class=\"script\" id=\"" + ScriptId(base) + "\">\n<h3>" + Html(k.name) + "</h3>\n<div class=\"listing\">\n";
    std::map<int, const KscReference*> refs;
    for (const KscReference& r : k.refs) refs.emplace(r.line, &r);
    std::set<std::string> anchored;
    for (std::size_t i = 0; i < k.lines.size(); ++i) {
      int n = static_cast<int>(i) + 1;
      const std::string& line = k.lines[i];
      std::string cls;
      std::string title;
      auto f = line_findings_.find({base, n});
      if (f != line_findings_.end()) {
        cls = std::string(" class=\"") + SeverityName(f->second.front()->severity()) + "\"";
        for (const Finding* x : f->second) title += (title.empty() ? "" : "\n") + std::string(x->code()) + ": " + x->message;
        title = " title=\"" + Html(title) + "\"";
      }
      // Numbered by the style sheet; only lines that findings link to carry an id.
      h += f != line_findings_.end() ? "<div id=\"" + LineId(base, n) + "\"" + cls + title + ">" : std::string("<div>");
      std::string text = Html(line);
      if (!line.empty() && line.front() == '#') {
        std::string label = UpperAscii(line.substr(1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1));
        if (anchored.insert(label).second) text = "<span id=\"" + LabelId(base, label) + "\">" + text + "</span>";
      } else if (auto r = refs.find(n); r != refs.end()) {
        text = LinkedLine(line, k, refs, n);
      }
      h += text + "</div>\n";
    }
    h += "</div>\n</section>\n";
    return h;
  }

  // A line with each of its jumps linked to the label it names.
  std::string LinkedLine(const std::string& line, const KscScript& k, const std::map<int, const KscReference*>& refs, int n) {
    std::string out;
    std::size_t at = 0;
    for (const KscReference& r : k.refs) {
      if (r.line != n) continue;
      std::size_t p = line.find(r.statement, at);
      if (p == std::string::npos) continue;
      out += Html(line.substr(at, p - at));
      std::string script = r.script.empty() ? k.name.substr(0, k.name.find('.')) : r.script;
      auto it = scripts_.find(script);
      bool ok = it != scripts_.end() && (r.label.empty() || it->second.Defines(r.label));
      if (ok) {
        std::string id = r.label.empty() ? ScriptId(script) : LabelId(script, r.label);
        out += "<a href=\"#" + id + "\">" + Html(r.statement) + "</a>";
      } else {
        out += Html(r.statement);
      }
      at = p + r.statement.size();
    }
    (void)refs;
    return out + Html(line.substr(at));
  }

  std::string FindingsTable() {
    std::string h = "<h2 id=\"findings\">Findings</h2>\n";
    if (findings_.empty()) return h + "<p>The check found nothing.</p>\n";
    h += "<table class=\"findings\">\n";
    for (const Finding& f : findings_) {
      h += "<tr><td><a href=\"#" + TargetOf(f) + "\">" + Html(PlaceOf(f)) + "</a></td><td class=\"sev-" +
           SeverityName(f.severity()) + "\">" + SeverityName(f.severity()) + "</td><td>" + Html(f.code()) + "</td><td>" +
           Html(f.message) + "</td></tr>\n";
    }
    return h + "</table>\n";
  }

  std::string TargetOf(const Finding& f) {
    const std::string& file = f.at.file;
    const int line = f.at.line;
    std::string base = file.substr(0, file.find('.'));
    if (file.size() > 4 && file.substr(file.size() - 4) == ".KSC") {
      if (scripts_.count(base) == 0) return "scripts";
      return line > 0 && line <= static_cast<int>(scripts_.at(base).lines.size()) ? LineId(base, line) : ScriptId(base);
    }
    if (file.size() > 4 && file.substr(file.size() - 4) == ".REF") return scripts_.count(base) ? ScriptId(base) : "scripts";
    if (f.screen >= 0) return ScreenId(f.screen);
    if (file == "MAP.DAT" && f.record > 0) {
      for (const auto& s : unplaced_) {
        if (s.record == f.record) return "record-" + std::to_string(f.record);
      }
    }
    return "grid";
  }

  const std::vector<Finding>& findings_;
  SourceWorld source_;
  KelnWorld world_;
  std::map<std::string, KscScript> scripts_;  // by base name ("GATE")
  std::set<std::tuple<int, int, int>> arrivals_;
  std::vector<KelnScreenRecord> unplaced_;
  std::map<std::pair<std::string, int>, std::vector<const Finding*>> line_findings_;
};

}  // namespace

std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings) {
  return PageBuilder(brax2, keln, findings).Build();
}
