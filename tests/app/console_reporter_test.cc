#include "app/console_reporter.h"

#include <gtest/gtest.h>

#include "support/recording_console.h"

namespace {

using Events = std::vector<std::string>;

TEST(ConsoleReporterTest, ErrorShowsRedWaitsAndBlanksTheLine) {
  RecordingConsole console;  // cursor starts on row 5
  ConsoleReporter(console).Error("100% 한글");
  const std::string message = "ERROR : 100% 한글\n";
  EXPECT_EQ(message.size(), 8u + 5u + 4u + 1u);  // a syllable is two bytes
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:" + message, "attr:07", "key", "cursor:0,5",
                                    "text:" + std::string(message.size(), ' '), "cursor:0,5"}));
}

TEST(ConsoleReporterTest, WithoutAKeyTheErrorLineStays) {
  RecordingConsole console;  // a screen, but input has ended
  console.key_pressed = false;
  ConsoleReporter(console).Error("x");
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:ERROR : x\n", "attr:07", "key"}));
}

TEST(ConsoleReporterTest, WithoutAScreenTheErrorLineStays) {
  RecordingConsole console(/*has_cursor=*/false);
  ConsoleReporter(console).Error("x");
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:ERROR : x\n", "attr:07", "key"}));
}

TEST(ConsoleReporterTest, OnlyAWarningWaits) {
  RecordingConsole console;
  ConsoleReporter reporter(console);
  reporter.Info("a");
  reporter.Warning("b");
  EXPECT_EQ(console.events, (Events{"text:a\n", "text:b\n", "key"}));
}

}  // namespace
