#ifndef REFORGE_PLATFORM_ANSI_H_
#define REFORGE_PLATFORM_ANSI_H_

#include <cstdint>
#include <string>

#include "platform/console.h"

// The escape sequences with which the posix console gives a terminal the
// console's colours and cursor moves. Pure text, so tested on any build.
namespace platform {

// A console text attribute as a select-graphic-rendition sequence. The
// console's bit order (blue 1, green 2, red 4) is the reverse of ANSI's;
// intensity 8 picks the bright colours; 0x07 resets; 0x0F (bright white)
// is bold in the terminal's own colour.
std::string AnsiColour(uint16_t attribute);

// The moves from `from` to `to`: rows up or down relative to the cursor
// (which stays right when the screen scrolls), then to the column from the
// line's start.
std::string AnsiCursorMove(CursorPosition from, CursorPosition to);

}  // namespace platform

#endif  // REFORGE_PLATFORM_ANSI_H_
