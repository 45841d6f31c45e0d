// itemdump end to end: ITEMS.DAT files built field by field in a scratch
// directory, the list and the console output compared whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "brax2_files.h"
#include "e2e_util.h"

namespace {

using namespace brax2_files;

// The console output is compared whole, so the two spaces before this line end count as well.
const std::string kReading = "Reading ITEMS.DAT..  \n";
const std::string kWriting = "Writing B2ITEMS.TXT..\n";
const std::string kDone = "done.\n";

// An item is listed as five texts and then nine numbers, one to a line, so an empty one still
// takes 14 lines.
const std::string kEmptyItem = Lines({"", "", "", "", "", "0", "0", "0", "0", "0", "0", "0", "0", "0"});

// The list of `items` followed by empty items up to 99.
std::string ListOf(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& item : items) s += item;
  // The count starts after the items given: two items are followed by 97 empty ones. The list thus
  // has 99 items however few the file holds.
  for (std::size_t i = items.size(); i < 99; ++i) s += kEmptyItem;
  return s;
}

std::set<std::string> EntriesOf(const std::string& dir) {
  // A set gives the names in a fixed order, which directory iteration does not promise.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(Itemdump, WritesTheListOfKnownItemsByteForByte) {
  // Entries that are not filled in below stay empty, so the last item also shows that the gap
  // before it is listed in full.
  std::vector<ItemFields> items(99);
  // Codes, dollar signs and names inside texts; whole-text words in text 3
  // and 4; a distinct number in every field.
  items[0] = {"`0Sword of $ `p05", "$5 &playernum s&armor &MONEY lastx", "money", "&realname",
              "`$Gold `rRed", 1, 2, 3, 4, 5, 6, 70000, 800, -900};
  // Words translated only as a whole text (exact case); every bit set.
  items[1] = {"x", "s&armour", "responce", "MONEY", "&timeleft", 255, 255, 255, 255, 255, 255,
              0xFFFFFFFF, 65535, 65535};
  // Texts filling their room; the limits of every width.
  items[2] = {"abcdefghijklmnopqrstuvwxyz0123", "The quick brown fox jumps over a lazy do", "Twelve chars",
              "", "plain words", 127, 128, 0, -5, 100, -2, 2147483647, 32767, 32768};
  items[3] = {"", "", "", "", "", 0, 0, 0, 0, 0, 0, 0x80000000, 0, 0};
  items[98] = {"Last", "", "", "", "", 0, 0, 0, 0, 0, 0, 0, 0, 99};
  // The 300 bytes after the last item must change neither the list nor the console output.
  std::string file = ItemFileBytes(items) + std::string(300, '\x07');
  // An item takes 204 bytes and the length of text 3 is at offset 91, so this is byte 499 of the
  // file. The expected list still has just "Twelve chars": the length is cut to the 12 characters
  // of room.
  file[2 * 204 + 91] = static_cast<char>(200);  // a length byte beyond the room of text 3
  TempDir dir;
  WriteFile(dir / "ITEMS.DAT", file);

  RunResult r = RunTool("itemdump", {}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kReading + kWriting + kDone);
  EXPECT_EQ(r.err, "");

  // The first text shows the kinds of change together: `0 becomes `A, $ becomes $`G and `p05
  // becomes \5, while the words between them stay.
  std::string expected =
      Lines({"`ASword of $`G \\5", "$`G5 ~10 $17 \\100 ~1", "\\100", "*1", "`EGold `RRed",
             "1", "2", "3", "4", "5", "6", "70000", "800", "-900"}) +
      Lines({"~1", "$17", "~5", "MONEY", "Unknown", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"}) +
      Lines({"abcdefghijklmnopqrstuvwxyz0123", "The quick brown fox jumps over a lazy do", "Twelve chars", "",
             "plain words", "127", "-128", "0", "-5", "100", "-2", "2147483647", "32767", "-32768"}) +
      Lines({"", "", "", "", "", "0", "0", "0", "0", "0", "0", "-2147483648", "0", "0"});
  // Items are counted from 1 here: four filled ones above, 94 empty ones from 5 to 98, and the
  // last one make 99.
  for (int i = 5; i <= 98; ++i) expected += kEmptyItem;
  expected += Lines({"Last", "", "", "", "", "0", "0", "0", "0", "0", "0", "0", "0", "99"});
  EXPECT_EQ(ReadFile(dir / "B2ITEMS.TXT"), expected);
}

TEST(Itemdump, FindsNamesInAnyCaseAndReplacesTheOldList) {
  TempDir dir;
  WriteFile(dir / "items.dat", ItemFileBytes({{.text1 = "Rope"}}));
  // The old list is far longer than the new one, so writing over it without cutting it off would
  // leave a tail of o's.
  WriteFile(dir / "b2items.txt", std::string(50000, 'o'));
  RunResult r = RunTool("itemdump", {}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kReading + kWriting + kDone);
  // The list goes into the file already there, under its lower-case name: no second B2ITEMS.TXT
  // appears beside it, and no temporary file stays.
  EXPECT_EQ(EntriesOf(dir.path()), (std::set<std::string>{"b2items.txt", "items.dat"}));
  EXPECT_EQ(ReadFile(dir / "b2items.txt"), ListOf({Lines({"Rope", "", "", "", "", "0", "0", "0", "0", "0", "0",
                                                          "0", "0", "0"})}));
}

TEST(Itemdump, MissingItemsFileLeavesTheListAlone) {
  struct Case {
    const char* name;
    bool items_is_directory;
    bool old_list;
  };
  const Case cases[] = {
      {"no ITEMS.DAT", false, true},
      {"ITEMS.DAT is a directory", true, true},
      {"no ITEMS.DAT and no list", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.items_is_directory) std::filesystem::create_directory(dir / "ITEMS.DAT");
    if (c.old_list) WriteFile(dir / "B2ITEMS.TXT", "old list\r\n");
    RunResult r = RunTool("itemdump", {}, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    // The output is this line alone, so the file is looked for before the "Reading" line is
    // printed. A directory of that name counts as not found.
    EXPECT_EQ(r.out, "ITEMS.DAT not found in current directory, aborting.\n");
    if (c.old_list) EXPECT_EQ(ReadFile(dir / "B2ITEMS.TXT"), "old list\r\n");
    else EXPECT_FALSE(PathExists(dir / "B2ITEMS.TXT"));
  }
}

TEST(Itemdump, ShortItemsFileIsListedWithZerosAndNamed) {
  ItemFields whole{"Shield", "", "", "", "", 1, 0, 0, 0, 0, 6, 7, 8, 9};
  // Each text that lies past the cut says "Lost", so any of them turning up in the list would be
  // noticed.
  ItemFields cut{"Helm", "Iron", "Lost", "Lost", "Lost", 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::string whole_lines = Lines({"Shield", "", "", "", "", "1", "0", "0", "0", "0", "6", "7", "8", "9"});
  struct Case {
    const char* name;
    std::string file;
    std::string note;
    std::string list;
  };
  // Two whole items and 91 bytes of a third make 204 + 204 + 91 = 499 bytes, of the 99 * 204 =
  // 20,196 a full file has. The third item keeps what came before the cut. Its sixth number is
  // stored after the cut and becomes 0, while the seventh to ninth, listed after it, are stored
  // earlier and survive.
  const Case cases[] = {
      {"ends before text 3 of item 3", ItemBytes(whole) + ItemBytes(whole) + ItemBytes(cut).substr(0, 91),
       "ITEMS.DAT is short: 499 of 20,196 bytes, so only 2 of the 99 items are whole; "
       "missing bytes are listed as zero.\n",
       ListOf({whole_lines, whole_lines,
               Lines({"Helm", "Iron", "", "", "", "1", "2", "3", "4", "5", "0", "7", "8", "9"})})},
      {"empty", "",
       "ITEMS.DAT is short: 0 of 20,196 bytes, so only 0 of the 99 items are whole; "
       "missing bytes are listed as zero.\n",
       ListOf({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "ITEMS.DAT", c.file);
    RunResult r = RunTool("itemdump", {}, dir.path());
    // A short file is worth a note but is no failure, even when it is empty: the list is still
    // written with all 99 items.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kReading + c.note + kWriting + kDone);
    EXPECT_EQ(ReadFile(dir / "B2ITEMS.TXT"), c.list);
  }
}

TEST(Itemdump, FailedWriteIsReportedNotDone) {
  struct Case {
    const char* name;
    void (*make_list)(const std::string& path);
    unsigned long file_size_limit;  // bytes; 0 for none
  };
  // The limit of 1000 bytes is sure to be passed: 99 items of 14 lines need 1,386 line ends alone.
  // The write therefore fails partway and not at the opening of the file.
  const Case cases[] = {
      {"disk full", [](const std::string& p) { WriteFile(p, "old list"); }, 1000},
      {"list is a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "ITEMS.DAT", ItemFileBytes({{.text1 = "Rope"}}));
    c.make_list(dir / "B2ITEMS.TXT");
    RunResult r = RunTool("itemdump", {}, dir.path(), "", 60, c.file_size_limit);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kReading + kWriting + "B2ITEMS.TXT could not be written, aborting.\n");
    // Only the start is compared, as the reason after it comes from the system. rfind with
    // position 0 matches at the very start or not at all.
    EXPECT_EQ(r.err.rfind("itemdump: B2ITEMS.TXT: ", 0), 0u) << r.err;
    if (c.file_size_limit != 0) {
      // The old list survives whole, so a failed write must not have touched it.
      EXPECT_EQ(ReadFile(dir / "B2ITEMS.TXT"), "old list");
    }
    // Whatever was written before the failure is gone as well: no partial or temporary file is
    // left beside the two names.
    EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{"B2ITEMS.TXT", "ITEMS.DAT"}));
  }
}

TEST(Itemdump, UnreadableItemsFileWritesNoList) {
  // Reading the start of a process's own memory fails with an I/O error.
  if (!PathExists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  TempDir dir;
  // The name self is resolved by the process that opens the link, so the tool meets its own memory
  // and not that of the test.
  std::filesystem::create_symlink("/proc/self/mem", dir / "ITEMS.DAT");
  RunResult r = RunTool("itemdump", {}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  // The file can be opened, so the "Reading" line is already out when the first read fails. This
  // sets the case apart from a missing file.
  EXPECT_EQ(r.out, kReading + "ITEMS.DAT could not be read, aborting.\n");
  EXPECT_EQ(r.err.rfind("itemdump: ITEMS.DAT: ", 0), 0u) << r.err;
  EXPECT_FALSE(PathExists(dir / "B2ITEMS.TXT"));
}

}  // namespace
