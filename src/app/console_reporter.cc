/*
 * Writes each report to the console in one call; errors and warnings set their colour first and
 * put the normal attribute back after it.
 */
#include "app/console_reporter.h"

namespace {

// `text` and its line end, each line after the first indented by
// `indent` spaces.
std::string Indented(const std::string& text, size_t indent) {
  std::string shown;
  for (const char c : text) {
    shown += c;
    if (c == '\n') shown.append(indent, ' ');
  }
  return shown + "\n";
}

}  // namespace

void ConsoleReporter::Error(const std::string& text) {
  static constexpr const char* kPrefix = "ERROR : ";
  _console.SetAttribute(platform::ATTR_BRIGHT_RED);
  // The prefix is 8 characters long, so "a\nb" comes out as "ERROR : a" and, below it, 8 spaces
  // and "b".
  _console.Write(kPrefix + Indented(text, std::char_traits<char>::length(kPrefix)));
  _console.SetAttribute(platform::ATTR_NORMAL);
}

void ConsoleReporter::Warning(const std::string& text) {
  _console.SetAttribute(platform::ATTR_BRIGHT_YELLOW);
  _console.Write(Indented(text, 4));
  _console.SetAttribute(platform::ATTR_NORMAL);
}

void ConsoleReporter::Info(const std::string& text) { _console.Write(text + "\n"); }
