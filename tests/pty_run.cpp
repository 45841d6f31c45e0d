/*
 * Runs a tool on a pseudo-terminal and gathers what it draws into out. The constructor opens the
 * terminal, notes its mode and forks; the child makes the terminal its own and becomes the tool,
 * or a small job runner that starts it. ReadUntil and Wait both read through Pump, which hands the
 * bytes to Take, so out grows only while one of them runs. Wait records that the child was reaped,
 * and the destructor kills a child that was not.
 */
#include "pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "e2e_util.h"

namespace {

// SIGTTOU is ignored before the fork because the child calls tcsetpgrp from a group still in the
// background, which would otherwise stop it. The child restores the default before execv, since an
// ignored signal stays ignored across it.
[[noreturn]] void RunAsJob(std::vector<char*>& argv) {
  signal(SIGTTOU, SIG_IGN);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever of them runs first.
  setpgid(job, job);
  int status = 0;
  // WUNTRACED makes waitpid return on a stop as well as on the end; only a stop keeps the loop
  // going.
  while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
    ssize_t ignored = write(1, "[stopped]", 9);
    (void)ignored;
    while (access("go", F_OK) != 0) usleep(10000);
    kill(job, SIGCONT);
  }
  // A job killed by SIGINT (2) leaves as exit code 130, the same number Wait gives for a tool run
  // without job control.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace

::testing::AssertionResult EndedBySignal(int exit_code, int sig) {
  // The -1 that Wait returns on a timeout fails on both hosts.
  if (RunsWindowsTools() ? exit_code >= 0 : exit_code == 128 + sig) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit code " << exit_code << " after signal " << sig;
}

// A typed Ctrl-C goes through the terminal to its foreground group. Signal reaches pid_ alone,
// which under job_control is the job runner, not the tool.
void Interruption::Apply(PtyRun& run) const {
  if (typed) run.TypeCtrlC();
  else run.Signal(sig);
}

std::vector<Interruption> Interruptions() {
  std::vector<Interruption> ways{{"Ctrl-C", SIGINT, true}, {"SIGINT", SIGINT, false}};
  if (!RunsWindowsTools()) ways.insert(ways.end(), {{"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}});
  return ways;
}

std::string PtyRun::Unwrapped() const {
  std::string text;
  for (char c : out) {
    if (c != '\r' && c != '\n') text += c;
  }
  return text;
}

std::string PtyRun::LineEnd() { return RunsWindowsTools() ? "\n" : "\r\n"; }

PtyRun::PtyRun(const std::string& tool, const std::vector<std::string>& args, const std::string& cwd,
               bool job_control, const std::string& output_file) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  std::string exe = ToolPath(tool);
  if (openpty(&master_, &probe_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
  tcgetattr(probe_, &before_);
  if (RunsWindowsTools()) {
    // Wine's console draws the keys it echoes itself; when the output is
    // redirected it leaves the terminal's own echo on, which a console
    // window does not have.
    termios quiet = before_;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(probe_, TCSANOW, &quiet);
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master_);
    // login_tty starts a new session with this terminal as its controlling one, without which a
    // typed Ctrl-C would raise no SIGINT. Exit codes 125 to 127 mark a setup that failed before
    // the tool ran.
    if (login_tty(dup(probe_)) != 0) _exit(125);
    close(probe_);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (!output_file.empty()) {
      int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0 || dup2(out, 1) < 0) _exit(126);
      close(out);
    }
    std::vector<char*> argv;
    std::string wine = WineProgram();
    if (RunsWindowsTools()) argv.push_back(wine.data());
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (job_control) RunAsJob(argv);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

PtyRun::~PtyRun() {
  // A reaped pid may already belong to another process, so it must not be signalled again.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(probe_);
  close(master_);
}

bool PtyRun::ReadUntil(const std::string& needle, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The search covers all of out, so text that arrived before the call matches at once.
  while (out.find(needle) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Pump(50);
  }
  return true;
}

void PtyRun::Send(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("write to the terminal failed");
  }
}

void PtyRun::Signal(int sig) { kill(pid_, sig); }

int PtyRun::Wait(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  // Reading goes on while waiting: a tool that filled the terminal's buffer would block in its
  // write and never end.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    Pump(20);
  }
  exited_ = true;
  // The last bytes may still lie in the terminal after the tool has ended.
  Pump(50);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

termios PtyRun::Mode() const {
  termios t{};
  tcgetattr(probe_, &t);
  return t;
}

bool PtyRun::ModeRestored() const {
  termios now = Mode();
  return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
         now.c_cc[VMIN] == before_.c_cc[VMIN] && now.c_cc[VTIME] == before_.c_cc[VTIME];
}

bool PtyRun::KeysRaw() const { return (Mode().c_lflag & (ICANON | ECHO)) == 0; }

void PtyRun::Pump(int ms) {
  pollfd p{master_, POLLIN, 0};
  while (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    Take(buf, static_cast<std::size_t>(n));
    // Only the first poll waits; later rounds take what is already there.
    ms = 0;
  }
}

// The state lives in members because a read may end inside a sequence: ESC "[" in one call and
// "3C" in the next still give three blanks.
void PtyRun::Take(const char* bytes, std::size_t n) {
  if (!RunsWindowsTools()) {
    out.append(bytes, n);
    return;
  }
  // Escape sequences are dropped: ESC and one character, CSI (ESC "[") up
  // to its final character, OSC (ESC "]") up to BEL or ESC "\". The
  // console moves the cursor over blanks rather than drawing them: a move
  // to the right (CSI n C) stands for n blanks.
  enum { kText, kEscape, kCsi, kOsc, kOscEscape };
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    switch (escape_) {
      case kText:
        if (c == 0x1b) escape_ = kEscape;
        else if (c != '\r') out += static_cast<char>(c);
        break;
      case kEscape:
        escape_ = c == '[' ? kCsi : c == ']' ? kOsc : kText;
        csi_number_ = 0;
        break;
      case kCsi:
        if (c >= '0' && c <= '9') csi_number_ = csi_number_ * 10 + (c - '0');
        // A move without a number counts as one blank.
        if (c == 'C') out.append(static_cast<std::size_t>(std::max(csi_number_, 1)), ' ');
        if (c >= 0x40 && c <= 0x7e) escape_ = kText;
        break;
      case kOsc:
        if (c == 0x07) escape_ = kText;
        else if (c == 0x1b) escape_ = kOscEscape;
        break;
      default:
        // An ESC inside an OSC ends it only when a backslash follows.
        escape_ = c == '\\' ? kText : kOsc;
        break;
    }
  }
}
