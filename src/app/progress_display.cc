/*
 * Shows whole percentages that only grow, in whatever order the threads' calls arrive.
 */
#include "app/progress_display.h"

#include "core/text_format.h"

void ProgressDisplay::Show(uint64_t done, uint64_t total) {
  const float percent = static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
  const int shown = static_cast<int>(percent);
  if (shown <= _last_shown.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> lock(_mutex);
  // Two threads may pass the first check with 41 and 42; if 42 takes the lock first, 41 must stop
  // here.
  if (shown <= _last_shown.load(std::memory_order_relaxed)) return;
  _last_shown.store(shown, std::memory_order_relaxed);
  _console.Write(Format("진행율 : %d%%\n", shown));
  if (const std::optional<platform::CursorPosition> cursor = _console.GetCursor()) {
    _console.SetCursor(platform::CursorPosition{0, cursor->row - 1});
  }
}
