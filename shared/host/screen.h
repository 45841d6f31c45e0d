// The text screen of worldhop: a current PC text attribute that every
// character written carries, clearing, cursor control and single keys. Each
// host has one real implementation that drives its console (or writes a
// plain log when standard output is not one); an in-memory one serves the
// tests.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Column x and row y, both from 1.
struct CursorPos {
  int x = 1;
  int y = 1;
  friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

// The Enter key as ReadKey gives it.
inline constexpr int kEnterKey = 13;

class Screen {
 public:
  virtual ~Screen() = default;

  // PC text attribute: bits 0 to 3 text colour, 4 to 6 background, 7 blink.
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t Attribute() const { return attribute_; }
  // Text colour 0 to 15; clears the blink bit.
  void SetTextColour(int colour) {
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x0F));
  }
  // Background 0 to 7; keeps text colour and blink.
  void SetBackground(int colour) {
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
  }

  // Host text (messages and paths, UTF-8 on every host) at the cursor.
  virtual void Write(std::string_view text) = 0;
  // Code page 437 text (world and screen names, keys) at the cursor.
  virtual void WriteCp437(std::string_view text) = 0;
  virtual void LineEnd() = 0;
  void WriteLine(std::string_view text = {}) {
    Write(text);
    LineEnd();
  }

  // False for a plain log: clearing and cursor moves do nothing there, and
  // callers leave out what only makes sense on a screen (progress lines).
  virtual bool ShowsScreenControl() const = 0;
  virtual void ClearScreen() = 0;
  virtual CursorPos Cursor() const = 0;
  virtual void MoveCursor(CursorPos pos) = 0;
  virtual void ClearToEndOfLine() = 0;

  // One key, without echo. The Enter key, and the end of the input, give
  // kEnterKey.
  virtual int ReadKey() = 0;
  // True when a key press waits to be read; the key stays unread.
  virtual bool KeyWaiting() = 0;
  // Drops the keys typed so far and not read.
  virtual void DiscardKeys() = 0;
  // Writes a question that ReadKey is to answer. Where the output is not a
  // terminal but the input is, the question and its answer also go to the
  // terminal on standard error, so whoever answers can see it.
  virtual void WriteQuestion(std::string_view text) { Write(text); }
  virtual void WriteAnswer(std::string_view cp437) { WriteCp437(cp437); }

 protected:
  std::uint8_t attribute_ = 7;
};

// The SGR sequence that shows a PC text attribute on an ANSI terminal.
std::string AnsiAttribute(std::uint8_t attribute);

// The console of the process, over its standard input and output. Screen
// control is shown only when the output is a console or terminal, and keys
// are read raw when the input is one, whose mode is restored when the
// screen goes, at exit and when the process is interrupted. Off a console
// ReadKey reads one byte and a key is never waiting.
std::unique_ptr<Screen> OpenConsoleScreen();

// A screen in memory for tests: rows of characters with their attributes,
// the whole stream of what was written, and keys fed in advance.
class MemoryScreen : public Screen {
 public:
  explicit MemoryScreen(bool shows_screen_control = true)
      : control_(shows_screen_control) {}

  void Write(std::string_view text) override { Put(text); }
  void WriteCp437(std::string_view text) override { Put(text); }
  void LineEnd() override;
  bool ShowsScreenControl() const override { return control_; }
  void ClearScreen() override;
  CursorPos Cursor() const override { return cursor_; }
  void MoveCursor(CursorPos pos) override {
    if (control_) cursor_ = pos;
  }
  void ClearToEndOfLine() override;
  int ReadKey() override;
  bool KeyWaiting() override;
  void DiscardKeys() override { keys.clear(); }

  // Everything written, in order, with "\n" for each line end.
  const std::string& stream() const { return stream_; }
  // The attribute of each character of stream() ("\n" included).
  const std::string& stream_attributes() const { return stream_attrs_; }
  // The screen as it stands: its rows joined by "\n", trailing blanks cut.
  std::string Shown() const;

  // Keys that ReadKey gives in turn; when none is left it gives Enter.
  std::deque<int> keys;
  // KeyWaiting answers true from its key_press_at-th call on (0: never).
  int key_press_at = 0;
  int key_checks = 0;
  int keys_read = 0;

 private:
  void Put(std::string_view text);
  bool control_;
  CursorPos cursor_;
  std::vector<std::string> rows_;
  std::string stream_;
  std::string stream_attrs_;
};
