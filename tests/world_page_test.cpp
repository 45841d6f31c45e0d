// WORLD.HTML in a real browser, Debian's headless Chromium: on the sample
// world, on the sample world with its planted slips, on a world of hostile
// names and texts, and on a generated world of 1,600 screens. The page's
// places are reached as a designer reaches them (links clicked, addresses
// typed, the browser's back), and what it shows is checked against the KELN
// files and the check's own report.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "brax2_files.h"
#include "e2e_util.h"
#include "headless_chromium.h"
#include "sample_world.h"

namespace {

struct World {
  TempDir dir;
  std::string page;   // WORLD.HTML
  std::string kmap;
  std::string kworld;
  std::string json;   // the check's findings, as check --json gives them
};

std::unique_ptr<World> Migrated(std::unique_ptr<World> w, const std::string& brax2) {
  RunResult r = RunTool("brax2keln", {"migrate", brax2, "keln"}, w->dir.path(), "", 300);
  EXPECT_LE(r.exit_code, 1) << r.err;
  w->page = w->dir / "keln/WORLD.HTML";
  w->kmap = ReadFile(w->dir / "keln/KMAP.DAT");
  w->kworld = ReadFile(w->dir / "keln/KWORLD.DAT");
  w->json = RunTool("brax2keln", {"check", brax2, "keln", "--json"}, w->dir.path(), "", 300).out_bytes;
  return w;
}

std::unique_ptr<World> SampleWorld(bool slips = false) {
  auto w = std::make_unique<World>();
  MakeSampleWorld(w->dir, slips);
  return Migrated(std::move(w), "brax2");
}

// kitgen's world of 1,600 placed screens and 16 shown nowhere, with 120
// of its generated scripts.
std::unique_ptr<World> GeneratedWorld() {
  auto w = std::make_unique<World>();
  EXPECT_EQ(RunTool(kKitgen, {"world", "gen", "1600", "16"}, w->dir.path()).exit_code, 0);
  EXPECT_EQ(RunTool(kKitgen, {"scripts", "gen", "120", "1200000"}, w->dir.path()).exit_code, 0);
  return Migrated(std::move(w), "gen");
}

// KELN screen number -> hot-spot count, read from the files as the format
// lays them out: index entries of 7 bytes after the 3,226-byte world
// record; screens of 8,043 bytes, the count at 41, then 23 bytes a spot.
std::map<unsigned, unsigned> HotSpotCounts(const World& w) {
  using brax2_files::Long;
  using brax2_files::Word;
  std::map<unsigned, unsigned> at_offset;
  for (std::size_t at = 0; at + 8043 <= w.kmap.size(); at += 8043 + 23 * Word(w.kmap, at + 41)) {
    at_offset[static_cast<unsigned>(at)] = Word(w.kmap, at + 41);
  }
  std::map<unsigned, unsigned> out;
  for (std::size_t at = 3226; at + 7 <= w.kworld.size(); at += 7) {
    out[Word(w.kworld, at)] = at_offset.at(static_cast<unsigned>(Long(w.kworld, at + 2)));
  }
  return out;
}

// The line numbers (from 1) of file's lines that hold text.
std::vector<int> LinesHolding(const std::string& file, const std::string& text) {
  std::istringstream in(ReadFile(file));
  std::vector<int> out;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.find(text) != std::string::npos) out.push_back(n);
  }
  return out;
}

std::string ToLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Helpers the tests give the page: to go to an address as a typed one goes,
// to gather every address its links name, and to go to each and see where
// it lands.
constexpr const char* kHelpers = R"js((window.t = {
  changed: () => new Promise((r) => {
    const done = () => { clearTimeout(timer); r(); };
    const timer = setTimeout(done, 3000);
    addEventListener('hashchange', done, {once: true});
  }),
  go: async (href) => {
    if (location.hash === href) { location.hash = '#top'; await t.changed(); }
    location.hash = href;
    await t.changed();
  },
  frame: () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))),
  // In view: inside the window and inside every box that scrolls it.
  inView: (e) => {
    if (!e) return false;
    const b = e.getBoundingClientRect();
    if (b.bottom <= 0 || b.top >= innerHeight || b.right <= 0 || b.left >= innerWidth) return false;
    for (let p = e.parentElement; p; p = p.parentElement) {
      if (p.scrollHeight <= p.clientHeight && p.scrollWidth <= p.clientWidth) continue;
      const c = p.getBoundingClientRect();
      if (b.bottom <= c.top || b.top >= c.bottom || b.right <= c.left || b.left >= c.right) return false;
    }
    return true;
  },
  hrefs: (root, into) => { for (const a of root.querySelectorAll('a[href]')) into.add(a.getAttribute('href')); },
  // Scrolls a box of rows from top to bottom, gathering its links.
  scrollThrough: async (box, into) => {
    for (box.scrollTop = 0; ; box.scrollTop += box.clientHeight) {
      await t.frame();
      t.hrefs(box, into);
      if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) break;
    }
  },
  // Goes to each address in turn, typed one after the other, and gives
  // what look(address) finds on arriving at each.
  visit: async (hrefs, look) => {
    await t.go('#top');
    hrefs = hrefs.filter((h, i) => h !== '#top' && h !== hrefs[i - 1]);
    if (hrefs.length === 0) return [];
    return new Promise((done) => {
      const out = [];
      const on = () => {
        out.push(look(hrefs[out.length]));
        if (out.length === hrefs.length) { removeEventListener('hashchange', on); done(out); }
      };
      addEventListener('hashchange', on);
      for (const h of hrefs) location.hash = h;
    });
  },
  // The addresses that land nowhere or out of view.
  lands: async (hrefs) => (await t.visit(hrefs, (h) => {
    const e = document.getElementById(h.slice(1));
    return !e ? h + ': no such place' : !t.inView(e) ? h + ': out of view' : '';
  })).filter(Boolean).join('\n'),
  // The check's findings, each file by its name in its folder.
  findings: (json) => JSON.parse(json).findings.map((f) => Object.assign(f, {file: f.name})),
  shown: () => +document.getElementById('finding-count').textContent.split(' ')[0],
}, 'ok'))js";

