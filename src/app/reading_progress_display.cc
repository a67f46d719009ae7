/*
 * Redraws one line in place by putting the cursor back after each write.
 */
#include "app/reading_progress_display.h"

#include <optional>
#include <string>

#include "core/text_format.h"

void ReadingProgressDisplay::Pages(int read, int asked) {
  Overwrite(Format("전투정보실 읽기 : %d/%d", read, asked));
}

void ReadingProgressDisplay::End() {
  if (_shown_width > 0) Overwrite("");
}

void ReadingProgressDisplay::Overwrite(std::string text) {
  const std::optional<platform::CursorPosition> cursor = _console.GetCursor();
  if (!cursor) return;
  const size_t width = text.size();
  // Blanks cover the tail of a longer old line; for End's empty text they cover all of it, and the
  // width becomes 0.
  if (width < _shown_width) text.append(_shown_width - width, ' ');
  _console.Write(text);
  _console.SetCursor(*cursor);
  _shown_width = width;
}
