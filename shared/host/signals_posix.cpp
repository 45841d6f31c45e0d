// The one handler of the signals that end a POSIX process.
#include "host/signals_posix.h"

#include <cerrno>
#include <cstddef>
#include <iterator>

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr std::size_t kSignalCount = std::size(kEndingSignals);
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

// Written only with the ending signals held, read by the handler.
EndingSignalAction g_actions[4] = {};
volatile sig_atomic_t g_action_count = 0;

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

void OnEndingSignal(int sig) {
  int saved_errno = errno;
  for (sig_atomic_t i = 0; i < g_action_count; ++i) g_actions[i]();
  // Then the course the signal had before us; raised again, it is taken
  // as soon as this handler returns.
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kEndingSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  }
  raise(sig);
  errno = saved_errno;
}

void Install() {
  g_installed = true;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction act {};
    act.sa_handler = OnEndingSignal;
    sigemptyset(&act.sa_mask);
    sigaction(kEndingSignals[i], &act, &g_previous[i]);
    if (g_previous[i].sa_handler == SIG_IGN) sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
}

}  // namespace

void AtEndingSignal(EndingSignalAction action) {
  EndingSignalsHeld held;
  for (sig_atomic_t i = 0; i < g_action_count; ++i) {
    if (g_actions[i] == action) return;
  }
  if (static_cast<std::size_t>(g_action_count) < std::size(g_actions)) {
    g_actions[g_action_count] = action;
    g_action_count = g_action_count + 1;
  }
  if (!g_installed) Install();
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending = EndingSignals();
  sigprocmask(SIG_BLOCK, &ending, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