void RequireChromium() {
  ASSERT_FALSE(ChromiumPath().empty())
      << "Debian's chromium is needed for this test: `make test-deps` (as root) installs it";
}

// A browser on the page, once the page has read all of itself.
class Page {
 public:
  Page(const World& w, const std::string& profile, int width = 1280, int height = 900)
      : s_(w.dir / profile, width, height) {
    s_.SetTimeout(300);
    s_.Open("file://" + w.page);
    EXPECT_TRUE(s_.WaitFor("document.documentElement.dataset.ready === '1'", 60));
    EXPECT_EQ(s_.Evaluate(kHelpers), "ok");
  }
  std::string operator()(const std::string& js) { return s_.Evaluate(js); }
  ChromiumSession& session() { return s_; }
  // The middle of the element a selector names, scrolled into view.
  std::pair<double, double> Middle(const std::string& selector) {
    std::string at = s_.Evaluate("(() => { const e = document.querySelector(" + JsString(selector) +
                                 "); e.scrollIntoView({block: 'center'}); const b = e.getBoundingClientRect();"
                                 " return (b.left + b.width / 2) + ',' + (b.top + b.height / 2); })()");
    EXPECT_NE(at.find(','), std::string::npos) << selector;
    return {std::stod(at), std::stod(at.substr(at.find(',') + 1))};
  }
  void ClickOn(const std::string& selector) {
    auto [x, y] = Middle(selector);
    s_.Click(x, y);
  }

 private:
  ChromiumSession s_;
};

// Each screen visited: "number:hot spots:hot spots that are links" for
// each, in the page's order.
constexpr const char* kVisitScreens = R"js((async () => {
  const secs = [...document.querySelectorAll('section.screen[data-screen]')];
  return (await t.visit(secs.map((s) => '#' + s.id), (h) => {
    const sec = document.querySelector(h);
    return sec.dataset.screen + ':' + sec.querySelectorAll('.hot').length + ':' + sec.querySelectorAll('a.hot').length;
  })).join(' ');
})())js";

TEST(WorldPage, EveryScreenIsThereAndEveryLinkLandsInThePage) {
  RequireChromium();
  auto w = SampleWorld();
  Page p(*w, "profile");
  EXPECT_EQ(p("document.getElementById('world-name').outerHTML"),
            "<h1 class=\"name\" id=\"world-name\"><span class=\"a0a\">Hollowmere Village</span></h1>");

  // One section per KMAP screen, with as many hot spots as KMAP holds, each
  // of them a link in the sample world.
  std::string expected;
  std::set<std::string> seen, want;
  std::istringstream visited(p(kVisitScreens));
  for (std::string one; visited >> one;) seen.insert(one);
  for (const auto& [n, count] : HotSpotCounts(*w)) {
    want.insert(std::to_string(n) + ":" + std::to_string(count) + ":" + std::to_string(count));
  }
  EXPECT_EQ(seen, want);

  // Every link of every screen, script line and finding lands on its place,
  // in view; none leads outside the page.
  std::string hrefs = p(R"js((async () => {
    const all = new Set();
    t.hrefs(document, all);
    for (const sec of document.querySelectorAll('section.screen')) { await t.go('#' + sec.id); t.hrefs(sec, all); }
    for (const a of document.querySelectorAll('#script-index a')) {
      await t.go(a.getAttribute('href'));
      await t.scrollThrough(document.getElementById('script-lines'), all);
    }
    await t.scrollThrough(document.getElementById('finding-box'), all);
    window.all = [...all];
    return window.all.join(' ');
  })())js");
  std::istringstream in(hrefs);
  int links = 0;
  for (std::string h; in >> h; ++links) EXPECT_EQ(h.substr(0, 1), "#") << h;
  EXPECT_GT(links, 60);
  for (const char* place : {"#cell-7081-40-19", "#label/SQUARE/NOTICEB", "#line/GATE/18", "#record-9"}) {
    EXPECT_NE((" " + hrefs + " ").find(std::string(" ") + place + " "), std::string::npos) << place;
  }
  EXPECT_EQ(p("t.lands(window.all)"), "");

  // Nothing is fetched: no reference to anything outside, and a policy that
  // forbids it.
  std::string page = ReadFile(w->page);
  for (const char* outside : {" src=", "https:", "@import", "<link", "url("}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  // (The one "http:" names the namespace of the grid's arrows.)
  EXPECT_EQ(page.find("http:"), page.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(page.find("http:", page.find("http:") + 1), std::string::npos);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &#39;none&#39;; script-src "
                      "&#39;sha256-"),
            std::string::npos);
  EXPECT_EQ(p("[...document.querySelectorAll('[src]')].filter((e) => !e.src.startsWith('data:image/png')).length"), "0");
}

