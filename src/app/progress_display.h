#ifndef REFORGE_APP_PROGRESS_DISPLAY_H_
#define REFORGE_APP_PROGRESS_DISPLAY_H_

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/console.h"

// The search progress as "진행율 : P%", shown only when P grows, on one line
// that the next output overwrites. Safe to call from every worker at once.
// The console is not owned and outlives the display.
class ProgressDisplay {
 public:
  explicit ProgressDisplay(platform::Console& console) : _console(console) {}
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  void Show(uint64_t done, uint64_t total);

 private:
  platform::Console& _console;
  // The percentage shown last; written under `_mutex`, read without it as
  // a filter, so that most calls never wait.
  std::atomic<int> _last_shown{-1};
  // Guards the console's writes and `_last_shown`'s updates.
  std::mutex _mutex;
};

#endif  // REFORGE_APP_PROGRESS_DISPLAY_H_
