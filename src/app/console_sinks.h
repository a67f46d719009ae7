#ifndef REFORGE_APP_CONSOLE_SINKS_H_
#define REFORGE_APP_CONSOLE_SINKS_H_

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/critical_section.h"

// The calculator's message sinks on the process console. Each also exists
// with the console as an argument, which is what the plain sinks call.

// "ERROR : <text>" in bright red until a key is pressed; then the line is
// blanked and the next output starts on it.
void PrintError(std::string text);
void PrintErrorTo(platform::Console& console, const std::string& text);

void PrintInfo(std::string text, bool wait_key);
void PrintInfoTo(platform::Console& console, const std::string& text, bool wait_key);

// The search progress as "진행율 : P%", shown only when P grows, on one line
// that the next output overwrites. Safe to call from every worker at once.
class ProgressDisplay {
 public:
  explicit ProgressDisplay(platform::Console& console) : _console(console) {}
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  void Show(uint64_t done, uint64_t total);

 private:
  platform::Console& _console;
  std::atomic<int> _last_shown{-1};
  platform::CCriticalSectionEx _lock;
};

// One display for the whole process, on the process console.
void PrintProgress(uint64_t done, uint64_t total);

#endif  // REFORGE_APP_CONSOLE_SINKS_H_