TEST(WorldPage, TheCellsShowInTheirColoursAndBoxLinesJoinFromRowToRow) {
  RequireChromium();
  auto w = SampleWorld();
  Page p(*w, "profile");
  // The top left corner of cell x, y of a screen's picture in the viewport,
  // the screen scrolled to.
  auto corner = [&](const std::string& screen, int x, int y) {
    std::string at = p("(async () => { await t.go('#" + screen + "'); await t.frame();"
                       " const b = document.querySelector('#" + screen + " canvas').getBoundingClientRect();"
                       " return Math.round(b.left + " + std::to_string((x - 1) * 9) + ") + ',' + Math.round(b.top + " +
                       std::to_string((y - 1) * 18) + "); })()");
    return std::pair{std::stoi(at), std::stoi(at.substr(at.find(',') + 1))};
  };
  struct Probe {
    const char* screen;
    int x, y;
    const char* colour;  // of the cell's top left corner: its background
  };
  // The Town Square: the fountain's water (background 1), the grass; the
  // Mill Pond's water.
  for (const Probe& probe : {Probe{"screen-7321", 37, 10, "#0000aa"}, Probe{"screen-7321", 10, 3, "#000000"},
                             Probe{"screen-7562", 20, 5, "#0000aa"}}) {
    SCOPED_TRACE(std::string(probe.screen) + " " + std::to_string(probe.x) + "," + std::to_string(probe.y));
    auto [left, top] = corner(probe.screen, probe.x, probe.y);
    Picture shot = DecodePng(p.session().Screenshot());
    ASSERT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.ColourAt(left + 1, top + 1), probe.colour);
  }
  // The bakery's sign: a double line from the corner at 5,3 down through
  // 5,4 to the corner at 5,5, unbroken from row to row (colour 6).
  auto [left, top] = corner("screen-7321", 5, 3);
  Picture shot = DecodePng(p.session().Screenshot());
  for (int y = top + 6; y < top + 2 * 18 + 12; ++y) EXPECT_EQ(shot.ColourAt(left + 2, y), "#aa5500") << "row " << y - top;
  EXPECT_EQ(shot.ColourAt(left + 4, top + 18 + 8), "#000000");  // between the two lines

  // The small picture on the grid: the trees at the Town Square's top left
  // corner show their text colour 2.
  EXPECT_TRUE(p.session().WaitFor("(async () => { await t.go('#tile-7321'); const i = document.querySelector('#tile-7321 img');"
                                  " return i && i.complete; })()"));
  std::string tile = p("(() => { const b = document.querySelector('#tile-7321 img').getBoundingClientRect();"
                       " return Math.round(b.left) + ',' + Math.round(b.top); })()");
  shot = DecodePng(p.session().Screenshot());
  // One pixel a cell: 1,2 is a tree, as is the whole first column.
  EXPECT_EQ(shot.ColourAt(std::stoi(tile), std::stoi(tile.substr(tile.find(',') + 1)) + 1), "#00aa00");

  // The blocked cells' button says what it does next, and does it: the
  // trees at 1,1 are blocked.
  auto [tree_left, tree_top] = corner("screen-7321", 1, 1);
  std::string before = DecodePng(p.session().Screenshot()).ColourAt(tree_left + 4, tree_top + 9);
  EXPECT_EQ(p("document.querySelector('#screen-7321 button.blocks').textContent"), "Show blocked cells");
  p.ClickOn("#screen-7321 button.blocks");
  EXPECT_EQ(p("document.querySelector('#screen-7321 button.blocks').textContent"), "Hide blocked cells");
  p("(async () => { document.querySelector('#screen-7321').scrollIntoView(); await t.frame(); })()");
  EXPECT_NE(DecodePng(p.session().Screenshot()).ColourAt(tree_left + 4, tree_top + 9), before);
}

