// The POSIX console screen over any pair of descriptors, for its tests.
#pragma once

#include <memory>

#include "host/screen.h"

// Screen control is written as ANSI sequences only when out_fd is a
// terminal; keys are read raw from in_fd when it is a terminal, whose mode
// is restored when the screen goes, at exit and on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and SIGPIPE. Off a terminal ReadKey reads one byte and a key is
// never waiting.
std::unique_ptr<Screen> OpenTerminalScreen(int in_fd, int out_fd);
