/*
 * Runs the console screen over descriptors the test holds, so both its output bytes and its key
 * input can be checked. Pipes stand for redirected input and output, a pseudo-terminal for a real
 * one. In both tests the screen lives in an inner block, because its destructor restores the
 * terminal and the checks after the block depend on that.
 */
#include "host/screen_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

// A pipe pair: the screen's end and the test's end.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    if (fd[0] >= 0) close(fd[0]);
    if (fd[1] >= 0) close(fd[1]);
  }
  void CloseWrite() {
    close(fd[1]);
    // Marks the end as closed, so the destructor does not close the same number again.
    fd[1] = -1;
  }
  std::string Drain() {
    // The read loop ends only once no write end is open.
    CloseWrite();
    std::string s;
    char buf[256];
    ssize_t n;
    while ((n = read(fd[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }
  int fd[2] = {-1, -1};
};

TEST(ConsoleScreen, OffATerminalWritesPlainTextAndReadsBytes) {
  Pipe in, out;
  ASSERT_EQ(write(in.fd[1], "y\nZ", 3), 3);
  // Lets the fourth ReadKey meet the end of the input instead of waiting.
  in.CloseWrite();
  {
    auto screen = OpenTerminalScreen(in.fd[0], out.fd[1]);
    EXPECT_FALSE(screen->ShowsScreenControl());
    screen->SetAttribute(0x1E);
    screen->ClearScreen();
    screen->Write("Progress ");
    screen->MoveCursor({1, 1});
    screen->ClearToEndOfLine();
    screen->WriteCp437("\xFA\x81");
    screen->LineEnd();
    EXPECT_FALSE(screen->KeyWaiting());  // the key-press stop is off
    EXPECT_EQ(screen->ReadKey(), 'y');
    EXPECT_EQ(screen->ReadKey(), kEnterKey);  // a line feed is Enter
    EXPECT_EQ(screen->ReadKey(), 'Z');
    EXPECT_EQ(screen->ReadKey(), kEnterKey);  // so is the end of the input
  }
  EXPECT_EQ(out.Drain(), "Progress \xC2\xB7\xC3\xBC\n");
}

TEST(ConsoleScreen, OnATerminalReadsRawAndRestoresTheMode) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  {
    auto screen = OpenTerminalScreen(slave, slave);
    EXPECT_TRUE(screen->ShowsScreenControl());
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_FALSE(screen->KeyWaiting());
    ASSERT_EQ(write(master, "k\r", 2), 2);
    // Gives the bytes time to pass from the master to the slave side.
    usleep(50000);
    EXPECT_TRUE(screen->KeyWaiting());
    EXPECT_TRUE(screen->KeyWaiting());  // testing does not take the key
    EXPECT_EQ(screen->ReadKey(), 'k');
    EXPECT_EQ(screen->ReadKey(), kEnterKey);
    screen->SetAttribute(0x1E);
    screen->ClearScreen();
    screen->Write("ab");
    EXPECT_EQ(screen->Cursor(), (CursorPos{3, 1}));
    screen->MoveCursor({2, 5});
    screen->ClearToEndOfLine();
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);

  usleep(50000);
  std::string shown;
  char buf[512];
  // The slave is still open, so a blocking read would wait once the output is used up.
  fcntl(master, F_SETFL, O_NONBLOCK);
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) shown.append(buf, static_cast<std::size_t>(n));
  // The colour sequence comes once, as the attribute stays 0x1E. Column 2, row 5 is sent row
  // first, as 5;2, and the last reset comes from the destructor.
  EXPECT_EQ(shown, "\x1b[0;93;44m\x1b[2J\x1b[Hab\x1b[5;2H\x1b[K\x1b[0m");
  close(slave);
  close(master);
}

}  // namespace
