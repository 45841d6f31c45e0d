// Plain console output, shown at once: code page 437 text on standard
// output in the host's form (UTF-8 and LF line ends on POSIX; the console's
// own characters, or code page 437 bytes, and CR LF on Windows).
#pragma once

#include <string>
#include <string_view>

#include "basics/cp437.h"

void ConsoleWrite(std::string_view cp437);
// Host text (UTF-8) on standard output, as it is, shown at once.
void ConsoleWriteHost(std::string_view utf8);
void ConsoleWriteLine(std::string_view cp437 = {});
// A short explanation on standard error, one line. The message is host
// text (a path as the host names it, the host's reason) and is written as
// it is, without conversion.
void ConsoleError(std::string_view message);
// Bytes on standard output exactly as they are (a page sent down a pipe).
void ConsoleWriteBytes(std::string_view bytes);
// True when standard error is a terminal that takes screen control, where
// a progress line is redrawn in place: not redirected, and on POSIX TERM
// not "dumb".
bool ConsoleTakesScreenControl();
// The progress line on standard error, code page 437 text that replaces
// what it showed before; and the line cleared again. Only where standard
// error takes screen control (through ANSI sequences on POSIX, through the
// console on Windows).
void ConsoleShowProgress(std::string_view cp437);
void ConsoleEndProgress();
// True when standard output takes terminal colours: it takes screen
// control and NO_COLOR asks for none nowhere. Off on Windows, whose
// console is not sent colour escapes.
bool ConsoleShowsColour();

// The console as the tools write to it, behind one interface: the process's
// own (HostConsole, over the functions above) or one in memory for tests.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view cp437) = 0;
  virtual void WriteLine(std::string_view cp437 = {}) = 0;
  // Host text (UTF-8, "\n" line ends) on standard output, as it is.
  virtual void WriteHost(std::string_view utf8) = 0;
  virtual void WriteBytes(std::string_view bytes) = 0;
  // Host text on standard error, one line.
  virtual void Error(std::string_view message) = 0;
  // As ConsoleTakesScreenControl, ConsoleShowProgress and ConsoleEndProgress.
  virtual bool TakesScreenControl() = 0;
  virtual void ShowProgress(std::string_view cp437) = 0;
  virtual void EndProgress() = 0;
  // As ConsoleShowsColour.
  virtual bool ShowsColour() = 0;
};

Console& HostConsole();

// What a run wrote: standard output as code page 437 bytes (host text and
// bytes as they are) with "\n" line ends, standard error as host text
// with "\n".
class MemoryConsole : public Console {
 public:
  void Write(std::string_view cp437) override { out += cp437; }
  void WriteLine(std::string_view cp437 = {}) override {
    out += cp437;
    out += '\n';
  }
  void WriteHost(std::string_view utf8) override { out += utf8; }
  void WriteBytes(std::string_view bytes) override { out += bytes; }
  void Error(std::string_view message) override {
    err += message;
    err += '\n';
  }
  // The progress line goes to err as a POSIX terminal is sent it.
  bool TakesScreenControl() override { return screen_control; }
  void ShowProgress(std::string_view cp437) override {
    err += '\r';
    err += cp437;
    err += "\x1b[K";
  }
  void EndProgress() override { err += "\r\x1b[K"; }
  bool ShowsColour() override { return colour; }
  std::string out;
  std::string err;
  bool screen_control = false;
  bool colour = false;
};
