// The console screen of a POSIX host: ANSI sequences on a terminal, raw keys
// through termios, the terminal's mode restored at exit and on signals.
#include "host/screen.h"
#include "host/screen_posix.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/console.h"
#include "host/signals_posix.h"

namespace {

// What a signal handler needs to put the terminal back; only
// async-signal-safe calls touch it there.
struct TerminalRestore {
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios raw_mode{};
  volatile sig_atomic_t raw = 0;
  volatile sig_atomic_t coloured = 0;
  volatile sig_atomic_t raw_on_resume = 0;
  volatile sig_atomic_t colour_lost = 0;  // the terminal's colours were reset
};
TerminalRestore g_restore;

bool g_handlers_installed = false;

void RestoreTerminal() {
  if (g_restore.raw) {
    tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
    g_restore.raw = 0;
  }
  if (g_restore.coloured) {
    // Back to the terminal's own colours for whatever runs next.
    static const char reset[] = "\x1b[0m";
    ssize_t ignored = write(g_restore.out_fd, reset, sizeof reset - 1);
    (void)ignored;
    g_restore.coloured = 0;
    g_restore.colour_lost = 1;
  }
}

// False only for a job in the background of its controlling terminal; a
// terminal that is not the controlling one counts as in the foreground.
bool InForeground(int fd) {
  pid_t group = tcgetpgrp(fd);
  return group == -1 || group == getpgrp();
}

// Ctrl-Z: the shell gets the terminal as it was, and the raw mode comes
// back when the job goes on in the foreground.
void ResumeRaw() {
  if (g_restore.raw_on_resume && InForeground(g_restore.in_fd)) {
    if (tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.raw_mode) == 0) g_restore.raw = 1;
    g_restore.raw_on_resume = 0;
  }
}

void OnStop(int) {
  int saved_errno = errno;
  if (g_restore.raw) g_restore.raw_on_resume = 1;
  RestoreTerminal();
  struct sigaction act {};
  sigemptyset(&act.sa_mask);
  act.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &act, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Stops here; returns when continued, or at once where the system
  // discards the stop (an orphaned process group).
  raise(SIGTSTP);
  act.sa_handler = OnStop;
  sigaction(SIGTSTP, &act, nullptr);
  ResumeRaw();
  errno = saved_errno;
}

// Continued in the background the job keeps the shell's mode; the "fg"
// that brings it forward sends another SIGCONT.
void OnContinue(int) {
  int saved_errno = errno;
  ResumeRaw();
  errno = saved_errno;
}

void InstallStopHandlers() {
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;  // no job control here
  struct sigaction act {};
  sigemptyset(&act.sa_mask);
  act.sa_handler = OnContinue;
  sigaction(SIGCONT, &act, nullptr);
  act.sa_handler = OnStop;
  sigaction(SIGTSTP, &act, nullptr);
}

void InstallRestoreHandlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  std::atexit(RestoreTerminal);
  InstallStopHandlers();
  AtEndingSignal(RestoreTerminal);
}

