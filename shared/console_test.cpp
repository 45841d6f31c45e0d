/*
 * Checks the conversion of code page 437 to UTF-8 by samples and by sweeps over byte values, then
 * what the console functions send to their descriptors. The sweeps collect results in a set, so
 * two bytes giving the same text fail. For output, Capture points a descriptor at a scratch file
 * and reads it back before restoring, so text left in a stdio buffer is missed and the comparison
 * fails.
 */
#include "console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Cp437ToUtf8, Characters) {
  struct Case {
    std::string cp437, utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"Conversion OK.", "Conversion OK."},
      {"\x01\x1B[\r\n\x7F", "\x01\x1B[\r\n\x7F"},
      {"\xFA Converting", "\xC2\xB7 Converting"},  // the progress dot
      {"\xF9", "\xE2\x88\x99"},
      {"\x80\x81", "\xC3\x87\xC3\xBC"},
      {"\x9E", "\xE2\x82\xA7"},
      {"\xB0\xC9\xCD\xBB", "\xE2\x96\x91\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"\xE1\xE3", "\xC3\x9F\xCF\x80"},
      {"\xFE\xFF", "\xE2\x96\xA0\xC2\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp437);
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
  }
}

TEST(Cp437GlyphsToUtf8, ControlCodesShowAsTheirPictures) {
  // The length 5 is needed because the string starts with a zero byte; the literal alone would
  // give an empty string.
  EXPECT_EQ(Cp437GlyphsToUtf8(std::string("\x00\x01\x05\x1F\x7F", 5)), " \u263A\u2663\u25BC\u2302");
  EXPECT_EQ(Cp437GlyphsToUtf8("A \xFA\xB0"), Cp437ToUtf8("A \xFA\xB0"));
  // Every code but 0 (a blank, as the screen shows it) has a picture of its own.
  std::set<std::string> seen;
  for (int byte = 1; byte < 256; ++byte) EXPECT_TRUE(seen.insert(Cp437GlyphsToUtf8(std::string(1, static_cast<char>(byte)))).second) << byte;
}

TEST(Cp437ToUtf8, HighHalfGivesDistinctNonAsciiCharacters) {
  std::set<std::string> seen;
  for (int byte = 128; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    ASSERT_GE(utf8.size(), 2u);
    ASSERT_LE(utf8.size(), 3u);
    // 0xC2 is the lowest lead byte of a well-formed multi-byte sequence; 0xFF, shown as C2 A0,
    // just reaches it.
    EXPECT_GE(static_cast<unsigned char>(utf8[0]), 0xC2);
    EXPECT_TRUE(seen.insert(utf8).second);
  }
}

// Runs action with descriptor fd sent to a scratch file; gives what arrived.
template <typename Action>
std::string Capture(int fd, Action action) {
  // Text buffered earlier goes to the old target here, not into the scratch file.
  std::fflush(nullptr);
  std::string path = (std::filesystem::temp_directory_path() / "console_XXXXXX").string();
  // mkstemp fills in the X's within path itself, so path then names the real file.
  int file = ::mkstemp(path.data());
  int saved = ::dup(fd);
  ::dup2(file, fd);
  action();
  // Read before restoring: what the console shows must not wait in a buffer.
  std::ifstream in(path, std::ios::binary);
  std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Anything still buffered goes to the scratch file, not to the restored descriptor.
  std::fflush(nullptr);
  ::dup2(saved, fd);
  ::close(saved);
  ::close(file);
  std::filesystem::remove(path);
  return out;
}

TEST(Console, WritesUtf8LinesAtOnce) {
  EXPECT_EQ(Capture(STDOUT_FILENO, [] {
              ConsoleWrite("\xFA Converting A.REF");
              ConsoleWriteLine(" -> A.KSC");
              ConsoleWriteLine();
            }),
            "\xC2\xB7 Converting A.REF -> A.KSC\n\n");
  EXPECT_EQ(Capture(STDERR_FILENO, [] { ConsoleError("No space left on device"); }),
            "No space left on device\n");
}

}  // namespace
