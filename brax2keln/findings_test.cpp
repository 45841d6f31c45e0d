// The report of the findings in its forms: the text lines with paths an
// editor opens, the JSON object, the baseline, and the table of kinds with
// the explanations the man page gives.
#include "findings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "baseline.h"
#include "basics/path_rules.h"
#include "check_command.h"
#include "kinds.h"

namespace {

// Sets only what every sample needs. Line, screen, cell, record and position keep their defaults
// for "none", so a test sees just the places its sample adds.
Finding Make(Kind kind, Side side, std::string file, std::string message) {
  Finding f;
  f.kind = kind;
  f.at.side = side;
  f.at.file = std::move(file);
  f.message = std::move(message);
  return f;
}

// One finding for each form of place: a script line with its source, a cell, a whole screen, a map
// record and a world position. Other tests take the first and second by index, so new samples
// belong at the end.
std::vector<Finding> Sample() {
  Finding script = Make(Kind::Hint, Side::Keln, "GATE.KSC", "a \"quoted\" \\ hint");
  // Differs from the upper-case name in letter case, which shows that paths use the name on disk
  // while the JSON "name" keeps the other.
  script.at.disk_name = "Gate.ksc";
  script.at.line = 18;
  script.at.column = 4;
  script.source = {Side::Brax2, "GATE.REF", "gate.ref", 17, 3};
  // The leading zero shows that all 16 digits are written.
  script.fingerprint = 0x0123456789abcdefull;
  Finding cell = Make(Kind::HotUndef, Side::Keln, "KMAP.DAT", "bell\x1b[2J\x01");
  cell.screen = 7321;
  cell.screen_name = "Town Square";
  cell.x = 38;
  cell.y = 13;
  Finding screen = Make(Kind::NoEntry, Side::Keln, "KMAP.DAT", "no script");
  screen.screen = 7562;
  screen.screen_name = "Mill Pond";
  // Byte 0x82 is an e with acute accent in code page 437, so the reports must hold U+00E9.
  Finding record = Make(Kind::MapUnplaced, Side::Brax2, "MAP.DAT", "Old Mine \x82");
  record.record = 9;
  Finding position = Make(Kind::PositionEmpty, Side::Brax2, "WORLD.DAT", "empty");
  position.position = 842;
  return {script, cell, screen, record, position};
}

// One folder lacks the closing separator and the other has it; both must join to a file name with
// exactly one.
const ReportFolders kMixedCase{"Old/Brax2", "New/Keln/"};

// Text whose paths have "/" between their parts as this host writes it:
// with "\" on Windows, escaped in JSON.
std::string HostPaths(const std::string& text, bool json = false) {
  std::string out;
  for (char c : text) {
    // Replaces every slash, not just those of paths, so an expected text must hold no other slash.
    if (c == '/' && kHostPathStyle == PathStyle::kDos) {
      out += json ? "\\\\" : "\\";
    } else {
      out += c;
    }
  }
  return out;
}

// The kinds are summed up in the order of their codes, as the map sorts them: MAP-UNPLACED stands
// before NO-ENTRY there, though its finding comes after.
TEST(Findings, TheReportNamesPathsAnEditorOpensThenTheKindsAndTotals) {
  EXPECT_EQ(FindingReport(Sample(), kMixedCase),
            HostPaths("New/Keln/Gate.ksc:18:4: warning: HINT: a \"quoted\" \\ hint (Old/Brax2/gate.ref:17:3)\n"
            "New/Keln/KMAP.DAT: error: HOT-UNDEF: screen 7321 (Town Square) cell 38,13: bell\u2190[2J\u263A\n"
            "New/Keln/KMAP.DAT: note: NO-ENTRY: screen 7562 (Mill Pond): no script\n"
            "Old/Brax2/MAP.DAT: warning: MAP-UNPLACED: record 9: Old Mine \u00E9\n"
            "Old/Brax2/WORLD.DAT: warning: POSITION-EMPTY: position 842: empty\n"
            "\n"
            "HINT: 1 warning\nHOT-UNDEF: 1 error\nMAP-UNPLACED: 1 warning\nNO-ENTRY: 1 note\nPOSITION-EMPTY: 1 warning\n"
            "1 error, 3 warnings, 1 note\n"));
  // No findings give the totals alone, without the empty line before them.
  EXPECT_EQ(FindingReport({}), "0 errors, 0 warnings, 0 notes\n");
}

TEST(Findings, PathsAreTheFolderAsGivenInTheHostsForm) {
  // The line and column are set to show that PathOf leaves them out.
  FilePlace p{Side::Brax2, "A.REF", "a.ref", 50, 1};
  const std::string host(1, PathSeparator());
  // Covers a folder with and without a closing separator, one with a backslash, which becomes the
  // host's separator on every platform, the current folder and an absolute path.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"old/brax2", "old/brax2/a.ref"}, {"old/brax2/", "old/brax2/a.ref"}, {"Old\\Brax2", "Old/Brax2/a.ref"},
      {".", "./a.ref"}, {"/home/me/B", "/home/me/B/a.ref"}};
  // A path with a drive letter is tried only where the host has such paths.
  if (kHostPathStyle == PathStyle::kDos) cases.push_back({"C:\\Games/Brax2", "C:/Games/Brax2/a.ref"});
  for (const auto& [dir, path] : cases) EXPECT_EQ(PathOf(p, {dir, "keln"}), HostPaths(path)) << dir;
  // Without a name on disk the path falls back to the upper-case name.
  p.disk_name = "";
  EXPECT_EQ(PathOf(p, {"old", "keln"}), "old" + host + "A.REF");
}

