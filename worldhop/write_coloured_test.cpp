#include "write_coloured.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ColouredCase {
  const char* text;
  std::uint8_t start;
  std::string written;     // characters that reach the screen
  std::string attributes;  // the attribute each of them carries
  std::uint8_t end;        // the attribute left in force
};

TEST(WriteColoured, ObeysColourCodes) {
  const std::vector<ColouredCase> cases = {
      {"plain", 7, "plain", std::string(5, '\x07'), 7},
      {"`4r`Ab", 7, "rb", "\x04\x0A", 0x0A},
      {"`Fx`9y`0z", 0x17, "xyz", "\x1F\x19\x10", 0x10},
      {"`R1a`2b", 7, "ab", "\x17\x12", 0x12},
      // Text colour clears blink, background keeps it.
      {"`R3a`5b", 0x87, "ab", "\xB7\x35", 0x35},
      {"x`", 7, "x`", "\x07\x07", 7},          // a closing backtick is written
      {"x`R", 7, "x", "\x07", 0},              // R without digit: colour 0
      {"`R9", 7, "9", std::string(1, '\0'), 0},
      {"`R8", 0x27, "8", std::string(1, '\x20'), 0x20},
      {"`ab", 7, "`ab", std::string(3, '\x07'), 7},  // lower case is no code
      {"``4z", 7, "`z", "\x07\x04", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryScreen screen;
    screen.SetAttribute(c.start);
    WriteColoured(screen, Text(c.text));
    EXPECT_EQ(screen.stream(), c.written);
    EXPECT_EQ(screen.stream_attributes(), c.attributes);
    EXPECT_EQ(screen.Attribute(), c.end);
    EXPECT_EQ(screen.keys_read, 0);
  }
}

TEST(WriteColoured, WaitCodeReadsKeysUpToEnter) {
  MemoryScreen screen;
  screen.keys = {'a', 'W', kEnterKey, 'z'};
  WriteColoured(screen, Text("1`W2"));
  EXPECT_EQ(screen.stream(), "12");
  EXPECT_EQ(screen.keys_read, 3);
  ASSERT_EQ(screen.keys.size(), 1u);
  EXPECT_EQ(screen.keys.front(), 'z');
}

}  // namespace
