// WORLD.HTML of the sample world in a real browser, Debian's headless
// Chromium: the DOM it builds, the colours it paints, and a click on a warp.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "brax2_files.h"
#include "e2e_util.h"
#include "headless_chromium.h"
#include "sample_world.h"

namespace {

struct MigratedWorld {
  TempDir dir;
  std::string url;
  std::string kmap;
  std::string kworld;
};

std::unique_ptr<MigratedWorld> Migrate() {
  auto w = std::make_unique<MigratedWorld>();
  MakeSampleWorld(w->dir);
  RunResult r = RunTool("brax2keln", {"migrate", "brax2", "keln"}, w->dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  w->url = "file://" + (w->dir / "keln/WORLD.HTML");
  w->kmap = ReadFile(w->dir / "keln/KMAP.DAT");
  w->kworld = ReadFile(w->dir / "keln/KWORLD.DAT");
  return w;
}

// KELN screen number -> hot-spot count, read from the files as the format
// lays them out: index entries of 7 bytes after the 3,226-byte world
// record; screens of 8,043 bytes, the count at 41, then 23 bytes a spot.
std::map<unsigned, unsigned> HotSpotCounts(const std::string& kworld, const std::string& kmap) {
  using brax2_files::Long;
  using brax2_files::Word;
  std::map<unsigned, unsigned> at_offset;
  for (std::size_t at = 0; at + 8043 <= kmap.size(); at += 8043 + 23 * Word(kmap, at + 41)) {
    at_offset[static_cast<unsigned>(at)] = Word(kmap, at + 41);
  }
  std::map<unsigned, unsigned> out;
  for (std::size_t at = 3226; at + 7 <= kworld.size(); at += 7) {
    auto offset = static_cast<unsigned>(Long(kworld, at + 2));
    out[Word(kworld, at)] = at_offset.at(offset);
  }
  return out;
}

void RequireChromium() {
  ASSERT_FALSE(ChromiumPath().empty())
      << "Debian's chromium is needed for this test: `make test-deps` (as root) installs it";
}

TEST(WorldPage, TheDomHoldsEveryScreenAndNoReferenceLeavesThePage) {
  RequireChromium();
  auto w = Migrate();
  std::string dom = DumpDom(w->url, w->dir / "profile");
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom.substr(0, 500);

  // The world's name in its own colours: "`0" is light green (10) on black.
  EXPECT_NE(dom.find("<h1 class=\"name\" id=\"world-name\"><span class=\"a0a\">Hollowmere Village</span></h1>"),
            std::string::npos);

  // One section per KMAP screen, with as many hot-spot links as KMAP holds.
  std::map<unsigned, unsigned> counts = HotSpotCounts(w->kworld, w->kmap);
  ASSERT_EQ(counts.size(), 8u);
  std::regex section(R"re(<section class="screen" id="screen-(\d+)" data-screen="\d+" data-hotspots="\d+">)re");
  std::vector<unsigned> seen;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), section); it != std::sregex_iterator(); ++it) {
    unsigned n = static_cast<unsigned>(std::stoul((*it)[1]));
    seen.push_back(n);
    std::size_t from = static_cast<std::size_t>(it->position());
    std::string body = dom.substr(from, dom.find("</section>", from) - from);
    std::size_t links = 0;
    for (std::size_t at = body.find("<a class=\"hot "); at != std::string::npos; at = body.find("<a class=\"hot ", at + 1)) ++links;
    EXPECT_EQ(links, counts[n]) << "screen " << n;
  }
  std::vector<unsigned> expected;
  for (const auto& [n, count] : counts) expected.push_back(n);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, expected);

  // Every in-page link has its target; nothing points outside the page.
  std::set<std::string> ids;
  std::regex id(R"re( id="([^"]+)")re");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), id); it != std::sregex_iterator(); ++it) ids.insert((*it)[1]);
  std::regex href(R"re( href="([^"]*)")re");
  int links = 0;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), href); it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1];
    ++links;
    ASSERT_EQ(target.substr(0, 1), "#") << target;
    EXPECT_TRUE(ids.count(target.substr(1))) << target;
  }
  EXPECT_GT(links, 50);
  for (const char* outside : {" src=", "http:", "https:", "@import", "@font-face", "<link"}) {
    EXPECT_EQ(dom.find(outside), std::string::npos) << outside;
  }
}