TEST(Findings, ColourOnlyWhereAskedAndNeverFromTheFiles) {
  // The cell finding, whose message carries the escape sequence.
  Finding f = Sample()[1];
  const std::string plain = FindingLine(f, kMixedCase);
  // Holds although the message has an escape character, because that one is shown as an arrow.
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  const std::string coloured = FindingLine(f, kMixedCase, true);
  EXPECT_NE(coloured.find("\x1b[1;31merror:\x1b[0m"), std::string::npos) << coloured;
  // Only the report's own escapes: none is followed by the file's "[2J".
  EXPECT_EQ(coloured.find("\x1b[2J"), std::string::npos);
}

// Each finding carries every field, with null for what it lacks, so a reader can rely on the keys.
// A fingerprint not yet set is the exception: it shows as sixteen zeros. The last argument doubles
// the backslashes of Windows paths, as JSON needs.
TEST(Findings, TheJsonIsVersionOneWithPlacesOfTheirOwnAndTotals) {
  EXPECT_EQ(FindingReport(Sample(), kMixedCase, ReportFormat::Json),
            HostPaths("{\n  \"format\": \"brax2keln-check\",\n  \"version\": 1,\n  \"brax2_dir\": \"Old/Brax2\",\n"
            "  \"keln_dir\": \"New/Keln/\",\n  \"findings\": [\n"
            "    {\"kind\": \"HINT\", \"severity\": \"warning\", \"file\": \"New/Keln/Gate.ksc\", \"name\": \"GATE.KSC\", "
            "\"folder\": \"keln\", \"line\": 18, \"column\": 4, \"source\": {\"file\": \"Old/Brax2/gate.ref\", \"name\": "
            "\"GATE.REF\", \"folder\": \"brax2\", \"line\": 17, \"column\": 3}, \"screen\": null, \"screen_name\": null, "
            "\"x\": null, \"y\": null, \"record\": null, \"position\": null, \"message\": \"a \\\"quoted\\\" \\\\ hint\", "
            "\"fingerprint\": \"0123456789abcdef\"},\n"
            "    {\"kind\": \"HOT-UNDEF\", \"severity\": \"error\", \"file\": \"New/Keln/KMAP.DAT\", \"name\": \"KMAP.DAT\", "
            "\"folder\": \"keln\", \"line\": null, \"column\": null, \"source\": null, \"screen\": 7321, \"screen_name\": "
            "\"Town Square\", \"x\": 38, \"y\": 13, \"record\": null, \"position\": null, \"message\": "
            "\"bell\\u001b[2J\\u0001\", \"fingerprint\": \"0000000000000000\"},\n"
            "    {\"kind\": \"NO-ENTRY\", \"severity\": \"note\", \"file\": \"New/Keln/KMAP.DAT\", \"name\": \"KMAP.DAT\", "
            "\"folder\": \"keln\", \"line\": null, \"column\": null, \"source\": null, \"screen\": 7562, \"screen_name\": "
            "\"Mill Pond\", \"x\": null, \"y\": null, \"record\": null, \"position\": null, \"message\": \"no script\", "
            "\"fingerprint\": \"0000000000000000\"},\n"
            "    {\"kind\": \"MAP-UNPLACED\", \"severity\": \"warning\", \"file\": \"Old/Brax2/MAP.DAT\", \"name\": "
            "\"MAP.DAT\", \"folder\": \"brax2\", \"line\": null, \"column\": null, \"source\": null, \"screen\": null, "
            "\"screen_name\": null, \"x\": null, \"y\": null, \"record\": 9, \"position\": null, \"message\": "
            "\"Old Mine \u00E9\", \"fingerprint\": \"0000000000000000\"},\n"
            "    {\"kind\": \"POSITION-EMPTY\", \"severity\": \"warning\", \"file\": \"Old/Brax2/WORLD.DAT\", \"name\": "
            "\"WORLD.DAT\", \"folder\": \"brax2\", \"line\": null, \"column\": null, \"source\": null, \"screen\": null, "
            "\"screen_name\": null, \"x\": null, \"y\": null, \"record\": null, \"position\": 842, \"message\": \"empty\", "
            "\"fingerprint\": \"0000000000000000\"}\n"
            "  ],\n  \"totals\": {\"errors\": 1, \"warnings\": 3, \"notes\": 1, \"in_baseline\": 0}\n}\n",
                      true));
}

