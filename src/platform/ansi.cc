#include "platform/ansi.h"

namespace platform {

std::string AnsiColour(uint16_t attribute) {
  if (attribute == ATTR_NORMAL) return "\x1b[0m";
  // Bright white would vanish on a light background: bold in the
  // terminal's own colour stands out on every one.
  if (attribute == ATTR_BRIGHT_WHITE) return "\x1b[0;1m";
  const int ansi = ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0);
  const int base = (attribute & 8) ? 90 : 30;
  return "\x1b[0;" + std::to_string(base + ansi) + "m";
}

std::string AnsiCursorMove(CursorPosition from, CursorPosition to) {
  std::string moves;
  const int up = from.row - to.row;
  if (up > 0) moves += "\x1b[" + std::to_string(up) + "A";
  if (up < 0) moves += "\x1b[" + std::to_string(-up) + "B";
  moves += "\r";
  if (to.column > 0) moves += "\x1b[" + std::to_string(to.column) + "C";
  return moves;
}

}  // namespace platform
