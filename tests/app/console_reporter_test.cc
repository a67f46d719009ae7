#include "app/console_reporter.h"

#include <gtest/gtest.h>

#include "support/recording_console.h"

namespace {

using Events = std::vector<std::string>;

// Errors stay where they were written: several of one run are all read
// after it, and nothing waits for a key until the run's end.
TEST(ConsoleReporterTest, ErrorShowsRedAndStays) {
  RecordingConsole console;  // cursor starts on row 5
  ConsoleReporter(console).Error("100% 한글");
  const std::string message = "ERROR : 100% 한글\n";
  EXPECT_EQ(message.size(), 8u + 5u + 4u + 1u);  // a syllable is two bytes
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:" + message, "attr:07"}));
}

TEST(ConsoleReporterTest, WithoutAKeyTheErrorLineStays) {
  RecordingConsole console;  // a screen, but input has ended
  console.key_pressed = false;
  ConsoleReporter(console).Error("x");
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:ERROR : x\n", "attr:07"}));
}

TEST(ConsoleReporterTest, WithoutAScreenTheErrorLineStays) {
  RecordingConsole console(/*has_cursor=*/false);
  ConsoleReporter(console).Error("x");
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:ERROR : x\n", "attr:07"}));
}

// The place under a message lines up with the message's text.
TEST(ConsoleReporterTest, LaterLinesAreIndentedUnderTheFirst) {
  RecordingConsole console;
  ConsoleReporter reporter(console);
  reporter.Error("bad\nfile 3번째 줄");
  reporter.Warning("twice\nfile 4번째 줄");
  EXPECT_EQ(console.Text(), "ERROR : bad\n        file 3번째 줄\ntwice\n    file 4번째 줄\n");
}

TEST(ConsoleReporterTest, NothingWaitsAndWarningsHaveTheirOwnColour) {
  RecordingConsole console;
  ConsoleReporter reporter(console);
  reporter.Info("a");
  reporter.Warning("b");
  reporter.Error("c");
  EXPECT_EQ(console.events,
            (Events{"text:a\n", "attr:0E", "text:b\n", "attr:07", "attr:0C", "text:ERROR : c\n", "attr:07"}));
}

}  // namespace
