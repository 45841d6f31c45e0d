#include "host/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs action with descriptor fd sent to a scratch file; gives what arrived.
template <typename Action>
std::string Capture(int fd, Action action) {
  std::fflush(nullptr);
  std::string path = (std::filesystem::temp_directory_path() / "console_XXXXXX").string();
  int file = ::mkstemp(path.data());
  int saved = ::dup(fd);
  ::dup2(file, fd);
  action();
  // Read before restoring: what the console shows must not wait in a buffer.
  std::ifstream in(path, std::ios::binary);
  std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
