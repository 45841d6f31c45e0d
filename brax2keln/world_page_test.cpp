// The page's render steps as the bytes they write: only the program's own
// markup, every text of the world as data; a script's jumps and the lines
// its REF and KSC hold side by side. What the page's script makes of the
// data is tested in a browser (tests/world_page_test.cpp).
#include "world_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>

#include "convert.h"
#include "test_support.h"

namespace {

KelnScreenRecord Screen(int number, const std::string& name, std::vector<KelnHotSpot> spots = {}) {
  KelnScreenRecord s;
  s.number = number;
  s.name = Text(name);
  s.script = "HALL#START";
  s.spots = std::move(spots);
  s.cells = std::string(8000, '\0');
  return s;
}

int Count(const std::string& page, const std::string& what) {
  int n = 0;
  for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
  return n;
}

TEST(WorldPage, OnlyTheProgramsOwnMarkupReachesThePage) {
  const std::string hostile = "<script>go()</script><img src=x onerror=go()>--><!--</style>\x01\xFF";
  StringSink sink;
  WorldPage page(sink, Text(hostile.substr(0, 20)));
  page.Screen(Screen(4881, hostile.substr(0, 20),
                     {{5, 5, Text("GN 4881, 1, 1"), Warp{4881, 1, 1}}, {6, 6, Text(hostile.substr(0, 20)), {}}}));
  std::string ref = "; " + hostile + "\r\n@do write\r\n" + hostile + "\r\n";
  PageScript s;
  s.base = "EVIL";
  s.ksc_name = "EVIL.KSC";
  s.ref_name = "EVIL.REF";
  std::string ksc = ConvertScriptBytes("EVIL.REF", ref, {});
  s.ksc = ksc;
  s.ref = ref;
  page.Script(s);
  Finding f;
  f.kind = Kind::HotUndef;
  f.at.file = "KMAP.DAT";
  f.screen = 4881;
  f.screen_name = hostile;
  f.message = hostile;
  page.Finding(f);
  page.Finish();
  // The page's own style sheet and script left out, every "<" opens or
  // ends an element of the page's own.
  std::string html = sink.data();
  for (const char* own : {"<style>", "<script>"}) {
    std::size_t from = html.find(own), to = html.find("</", from);
    ASSERT_NE(to, std::string::npos) << own;
    html.erase(from + std::strlen(own), to - from - std::strlen(own));
  }
  static const std::set<std::string> kOwn = {"!DOCTYPE", "html", "head", "meta", "title", "style", "body",
                                             "header", "h1", "span", "p", "nav", "a", "input", "div", "noscript",
                                             "details", "summary", "ul", "li", "section", "h2", "script"};
  std::regex tag("<(/?)([!A-Za-z][A-Za-z0-9]*)");
  int tags = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it, ++tags) {
    EXPECT_TRUE(kOwn.count((*it)[2])) << (*it)[0];
  }
  EXPECT_EQ(tags, Count(html, "<"));
  // One script runs; every other script element is data.
  EXPECT_EQ(Count(html, "<script>"), 1);
  EXPECT_EQ(Count(html, "<script"), Count(html, "<script>") + Count(html, "<script type=\"application/json\"") +
                                        Count(html, "<script type=\"text/plain\""));
  // Valid UTF-8 without control codes, but for the text blocks' escape.
  std::string plain = std::regex_replace(html, std::regex("\xC2\x80"), "");
  EXPECT_TRUE(CleanUtf8(plain) == plain);
  // The texts are there, as data.
  EXPECT_NE(html.find("\\u003cscript\\u003ego()\\u003c/script\\u003e\\u003cimg src=x onerror=go()\\u003e--\\u003e"),
            std::string::npos);
  const std::string lt = "\xC2\x80\xC2\xA3\xC2\xBC";  // "<" as a text block writes it
  EXPECT_NE(html.find(lt + "script>go()" + lt + "/script>"), std::string::npos);
  EXPECT_NE(html.find("<h1 class=\"name\" id=\"world-name\"><span class=\"a07\">&lt;script&gt;go()&lt;/script</span></h1>"),
            std::string::npos);
}

TEST(WorldPage, JumpsAreFoundWhereTheyStandInTheirLines) {
  // Many jumps on many lines are found in one pass over the references;
  // a line with two jumps gives both, in order.
  std::string ksc;
  for (int i = 0; i < 2000; ++i) ksc += " IF (\\1 = 2) GOTO far : GOSUB near\r\n";
  ksc += "#FAR\r\n#NEAR\r\n";
  StringSink sink;
  WorldPage page(sink, Text("W"));
  PageScript s;
  s.base = "J";
  s.ksc_name = "J.KSC";
  s.ksc = ksc;
  page.Script(s);
  page.Finish();
  std::string jumps;
  for (int line = 1; line <= 2000; ++line) {
    jumps += (line > 1 ? "," : "") + ("[" + std::to_string(line) + ",13,8,\"\",\"FAR\"],[" + std::to_string(line) +
                                      ",24,10,\"\",\"NEAR\"]");
  }
  EXPECT_NE(sink.data().find("\"labels\":[[2001,\"FAR\"],[2002,\"NEAR\"]],\"jumps\":[" + jumps + "]}"), std::string::npos);
}

TEST(WorldPage, EachRefStatementStandsBesideTheKscLinesItBecame) {
  struct Case {
    std::vector<std::string> ref;
    std::vector<std::pair<int, int>> anchors;  // (REF line, KSC line)
  };
  const Case cases[] = {
      // A comment beside its copy; a label; a text block beside its lines,
      // its end written when the next statement is read belonging to it.
      {{"; a comment", "@#start", "@show", "Hello", "@do goto start"}, {{1, 1}, {2, 2}, {3, 3}, {5, 6}}},
      // A statement that writes nothing stands beside the next line.
      {{"@#a", "@begin", "@do write", "Hi", "@closescript"}, {{1, 1}, {2, 2}, {3, 2}, {5, 3}}},
      // An empty line beside its copy.
      {{"@#a", "", "@closescript"}, {{1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref.front());
    LineAnchors anchors;
    std::string ksc = ConvertScriptBytes("T.REF", Lines(c.ref), {}, &anchors);
    EXPECT_EQ(anchors.anchors(), c.anchors) << ksc;
  }
}

TEST(WorldPage, ScreensShownNowhereAreDrawnUpToALimitAndNamedBeyondIt) {
  StringSink sink;
  WorldPage page(sink, Text("W"));
  page.Screen(Screen(4881, "Hall"));
  for (int r = 1; r <= kUnplacedPictured + 300; ++r) {
    KelnScreenRecord s = Screen(-1, "Lost " + std::to_string(r));
    s.record = r;
    page.UnplacedScreen(s);
  }
  page.Finish();
  const std::string& html = sink.data();
  EXPECT_EQ(Count(html, "class=\"kit-screen\""), 1 + kUnplacedPictured);
  EXPECT_EQ(Count(html, "\"Lost "), kUnplacedPictured + 300);
  EXPECT_EQ(Count(html, "class=\"kit-unplaced\""), 1);
  // The page's script comes right after the last screen of KMAP.DAT, so it
  // draws them while the rest is read.
  EXPECT_LT(html.find("<script>"), html.find("\"Lost 1\""));
  EXPECT_GT(html.find("<script>"), html.find("\"Hall\""));
}

}  // namespace
