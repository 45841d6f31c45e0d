/*
 * Gathers plain characters into a run and flushes it before acting on a backtick code, so the run
 * is on screen in the earlier colours before they change or a wait begins.
 */
#include "write_coloured.h"

#include <string>

namespace {

bool IsCodeChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 'R' || c == 'W';
}

}  // namespace

void WriteColoured(Screen& screen, const Text& text) {
  std::string run;  // plain characters waiting to be written together
  auto flush = [&] {
    if (!run.empty()) screen.WriteCp437(run);
    run.clear();
  };
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    // A backtick without a valid code after it is plain text: "``4z" writes one backtick, then z
    // in colour 4.
    if (c != '`' || i + 1 >= n || !IsCodeChar(text[i + 1])) {
      run += c;
      continue;
    }
    flush();
    char code = text[++i];
    if (code >= 'A' && code <= 'F') {
      screen.SetTextColour(10 + (code - 'A'));
    } else if (code >= '0' && code <= '9') {
      screen.SetTextColour(code - '0');
    } else if (code == 'W') {
      while (screen.ReadKey() != kEnterKey) {
      }
    } else if (i + 1 < n && text[i + 1] >= '0' && text[i + 1] <= '7') {  // "R" and a background
      screen.SetBackground(text[++i] - '0');
    } else {
      // In "`R9" the 9 isn't consumed, so the loop writes it next, in colour 0.
      screen.SetTextColour(0);
    }
  }
  flush();
}
