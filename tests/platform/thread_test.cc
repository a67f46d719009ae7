#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"

namespace {

class Worker : public platform::CThreadEx {
 public:
  explicit Worker(bool init_succeeds = true, bool run_forever = false)
      : _init_succeeds(init_succeeds), _run_forever(run_forever) {}

  bool OnInit() override { return _init_succeeds && CThreadEx::OnInit(); }
  void OnExit() override { ++exits; }
  bool Run() override {
    ran = true;
    running_state = State();
    while (_run_forever) {
      // Spins without ending, as a body that hangs would.
      spins.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
  }

  std::atomic<int> exits{0};
  std::atomic<bool> ran{false};
  std::atomic<int> spins{0};
  std::atomic<platform::ThreadState> running_state{platform::THREAD_ENDED};

 private:
  const bool _init_succeeds;
  const bool _run_forever;
};

TEST(CThreadExTest, StartRunsTheBodyAndStopEndsIt) {
  Worker worker;
  EXPECT_EQ(worker.State(), platform::THREAD_ENDED);
  EXPECT_TRUE(worker.IsStopped());
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.Stop(platform::kInfinite));
  EXPECT_TRUE(worker.ran);
  EXPECT_EQ(worker.running_state.load(), platform::THREAD_RUNNING);
  EXPECT_EQ(worker.exits, 1);
  EXPECT_EQ(worker.State(), platform::THREAD_ENDED);
  EXPECT_TRUE(worker.IsStopped());
  EXPECT_FALSE(worker.Stop(platform::kInfinite));  // no thread any more
  EXPECT_FALSE(worker.RequestStop());
}

TEST(CThreadExTest, FailedInitNeverRunsTheBodyButStillExits) {
  Worker worker(/*init_succeeds=*/false);
  EXPECT_FALSE(worker.Start());
  EXPECT_FALSE(worker.ran);
  EXPECT_EQ(worker.exits, 1);
  EXPECT_EQ(worker.State(), platform::THREAD_ENDED);
  EXPECT_FALSE(worker.Stop(platform::kInfinite));  // Start already closed it
}

#if defined(_WIN32)
TEST(CThreadExTest, StopWithATimeOutTerminatesAThreadThatDoesNotEnd) {
  Worker worker(true, /*run_forever=*/true);
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.RequestStop());  // the body does not look at it
  const uint32_t start = platform::MillisecondClock();
  EXPECT_TRUE(worker.Stop(200));
  const uint32_t waited = platform::MillisecondClock() - start;
  EXPECT_GE(waited, 150u);
  EXPECT_LT(waited, 5000u);
  EXPECT_EQ(worker.State(), platform::THREAD_ENDED);
  EXPECT_EQ(worker.exits, 0);  // terminated: its end never ran
  const int spins = worker.spins;
  EXPECT_EQ(worker.spins, spins);
}
#endif

#if !defined(_WIN32)
// A posix thread cannot be killed: Stop gives up on it after the time-out,
// reports the thread as ended and lets it finish on its own. The worker
// outlives the test, because the abandoned thread still uses it.
TEST(CThreadExTest, StopWithATimeOutAbandonsAThreadThatDoesNotEnd) {
  class Stuck : public platform::CThreadEx {
   public:
    void OnExit() override { ++exits; }
    bool Run() override { return release.Wait(platform::kInfinite); }
    platform::Event release{platform::Event::MANUAL_RESET};
    std::atomic<int> exits{0};
  };
  static Stuck* const worker = new Stuck;
  ASSERT_TRUE(worker->Start());
  const uint32_t start = platform::MillisecondClock();
  EXPECT_TRUE(worker->Stop(200));
  const uint32_t waited = platform::MillisecondClock() - start;
  EXPECT_GE(waited, 150u);
  EXPECT_LT(waited, 5000u);
  EXPECT_EQ(worker->State(), platform::THREAD_ENDED);
  EXPECT_EQ(worker->exits, 0);
  EXPECT_FALSE(worker->Stop(platform::kInfinite));  // no handle any more
  worker->release.Set();
}
#endif

}  // namespace
