// RunItemdump over the file system and console in memory.
#include "program.h"

#include <gtest/gtest.h>

#include <string>

#include "brax2_files.h"

namespace {

using namespace brax2_files;

// The folder has to be written in the path style of the host the test is built for.
const std::string kHome = kHostPathStyle == PathStyle::kDos ? "C:\\WORLD" : "/world";

// Counts CR LF pairs, going on two characters after each find; a lone LF does not count.
std::size_t LineCount(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
  return n;
}

TEST(RunItemdump, WritesTheListAndNamesAShortFile) {
  MemoryFileSystem fs(kHome);
  MemoryConsole console;
  // Stored in lower case on purpose: the program asks for ITEMS.DAT and must still find it. The
  // trailing 1 is number 1, after the five texts.
  fs.WriteFile("items.dat", ItemBytes({"Sword", "A blade", "", "", "", 1}));
  EXPECT_EQ(RunItemdump({}, fs, console), 0);
  EXPECT_EQ(console.out,
            "Reading ITEMS.DAT..  \n"
            "ITEMS.DAT is short: 204 of 20,196 bytes, so only 1 of the 99 items are whole; missing bytes are "
            "listed as zero.\n"
            "Writing B2ITEMS.TXT..\ndone.\n");
  std::string list = fs.ReadFile("B2ITEMS.TXT");
  EXPECT_EQ(LineCount(list), 99u * 14u);
  // The 18 characters are three lines with their ends: 7 for the name, 9 for the second text and 2
  // for the empty third.
  EXPECT_EQ(list.substr(0, 18), "Sword\r\nA blade\r\n\r\n");
}

TEST(RunItemdump, MissingOrUnwritableLeavesTheOldList) {
  MemoryFileSystem fs(kHome);
  MemoryConsole missing;
  EXPECT_EQ(RunItemdump({}, fs, missing), 1);
  EXPECT_EQ(missing.out, "ITEMS.DAT not found in current directory, aborting.\n");

  // No items given still makes 99 empty records, so the file has full size and no short-file note
  // is expected in the output.
  fs.WriteFile("ITEMS.DAT", ItemFileBytes({}));
  fs.WriteFile("B2ITEMS.TXT", "old list");
  fs.FailWritesTo("B2ITEMS.TXT");
  MemoryConsole full;
  EXPECT_EQ(RunItemdump({}, fs, full), 1);
  EXPECT_EQ(full.out, "Reading ITEMS.DAT..  \nWriting B2ITEMS.TXT..\nB2ITEMS.TXT could not be written, aborting.\n");
  EXPECT_EQ(full.err, "itemdump: B2ITEMS.TXT: No space left on device\n");
  EXPECT_EQ(fs.ReadFile("B2ITEMS.TXT"), "old list");
}

}  // namespace
