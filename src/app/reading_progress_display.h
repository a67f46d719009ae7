#ifndef REFORGE_APP_READING_PROGRESS_DISPLAY_H_
#define REFORGE_APP_READING_PROGRESS_DISPLAY_H_

#include <cstddef>

#include "armory/read_armory.h"
#include "platform/console.h"

// The armory reading's progress as "전투정보실 읽기 : 5/17" (pages read of
// those asked for), on one line that each update overwrites where the
// cursor stood, blanked at the end so that what follows replaces it. Only
// on a screen: where the console has no cursor (a file, a pipe) nothing is
// written at all. The console is not owned and outlives the display.
class ReadingProgressDisplay final : public ReadingProgress {
 public:
  explicit ReadingProgressDisplay(platform::Console& console) : _console(console) {}

  void Pages(int read, int asked) override;
  void End() override;

 private:
  // Writes `text` over the line shown, padded to its width, and puts the
  // cursor back where it was.
  void Overwrite(std::string text);

  platform::Console& _console;
  size_t _shown_width = 0;  // of the line on screen; 0: none
};

#endif  // REFORGE_APP_READING_PROGRESS_DISPLAY_H_
