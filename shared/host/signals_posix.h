// The signals that end a POSIX process (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE) and the one handler that tidies up before the process ends of
// them: it runs every action added here, in the order added, then lets the
// signal take the course it had before (in the end the default: the
// process dies of it). A signal the caller chose to ignore (nohup) stays
// ignored.
#pragma once

#include <signal.h>

// An action for the handler; it may only make async-signal-safe calls.
using EndingSignalAction = void (*)();

// Adds action to the handler's list (once, however often it is added) and
// installs the handler on first use. The list holds a few actions: the
// host layer's own (removing temporary files, restoring the terminal).
void AtEndingSignal(EndingSignalAction action);

// Holds the ending signals back for its life, so that nothing is left
// half done between two steps (a file created and not yet registered for
// removal); a signal that arrives meanwhile is handled at the end.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};