// The warp is followed with a click; the arrival screen's header and the
// arrival cell come into view, the cell marked; the browser's back returns.
void FollowWarp(Page& p, const std::string& from, const std::string& warp, int to, int x, int y,
                const std::string& to_name) {
  p("t.go('#" + from + "')");
  std::string selector = "#" + from + " a.warp[title=\"" + warp + "\"]";
  auto [click_x, click_y] = p.Middle(selector);
  std::string before = p("scrollY"), address = p("location.hash");
  p.session().Click(click_x, click_y);
  std::string cell = "cell-" + std::to_string(to) + "-" + std::to_string(x) + "-" + std::to_string(y);
  ASSERT_TRUE(p.session().WaitFor("location.hash === '#" + cell + "'", 10)) << p("location.hash");
  EXPECT_EQ(p("document.getElementById('" + cell + "').closest('section').id"), "screen-" + std::to_string(to));
  EXPECT_EQ(p("document.getElementById('" + cell + "').classList.contains('target')"), "true");
  std::string view = p("(() => { const h = document.querySelector('#screen-" + std::to_string(to) +
                       " h3').getBoundingClientRect(), c = document.getElementById('" + cell +
                       "').getBoundingClientRect(); return [h.top >= 0, h.bottom <= innerHeight, c.top >= h.bottom,"
                       " c.bottom <= innerHeight].join(' '); })()");
  EXPECT_EQ(view, "true true true true");
  if (!to_name.empty()) {
    EXPECT_NE(p("document.querySelector('#screen-" + std::to_string(to) + " h3').textContent").find(to_name),
              std::string::npos);
  }
  p("history.back()");
  EXPECT_TRUE(p.session().WaitFor("location.hash === '" + address + "' && String(scrollY) === '" + before + "'", 10))
      << p("location.hash + ' ' + scrollY") << " before " << before;
  EXPECT_TRUE(p.session().WaitFor("t.inView(document.querySelector(" + JsString(selector) + "))", 5));
}

TEST(WorldPage, AWarpClickedLandsWithTheArrivalScreenInViewAndBackReturns) {
  RequireChromium();
  auto w = SampleWorld();
  Page p(*w, "profile");
  // The Town Square's north exit warps to the Crooked Lantern (KELN screen
  // 7081), cell 40,19, at the screen's foot.
  FollowWarp(p, "screen-7321", "GN 7081, 40, 19", 7081, 40, 19, "Crooked Lantern");
}

// The findings table filtered by each severity, each kind and a file, and
// searched as text is typed, against the check's own findings (list, an
// expression of the page); the kind column never breaks a code.
void FilterTheTable(Page& p, const std::string& list, const std::string& file, const std::string& text) {
  const std::string set = "(async (id, v) => { const e = document.getElementById(id); if (e.type === 'checkbox') e.checked = v;"
                          " else e.value = v; e.dispatchEvent(new Event('change')); return t.shown(); })";
  for (const char* shown : {"error", "warning", "note"}) {
    for (const char* other : {"error", "warning", "note"}) p(set + "('show-" + other + "', " + (other == shown ? "true" : "false") + ")");
    EXPECT_EQ(p("t.shown()"), p(list + ".filter((f) => f.severity === '" + shown + "').length")) << shown;
  }
  for (const char* severity : {"error", "warning", "note"}) p(set + "('show-" + severity + "', true)");
  std::string kinds = p("[...document.querySelectorAll('#finding-kind option')].slice(1).map((o) => o.value).join(' ')");
  std::istringstream each(kinds);
  for (std::string k; each >> k;) {
    std::string kind = p("document.querySelector('#finding-kind option[value=\"" + k + "\"]').textContent.split(' ')[0]");
    EXPECT_EQ(p(set + "('finding-kind', '" + k + "')"), p(list + ".filter((f) => f.kind === '" + kind + "').length")) << kind;
  }
  p(set + "('finding-kind', '')");
  std::string value = p("[...document.querySelectorAll('#finding-file option')].find((o) => o.textContent.startsWith('" + file +
                        " ')).value");
  EXPECT_EQ(p(set + "('finding-file', '" + value + "')"), p(list + ".filter((f) => f.file === '" + file + "').length"));
  p(set + "('finding-file', '')");
  p("document.getElementById('finding-text').focus()");
  p.session().Type(text);
  EXPECT_EQ(p("t.shown()"), p(list + ".filter((f) => (f.kind + ' ' + f.message).toLowerCase().includes(" +
                              JsString(ToLower(text)) + ")).length"));
  EXPECT_GT(std::stoi(p("t.shown()")), 0) << text;
  EXPECT_EQ(p("[...document.querySelectorAll('.frow .kind')].every((k) => k.getClientRects().length === 1 &&"
              " k.scrollWidth <= k.clientWidth + 1)"),
            "true");
}