class ConsoleScreen : public Screen {
 public:
  ConsoleScreen(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
    // A dumb terminal takes plain lines, as a log does.
    const char* term = std::getenv("TERM");
    const bool out_terminal = isatty(out_fd) == 1;
    out_tty_ = out_terminal && !(term != nullptr && std::string_view(term) == "dumb");
    in_tty_ = isatty(in_fd) == 1;
    const char* no_color = std::getenv("NO_COLOR");
    colour_ = no_color == nullptr || *no_color == '\0';
    // A dumb terminal shows the question on the output already.
    question_fd_ = !out_terminal && in_tty_ && isatty(2) == 1 ? 2 : -1;
    if (out_tty_) {
      winsize ws{};
      if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        width_ = ws.ws_col;
        height_ = ws.ws_row;
      }
    } else {
      width_ = 1 << 30;  // a log has no right margin and no bottom
      height_ = 1 << 30;
    }
    if (in_tty_ || out_tty_) {
      g_restore.in_fd = in_fd;
      g_restore.out_fd = out_fd;
      InstallRestoreHandlers();
    }
    // A job in the background leaves the terminal's mode alone (changing
    // it would stop the job) and sees no key presses.
    if (in_tty_ && InForeground(in_fd) && tcgetattr(in_fd, &g_restore.saved) == 0) {
      // Keys one at a time, unechoed; Enter arrives as a carriage return.
      // Ctrl-C still interrupts.
      termios raw = g_restore.saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      g_restore.raw_mode = raw;
      if (tcsetattr(in_fd, TCSANOW, &raw) == 0) {
        g_restore.raw = 1;
        keys_raw_ = true;
      }
    }
  }

  ~ConsoleScreen() override {
    Flush();
    RestoreTerminal();
  }

  void Write(std::string_view text) override {
    ShowAttribute();
    for (char c : text) {
      // UTF-8 continuation bytes take no column of their own.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) Track(c);
    }
    out_ += text;
    Flush();
  }

  void WriteCp437(std::string_view text) override {
    ShowAttribute();
    for (char c : text) Track(c);
    out_ += Cp437ToUtf8(text);
    Flush();
  }

  void LineEnd() override {
    Track('\n');
    out_ += '\n';
    Flush();
  }

  bool ShowsScreenControl() const override { return out_tty_; }

  void ClearScreen() override {
    if (!out_tty_) return;
    ShowAttribute();  // the cleared screen takes the current background
    out_ += "\x1b[2J\x1b[H";
    cursor_ = CursorPos{};
    pending_wrap_ = false;
    Flush();
  }

  CursorPos Cursor() const override { return cursor_; }

  void MoveCursor(CursorPos pos) override {
    if (!out_tty_) return;
    cursor_ = pos;
    pending_wrap_ = false;
    out_ += "\x1b[" + std::to_string(pos.y) + ';' + std::to_string(pos.x) + 'H';
    Flush();
  }

  void ClearToEndOfLine() override {
    if (!out_tty_) return;
    ShowAttribute();
    out_ += "\x1b[K";
    Flush();
  }

  int ReadKey() override {
    Flush();
    unsigned char c = 0;
    for (;;) {
      ssize_t n = read(in_fd_, &c, 1);
      if (n == 1) break;
      if (n < 0 && errno == EINTR) continue;
      return kEnterKey;  // end of input or a dead terminal: as Enter
    }
    // A line feed is the Enter key of a pipe or of a terminal that maps it.
    if (c == '\r' || c == '\n') return kEnterKey;
    return c;
  }

  bool KeyWaiting() override {
    if (!keys_raw_) return false;
    pollfd p{in_fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
  }

  void DiscardKeys() override {
    if (keys_raw_) tcflush(in_fd_, TCIFLUSH);
  }

  void WriteQuestion(std::string_view text) override {
    Write(text);
    WriteToQuestionTerminal(text);
  }

  void WriteAnswer(std::string_view cp437) override {
    WriteCp437(cp437);
    WriteToQuestionTerminal(Cp437ToUtf8(cp437) + "\n");
  }

 private:
  void WriteToQuestionTerminal(std::string_view text) const {
    if (question_fd_ < 0) return;
    ssize_t ignored = write(question_fd_, text.data(), text.size());
    (void)ignored;
  }

  void ShowAttribute() {
    if (!out_tty_ || !colour_) return;
    if (g_restore.colour_lost) {
      g_restore.colour_lost = 0;
      shown_valid_ = false;
    }
    if (shown_valid_ && shown_ == attribute_) return;
    out_ += AnsiAttribute(attribute_);
    shown_ = attribute_;
    shown_valid_ = true;
    g_restore.coloured = 1;
  }

  // Follows the cursor as a terminal moves it: a character in the last
  // column leaves the cursor there until the next character wraps it.
  void Track(char ch) {
    auto c = static_cast<unsigned char>(ch);
    auto next_row = [this] {
      if (cursor_.y < height_) ++cursor_.y;
      cursor_.x = 1;
      pending_wrap_ = false;
    };
    if (c == '\n') {
      next_row();
    } else if (c == '\r') {
      cursor_.x = 1;
      pending_wrap_ = false;
    } else if (c == '\b') {
      if (cursor_.x > 1) --cursor_.x;
      pending_wrap_ = false;
    } else if (c == '\t') {
      cursor_.x = std::min(((cursor_.x - 1) / 8 + 1) * 8 + 1, width_);
    } else if (c >= 32 && c != 127) {
      if (pending_wrap_) next_row();
      if (cursor_.x >= width_) pending_wrap_ = true;
      else ++cursor_.x;
    }
  }

  void Flush() {
    std::size_t done = 0;
    while (done < out_.size()) {
      ssize_t n = write(out_fd_, out_.data() + done, out_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a console that cannot take output loses it
      done += static_cast<std::size_t>(n);
    }
    out_.clear();
  }

  int in_fd_;
  int out_fd_;
  bool in_tty_ = false;
  bool out_tty_ = false;
  bool keys_raw_ = false;
  bool colour_ = true;
  int question_fd_ = -1;  // standard error, when the question must go there too
  int width_ = 80;
  int height_ = 25;
  CursorPos cursor_;
  bool pending_wrap_ = false;
  std::uint8_t shown_ = 0;
  bool shown_valid_ = false;
  std::string out_;
};

}  // namespace

std::unique_ptr<Screen> OpenTerminalScreen(int in_fd, int out_fd) {
  return std::make_unique<ConsoleScreen>(in_fd, out_fd);
}

std::unique_ptr<Screen> OpenConsoleScreen() { return OpenTerminalScreen(STDIN_FILENO, STDOUT_FILENO); }
