// The screen of the Windows console over the console's twin in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/console_device.h"

namespace {

// Keeps a plain pointer to the device before the screen takes ownership, so a test can inspect the
// device while using the screen. The pointer is valid only as long as screen lives.
struct ScreenOverDevice {
  explicit ScreenOverDevice(bool is_console) {
    auto owned = std::make_unique<MemoryConsoleDevice>(is_console, 20, 4);
    device = owned.get();
    screen = OpenDeviceScreen(std::move(owned));
  }
  MemoryConsoleDevice* device;
  std::unique_ptr<Screen> screen;
};

TEST(DeviceScreen, ConsoleShowsCodePage437AndColoursInItsCells) {
  ScreenOverDevice s(true);
  Screen& screen = *s.screen;
  EXPECT_TRUE(screen.ShowsScreenControl());
  screen.SetAttribute(0x1E);
  screen.ClearScreen();
  EXPECT_EQ(s.device->At({20, 4}).attribute, 0x1E);  // the whole window in the background
  screen.WriteCp437("\xC9\xCD\xBB \xFA");
  screen.SetAttribute(0x8C);  // blinking light red: shown without the blink
  screen.Write("caf\xC3\xA9");
  screen.LineEnd();
  // The literal is split before "caf" because c, a and f are hexadecimal digits and would be read
  // as part of the escape \xB7.
  EXPECT_EQ(s.device->Row(1), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC2\xB7" "caf\xC3\xA9");
  EXPECT_EQ(s.device->At({1, 1}).attribute, 0x1E);
  // Column 6 is the first cell of the second write, after the five characters of the first; 0x8C
  // without its top bit is 0x0C.
  EXPECT_EQ(s.device->At({6, 1}).attribute, 0x0C);
  EXPECT_EQ(screen.Cursor(), (CursorPos{1, 2}));
}

TEST(DeviceScreen, CursorMovesAndClearingToTheEndOfTheLine) {
  ScreenOverDevice s(true);
  Screen& screen = *s.screen;
  screen.WriteLine("Processing maps");
  // WriteLine has ended row 1, so this is the start of row 2.
  const CursorPos noted = screen.Cursor();
  screen.Write("[########]");
  screen.MoveCursor(noted);
  screen.SetAttribute(0x47);
  screen.ClearToEndOfLine();
  EXPECT_EQ(s.device->Row(2), "");
  EXPECT_EQ(s.device->At({20, 2}).attribute, 0x47);
  EXPECT_EQ(s.device->Row(1), "Processing maps");
  // Past the last row the window scrolls, as the console does.
  for (int i = 0; i < 4; ++i) screen.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(s.device->Row(1), "line 1");
  EXPECT_EQ(s.device->Row(3), "line 3");
  EXPECT_EQ(screen.Cursor(), (CursorPos{1, 4}));
}

TEST(DeviceScreen, RedirectedOutputIsPlainCodePage437WithCrLf) {
  ScreenOverDevice s(false);
  Screen& screen = *s.screen;
  EXPECT_FALSE(screen.ShowsScreenControl());
  screen.SetAttribute(0x1E);
  screen.ClearScreen();
  screen.Write("Processing ");
  EXPECT_EQ(screen.Cursor().x, 12);  // a line begun is known, for ending it
  screen.MoveCursor({1, 1});
  screen.ClearToEndOfLine();
  screen.WriteCp437("\xFA\x81");
  screen.Write(" caf\xC3\xA9 \xE2\x82\xAC");
  screen.LineEnd();
  EXPECT_EQ(screen.Cursor().x, 1);
  // The clearing and the cursor moves left no bytes. The first two special bytes pass unchanged,
  // the accented letter becomes 0x82, and the euro sign, which code page 437 lacks, becomes a
  // question mark.
  EXPECT_EQ(s.device->bytes(), "Processing \xFA\x81 caf\x82 ?\r\n");
  EXPECT_EQ(s.device->Row(1), "");  // nothing reached the window
}

TEST(DeviceScreen, KeysComeFromTheDevice) {
  ScreenOverDevice s(true);
  EXPECT_FALSE(s.screen->KeyWaiting());
  s.device->keys = {'y', kEnterKey};
  EXPECT_TRUE(s.screen->KeyWaiting());
  EXPECT_EQ(s.screen->ReadKey(), 'y');
  EXPECT_EQ(s.screen->ReadKey(), kEnterKey);
  // The queue held one Enter, already read; this one comes from the empty queue.
  EXPECT_EQ(s.screen->ReadKey(), kEnterKey);  // the end of the input
  s.device->keys = {'k'};
  s.screen->DiscardKeys();
  EXPECT_FALSE(s.screen->KeyWaiting());
}

TEST(DeviceScreen, NoColourShowsEverythingInPlainGrey) {
  ScreenOverDevice s(true);
  s.device->colour = false;
  s.screen->SetAttribute(0x1E);
  s.screen->ClearScreen();
  s.screen->Write("x");
  EXPECT_EQ(s.device->At({1, 1}).attribute, 0x07);
  // No text reached this cell, so it shows that clearing also falls back to attribute 7.
  EXPECT_EQ(s.device->At({20, 4}).attribute, 0x07);
  EXPECT_TRUE(s.screen->ShowsScreenControl());  // the cursor still moves
}

TEST(DeviceScreen, QuestionIsShownWhereTheAnswerComesFrom) {
  // The main output must be the same in both passes; only the copy on the side differs.
  for (bool on_the_side : {false, true}) {
    SCOPED_TRACE(on_the_side);
    ScreenOverDevice s(false);
    s.device->asks_on_the_side = on_the_side;
    s.screen->WriteQuestion("Overwrite world in C:\\KELN\\ [y/n]? ");
    s.screen->WriteAnswer("Y");
    s.screen->LineEnd();
    EXPECT_EQ(s.device->bytes(), "Overwrite world in C:\\KELN\\ [y/n]? Y\r\n");
    // The line break here comes from WriteAnswer, since LineEnd writes to the main output alone.
    EXPECT_EQ(s.device->side, on_the_side ? u"Overwrite world in C:\\KELN\\ [y/n]? Y\r\n" : u"");
  }
}

}  // namespace
