/*
 * Checks when waits on an event succeed or time out, in both reset modes and across threads.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(EventTest, ManualResetStaysSignalledUntilReset) {
  platform::Event event(platform::Event::MANUAL_RESET);
  ASSERT_TRUE(event.IsValid());
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(platform::kInfinite));  // still set
  event.Reset();
  EXPECT_FALSE(event.Wait(10));
}

TEST(EventTest, AutoResetReleasesOneWaitAndClears) {
  platform::Event event(platform::Event::AUTO_RESET);
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  // The successful wait above used up the signal.
  EXPECT_FALSE(event.Wait(10));
  event.Set();
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, SetFromAnotherThreadEndsAWait) {
  platform::Event event(platform::Event::AUTO_RESET);
  std::thread setter([&event] { event.Set(); });
  // Either thread may come first: a Set before the wait stays pending until a wait takes it.
  EXPECT_TRUE(event.WaitWithMessages(platform::kInfinite));
  setter.join();
}

}  // namespace
