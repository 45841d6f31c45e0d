// Plain console output on Windows. In a console, code page 437 text is
// shown through the console's wide characters, so box and dot characters
// appear as DOS showed them whatever code page the console is set to; lines
// end in CR LF. Output sent to a file or a pipe is code page 437 bytes with
// CR LF line ends, as a DOS program wrote it.
#include "host/console.h"
#include "host/text_file.h"

#include <windows.h>

#include <string>

namespace {

bool IsConsole(HANDLE h) {
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// Writes a whole line or piece of one to the standard handle which, given
// as Unicode for a console and as code page 437 bytes otherwise.
void Put(DWORD which, const std::u16string& unicode, const std::string& cp437) {
  HANDLE h = GetStdHandle(which);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return;
  if (IsConsole(h)) {
    DWORD done = 0;
    if (!unicode.empty()) {
      WriteConsoleW(h, unicode.data(), static_cast<DWORD>(unicode.size()), &done, nullptr);
    }
    return;
  }
  std::size_t at = 0;
  while (at < cp437.size()) {
    DWORD done = 0;
    if (!WriteFile(h, cp437.data() + at, static_cast<DWORD>(cp437.size() - at), &done, nullptr) || done == 0) return;
    at += done;
  }
}

}  // namespace

void ConsoleWrite(std::string_view cp437) {
  const std::string text = WithCrLf(cp437);
  Put(STD_OUTPUT_HANDLE, Cp437ToUtf16(text), text);
}

void ConsoleWriteLine(std::string_view cp437) {
  Put(STD_OUTPUT_HANDLE, Cp437ToUtf16(cp437) + u"\r\n", std::string(cp437) + "\r\n");
}

void ConsoleError(std::string_view message) {
  Put(STD_ERROR_HANDLE, Utf8ToUtf16(message) + u"\r\n", Utf8ToCp437(message) + "\r\n");
}

void ConsoleWriteHost(std::string_view utf8) {
  const std::string text = WithCrLf(utf8);
  Put(STD_OUTPUT_HANDLE, Utf8ToUtf16(text), Utf8ToCp437(text));
}

void ConsoleWriteBytes(std::string_view bytes) {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return;
  std::size_t at = 0;
  while (at < bytes.size()) {
    DWORD done = 0;
    if (!WriteFile(h, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &done, nullptr) || done == 0) return;
    at += done;
  }
}

bool ConsoleTakesScreenControl() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }

namespace {

// Puts the cursor of the console on standard error at the start of its
// line and writes text there, blanking the rest of the line.
void RewriteProgressLine(std::string_view cp437) {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!IsConsole(h) || !GetConsoleScreenBufferInfo(h, &info)) return;
  SetConsoleCursorPosition(h, COORD{0, info.dwCursorPosition.Y});
  std::u16string text = Cp437ToUtf16(cp437);
  DWORD done = 0;
  if (!text.empty()) WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  if (!GetConsoleScreenBufferInfo(h, &info)) return;
  DWORD rest = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
  FillConsoleOutputCharacterW(h, L' ', rest, info.dwCursorPosition, &done);
}

}  // namespace

void ConsoleShowProgress(std::string_view cp437) { RewriteProgressLine(cp437); }

void ConsoleEndProgress() {
  RewriteProgressLine({});
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (IsConsole(h) && GetConsoleScreenBufferInfo(h, &info)) {
    SetConsoleCursorPosition(h, COORD{0, info.dwCursorPosition.Y});
  }
}

bool ConsoleShowsColour() { return false; }
