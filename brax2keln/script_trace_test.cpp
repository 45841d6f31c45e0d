// quillon's observer: a conversion watched by it writes the same bytes as
// one without, and the trace ties REF lines to the KSC lines they gave.
#include "script_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "convert.h"

namespace {

// Binary mode keeps CR LF pairs as they are on every platform, which matters because the tests
// compare and count bytes. A file that fails to open reads as an empty string.
std::string ReadSample(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScriptObserver, TheBytesAreTheSameWithAndWithoutIt) {
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const auto& e : std::filesystem::directory_iterator(KIT_SOURCE_DIR "/examples/brax2")) {
    // The comparison is case-sensitive, so a sample ending in .ref would be passed over.
    if (e.path().extension() == ".REF") scripts.emplace_back(e.path().filename().string(), ReadSample(e.path()));
  }
  // Without this floor, an empty examples folder would leave the loop below almost nothing to
  // check and the test would still pass.
  ASSERT_GE(scripts.size(), 12u);
  // Constructs that read ahead, write fragments and build computed jumps.
  scripts.emplace_back("EDGE.REF", "@#a\r\n@if x is 1 then @show\r\nline\r\n@do `p20 random 3 1\r\n@do goto r`p20\r\n"
                                   "@choice\r\n>money 5 Buy\r\nLeave\r\n@do goto s`p01\r\n@if y is 2 then do\r\n");
  for (const auto& [name, bytes] : scripts) {
    // Each script is converted under two opposite settings of the first two switches, with a fresh
    // trace each time so that no counts carry over.
    for (ScriptSwitches sw : {ScriptSwitches{false, true}, ScriptSwitches{true, false}}) {
      SCOPED_TRACE(name);
      ScriptTrace trace;
      const std::string plain = ConvertScriptBytes(name, bytes, sw);
      EXPECT_EQ(ConvertScriptBytes(name, bytes, sw, &trace), plain);
      EXPECT_FALSE(trace.statements.empty());
      // Every line written is counted, line breaks inside texts too.
      EXPECT_EQ(trace.KscLines(), static_cast<int>(std::count(plain.begin(), plain.end(), '\n')));
    }
  }
}

TEST(ScriptObserver, TheTraceTiesStatementsToTheirLines) {
  const std::string ref =
      "; header\r\n@#start\r\n\r\n; a comment\r\n@show\r\nHel`\\lo\r\n@frobnicate 2\r\n@#second\r\n"
      "@do frobnicate\r\n@if x is 1 then goto start\r\n";
  ScriptTrace trace;
  std::string ksc = ConvertScriptBytes("T.REF", ref, {}, &trace);
  ASSERT_EQ(ksc,
            "; header\r\n#START\r\n\r\n; a comment\r\n TEXT\r\nHel\r\nlo\r\n ENDTEXT\r\n @frobnic2\r\n#SECOND\r\n"
            " IF (~1 = 1) GOTO start : ENDIF\r\n");
  EXPECT_EQ(trace.RefLines(), 10);
  EXPECT_EQ(trace.KscLines(), 11);

  ASSERT_EQ(trace.labels.size(), 2u);
  EXPECT_EQ(trace.labels[1].ref_line, 8);
  EXPECT_EQ(trace.labels[1].ksc_line, 10);  // the text's line break counts
  EXPECT_EQ(trace.labels[1].ref_label, "SECOND");

  // start, @show, @frobnicate, second, @do frobnicate, @if, goto start
  ASSERT_EQ(trace.statements.size(), 7u);
  const TracedStatement& show = trace.statements[1];
  EXPECT_EQ(show.ref_line, 5);
  EXPECT_TRUE(show.wrote);
  const TracedStatement& frob = trace.statements[2];
  EXPECT_EQ(frob.ref_line, 7);
  EXPECT_TRUE(frob.untouched);
  // The result is held without the leading blank that the KSC line carries.
  EXPECT_EQ(frob.directive_result, "@frobnic2");
  EXPECT_EQ(frob.ksc_line, 9);
  // "@do frobnicate" gives no KSC line, so its place is told by ksc_before: the ten lines up to
  // "#SECOND" were there already.
  const TracedStatement& dropped = trace.statements[4];
  EXPECT_EQ(dropped.ref_line, 9);
  EXPECT_FALSE(dropped.wrote);
  EXPECT_EQ(dropped.ksc_before, 10);
  const TracedStatement& rest = trace.statements[6];
  EXPECT_EQ(rest.ref_line, 10);
  // Columns count from 1: "@if x is 1 then " fills 16, so the nested "goto start" begins at 17.
  EXPECT_EQ(rest.ref_column, 17);
  EXPECT_EQ(rest.ksc_line, 11);

  EXPECT_EQ(trace.RefLineOf(6), 5);  // the text block's lines
  EXPECT_EQ(trace.RefLineOf(7), 5);
  EXPECT_EQ(trace.RefLineOf(4), 4);  // a comment copied
  EXPECT_EQ(trace.KscLineAfter(6), 6);
}

TEST(ScriptObserver, LikeLinesInARowAreEachTheirOwn) {
  ScriptTrace trace;
  ConvertScriptBytes("T.REF", "@#a\r\nsound 5\r\nsound 5\r\n", {}, &trace);
  ASSERT_EQ(trace.statements.size(), 3u);
  EXPECT_EQ(trace.statements[1].ref_line, 2);
  EXPECT_EQ(trace.statements[2].ref_line, 3);
  EXPECT_EQ(trace.statements[2].ksc_line, 3);
}

TEST(ScriptObserver, NoConstructTakesOnlyLinesNoConstructKnows) {
  // Neither the case of a word, a leading @ nor blanks around the line bring these under a
  // construct.
  for (const char* line : {"sound 5", "SOUND 5", "@window 3", "  play it.ref  "}) {
    EXPECT_TRUE(NoConstructTakes(line, "T.REF")) << line;
  }
  for (const char* line : {"KEY", "GOTO start", "goto start", "@IF money IS 2", "money + 5", "@closescript"}) {
    EXPECT_FALSE(NoConstructTakes(line, "T.REF")) << line;
  }
}

TEST(ScriptObserver, PassedUnchangedAllowsOnlyBlanksAndRefAsKsx) {
  // Blanks at the ends may go and a .ref name may turn into .KSX, but a change of case elsewhere,
  // as in SOUND, already counts as a change.
  EXPECT_TRUE(PassedUnchanged("  sound 5 ", "sound 5"));
  EXPECT_TRUE(PassedUnchanged("play town.ref", "play town.KSX"));
  EXPECT_FALSE(PassedUnchanged("sound 5", "SOUND 5"));
  EXPECT_FALSE(PassedUnchanged("@label x", "@X"));
}

}  // namespace
