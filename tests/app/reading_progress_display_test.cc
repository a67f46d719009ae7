#include "app/reading_progress_display.h"

#include <gtest/gtest.h>

#include "support/recording_console.h"

namespace {

using Events = std::vector<std::string>;

// Each count over the last, padded to its width, the cursor back at the
// line's start; the end blanks the line for what follows.
TEST(ReadingProgressDisplayTest, OneLineOverwrittenThenBlanked) {
  RecordingConsole console;
  ReadingProgressDisplay display(console);
  display.Pages(0, 1);
  display.Pages(9, 12);
  display.Pages(10, 12);
  display.End();
  EXPECT_EQ(console.events, (Events{"text:전투정보실 읽기 : 0/1", "cursor:0,5", "text:전투정보실 읽기 : 9/12",
                                    "cursor:0,5", "text:전투정보실 읽기 : 10/12", "cursor:0,5",
                                    "text:" + std::string(std::string("전투정보실 읽기 : 10/12").size(), ' '),
                                    "cursor:0,5"}));
  // Overwritten by a shorter count, the line keeps no digit of the longer.
  RecordingConsole shorter;
  ReadingProgressDisplay second(shorter);
  second.Pages(10, 12);
  second.Pages(1, 2);
  EXPECT_EQ(shorter.events[2], "text:전투정보실 읽기 : 1/2  ");
}

// Without a screen (a file, a pipe) nothing at all; nor an end without a
// line.
TEST(ReadingProgressDisplayTest, NothingWithoutAScreenOrALine) {
  RecordingConsole file(false);
  ReadingProgressDisplay display(file);
  display.Pages(1, 3);
  display.End();
  EXPECT_TRUE(file.events.empty());
  RecordingConsole screen;
  ReadingProgressDisplay unused(screen);
  unused.End();
  EXPECT_TRUE(screen.events.empty());
}

}  // namespace
