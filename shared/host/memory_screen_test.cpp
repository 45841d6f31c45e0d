/*
 * Compares exact attribute values, escape sequences and shown rows. The colour setters are tried
 * through MemoryScreen because Screen itself is abstract.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/screen.h"

namespace {

// PC colour 1 is blue and 4 is red, while ANSI has them the other way round, so 0x01 gives 34 and
// 0x04 gives 31.
TEST(AnsiAttribute, MapsPcColoursToSgr) {
  const struct {
    std::uint8_t attribute;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"},
      {0x06, "\x1b[0;33;40m"}, {0x09, "\x1b[0;94;40m"}, {0x0E, "\x1b[0;93;40m"},
      {0x0F, "\x1b[0;97;40m"}, {0x19, "\x1b[0;94;44m"}, {0x70, "\x1b[0;30;47m"},
      {0xC3, "\x1b[0;36;41;5m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.attribute});
    EXPECT_EQ(AnsiAttribute(c.attribute), c.sgr);
  }
}

TEST(Screen, ColourSettersKeepTheOtherBits) {
  MemoryScreen s;
  s.SetAttribute(0x9C);
  s.SetTextColour(3);
  EXPECT_EQ(s.Attribute(), 0x13);  // blink cleared
  s.SetAttribute(0x9C);
  s.SetBackground(6);
  // 0x9C & 0x8F leaves 0x8C, and 6 << 4 adds 0x60.
  EXPECT_EQ(s.Attribute(), 0xEC);
}

TEST(MemoryScreen, ShowsWhatACursorWouldLeave) {
  MemoryScreen s;
  s.Write("Processing .... ");
  CursorPos at = s.Cursor();
  s.Write("12. Long name");
  s.MoveCursor(at);
  s.Write("3. X");
  // Without this the end of "12. Long name" would stay behind "3. X".
  s.ClearToEndOfLine();
  s.LineEnd();
  s.Write("next");
  EXPECT_EQ(s.Shown(), "Processing .... 3. X\nnext");

  MemoryScreen log(false);
  log.Write("a");
  log.MoveCursor({1, 1});
  log.ClearToEndOfLine();
  log.Write("b");
  EXPECT_EQ(log.Shown(), "ab");
}

}  // namespace