// Each finding of the check where it happens: marked on its cell, its
// screen's tile marked, shown in its script line; gives what went wrong.
constexpr const char* kFindingsWhereTheyHappen = R"js((async (list) => {
  const bad = [];
  for (const f of list) {
    const base = f.file.replace(/^.*[\/\\]/, '').replace(/\..*$/, '').toUpperCase();
    if (f.screen !== null && f.screen !== undefined && f.file === 'KMAP.DAT') {
      await t.go('#screen-' + f.screen);
      const marks = [...document.querySelectorAll('#screen-' + f.screen + ' .mark.sev-' + f.severity)];
      if (f.x && !marks.some((m) => m.style.left === (f.x - 1) * 9 + 'px' && m.style.top === (f.y - 1) * 18 + 'px'))
        bad.push('no mark for ' + JSON.stringify(f));
      const listed = [...document.querySelectorAll('#screen-' + f.screen + ' li.finding')].map((e) => e.textContent);
      if (!listed.some((s) => s.includes(f.kind) && s.includes(f.message))) bad.push('not listed: ' + JSON.stringify(f));
      const tile = document.getElementById('tile-' + f.screen);
      if (f.severity !== 'note' && !tile.classList.contains('tile-error') && !tile.classList.contains('tile-warning'))
        bad.push('tile unmarked: ' + f.screen);
    }
    if (/\.KSC$/i.test(f.file) && f.line) {
      await t.go('#line/' + base + '/' + f.line);
      const row = document.getElementById('line/' + base + '/' + f.line);
      const badge = row && [...row.querySelectorAll('.badge')].find((b) => b.textContent === f.kind);
      const said = row && [...row.querySelectorAll('.fmsg')].some((m) => m.textContent === f.kind + ': ' + f.message);
      if (!badge || !t.inView(badge) || !said) bad.push('not in its line: ' + JSON.stringify(f));
    }
    if (/\.REF$/i.test(f.file) && f.line) {
      await t.go('#ref/' + base + '/' + f.line);
      const cell = document.getElementById('ref/' + base + '/' + f.line);
      const said = cell && [...cell.querySelectorAll('.fmsg')].some((m) => m.textContent === f.kind + ': ' + f.message);
      if (!said || !t.inView(cell)) bad.push('not in its REF line: ' + JSON.stringify(f));
    }
  }
  return bad.join('\n');
}))js";

TEST(WorldPage, FindingsShowWhereTheyHappenAndTheTableFilters) {
  RequireChromium();
  auto w = SampleWorld(true);
  Page p(*w, "profile");
  std::string list = "t.findings(" + JsString(w->json) + ")";
  ASSERT_EQ(p(list + ".length"), "6") << w->json;
  EXPECT_EQ(p("(" + std::string(kFindingsWhereTheyHappen) + ")(" + list + ")"), "");
  // The planted hot spot to a script that does not exist leads nowhere.
  p("t.go('#screen-7321')");
  EXPECT_EQ(p("/^KSX \\*3EVENT#fountai.* \\(leads nowhere\\)$/.test(document.querySelector('#screen-7321 .hot.broken').title)"),
            "true");
  EXPECT_GE(std::stoi(p("document.querySelectorAll('#legend li').length")), 8);

  // The table filtered by severity, kind and file, and searched as one
  // types, against the check's own report.
  EXPECT_EQ(p("t.shown()"), "6");
  FilterTheTable(p, list, "INN.KSC", "Label");
  EXPECT_EQ(p("t.shown()"), "1");
}

TEST(WorldPage, AScriptShowsEachRefStatementBesideTheKscLinesItBecame) {
  RequireChromium();
  auto w = SampleWorld();
  Page p(*w, "profile");
  // GATE.REF's computed jump and the hint it became.
  std::vector<int> ref = LinesHolding(w->dir / "brax2/GATE.REF", "@do goto guardtalk`p06");
  std::vector<int> ksc = LinesHolding(w->dir / "keln/GATE.KSC", "GOTO guardtalk`p06 ; replace with IF (");
  ASSERT_EQ(ref.size(), 1u);
  ASSERT_EQ(ksc.size(), 1u);
  p("t.go('#ref/GATE/" + std::to_string(ref[0]) + "')");
  std::string row = "document.getElementById('ref/GATE/" + std::to_string(ref[0]) + "').closest('.lrow')";
  EXPECT_EQ(p(row + ".querySelectorAll('.ln')[1].textContent"), std::to_string(ksc[0]));
  EXPECT_EQ(p(row + ".querySelector('.kt').textContent.includes('   GOTO guardtalk`p06 ; replace with IF (')"), "true");
  EXPECT_EQ(p(row + ".querySelector('.badge').textContent"), "HINT");
  EXPECT_EQ(p("t.inView(" + row + ")"), "true");
  // A label's jump is linked to its definition, in the same view.
  p("t.go('#label/GATE/GUARDTA1')");
  std::vector<int> label = LinesHolding(w->dir / "keln/GATE.KSC", "#GUARDTA1");
  EXPECT_EQ(p("document.getElementById('label/GATE/GUARDTA1').closest('.lrow').id"), "line/GATE/" + std::to_string(label[0]));
}

