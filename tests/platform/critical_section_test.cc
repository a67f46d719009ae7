#include "platform/critical_section.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Unguarded increments of a plain int from four threads lose some; under
// the lock none is lost.
TEST(CCriticalSectionExTest, ExcludesOtherThreads) {
  platform::CCriticalSectionEx lock;
  ASSERT_TRUE(lock.IsInitialized());
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100000; ++i) {
        platform::ScopedLock hold(lock);
        const long seen = counter;
        counter = seen + 1;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 400000);
}

}  // namespace
