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

void PrintSettingErrorTo(platform::Console& console, int32_t type, const std::string& text) {
  switch (type) {
    case 1:
      PrintErrorTo(console, text + " 파일을 열 수 없습니다.");
      break;
    case 3:
      PrintErrorTo(console, text + " 구문에 잘못된 값이 설정되어 있습니다.");
      break;
    case 5:
      PrintErrorTo(console, text + " 잘못된 구문 설정입니다.");
      break;
    case 6:
      PrintErrorTo(console, text + " 파일에 CP949로 나타낼 수 없는 글자가 있습니다.");
      break;
    case 7:
      PrintErrorTo(console, text + " 파일이 너무 큽니다.");
      break;
    default:
      break;
  }
}

void PrintSettingError(int32_t type, std::string text) { PrintSettingErrorTo(platform::StandardConsole(), type, text); }

void ProgressDisplay::Show(uint64_t done, uint64_t total) {
  const float percent = static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
  const int shown = static_cast<int>(percent);
  // Most calls change nothing; they must not queue up on the lock.
  if (shown <= _last_shown.load(std::memory_order_relaxed)) return;
  platform::ScopedLock lock(_lock);
  if (shown <= _last_shown.load(std::memory_order_relaxed)) return;
  _last_shown.store(shown, std::memory_order_relaxed);
  _console.Write(Format("진행율 : %d%%\n", shown));
  if (const std::optional<platform::CursorPosition> cursor = _console.GetCursor()) {
    _console.SetCursor(platform::CursorPosition{0, cursor->row - 1});
  }
}

void PrintProgress(uint64_t done, uint64_t total) {
  static ProgressDisplay display(platform::StandardConsole());
  display.Show(done, total);
}