TEST(WorldPage, SearchFindsScreensScriptsLabelsAndText) {
  RequireChromium();
  auto w = SampleWorld();
  Page p(*w, "profile");
  auto search = [&](const std::string& text) {
    p("(() => { const s = document.getElementById('search'); s.value = ''; s.focus(); })()");
    p.session().Type(text);
    EXPECT_TRUE(p.session().WaitFor("document.getElementById('search-results').dataset.done"));
    return p("[...document.querySelectorAll('#search-results a')].map((a) => a.getAttribute('href')).join(' ')");
  };
  auto has = [](const std::string& found, const std::string& href) {
    return (" " + found + " ").find(" " + href + " ") != std::string::npos;
  };
  EXPECT_TRUE(has(search("7321"), "#screen-7321"));
  EXPECT_TRUE(has(search("crooked"), "#screen-7081"));
  EXPECT_TRUE(has(search("guardta1"), "#label/GATE/GUARDTA1"));
  EXPECT_TRUE(has(search("gate"), "#script/GATE"));
  std::string found = search("Nobody goes into the Darkwood");
  std::vector<int> ksc = LinesHolding(w->dir / "keln/GATE.KSC", "Nobody goes into the Darkwood");
  std::vector<int> ref = LinesHolding(w->dir / "brax2/GATE.REF", "Nobody goes into the Darkwood");
  ASSERT_EQ(ksc.size(), 1u);
  ASSERT_EQ(ref.size(), 1u);
  EXPECT_EQ(found, "#line/GATE/" + std::to_string(ksc[0]) + " #ref/GATE/" + std::to_string(ref[0]));
  // A hit clicked goes to its line.
  p.ClickOn("#search-results a.text-hit");
  EXPECT_TRUE(p.session().WaitFor("location.hash === '#line/GATE/" + std::to_string(ksc[0]) + "'"));
  EXPECT_EQ(p("document.getElementById('line/GATE/" + std::to_string(ksc[0]) + "').classList.contains('target')"), "true");
}

