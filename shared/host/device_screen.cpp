/*
 * Shows text either as cells of a console window or as plain code page 437 bytes, a choice made
 * once, when the screen is built. The screen owns its device and sends all output through it: a
 * console gets UTF-16 with an attribute, other output gets bytes while the screen counts the
 * column itself. The device in memory stands in for a console with a grid of cells and a cursor,
 * so that what was shown can be read back.
 */
#include "host/console_device.h"

#include <algorithm>
#include <utility>

#include "basics/cp437.h"

namespace {

class DeviceScreen : public Screen {
 public:
  // console_ is read through device_, so device_ must stay declared before it: members are
  // initialised in the order of their declaration.
  explicit DeviceScreen(std::unique_ptr<ConsoleDevice> device)
      : device_(std::move(device)), console_(device_->OutputIsConsole()) {}

  void Write(std::string_view text) override {
    if (console_) {
      device_->WriteChars(Utf8ToUtf16(text), Shown());
    } else {
      Put(Utf8ToCp437(text));
    }
  }

  void WriteCp437(std::string_view text) override {
    if (console_) {
      device_->WriteChars(Cp437ToUtf16(text), Shown());
    } else {
      Put(text);
    }
  }

  void LineEnd() override {
    if (console_) {
      device_->WriteChars(u"\r\n", Shown());
    } else {
      // This bypasses Put, so the column has to be reset by hand.
      device_->WriteBytes("\r\n");
      column_ = 1;
    }
  }

  bool ShowsScreenControl() const override { return console_; }

  void ClearScreen() override {
    if (console_) device_->ClearWindow(Shown());
  }

  // Without a console only x means something; the row is given as 1 throughout.
  CursorPos Cursor() const override { return console_ ? device_->Cursor() : CursorPos{column_, 1}; }

  void MoveCursor(CursorPos pos) override {
    if (console_) device_->MoveCursor(pos);
  }

  void ClearToEndOfLine() override {
    if (console_) device_->ClearToEndOfLine(Shown());
  }

  int ReadKey() override { return device_->ReadKey(); }
  bool KeyWaiting() override { return device_->KeyWaiting(); }
  void DiscardKeys() override { device_->DiscardKeys(); }

  void WriteQuestion(std::string_view text) override {
    Write(text);
    if (device_->AsksOnTheSide()) device_->WriteToTheSide(Utf8ToUtf16(text));
  }

  void WriteAnswer(std::string_view cp437) override {
    WriteCp437(cp437);
    // The side gets its line break here, while the main output waits for the caller's LineEnd.
    if (device_->AsksOnTheSide()) device_->WriteToTheSide(Cp437ToUtf16(cp437) + u"\r\n");
  }

 private:
  std::uint8_t Shown() const {
    // Drops the top bit, so 0x8C is shown as 0x0C; without colour every attribute becomes 7.
    return device_->ShowsColour() ? static_cast<std::uint8_t>(attribute_ & 0x7F) : std::uint8_t{7};
  }

  // Plain output keeps count of its column only, for callers that end a
  // line begun.
  void Put(std::string_view cp437) {
    device_->WriteBytes(cp437);
    // One byte is one column, because the text is already in code page 437: eleven letters and
    // blanks from column 1 lead to column 12.
    for (char c : cp437) column_ = c == '\r' || c == '\n' ? 1 : column_ + 1;
  }

  std::unique_ptr<ConsoleDevice> device_;
  bool console_;
  int column_ = 1;
};

}  // namespace

std::unique_ptr<Screen> OpenDeviceScreen(std::unique_ptr<ConsoleDevice> device) {
  return std::make_unique<DeviceScreen>(std::move(device));
}

MemoryConsoleDevice::MemoryConsoleDevice(bool is_console, int width, int height)
    : is_console_(is_console),
      width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width * height)) {}

void MemoryConsoleDevice::NextRow() {
  cursor_.x = 1;
  if (cursor_.y < height_) {
    ++cursor_.y;
    return;
  }
  // Scrolls up one row, as the console does at its bottom.
  std::move(cells_.begin() + width_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - width_, cells_.end(), Cell{});
}

void MemoryConsoleDevice::WriteChars(std::u16string_view text, std::uint8_t attribute) {
  for (char16_t c : text) {
    if (c == u'\r') {
      cursor_.x = 1;
    } else if (c == u'\n') {
      NextRow();
    } else {
      // The cell is filled before the cursor moves, so the cursor stays inside the window. Filling
      // the last column wraps at once, and on the bottom row that scrolls.
      cells_[Index(cursor_)] = Cell{c, attribute};
      if (cursor_.x < width_) {
        ++cursor_.x;
      } else {
        NextRow();
      }
    }
  }
}

void MemoryConsoleDevice::ClearWindow(std::uint8_t attribute) {
  std::fill(cells_.begin(), cells_.end(), Cell{u' ', attribute});
  cursor_ = CursorPos{};
}

void MemoryConsoleDevice::ClearToEndOfLine(std::uint8_t attribute) {
  for (int x = cursor_.x; x <= width_; ++x) cells_[Index({x, cursor_.y})] = Cell{u' ', attribute};
}

int MemoryConsoleDevice::ReadKey() {
  // An empty queue answers with Enter instead of waiting.
  if (keys.empty()) return kEnterKey;
  int k = keys.front();
  keys.pop_front();
  return k;
}

// Blanks at the end are cut, whether written or never touched, so a cleared row reads as empty.
std::string MemoryConsoleDevice::Row(int y) const {
  std::u16string row;
  for (int x = 1; x <= width_; ++x) row += At({x, y}).ch;
  while (!row.empty() && row.back() == u' ') row.pop_back();
  return Utf16ToUtf8(row);
}
