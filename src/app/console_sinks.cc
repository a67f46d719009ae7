/*
 * Writes messages straight to a console, and a progress line that several threads may update. The
 * error sink and the progress display both end their line and then move the cursor up one row, so
 * that the next output lands on it. The plain functions hand the process console to the ones that
 * take a console.
 */
#include "app/console_sinks.h"

#include "core/text_format.h"

void PrintErrorTo(platform::Console& console, const std::string& text) {
  const std::string message = "ERROR : " + text + "\n";
  console.SetAttribute(platform::ATTR_BRIGHT_RED);
  console.Write(message);
  console.SetAttribute(platform::ATTR_NORMAL);
  // Without a key (input ended, or nobody at a terminal) the line stays, so
  // that its reason stays readable.
  if (!console.WaitKey()) return;
  // The message's line end left the cursor one row below it, so row - 1 is the message's own row
  // as long as the text took a single row.
  const std::optional<platform::CursorPosition> cursor = console.GetCursor();
  if (!cursor) return;
  const platform::CursorPosition line_start{0, cursor->row - 1};
  console.SetCursor(line_start);
  console.Write(std::string(message.size(), ' '));
  console.SetCursor(line_start);
}

void PrintError(std::string text) { PrintErrorTo(platform::StandardConsole(), text); }

void PrintInfoTo(platform::Console& console, const std::string& text, bool wait_key) {
  console.Write(text + "\n");
  if (wait_key) console.WaitKey();
}

void PrintInfo(std::string text, bool wait_key) { PrintInfoTo(platform::StandardConsole(), text, wait_key); }

void ProgressDisplay::Show(uint64_t done, uint64_t total) {
  const float percent = static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
  // Cut down, not rounded: 2 of 3 shows 66.
  const int shown = static_cast<int>(percent);
  // Most calls change nothing; they must not queue up on the lock.
  if (shown <= _last_shown.load(std::memory_order_relaxed)) return;
  platform::ScopedLock lock(_lock);
  // Another thread may have shown this percentage or a higher one while this one waited for the
  // lock.
  if (shown <= _last_shown.load(std::memory_order_relaxed)) return;
  _last_shown.store(shown, std::memory_order_relaxed);
  _console.Write(Format("진행율 : %d%%\n", shown));
  if (const std::optional<platform::CursorPosition> cursor = _console.GetCursor()) {
    _console.SetCursor(platform::CursorPosition{0, cursor->row - 1});
  }
}

void PrintProgress(uint64_t done, uint64_t total) {
  // Built on the first call and kept, so the highest percentage shown holds for the rest of the
  // process.
  static ProgressDisplay display(platform::StandardConsole());
  display.Show(done, total);
}
