#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// The terminal's settings before the run. File-wide because the signal
// handlers that restore them can reach nothing else.
termios g_terminal_before_run;

void RestoreTerminal() { tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal_before_run); }

void RestoreTerminalAndDie(int signal_number) {
  RestoreTerminal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// No echo and no line editing for the whole run, so that a key typed
// during the search does not break the progress line and one key answers a
// wait; the settings come back at every exit, also on Ctrl-C, SIGTERM and
// SIGHUP.
void QuietTerminalForTheRun() {
  if (tcgetattr(STDIN_FILENO, &g_terminal_before_run) != 0) return;
  termios quiet = g_terminal_before_run;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  std::atexit(RestoreTerminal);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal_number, RestoreTerminalAndDie);
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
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
      : _stdout_is_terminal(isatty(STDOUT_FILENO) == 1),
        _output_is_terminal(_stdout_is_terminal && !IsDumbTerminal()),
        _colours(_output_is_terminal && std::getenv("NO_COLOR") == nullptr),
        _input_is_terminal(isatty(STDIN_FILENO) == 1) {
    if (_input_is_terminal) QuietTerminalForTheRun();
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

  bool WaitKey() override {
    // Nobody sees a wait whose output goes to a file, and nobody can
    // answer one without a terminal.
    if (!_input_is_terminal || !_stdout_is_terminal) return false;
    // Keys pressed during the search must not answer this wait.
    tcflush(STDIN_FILENO, TCIFLUSH);
    char key;
    ssize_t read_count;
    while ((read_count = read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
    }
    return read_count == 1;
  }

  bool OwnsWindow() override { return false; }

 private:
  static bool IsDumbTerminal() {
    const char* const term = std::getenv("TERM");
    return term != nullptr && std::string_view(term) == "dumb";
  }

  const bool _stdout_is_terminal;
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
