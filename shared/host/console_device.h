// A text console as the Windows console offers it: cells that keep a PC
// text attribute each, a cursor the console moves as it writes, and keys.
// The screen of worldhop on Windows is written over this interface, so the
// same screen code runs over the Windows console and, in tests, over a
// console in memory.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen.h"

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // True when output goes to a console window; false for a file or a pipe,
  // which take plain bytes and no screen control.
  virtual bool OutputIsConsole() const = 0;
  virtual void WriteBytes(std::string_view bytes) = 0;

  // Console output: characters at the cursor in attribute; the console
  // moves the cursor, wraps at the right margin and scrolls at the bottom.
  // "\r" and "\n" move the cursor as on a DOS screen.
  virtual void WriteChars(std::u16string_view text, std::uint8_t attribute) = 0;
  virtual CursorPos Cursor() = 0;
  virtual void MoveCursor(CursorPos pos) = 0;
  // Blanks in attribute over the whole window, the cursor to its top left.
  virtual void ClearWindow(std::uint8_t attribute) = 0;
  // Blanks in attribute from the cursor to the end of its row.
  virtual void ClearToEndOfLine(std::uint8_t attribute) = 0;

  // One key, without echo; the Enter key and the end of the input give
  // kEnterKey.
  virtual int ReadKey() = 0;
  // True when a key press waits to be read; the key stays unread.
  virtual bool KeyWaiting() = 0;
  // Drops the keys typed so far and not read.
  virtual void DiscardKeys() = 0;

  // False when the user asked for no colours (NO_COLOR).
  virtual bool ShowsColour() const = 0;
  // True when the output goes to a file or a pipe but keys come from a
  // console window, which then shows the question it answers.
  virtual bool AsksOnTheSide() const = 0;
  virtual void WriteToTheSide(std::u16string_view text) = 0;
};

// The screen over a console device: code page 437 and host text shown in
// the console's characters, CR LF line ends; off a console, plain code page
// 437 bytes with CR LF and no screen control, the overwrite question also
// shown in the console window the answer comes from. The Windows console has
// no blinking text, so the blink bit is not shown; with NO_COLOR every
// character is in the console's plain grey.
std::unique_ptr<Screen> OpenDeviceScreen(std::unique_ptr<ConsoleDevice> device);

// A console in memory for tests: a window of cells, or the bytes that went
// to a file, and keys fed in advance.
class MemoryConsoleDevice : public ConsoleDevice {
 public:
  struct Cell {
    char16_t ch = u' ';
    std::uint8_t attribute = 7;
  };

  MemoryConsoleDevice(bool is_console, int width = 80, int height = 25);

  bool OutputIsConsole() const override { return is_console_; }
  void WriteBytes(std::string_view bytes) override { bytes_ += bytes; }
  void WriteChars(std::u16string_view text, std::uint8_t attribute) override;
  CursorPos Cursor() override { return cursor_; }
  void MoveCursor(CursorPos pos) override { cursor_ = pos; }
  void ClearWindow(std::uint8_t attribute) override;
  void ClearToEndOfLine(std::uint8_t attribute) override;
  int ReadKey() override;
  bool KeyWaiting() override { return !keys.empty(); }
  void DiscardKeys() override { keys.clear(); }
  bool ShowsColour() const override { return colour; }
  bool AsksOnTheSide() const override { return asks_on_the_side; }
  void WriteToTheSide(std::u16string_view text) override { side += text; }

  const Cell& At(CursorPos pos) const { return cells_[Index(pos)]; }
  // Row y (from 1) as UTF-8, trailing blanks cut.
  std::string Row(int y) const;
  // What went to the file or pipe.
  const std::string& bytes() const { return bytes_; }

  std::deque<int> keys;
  bool colour = true;
  bool asks_on_the_side = false;
  std::u16string side;  // what went to the console window on the side

 private:
  std::size_t Index(CursorPos pos) const {
    return static_cast<std::size_t>((pos.y - 1) * width_ + (pos.x - 1));
  }
  void NextRow();

  bool is_console_;
  int width_;
  int height_;
  CursorPos cursor_;
  std::vector<Cell> cells_;
  std::string bytes_;
};