TEST(Baseline, EachLineStandsForOneFindingOfItsFingerprint) {
  Finding a = Sample()[0];
  Finding b = a;
  // b differs from a in nothing but the fingerprint, so the refused Take below proves that place
  // and message do not count in the match.
  b.fingerprint = 42;
  // The same line twice stands for two findings; the empty line at the end must be passed over,
  // which the size of 2 checks.
  const std::string text = BaselineHeader() + BaselineLine(a, kMixedCase) + BaselineLine(a, kMixedCase) + "\n";
  // The column is left out of a baseline line, though the finding has one.
  EXPECT_EQ(BaselineLine(a, kMixedCase), HostPaths("0123456789abcdef HINT New/Keln/Gate.ksc:18\n"));
  Baseline baseline;
  std::string error;
  ASSERT_TRUE(Baseline::Parse(text, baseline, error)) << error;
  EXPECT_EQ(baseline.size(), 2u);
  EXPECT_FALSE(baseline.Take(b));
  // Each Take uses up one line. The two lines of a cover two findings, and a third of the same
  // fingerprint is refused, so it would be reported as new.
  EXPECT_TRUE(baseline.Take(a));
  EXPECT_TRUE(baseline.Take(a));
  EXPECT_FALSE(baseline.Take(a));

  for (const auto& [bad, reason] : std::vector<std::pair<std::string, std::string>>{
           {"0123456789abcdef HINT x\n", "not a baseline"},
           {BaselineHeader() + "12345 HINT x\n", "line 2 holds no fingerprint"},
           {BaselineHeader() + "0123456789abcdefg HINT x\n", "line 2 holds no fingerprint"}}) {
    EXPECT_FALSE(Baseline::Parse(bad, baseline, error)) << bad;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

TEST(Kinds, EveryKindHasItsCodeAndTextAndExplainSaysThem) {
  std::set<std::string> codes;
  for (const KindInfo& k : AllKinds()) {
    SCOPED_TRACE(k.code);
    // Compares addresses, not contents: InfoOf must give the very entry of the table, which fails
    // as soon as an entry stands out of order.
    EXPECT_EQ(&InfoOf(k.kind), &k);  // the table is in the order of the enumeration
    // insert reports false for a code already seen, so two kinds cannot share one.
    EXPECT_TRUE(codes.insert(k.code).second);
    EXPECT_EQ(KindNamed(k.code), &k);
    for (const char* text : {k.summary, k.meaning, k.matters, k.mend}) EXPECT_GT(std::string(text).size(), 10u);
  }
  // Codes are found in any letter case, but only whole: "HOT" must not match as the start of
  // HOT-UNDEF.
  EXPECT_EQ(KindNamed("hot-undef"), &InfoOf(Kind::HotUndef));
  EXPECT_EQ(KindNamed("HOT"), nullptr);
  const std::string text = ExplainText(InfoOf(Kind::HotUndef));
  EXPECT_EQ(text.substr(0, text.find('\n')), "HOT-UNDEF (error): a hot spot that runs a label its script does not define");
  for (const char* part : {"\n\nWhat it means:\n  ", "\nWhy it matters:\n  ", "\nHow to mend it:\n  "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // Walks the text from line feed to line feed and measures each line without it, so the
  // explanation fits a terminal of 80 columns.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LE(end - at, 78u);
  }

  MemoryConsole console;
  // Several kinds come in the order asked, with a line feed between their texts.
  EXPECT_EQ(RunExplain({"HOT-UNDEF", "no-entry"}, console), 0);
  EXPECT_EQ(console.out, text + "\n" + ExplainText(InfoOf(Kind::NoEntry)));
  MemoryConsole list;
  // Without arguments the command lists the kinds, one line for each, so the line feeds must equal
  // the entries of the table.
  EXPECT_EQ(RunExplain({}, list), 0);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), static_cast<long>(AllKinds().size()));
  MemoryConsole bad;
  // An unknown code gives exit code 2 and a message on the error stream that names it as typed.
  EXPECT_EQ(RunExplain({"HOT-UNDEFINED"}, bad), 2);
  EXPECT_EQ(bad.err, "brax2keln: HOT-UNDEFINED is no kind of finding; brax2keln explain lists them\n");
}

// The man page lists the kinds between two marks with the text explain
// gives; when a text changes, the page is written again from the table.
TEST(Kinds, TheManPageGivesTheTextOfTheTable) {
  // Binary mode keeps the line ends as they are in the file. If it cannot be opened, page stays
  // empty and the checks for the marks fail.
  std::ifstream in(KIT_SOURCE_DIR "/docs/brax2keln.1", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string page = s.str();
  const std::string begin = ".\\\" The kinds of finding, from brax2keln/kinds.cpp:\n";
  const std::string end = ".\\\" End of the kinds.\n";
  const std::size_t from = page.find(begin);
  const std::size_t to = page.find(end);
  // These must stop the test before the substr below: npos plus the length of the mark would wrap
  // round to a small, wrong offset.
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // The text strictly between the marks, without either of them.
  const std::string section = page.substr(from + begin.size(), to - from - begin.size());
  if (section != KindsManSection()) {
    // The right section is put in the working folder, not into the page itself: the test still
    // fails, and the maintainer carries the lines over by hand.
    std::ofstream("brax2keln-kinds.1.part", std::ios::binary) << KindsManSection();
    ADD_FAILURE() << "docs/brax2keln.1 lists other texts than the table of kinds: put the lines of "
                     "brax2keln-kinds.1.part (in the test's folder) between its two marks";
  }
}

}  // namespace
