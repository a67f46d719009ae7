#include "app/console_reporter.h"

void ConsoleReporter::Error(const std::string& text) {
  const std::string message = "ERROR : " + text + "\n";
  _console.SetAttribute(platform::ATTR_BRIGHT_RED);
  _console.Write(message);
  _console.SetAttribute(platform::ATTR_NORMAL);
  if (!_console.WaitKey()) return;
  const std::optional<platform::CursorPosition> cursor = _console.GetCursor();
  if (!cursor) return;
  const platform::CursorPosition line_start{0, cursor->row - 1};
  _console.SetCursor(line_start);
  _console.Write(std::string(message.size(), ' '));
  _console.SetCursor(line_start);
}

void ConsoleReporter::Warning(const std::string& text) {
  _console.Write(text + "\n");
  _console.WaitKey();
}

void ConsoleReporter::Info(const std::string& text) { _console.Write(text + "\n"); }