TEST(WorldPage, NamesAndTextsOfAHostileWorldStayText) {
  RequireChromium();
  using namespace brax2_files;
  auto w = std::make_unique<World>();
  const TempDir& dir = w->dir;
  // Names and texts that would be markup, script or a way out of the page
  // anywhere they were pasted as they are.
  const std::vector<std::string> hostile = {
      "<script>window.pwned=1</script>",
      "\"><img src=x onerror=\"window.pwned=2\">",
      "</script><script>window.pwned=3</script>",
      "--><!--<script>window.pwned=4</script>",
      "javascript:window.pwned=5",
      "</style><b onmouseover=window.pwned=6>x",
      "\x01\x1B[31m\x7F\xFF\xFE\xC0\xAF&amp;&#60;",
  };
  WorldBuilder world;
  world.Name(hostile[0]);
  std::string maps;
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    MapBuilder m;
    m.Name(hostile[i].substr(0, 30)).Script(hostile[(i + 1) % hostile.size()].substr(0, 12), hostile[i].substr(0, 29));
    m.Spot(1, {static_cast<int>(i + 2), 5, 5, 3, 3, "", ""});
    m.Spot(2, {0, 7, 7, 0, 0, hostile[i].substr(0, 12), hostile[(i + 2) % hostile.size()].substr(0, 12)});
    for (int x = 1; x <= 40; ++x) m.Cell(x, 1, 15, 1, hostile[i][static_cast<std::size_t>(x) % hostile[i].size()]);
    maps += m.bytes();
    world.Show(static_cast<int>(i + 1), static_cast<int>(i + 1));
  }
  maps += MapBuilder().Name(hostile[2]).bytes();  // shown nowhere
  WriteBrax2Files(dir / "brax2", world.bytes(), maps);
  std::string script;
  for (const std::string& h : hostile) script += "; " + h + "\r\n@#" + h.substr(0, 8) + "\r\n@do write\r\n" + h + "\r\n@do goto " + h + "\r\n";
  WriteFile(dir / "brax2/EVIL.REF", script);
  w = Migrated(std::move(w), "brax2");
  // In the page's bytes, no text of the world stands as markup.
  std::string page = ReadFile(w->page);
  for (const char* markup : {"<script>window", "<img", "<b onmouseover"}) {
    EXPECT_EQ(page.find(markup), std::string::npos) << markup;
  }
  Page p(*w, "profile");
  // Every place drawn, every text shown; nothing ran, no element or
  // attribute came from a text.
  p(R"js((async () => {
    for (const sec of document.querySelectorAll('section.screen')) await t.go('#' + sec.id);
    await t.go('#script/EVIL');
    await t.scrollThrough(document.getElementById('script-lines'), new Set());
    for (const a of document.querySelectorAll('#search-results a')) a.remove();
    const s = document.getElementById('search'); s.value = '<script>'; s.dispatchEvent(new Event('input'));
    await new Promise((r) => setTimeout(r, 500));
  })())js");
  EXPECT_EQ(p("String(window.pwned)"), "undefined");
  EXPECT_EQ(p("[...document.querySelectorAll('*')].filter((e) => [...e.attributes].some((a) => a.name.startsWith('on'))).length"),
            "0");
  EXPECT_EQ(p("document.querySelectorAll('img:not([src^=\"data:image/png\"]), b[onmouseover], iframe, object, embed, link').length"),
            "0");
  EXPECT_EQ(p("[...document.querySelectorAll('a[href]')].filter((a) => !a.getAttribute('href').startsWith('#')).length"), "0");
  EXPECT_EQ(p("document.querySelectorAll('script:not([type])').length"), "1");
  // KELN keeps 20 characters of a name.
  EXPECT_EQ(p("document.getElementById('world-name').textContent"), hostile[0].substr(0, 20));
  EXPECT_EQ(p("document.title.startsWith(" + JsString(hostile[0].substr(0, 20)) + ")"), "true");
  EXPECT_EQ(p("(async () => (await t.visit([...document.querySelectorAll('#screens section')].map((s) => '#' + s.id),"
              " (h) => document.querySelector(h + ' h3 .name').textContent)).includes(" + JsString(hostile[1].substr(0, 20)) + "))()"),
            "true");
  EXPECT_EQ(p("[...document.querySelectorAll('#script-lines .kt')].some((k) => k.textContent.includes('</script><script>window.pwned=3</script>'))"),
            "true");
  EXPECT_EQ(p("document.getElementById('search-results').textContent.includes('; <script>window.pwned=1</script>')"), "true");
}

TEST(WorldPage, AGeneratedWorldOf1600ScreensHasEveryLinkLandingAndEveryMarkInPlace) {
  RequireChromium();
  auto w = GeneratedWorld();
  Page p(*w, "profile");
  std::map<unsigned, unsigned> counts = HotSpotCounts(*w);
  ASSERT_GE(counts.size(), 1600u);
  // Every screen visited: as many hot spots as KMAP holds; each warp's
  // arrival cell marked on its screen, and each other address of a link
  // landing; a hot spot that leads nowhere is one the check reports there.
  std::string visited = p("(async (list) => {"
                          " const bad = [], seen = [], arrivals = new Set(), others = new Set();"
                          " const errors = new Set(list.filter((f) => f.severity === 'error').map((f) => f.screen + ',' + f.x + ',' + f.y));"
                          " const secs = [...document.querySelectorAll('section.screen[data-screen]')];"
                          " await t.visit(secs.map((s) => '#' + s.id), (h) => {"
                          "  const sec = document.querySelector(h), n = +sec.dataset.screen;"
                          "  seen.push(n + ':' + sec.querySelectorAll('.hot').length);"
                          "  for (const a of sec.querySelectorAll('a[href]')) {"
                          "   const href = a.getAttribute('href');"
                          "   if (a.classList.contains('warp')) arrivals.add(href); else if (!href.startsWith('#cell-')) others.add(href);"
                          "  }"
                          "  for (const b of sec.querySelectorAll('.hot.broken')) {"
                          "   const x = parseInt(b.style.left) / 9 + 1, y = parseInt(b.style.top) / 18 + 1;"
                          "   if (!errors.has(n + ',' + x + ',' + y))"
                          "    bad.push('leads nowhere unreported: ' + h + ' ' + x + ',' + y);"
                          "  }"
                          " });"
                          " const sample = [...arrivals].filter((a, i) => i % 40 === 0);"
                          " const marked = await t.visit(sample, (h) => {"
                          "  const e = document.getElementById(h.slice(1));"
                          "  return e && e.classList.contains('arrival') && e.classList.contains('target') && t.inView(e) ? '' : 'arrival ' + h;"
                          " });"
                          " if (arrivals.size < 1000) bad.push('only ' + arrivals.size + ' warps');"
                          " return seen.join(' ') + '|' + [...bad.slice(0, 20), ...marked.filter(Boolean).slice(0, 20),"
                          "  await t.lands([...others])].filter(Boolean).join('\\n');"
                          "})(t.findings(" + JsString(w->json) + "))");
  std::map<unsigned, unsigned> seen;
  std::istringstream each(visited.substr(0, visited.find('|')));
  for (std::string one; each >> one;) {
    seen[static_cast<unsigned>(std::stoul(one))] = static_cast<unsigned>(std::stoul(one.substr(one.find(':') + 1)));
  }
  EXPECT_EQ(seen, counts);
  EXPECT_EQ(visited.substr(visited.find('|') + 1), "");
  // Each finding on a screen cell is marked there (every twentieth of them).
  std::string marks = p("(async (list) => {"
                        " const cells = list.filter((f, i) => f.file === 'KMAP.DAT' && f.x && i % 20 === 0);"
                        " const bad = await t.visit(cells.map((f) => '#cell-' + f.screen + '-' + f.x + '-' + f.y), (h) => {"
                        "  const f = cells.find((c) => h === '#cell-' + c.screen + '-' + c.x + '-' + c.y);  /* a few hundred */"
                        "  const m = [...document.querySelectorAll('#screen-' + f.screen + ' .mark.sev-' + f.severity)];"
                        "  return m.some((e) => e.style.left === (f.x - 1) * 9 + 'px' && e.style.top === (f.y - 1) * 18 + 'px') ? '' : JSON.stringify(f);"
                        " });"
                        " return cells.length + ' ' + bad.filter(Boolean).slice(0, 10).join('\\n');"
                        "})(t.findings(" + JsString(w->json) + "))");
  EXPECT_GT(std::stoi(marks), 50);
  EXPECT_EQ(marks.substr(marks.find(' ') + 1), "");
}

