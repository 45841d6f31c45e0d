// The Windows console itself (under Wine, the console Wine gives a program
// on a terminal): the screen's colours, cursor, clearing and keys through
// the console API, plain output in the console's characters with CR LF and
// the progress line drawn over itself, the question shown in the console
// when the output is a file, and the
// console put back when the screen goes, at exit and on Ctrl-C (the one
// control event Wine lets a program send; Ctrl-Break and the closing of
// the window take the same handler). windows/in_console.sh runs it on a pseudo-terminal; its own
// report goes to a file, so that only the tests write to the console.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "basics/cp437.h"
#include "host/console.h"
#include "host/host_fs.h"
#include "host/screen.h"
#include "test_support.h"

// Cursor positions in failure messages.
void PrintTo(const CursorPos& pos, std::ostream* os) { *os << "column " << pos.x << ", row " << pos.y; }

namespace {

namespace fs = std::filesystem;

// A handle of the console, which a child process may inherit.
HANDLE OpenConsole(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     OPEN_EXISTING, 0, nullptr);
}

// The console's own handles stand in for the standard ones during a test;
// the console's mode and colour are put back after it.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = OpenConsole(L"CONOUT$");
    in_ = OpenConsole(L"CONIN$");
    ASSERT_NE(out_, INVALID_HANDLE_VALUE) << "no console: run the tests on a terminal (windows/in_console.sh)";
    ASSERT_NE(in_, INVALID_HANDLE_VALUE);
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) saved_[Slot(which)] = GetStdHandle(which);
    SetStdHandle(STD_INPUT_HANDLE, in_);
    SetStdHandle(STD_OUTPUT_HANDLE, out_);
    SetStdHandle(STD_ERROR_HANDLE, out_);
    ASSERT_TRUE(GetConsoleMode(in_, &mode_));
    // A colour of its own before each test, so that its return shows.
    SetConsoleTextAttribute(out_, kBefore);
    FlushConsoleInputBuffer(in_);
  }
  void TearDown() override {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) SetStdHandle(which, saved_[Slot(which)]);
    SetConsoleMode(in_, mode_);
    SetConsoleTextAttribute(out_, 7);
    CloseHandle(in_);
    CloseHandle(out_);
  }

  CONSOLE_SCREEN_BUFFER_INFO Info() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out_, &info);
    return info;
  }
  COORD At(CursorPos pos) const {
    SMALL_RECT w = Info().srWindow;
    return COORD{static_cast<SHORT>(w.Left + pos.x - 1), static_cast<SHORT>(w.Top + pos.y - 1)};
  }
  int Width() const { return Info().srWindow.Right - Info().srWindow.Left + 1; }
  // Row y of the window, from 1, in UTF-8 without its trailing blanks.
  std::string Row(int y) const {
    std::u16string row(static_cast<std::size_t>(Width()), u' ');
    DWORD done = 0;
    ReadConsoleOutputCharacterW(out_, reinterpret_cast<wchar_t*>(row.data()), static_cast<DWORD>(row.size()),
                                At({1, y}), &done);
    row.resize(done);
    while (!row.empty() && row.back() == u' ') row.pop_back();
    return Utf16ToUtf8(row);
  }
  WORD AttributeAt(CursorPos pos) const {
    WORD attribute = 0;
    DWORD done = 0;
    ReadConsoleOutputAttribute(out_, &attribute, 1, At(pos), &done);
    return attribute;
  }
  CursorPos ConsoleCursor() const {
    CONSOLE_SCREEN_BUFFER_INFO info = Info();
    return {info.dwCursorPosition.X - info.srWindow.Left + 1, info.dwCursorPosition.Y - info.srWindow.Top + 1};
  }
  WORD ConsoleAttribute() const { return Info().wAttributes; }
  DWORD InputMode() const {
    DWORD mode = 0;
    GetConsoleMode(in_, &mode);
    return mode;
  }
  // Puts a key event into the console's input, as a key typed.
  void Type(wchar_t ch, bool down = true, WORD virtual_key = 0) const {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = ch;
    DWORD done = 0;
    WriteConsoleInputW(in_, &record, 1, &done);
  }
  void MouseMoves() const {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
    DWORD done = 0;
    WriteConsoleInputW(in_, &record, 1, &done);
  }

  static constexpr WORD kBefore = 0x2A;  // light green on green
  HANDLE out_ = INVALID_HANDLE_VALUE;
  HANDLE in_ = INVALID_HANDLE_VALUE;
  DWORD mode_ = 0;

 private:
  static int Slot(DWORD which) { return which == STD_INPUT_HANDLE ? 0 : which == STD_OUTPUT_HANDLE ? 1 : 2; }
  HANDLE saved_[3] = {};
};