// The box of cell x, y of a screen's picture, scrolled into view, as
// "left,top" in viewport pixels.
std::string CellBox(ChromiumSession& s, const std::string& section, int x, int y) {
  return s.Evaluate(
      "(()=>{const pre=document.querySelector('#" + section + " pre.cells');"
      "const w=document.createTreeWalker(pre,NodeFilter.SHOW_TEXT);let i=" + std::to_string((y - 1) * 81 + (x - 1)) + ",n;"
      "while((n=w.nextNode())){if(i<n.length){const r=document.createRange();r.setStart(n,i);r.setEnd(n,i+1);"
      "r.startContainer.parentElement.scrollIntoView({block:'center'});const b=r.getBoundingClientRect();"
      "return Math.round(b.left)+','+Math.round(b.top);}i-=n.length;}return '';})()");
}

TEST(WorldPage, AScreenshotShowsTheCellsInTheirColours) {
  RequireChromium();
  auto w = Migrate();
  ChromiumSession s(w->dir / "profile", 1280, 900);
  s.Open(w->url);
  struct Probe {
    const char* section;
    int x, y;
    const char* colour;  // of the cell's top left corner: its background
  };
  // The Town Square (screen 7321): the fountain's water (background 1),
  // the grass around it (background 0); the Mill Pond's water.
  for (const Probe& p : {Probe{"screen-7321", 37, 10, "#0000aa"}, Probe{"screen-7321", 10, 3, "#000000"},
                         Probe{"screen-7562", 20, 5, "#0000aa"}}) {
    SCOPED_TRACE(std::string(p.section) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    std::string box = CellBox(s, p.section, p.x, p.y);
    ASSERT_NE(box.find(','), std::string::npos) << box;
    int left = std::stoi(box);
    int top = std::stoi(box.substr(box.find(',') + 1));
    Picture shot = DecodePng(s.Screenshot());
    ASSERT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.ColourAt(left + 1, top + 1), p.colour);
  }
  // The small picture on the grid is drawn by the page's script: the trees
  // at the Town Square's top left corner show their text colour 2.
  std::string tile = s.Evaluate(
      "(()=>{const c=document.querySelector('#tile-7321 canvas');c.scrollIntoView({block:'center'});"
      "const b=c.getBoundingClientRect();return Math.round(b.left)+','+Math.round(b.top);})()");
  Picture shot = DecodePng(s.Screenshot());
  EXPECT_EQ(shot.ColourAt(std::stoi(tile) + 1, std::stoi(tile.substr(tile.find(',') + 1)) + 1), "#00aa00");
}

TEST(WorldPage, AClickOnAWarpLandsOnItsArrivalCell) {
  RequireChromium();
  auto w = Migrate();
  ChromiumSession s(w->dir / "profile", 1280, 900);
  s.Open(w->url);
  // The Town Square's north exit warps to the Crooked Lantern (BRAX2 map
  // 761, KELN screen 7081), cell 40,19.
  std::string box = s.Evaluate(
      "(()=>{const a=document.querySelector('#screen-7321 a.warp[title=\"GN 7081, 40, 19\"]');"
      "a.scrollIntoView({block:'center'});const b=a.getBoundingClientRect();"
      "return Math.round(b.left+b.width/2)+','+Math.round(b.top+b.height/2);})()");
  ASSERT_NE(box.find(','), std::string::npos) << box;
  s.Click(std::stod(box), std::stod(box.substr(box.find(',') + 1)));
  for (int i = 0; i < 50 && s.Evaluate("location.hash").empty(); ++i) usleep(50000);
  EXPECT_EQ(s.Evaluate("location.hash"), "#cell-7081-40-19");
  EXPECT_EQ(s.Evaluate("document.querySelector(':target').closest('section').id"), "screen-7081");
  // The arrival cell is in view.
  int top = std::stoi(s.Evaluate("Math.round(document.querySelector(':target').getBoundingClientRect().top)"));
  EXPECT_GE(top, 0);
  EXPECT_LT(top, 900);
}

}  // namespace
