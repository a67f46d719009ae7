#ifndef REFORGE_PLATFORM_CONSOLE_H_
#define REFORGE_PLATFORM_CONSOLE_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Console text attributes: foreground bits 1 blue, 2 green, 4 red,
// 8 intensity.
enum ConsoleAttribute : uint16_t {
  ATTR_CYAN = 0x03,
  ATTR_DARK_YELLOW = 0x06,
  ATTR_NORMAL = 0x07,
  ATTR_BRIGHT_GREEN = 0x0A,
  ATTR_BRIGHT_RED = 0x0C,
  ATTR_BRIGHT_YELLOW = 0x0E,
  ATTR_BRIGHT_WHITE = 0x0F,
};

struct CursorPosition {
  int column = 0;
  int row = 0;
};

// Where the cursor stands after `text` is written from `position` on a
// screen wide enough: a line end starts the next row, every other byte is
// one column (a CP949 byte is one screen column).
inline CursorPosition AdvanceCursor(CursorPosition position, std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      ++position.row;
      position.column = 0;
    } else {
      ++position.column;
    }
  }
  return position;
}

// The console window the tool talks to. Text is narrow CP949; an
// implementation converts it to whatever its device shows.
class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  // Writes CP949 text; its control characters but the line feed are
  // dropped (see WithoutControls), whoever wrote the text.
  virtual void Write(std::string_view text) = 0;
  virtual void SetAttribute(uint16_t attribute) = 0;
  // Empty when the output is no screen (a file or a pipe): then there is
  // no cursor, and whoever wanted to move it leaves the output as it is.
  virtual std::optional<CursorPosition> GetCursor() = 0;
  virtual void SetCursor(CursorPosition position) = 0;
  // Waits for one new key without echo (what was typed before is
  // discarded); true when a key was read. Returns at once where nobody can
  // press one (on posix: unless both standard input and output are
  // terminals), and never blocks once input has ended.
  virtual bool WaitKey() = 0;
  // Whether the console window was opened for this process alone (the
  // .exe started by a double-click, or a folder dropped on it): the window
  // closes when the process ends, so what the run shows last is read only
  // if it waits for a key. Never on posix, where the terminal outlives the
  // process.
  virtual bool OwnsWindow() = 0;
};

// The process's standard output and input. Lives for the whole process.
Console& StandardConsole();

}  // namespace platform

#endif  // REFORGE_PLATFORM_CONSOLE_H_
