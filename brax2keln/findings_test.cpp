// The report and the JSON of the findings: places, summary lines, escapes,
// and control codes from the files kept away from the terminal.
#include "findings.h"

#include <gtest/gtest.h>

namespace {

Finding Make(Kind kind, std::string file, std::string message) {
  Finding f;
  f.kind = kind;
  f.at.file = std::move(file);
  f.message = std::move(message);
  return f;
}

std::vector<Finding> Sample() {
  Finding script = Make(Kind::Hint, "GATE.KSC", "a \"quoted\" \\ hint");
  script.at.line = 18;
  Finding cell = Make(Kind::HotUndef, "KMAP.DAT", "bell\x1b[2J\x01");
  cell.screen = 7321;
  cell.screen_name = "Town Square";
  cell.x = 38;
  cell.y = 13;
  Finding screen = Make(Kind::NoEntry, "KMAP.DAT", "no script");
  screen.screen = 7562;
  screen.screen_name = "Mill Pond";
  Finding record = Make(Kind::MapUnplaced, "MAP.DAT", "Old Mine \x82");
  record.record = 9;
  Finding position = Make(Kind::PositionEmpty, "WORLD.DAT", "empty");
  position.position = 842;
  return {script, cell, screen, record, position};
}

TEST(Findings, TheReportHasOneLineEachThenTheKindsAndTotals) {
  EXPECT_EQ(FindingReport(Sample()),
            "GATE.KSC:18: warning: HINT: a \"quoted\" \\ hint\n"
            "KMAP.DAT screen 7321 (Town Square) 38,13: error: HOT-UNDEF: bell\u2190[2J\u263A\n"
            "KMAP.DAT screen 7562 (Mill Pond): note: NO-ENTRY: no script\n"
            "MAP.DAT record 9: warning: MAP-UNPLACED: Old Mine \u00E9\n"
            "WORLD.DAT position 842: warning: POSITION-EMPTY: empty\n"
            "\n"
            "HINT: 1 warning\nHOT-UNDEF: 1 error\nMAP-UNPLACED: 1 warning\nNO-ENTRY: 1 note\nPOSITION-EMPTY: 1 warning\n"
            "1 error, 3 warnings, 1 note\n");
  EXPECT_EQ(FindingReport({}), "0 errors, 0 warnings, 0 notes\n");
}

TEST(Findings, TheJsonHoldsTheSameRecords) {
  EXPECT_EQ(FindingJson(Sample()),
            "[\n"
            "  {\"kind\": \"HINT\", \"severity\": \"warning\", \"file\": \"GATE.KSC\", \"line\": 18, \"screen\": null, "
            "\"x\": null, \"y\": null, \"message\": \"a \\\"quoted\\\" \\\\ hint\"},\n"
            "  {\"kind\": \"HOT-UNDEF\", \"severity\": \"error\", \"file\": \"KMAP.DAT\", \"line\": null, \"screen\": 7321, "
            "\"x\": 38, \"y\": 13, \"message\": \"bell\\u001b[2J\\u0001\"},\n"
            "  {\"kind\": \"NO-ENTRY\", \"severity\": \"note\", \"file\": \"KMAP.DAT\", \"line\": null, \"screen\": 7562, "
            "\"x\": null, \"y\": null, \"message\": \"no script\"},\n"
            "  {\"kind\": \"MAP-UNPLACED\", \"severity\": \"warning\", \"file\": \"MAP.DAT\", \"line\": 9, \"screen\": null, "
            "\"x\": null, \"y\": null, \"message\": \"Old Mine \u00E9\"},\n"
            "  {\"kind\": \"POSITION-EMPTY\", \"severity\": \"warning\", \"file\": \"WORLD.DAT\", \"line\": 842, "
            "\"screen\": null, \"x\": null, \"y\": null, \"message\": \"empty\"}\n"
            "]\n");
  EXPECT_EQ(FindingJson({}), "[]\n");
}

}  // namespace
