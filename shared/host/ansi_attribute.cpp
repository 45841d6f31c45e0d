#include "host/screen.h"

#include <string>

std::string AnsiAttribute(std::uint8_t attribute) {
  // PC colours number blue 1, green 2, red 4; ANSI numbers red 1, green 2,
  // blue 4. Colours 8 to 15 are the bright set.
  auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  std::string s = "\x1b[0;";
  s += std::to_string(fg < 8 ? 30 + ansi(fg) : 90 + ansi(fg - 8));
  s += ';';
  s += std::to_string(40 + ansi(bg));
  if (attribute & 0x80) s += ";5";
  s += 'm';
  return s;
}