TEST(WorldPage, AGeneratedWorldFiltersSearchesAndFollowsWarps) {
  RequireChromium();
  auto w = GeneratedWorld();
  Page p(*w, "profile");
  std::string list = "window.list";
  p("(window.list = t.findings(" + JsString(w->json) + ")).length");
  ASSERT_GT(std::stoi(p(list + ".length")), 1000);
  EXPECT_EQ(p("t.shown()"), p(list + ".length"));
  std::string file = p("[...document.querySelectorAll('#finding-file option')].find((o) => o.textContent.includes('.KSC'))"
                       ".textContent.split(' ')[0]");
  FilterTheTable(p, list, file, "No Script");

  // Search: a screen by number and by name, a script, a label, a text.
  auto search = [&](const std::string& text) {
    p("(() => { const s = document.getElementById('search'); s.value = ''; s.focus(); })()");
    p.session().Type(text);
    EXPECT_TRUE(p.session().WaitFor("document.getElementById('search-results').dataset.done"));
    return " " + p("[...document.querySelectorAll('#search-results a')].map((a) => a.getAttribute('href')).join(' ')") + " ";
  };
  std::string first = p("document.querySelector('section.screen[data-screen]').dataset.screen");
  EXPECT_NE(search(first).find(" #screen-" + first + " "), std::string::npos);
  p("t.go('#screen-" + first + "')");
  EXPECT_NE(search(p("document.querySelector('#screen-" + first + " h3 .name').textContent")).find(" #screen-" + first + " "),
            std::string::npos);
  EXPECT_NE(search("S00042").find(" #script/S00042 "), std::string::npos);
  EXPECT_NE(search("START").find(" #label/S00001/START "), std::string::npos);
  std::vector<int> lines = LinesHolding(w->dir / "keln/S00003.KSC", " OPENR ");
  if (!lines.empty()) {
    std::string line = ReadFile(w->dir / "keln/S00003.KSC");
    std::istringstream in(line);
    std::string text;
    for (int n = 1; std::getline(in, text) && n < lines[0]; ++n) {
    }
    EXPECT_NE(search(text.substr(text.find("OPENR"), 30)).find(" #line/S00003/" + std::to_string(lines[0]) + " "), std::string::npos);
  }
  p("document.getElementById('search-results').hidden = true");

  // A warp clicked on some screen lands with its arrival screen in view.
  std::string warp = p("(async () => { for (const sec of document.querySelectorAll('section.screen[data-screen]')) {"
                       " await t.go('#' + sec.id); const a = sec.querySelector('a.warp');"
                       " if (a && !a.getAttribute('href').startsWith('#cell-' + sec.dataset.screen + '-'))"
                       "  return sec.id + '|' + a.title; } return ''; })()");
  ASSERT_NE(warp.find('|'), std::string::npos);
  std::string from = warp.substr(0, warp.find('|')), statement = warp.substr(warp.find('|') + 1);
  int to = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(statement.c_str(), "GN %d, %d, %d", &to, &x, &y), 3);
  FollowWarp(p, from, statement, to, x, y, "");
}

}  // namespace