TEST_F(ConsoleTest, ScreenWritesCellsInTheirColoursAndMovesTheCursor) {
  auto screen = OpenConsoleScreen();
  ASSERT_TRUE(screen->ShowsScreenControl());
  screen->SetAttribute(0x17);
  screen->ClearScreen();
  EXPECT_EQ(ConsoleCursor(), (CursorPos{1, 1}));
  for (int y : {1, 2, 25}) EXPECT_EQ(Row(y), "") << y;
  EXPECT_EQ(AttributeAt({1, 1}), 0x17);
  EXPECT_EQ(AttributeAt({Width(), 25}), 0x17);

  screen->SetAttribute(0x1E);
  screen->WriteCp437("\xFA Hi \xB3");
  screen->SetAttribute(0x9C);  // blinking: the console shows it steady
  screen->Write("\xC3\xA9!");  // host text, UTF-8
  EXPECT_EQ(screen->Cursor(), (CursorPos{9, 1}));
  screen->LineEnd();
  EXPECT_EQ(Row(1), "\xC2\xB7 Hi \xE2\x94\x82\xC3\xA9!");
  EXPECT_EQ(AttributeAt({1, 1}), 0x1E);
  EXPECT_EQ(AttributeAt({5, 1}), 0x1E);
  EXPECT_EQ(AttributeAt({7, 1}), 0x1C);
  EXPECT_EQ(ConsoleCursor(), (CursorPos{1, 2}));  // CR LF
  EXPECT_EQ(screen->Cursor(), ConsoleCursor());

  screen->MoveCursor({10, 5});
  EXPECT_EQ(ConsoleCursor(), (CursorPos{10, 5}));
  screen->SetAttribute(0x4F);
  screen->Write("abcdef");
  screen->MoveCursor({12, 5});
  screen->SetAttribute(0x20);
  screen->ClearToEndOfLine();
  EXPECT_EQ(Row(5), "         ab");
  EXPECT_EQ(AttributeAt({11, 5}), 0x4F);
  EXPECT_EQ(AttributeAt({12, 5}), 0x20);
  EXPECT_EQ(AttributeAt({Width(), 5}), 0x20);
  EXPECT_EQ(ConsoleCursor(), (CursorPos{12, 5}));  // clearing leaves the cursor
  EXPECT_EQ(AttributeAt({1, 6}), 0x17);            // and the next row
}

TEST_F(ConsoleTest, NoColorShowsEverythingInGrey) {
  _putenv("NO_COLOR=1");
  auto screen = OpenConsoleScreen();
  screen->SetAttribute(0x1E);
  screen->ClearScreen();
  screen->Write("plain");
  _putenv("NO_COLOR=");
  EXPECT_EQ(Row(1), "plain");
  EXPECT_EQ(AttributeAt({1, 1}), 0x07);
  EXPECT_EQ(AttributeAt({Width(), 2}), 0x07);
}

