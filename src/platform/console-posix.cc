#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/ansi.h"
#include "platform/console.h"
#include "platform/text.h"

namespace platform {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// A terminal has no cheap way to tell where its cursor is, so the position
// is the one this process's own output has led to: rows count the line ends
// written, columns the bytes since the last one (a CP949 byte is one screen
// column). Moves are then relative, which stays right when the screen
// scrolls.
class PosixConsole final : public Console {
 public:
  // Escape sequences only go to a terminal that understands them (TERM=dumb
  // does not); colours not where NO_COLOR is set, to anything.
  PosixConsole()
      : _output_is_terminal(isatty(STDOUT_FILENO) == 1 && !IsDumbTerminal()),
        _colours(_output_is_terminal && std::getenv("NO_COLOR") == nullptr),
        _input_is_terminal(isatty(STDIN_FILENO) == 1) {
    // A closed pipe on standard output (`reforge | head -c 10`) must not
    // end the run before output.txt is written: writes then fail quietly.
    signal(SIGPIPE, SIG_IGN);
  }

  void Write(std::string_view raw) override {
    const std::string text = WithoutControls(raw);
    _position = AdvanceCursor(_position, text);
    WriteAll(STDOUT_FILENO, Cp949ToUtf8(text));
  }

  void SetAttribute(uint16_t attribute) override {
    if (_colours) WriteAll(STDOUT_FILENO, AnsiColour(attribute));
  }

  std::optional<CursorPosition> GetCursor() override {
    if (!_output_is_terminal) return std::nullopt;
    return _position;
  }

  void SetCursor(CursorPosition position) override {
    if (!_output_is_terminal) return;
    WriteAll(STDOUT_FILENO, AnsiCursorMove(_position, position));
    _position = position;
  }

  void WaitKey() override {
    if (!_input_is_terminal) {
      char byte;
      while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
      }
      return;
    }
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    // One read takes a whole key, also one that sends an escape sequence.
    char key[16];
    while (read(STDIN_FILENO, key, sizeof key) < 0 && errno == EINTR) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }

 private:
  static bool IsDumbTerminal() {
    const char* const term = std::getenv("TERM");
    return term != nullptr && std::string_view(term) == "dumb";
  }

  const bool _output_is_terminal;
  const bool _colours;
  const bool _input_is_terminal;
  CursorPosition _position;
};

}  // namespace

Console& StandardConsole() {
  static PosixConsole console;
  return console;
}

}  // namespace platform
