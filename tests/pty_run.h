// A built tool running with a pseudo-terminal for its standard input and
// output, for the tests of what it does on a real terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

// The exit code of a tool ended by sig (SIGINT for Ctrl-C): 128 + sig on
// POSIX. Under Wine any end counts, since Wine reports a program ended by
// Ctrl-C with exit code 0.
::testing::AssertionResult EndedBySignal(int exit_code, int sig);

class PtyRun {
 public:
  // With job_control, the tool runs as a job in its own process group
  // under a small stand-in for a shell, which reports "[stopped]" when the
  // job stops and continues it once a file "go" appears in cwd. With an
  // output_file, standard output goes to that file and only standard input
  // and standard error are the terminal.
  PtyRun(const std::string& tool, const std::vector<std::string>& args, const std::string& cwd,
         bool job_control = false, const std::string& output_file = "");
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads the terminal until its output holds needle; false on timeout.
  bool ReadUntil(const std::string& needle, int timeout_ms = 30000);
  void Send(const std::string& keys);
  void Signal(int sig);
  // Ctrl-C typed on the terminal: SIGINT on POSIX, Wine's console makes
  // it the Windows Ctrl-C.
  void TypeCtrlC() { Send("\x03"); }
  // Exit code, or 128 + signal; -1 when the tool does not end in time.
  int Wait(int timeout_ms = 30000);

  // The terminal's mode is the one it had before the tool started.
  bool ModeRestored() const;
  // Line editing and echo are off, as while the tool reads single keys.
  bool KeysRaw() const;

  // Everything the tool wrote to the terminal. A Windows tool writes to
  // Wine's console, which draws it on the terminal with sequences of its
  // own choosing: there out holds the text alone, without escape sequences
  // and carriage returns.
  std::string out;
  // How a line ends in out: CR LF from a POSIX tool, LF from Wine's console.
  static std::string LineEnd();
  // out without its line ends, for text that a console of 80 columns
  // wraps: a terminal wraps it itself, Wine's console writes it as rows.
  std::string Unwrapped() const;

 private:
  void Pump(int ms);
  void Take(const char* bytes, std::size_t n);
  termios Mode() const;

  pid_t pid_ = -1;
  int master_ = -1;
  int probe_ = -1;  // the terminal side, held open to read its mode
  bool exited_ = false;
  termios before_{};
  int escape_ = 0;  // where Take stands in an escape sequence (0: outside)
  int csi_number_ = 0;  // the number of the CSI sequence being read
};

// The ways a run on a terminal is interrupted: Ctrl-C typed, and signals.
// Windows knows Ctrl-C only (Wine takes SIGINT for one); SIGTERM and
// SIGHUP are POSIX's.
struct Interruption {
  const char* name;
  int sig;     // the signal, or the one Ctrl-C stands for
  bool typed;  // typed on the terminal rather than sent
  void Apply(PtyRun& run) const;
};
std::vector<Interruption> Interruptions();