TEST_F(ConsoleTest, KeysAreReadOneAtATimeWithoutEcho) {
  auto screen = OpenConsoleScreen();
  screen->ClearScreen();
  EXPECT_EQ(InputMode() & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
  EXPECT_NE(InputMode() & ENABLE_PROCESSED_INPUT, 0u);  // Ctrl-C stays Ctrl-C
  EXPECT_FALSE(screen->KeyWaiting());
  // Events that are no key press do not count, and do not hide one.
  Type(L'q', false);
  MouseMoves();
  Type(0, true, VK_SHIFT);
  EXPECT_FALSE(screen->KeyWaiting());
  Type(L'k');
  EXPECT_TRUE(screen->KeyWaiting());
  EXPECT_TRUE(screen->KeyWaiting());  // the key stays unread
  EXPECT_EQ(screen->ReadKey(), 'k');
  EXPECT_FALSE(screen->KeyWaiting());
  Type(0, true, VK_SHIFT);
  Type(L'\x00e9');  // code page 437 has it at 0x82
  Type(L'\r');
  EXPECT_EQ(screen->ReadKey(), 0x82);
  EXPECT_EQ(screen->ReadKey(), kEnterKey);
  Type(L'a');
  Type(L'b');
  screen->DiscardKeys();
  EXPECT_FALSE(screen->KeyWaiting());
  EXPECT_EQ(Row(1), "");  // nothing echoed
}

TEST_F(ConsoleTest, TheScreenPutsTheConsoleBackWhenItGoes) {
  {
    auto screen = OpenConsoleScreen();
    screen->SetAttribute(0x4F);
    screen->Write("red");
    EXPECT_EQ(ConsoleAttribute(), 0x4F);
    EXPECT_NE(InputMode(), mode_);
  }
  EXPECT_EQ(ConsoleAttribute(), kBefore);
  EXPECT_EQ(InputMode(), mode_);
}

TEST_F(ConsoleTest, PlainOutputIsCrLfInTheConsolesCharacters) {
  SetConsoleTextAttribute(out_, 7);
  auto screen = OpenConsoleScreen();
  screen->ClearScreen();
  screen.reset();
  EXPECT_TRUE(ConsoleTakesScreenControl());
  ConsoleWrite("\xFA Converting A.REF");
  EXPECT_EQ(ConsoleCursor(), (CursorPos{19, 1}));
  ConsoleWriteLine(" -> A.KSC");
  ConsoleError("quillon: Caf\xC3\xA9: gone");
  ConsoleWriteHost("WORLD.HTML \xE2\x94\x82\nnext\n");
  EXPECT_EQ(Row(1), "\xC2\xB7 Converting A.REF -> A.KSC");
  EXPECT_EQ(Row(2), "quillon: Caf\xC3\xA9: gone");
  EXPECT_EQ(Row(3), "WORLD.HTML \xE2\x94\x82");
  EXPECT_EQ(Row(4), "next");
  EXPECT_EQ(ConsoleCursor(), (CursorPos{1, 5}));
  // The progress line on standard error is drawn over itself, and blank
  // at the end.
  ConsoleShowProgress("[\xDB\xDB  ] 2 of 4 scripts");
  ConsoleShowProgress("[\xDB\xDB\xDB ] 3");
  EXPECT_EQ(Row(5), "[\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88 ] 3");
  ConsoleEndProgress();
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(ConsoleCursor(), (CursorPos{1, 5}));

  // To files: code page 437 bytes and CR LF.
  TempDir dir;
  std::string out_file = dir.path() + "\\out.txt";
  std::string err_file = dir.path() + "\\err.txt";
  {
    HANDLE out = CreateFileW(fs::path(out_file).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(fs::path(err_file).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, err);
    EXPECT_FALSE(ConsoleTakesScreenControl());  // standard error is what counts
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    ConsoleShowProgress("[\xDB   ] 1");  // nowhere: no console takes it
    ConsoleWrite("\xFA Converting A.REF");
    ConsoleWriteLine(" -> A.KSC");
    ConsoleError("quillon: Caf\xC3\xA9: gone");
    ConsoleWriteHost("WORLD.HTML \xE2\x94\x82\nnext\n");
    ConsoleWrite("Usage:\n  A\n");
    ConsoleWriteBytes("<p>\n");
    SetStdHandle(STD_OUTPUT_HANDLE, out_);
    SetStdHandle(STD_ERROR_HANDLE, out_);
    CloseHandle(out);
    CloseHandle(err);
  }
  EXPECT_EQ(ReadFile(out_file), "\xFA Converting A.REF -> A.KSC\r\nWORLD.HTML \xB3\r\nnext\r\nUsage:\r\n  A\r\n<p>\n");
  EXPECT_EQ(ReadFile(err_file), "quillon: Caf\x82: gone\r\n");
  EXPECT_EQ(Row(5), "");
}

TEST_F(ConsoleTest, TheQuestionIsShownInTheConsoleWhenTheOutputIsAFile) {
  auto clear = OpenConsoleScreen();
  clear->ClearScreen();
  clear.reset();
  TempDir dir;
  std::string log = dir.path() + "\\log.txt";
  HANDLE file = CreateFileW(fs::path(log).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  {
    auto screen = OpenConsoleScreen();
    EXPECT_FALSE(screen->ShowsScreenControl());
    screen->SetAttribute(0x1E);
    screen->ClearScreen();
    screen->WriteCp437("\xFA ");
    screen->WriteQuestion("Overwrite world in C:\\KELN\\ [y/n]? ");
    Type(L'y');
    EXPECT_EQ(screen->ReadKey(), 'y');
    screen->WriteAnswer("Y");
    screen->LineEnd();
  }
  SetStdHandle(STD_OUTPUT_HANDLE, out_);
  CloseHandle(file);
  EXPECT_EQ(ReadFile(log), "\xFA Overwrite world in C:\\KELN\\ [y/n]? Y\r\n");
  EXPECT_EQ(Row(1), "Overwrite world in C:\\KELN\\ [y/n]? Y");
  EXPECT_EQ(AttributeAt({1, 1}), kBefore);  // no colour in the console either
}

// ---------------------------------------------------------------- endings
//
// A child process in the same console opens the screen and colours it,
// then ends as its argument says: at exit, the screen never closed; or
// while it replaces a file, by Ctrl-C.

constexpr const char* kChildSwitch = "--console-child=";

int RunChild(std::string_view how, const std::string& folder) {
  Screen* screen = OpenConsoleScreen().release();  // never closed
  screen->SetAttribute(0x4F);
  screen->Write("child");
  if (how == "exit") std::exit(3);
  auto replacement = CreateReplacement(folder + "\\KEPT.TXT", "KEPT.TXT");
  replacement->Write("half written");
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"kit-console-child-ready");
  SetEvent(ready);
  for (;;) Sleep(1000);
}

// Ctrl-C reaches every process of the console: this one carries on.
BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

struct Ending {
  const char* how;
  bool ctrl_c;  // ended by Ctrl-C
};

TEST_F(ConsoleTest, ExitAndCtrlCPutTheConsoleBackAndLeaveNoTemporary) {
  const Ending endings[] = {{"exit", false}, {"ctrl-c", true}};
  wchar_t self[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.how);
    TempDir dir;
    WriteFile(dir.path() + "\\KEPT.TXT", "old");
    SetConsoleTextAttribute(out_, kBefore);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, L"kit-console-child-ready");
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + fs::path(kChildSwitch).wstring() +
                           fs::path(e.how).wstring() + L" \"" + fs::path(dir.path()).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_;
    startup.hStdOutput = out_;
    startup.hStdError = out_;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child));
    if (e.ctrl_c) {
      HANDLE both[] = {ready, child.hProcess};
      ASSERT_EQ(WaitForMultipleObjects(2, both, FALSE, 20000), WAIT_OBJECT_0) << "the child did not get ready";
      EXPECT_EQ(ConsoleAttribute(), 0x4F);
      EXPECT_NE(InputMode(), mode_);
      // To every process of the console, this one too.
      EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    }
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 20000), WAIT_OBJECT_0) << "the child did not end";
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(ready);
    EXPECT_EQ(ConsoleAttribute(), kBefore);
    EXPECT_EQ(InputMode(), mode_);
    EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"KEPT.TXT"});
    EXPECT_EQ(ReadFile(dir.path() + "\\KEPT.TXT"), "old");
  }
  SetConsoleCtrlHandler(KeepRunning, FALSE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]).substr(0, std::string_view(kChildSwitch).size()) == kChildSwitch) {
    return RunChild(std::string_view(argv[1]).substr(std::string_view(kChildSwitch).size()), argv[2]);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
