/*
 * Checks what the console printing functions and the progress display write, and in which order,
 * by comparing a recording console's log of colour changes, text, key waits and cursor moves. A
 * message is cleared only after a key press on a console with a cursor, while progress keeps
 * overwriting one line with rising percentages.
 */
#include "app/console_sinks.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/recording_console.h"

namespace {

using Events = std::vector<std::string>;

TEST(PrintErrorTest, ShowsRedWaitsAndBlanksTheLine) {
  RecordingConsole console;  // cursor starts on row 5
  PrintErrorTo(console, "100% 한글");
  const std::string message = "ERROR : 100% 한글\n";
  EXPECT_EQ(message.size(), 8u + 5u + 4u + 1u);  // a syllable is two bytes
  // The blanks are as many as the message's bytes, here 18, the newline included; the second
  // cursor move lets the next output start on the cleared row.
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:" + message, "attr:07", "key", "cursor:0,5",
                                    "text:" + std::string(message.size(), ' '), "cursor:0,5"}));
}

TEST(PrintErrorTest, WithoutAKeyTheLineStays) {
  RecordingConsole console;  // a screen, but input has ended
  console.key_pressed = false;
  PrintErrorTo(console, "x");
  // The wait is still tried, but no cursor move follows it: blanking depends on a key really
  // having been pressed.
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:ERROR : x\n", "attr:07", "key"}));
}

TEST(PrintErrorTest, WithoutAScreenTheLineStays) {
  RecordingConsole console(/*has_cursor=*/false);
  PrintErrorTo(console, "x");
  EXPECT_EQ(console.events, (Events{"attr:0C", "text:ERROR : x\n", "attr:07", "key"}));
}

TEST(PrintInfoTest, WaitsOnlyWhenAsked) {
  RecordingConsole console;
  PrintInfoTo(console, "a", false);
  PrintInfoTo(console, "b", true);
  EXPECT_EQ(console.events, (Events{"text:a\n", "text:b\n", "key"}));
}

TEST(ProgressDisplayTest, ShowsEachPercentOnceOnTheSameLine) {
  RecordingConsole console;
  ProgressDisplay display(console);
  display.Show(4, 1000);   // 0.4 %
  // Truncates to 0 again, so nothing is written.
  display.Show(9, 1000);   // 0.9 %
  display.Show(12, 1000);  // 1.2 %
  display.Show(5, 1000);   // going down shows nothing
  EXPECT_EQ(console.events, (Events{"text:진행율 : 0%\n", "cursor:0,5", "text:진행율 : 1%\n", "cursor:0,5"}));
}

// The percentage is done / total * 100 in double, stored as a float, then
// truncated: 29 / 100 * 100 is 28.999999999999996 in double, 29 as a float.
TEST(ProgressDisplayTest, PercentIsRoundedToFloatBeforeTruncation) {
  RecordingConsole console(false);
  ProgressDisplay display(console);
  display.Show(29, 100);
  display.Show(57, 100);  // 56.99999999999999 in double
  EXPECT_EQ(console.Text(), "진행율 : 29%\n진행율 : 57%\n");
}

TEST(ProgressDisplayTest, ConcurrentCallsShowIncreasingCompletePercentages) {
  RecordingConsole console(false);
  ProgressDisplay display(console);
  // Each percentage from 1 to 99 spans 200 counts and four threads hold at most four at once, so
  // none can be skipped, however the calls interleave.
  constexpr uint64_t kTotal = 20000;
  std::atomic<uint64_t> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (uint64_t d; (d = ++done) <= kTotal;) display.Show(d, kTotal);
    });
  }
  for (auto& thread : threads) thread.join();
  std::string expected;
  for (int p = 0; p <= 100; ++p) expected += "진행율 : " + std::to_string(p) + "%\n";
  EXPECT_EQ(console.Text(), expected);
}

}  // namespace
