// Lines, the changes between two texts, and the unified diff of --diff.
#include "line_diff.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Every line differs from the others, so a diff of such texts has only one way to match them and
// the expected hunks are exact.
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

TEST(LineDiff, SplitLinesTakesEitherLineEnd) {
  EXPECT_EQ(SplitLines(""), std::vector<std::string_view>{});
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string_view>{"a", "b", "c"}));
  // A line end closes its line and opens none after it: two line ends give two empty lines, not
  // three.
  EXPECT_EQ(SplitLines("\r\n\r\n"), (std::vector<std::string_view>{"", ""}));
  // A carriage return belongs to the line end only directly before "\n". The one inside the first
  // line stays, and so does the one that ends the text.
  EXPECT_EQ(SplitLines("a\rb\r\n\r"), (std::vector<std::string_view>{"a\rb", "\r"}));
}

TEST(LineDiff, ChangesBetweenTwoTexts) {
  struct Case {
    const char* what;
    std::vector<std::string_view> a, b;
    std::vector<LineChange> changes;
  };
  // Ranges count from 0. The repeated line pins which of three equal lines goes: {2, 3, 2, 2}
  // pairs the first two and deletes the last. The moved block keeps a, b and c as common lines, so
  // only "m" shows, once as a deletion and once as an insertion.
  const Case cases[] = {
      {"the same", {"x", "y"}, {"x", "y"}, {}},
      {"both empty", {}, {}, {}},
      {"all new", {}, {"x", "y"}, {{0, 0, 0, 2}}},
      {"all gone", {"x", "y"}, {}, {{0, 2, 0, 0}}},
      {"one line changed", {"a", "b", "c"}, {"a", "B", "c"}, {{1, 2, 1, 2}}},
      {"an insertion and a deletion apart",
       {"a", "b", "c", "d", "e"},
       {"a", "new", "b", "c", "e"},
       {{1, 1, 1, 2}, {3, 4, 4, 4}}},
      {"a line repeated", {"a", "a", "a"}, {"a", "a"}, {{2, 3, 2, 2}}},
      {"a block moved down is deleted and added",
       {"m", "a", "b", "c"},
       {"a", "b", "c", "m"},
       {{0, 1, 0, 0}, {4, 4, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineChanges(c.a, c.b), c.changes);
  }
}

TEST(LineDiff, UnifiedDiffWithTheFindingsOfTheLinesItAdds) {
  std::vector<std::string> old_lines = Numbered(20);
  std::vector<std::string> new_lines = old_lines;
  new_lines[1] = "two";                                   // line 2
  // The insertion must follow the edit of index 1 and precede that of index 17: it moves L17 from
  // index 16 to 17.
  new_lines.insert(new_lines.begin() + 5, "inserted");    // after L5: new line 6, near line 2: one hunk
  new_lines[17] = "GOTO nowhere";                          // L17, new line 18: a hunk of its own
  auto codes = [](int line) { return line == 18 ? std::string("JUMP-UNDEF, HINT") : std::string(); };
  // Three lines of context after L2 reach L5, where the insertion stands, so both share a hunk of
  // 8 old and 9 new lines. The second hunk starts at 14 in the old text and 15 in the new, one
  // line having been added before it.
  EXPECT_EQ(UnifiedDiff("GATE.KSC", "GATE.KSC (new)", Lines(old_lines), Lines(new_lines), codes),
            "--- GATE.KSC\n"
            "+++ GATE.KSC (new)\n"
            "@@ -1,8 +1,9 @@\n"
            " L1\n-L2\n+two\n L3\n L4\n L5\n+inserted\n L6\n L7\n L8\n"
            "@@ -14,7 +15,7 @@ line 18: JUMP-UNDEF, HINT\n"
            " L14\n L15\n L16\n-L17\n+GOTO nowhere\n L18\n L19\n L20\n");
}

TEST(LineDiff, UnifiedDiffOfANewFileAFileGoneAndTheSameLines) {
  // A side without lines is given as 0,0; below, a side of a single line leaves out its count.
  EXPECT_EQ(UnifiedDiff("/dev/null", "NEW.KSC", "", Lines({"@A", "END"})),
            "--- /dev/null\n+++ NEW.KSC\n@@ -0,0 +1,2 @@\n+@A\n+END\n");
  EXPECT_EQ(UnifiedDiff("OLD.KSC", "/dev/null", Lines({"@A"}), ""),
            "--- OLD.KSC\n+++ /dev/null\n@@ -1 +0,0 @@\n-@A\n");
  // Lines that differ only in their line ends are the same lines.
  EXPECT_EQ(UnifiedDiff("A", "B", "x\ny\n", "x\r\ny"), "");
}

TEST(LineDiff, UnifiedDiffShowsControlCodesAsTheirPictures) {
  // Escape becomes a left arrow and code 1 a face, while the carriage return before "\n" is part
  // of the line end and is not shown.
  EXPECT_EQ(UnifiedDiff("A", "B", "x\r\n", "\x1b[2J\x01\r\n"), "--- A\n+++ B\n@@ -1 +1 @@\n-x\n+\u2190[2J\u263A\n");
}

}  // namespace
