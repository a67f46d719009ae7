#ifndef REFORGE_APP_CONSOLE_REPORTER_H_
#define REFORGE_APP_CONSOLE_REPORTER_H_

#include <string>

#include "core/reporter.h"
#include "platform/console.h"

// What the stages report, on the console; the console is not owned and
// outlives the reporter.
// - Error: "ERROR : <text>" in bright red until a key is pressed; then the
//   line is blanked and the next output starts on it. Without a key (input
//   ended, or nobody at a terminal) the line stays, so that its reason
//   stays readable.
// - Warning: the text, then a wait for a key.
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
