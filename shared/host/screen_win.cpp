// The console screen of Windows: the console API for colours, cursor,
// clearing and keys. The console's input mode (keys one at a time, no echo)
// and its text attribute are put back when the screen goes, at exit, and on
// Ctrl-C, Ctrl-Break and the closing of the console window.
#include <windows.h>

#include <cstdlib>

#include "basics/cp437.h"
#include "host/console_device.h"

namespace {

// What the control handler needs to put the console back.
struct ConsoleRestore {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD in_mode = 0;
  WORD attribute = 7;
  volatile LONG in_mode_changed = 0;
  volatile LONG attribute_changed = 0;
};
ConsoleRestore g_restore;
bool g_handlers_installed = false;

void RestoreConsole() {
  if (InterlockedExchange(&g_restore.in_mode_changed, 0) != 0) SetConsoleMode(g_restore.in, g_restore.in_mode);
  if (InterlockedExchange(&g_restore.attribute_changed, 0) != 0) {
    SetConsoleTextAttribute(g_restore.out, g_restore.attribute);
  }
}

void RestoreAtExit() { RestoreConsole(); }

// Runs on a thread of its own; returning FALSE lets the next handler, the
// system's, end the process.
BOOL WINAPI OnControl(DWORD) {
  RestoreConsole();
  return FALSE;
}

void InstallRestoreHandlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  std::atexit(RestoreAtExit);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

bool IsConsole(HANDLE h, DWORD* mode) {
  DWORD ignored = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, mode != nullptr ? mode : &ignored) != 0;
}

class Win32Console : public ConsoleDevice {
 public:
  Win32Console()
      : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)), err_(GetStdHandle(STD_ERROR_HANDLE)) {
    DWORD mode = 0;
    out_console_ = IsConsole(out_, &mode);
    in_console_ = IsConsole(in_, &in_mode_);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (out_console_ && GetConsoleScreenBufferInfo(out_, &info)) {
      g_restore.out = out_;
      g_restore.attribute = info.wAttributes;
      shown_ = info.wAttributes;
    }
    if (in_console_ || out_console_) InstallRestoreHandlers();
    if (in_console_) {
      // Keys one at a time, unechoed; Ctrl-C stays a signal.
      g_restore.in = in_;
      g_restore.in_mode = in_mode_;
      DWORD raw = (in_mode_ & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT;
      if (SetConsoleMode(in_, raw)) InterlockedExchange(&g_restore.in_mode_changed, 1);
    }
  }
  ~Win32Console() override { RestoreConsole(); }
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  bool OutputIsConsole() const override { return out_console_; }

  void WriteBytes(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD done = 0;
      if (!WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) || done == 0) return;
      bytes.remove_prefix(done);
    }
  }

  void WriteChars(std::u16string_view text, std::uint8_t attribute) override {
    Show(attribute);
    DWORD done = 0;
    if (!text.empty()) {
      WriteConsoleW(out_, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(text.size()), &done,
                    nullptr);
    }
  }

  CursorPos Cursor() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return {};
    return {info.dwCursorPosition.X - info.srWindow.Left + 1, info.dwCursorPosition.Y - info.srWindow.Top + 1};
  }

  void MoveCursor(CursorPos pos) override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    COORD at{static_cast<SHORT>(info.srWindow.Left + pos.x - 1), static_cast<SHORT>(info.srWindow.Top + pos.y - 1)};
    SetConsoleCursorPosition(out_, at);
  }

  void ClearWindow(std::uint8_t attribute) override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    Show(attribute);
    SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
      Blank(COORD{info.srWindow.Left, y}, static_cast<DWORD>(width), attribute);
    }
    SetConsoleCursorPosition(out_, COORD{info.srWindow.Left, info.srWindow.Top});
  }

  void ClearToEndOfLine(std::uint8_t attribute) override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    Show(attribute);
    SHORT left = static_cast<SHORT>(info.srWindow.Right - info.dwCursorPosition.X + 1);
    if (left > 0) Blank(info.dwCursorPosition, static_cast<DWORD>(left), attribute);
  }

  int ReadKey() override {
    if (!in_console_) {
      char c = 0;
      DWORD got = 0;
      if (!ReadFile(in_, &c, 1, &got, nullptr) || got == 0) return kEnterKey;
      return c == '\r' || c == '\n' ? kEnterKey : static_cast<unsigned char>(c);
    }
    for (;;) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!ReadConsoleInputW(in_, &record, 1, &got) || got == 0) return kEnterKey;
      int key = KeyOf(record);
      if (key >= 0) return key;
    }
  }

  void DiscardKeys() override {
    if (in_console_) FlushConsoleInputBuffer(in_);
  }

  bool ShowsColour() const override {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || *no_color == '\0';
  }

  bool AsksOnTheSide() const override { return !out_console_ && in_console_ && IsConsole(err_, nullptr); }

  void WriteToTheSide(std::u16string_view text) override {
    DWORD done = 0;
    WriteConsoleW(err_, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(text.size()), &done,
                  nullptr);
  }

  bool KeyWaiting() override {
    if (!in_console_) return false;
    // Mouse, focus and key-up events ahead of a key are dropped, so they
    // cannot hide the key behind them.
    for (;;) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!PeekConsoleInputW(in_, &record, 1, &got) || got == 0) return false;
      if (KeyOf(record) >= 0) return true;
      ReadConsoleInputW(in_, &record, 1, &got);
    }
  }

 private:
  // The key of a key press, in code page 437 where it has one; -1 for
  // every other event and for keys that give no character (Shift, arrows).
  static int KeyOf(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return -1;
    wchar_t ch = record.Event.KeyEvent.uChar.UnicodeChar;
    if (ch == 0) return -1;
    if (ch == L'\r' || ch == L'\n') return kEnterKey;
    char16_t one[2] = {static_cast<char16_t>(ch), 0};
    std::string cp437 = Utf8ToCp437(Utf16ToUtf8(one));
    return cp437.empty() ? -1 : static_cast<unsigned char>(cp437[0]);
  }

  void Show(std::uint8_t attribute) {
    if (shown_ == attribute) return;
    if (SetConsoleTextAttribute(out_, attribute)) {
      shown_ = attribute;
      InterlockedExchange(&g_restore.attribute_changed, 1);
    }
  }

  void Blank(COORD at, DWORD count, std::uint8_t attribute) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', count, at, &done);
    FillConsoleOutputAttribute(out_, attribute, count, at, &done);
  }

  HANDLE in_;
  HANDLE out_;
  HANDLE err_;
  bool out_console_ = false;
  bool in_console_ = false;
  DWORD in_mode_ = 0;
  WORD shown_ = 7;
};

}  // namespace

std::unique_ptr<Screen> OpenConsoleScreen() { return OpenDeviceScreen(std::make_unique<Win32Console>()); }
