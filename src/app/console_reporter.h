#ifndef REFORGE_APP_CONSOLE_REPORTER_H_
#define REFORGE_APP_CONSOLE_REPORTER_H_

#include <string>

#include "core/reporter.h"
#include "platform/console.h"

// What the stages report, on the console; the console is not owned and
// outlives the reporter. A text of several lines (a message, then where
// it stands) is shown with its later lines indented under the first.
// Nothing here waits for a key: a run that reports several problems shows
// them all, and they stay on the screen; the entry point waits once, at
// the run's end.
// - Error: "ERROR : <text>" in bright red.
// - Warning: the text in bright yellow.
// - Info: the text.
class ConsoleReporter final : public Reporter {
 public:
  explicit ConsoleReporter(platform::Console& console) : _console(console) {}

  void Error(const std::string& text) override;
  void Warning(const std::string& text) override;
  void Info(const std::string& text) override;

 private:
  platform::Console& _console;
};

#endif  // REFORGE_APP_CONSOLE_REPORTER_H_
