// Plain console output on a POSIX host: code page 437 text shown as UTF-8
// on standard output.
#include "host/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void WriteAndFlush(std::FILE* stream, std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

// A terminal that takes screen control: not redirected, and TERM not "dumb".
bool TerminalTakesScreenControl(int fd) {
  if (isatty(fd) != 1) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace

void ConsoleWrite(std::string_view cp437) { WriteAndFlush(stdout, Cp437ToUtf8(cp437)); }

void ConsoleWriteHost(std::string_view utf8) { WriteAndFlush(stdout, utf8); }

void ConsoleWriteLine(std::string_view cp437) {
  WriteAndFlush(stdout, Cp437ToUtf8(cp437) + "\n");
}

void ConsoleError(std::string_view message) {
  WriteAndFlush(stderr, std::string(message) + "\n");
}

void ConsoleWriteBytes(std::string_view bytes) { WriteAndFlush(stdout, bytes); }

void ConsoleShowProgress(std::string_view cp437) { WriteAndFlush(stderr, "\r" + Cp437ToUtf8(cp437) + "\x1b[K"); }

void ConsoleEndProgress() { WriteAndFlush(stderr, "\r\x1b[K"); }

bool ConsoleShowsColour() {
  const char* no_color = std::getenv("NO_COLOR");
  return TerminalTakesScreenControl(1) && (no_color == nullptr || *no_color == '\0');
}

bool ConsoleTakesScreenControl() { return TerminalTakesScreenControl(2); }
