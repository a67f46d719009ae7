#include "optimizer/search_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "optimizer/best_record.h"
#include "optimizer/search_engine.h"

namespace {

// An engine of `units` units of one combination each that decides every
// unit below `stop` and gives up once it is asked for one from there on.
// It counts how often each unit was in a call it did not give up in, and
// notes the threads it was called on.
class StoppingEngine final : public SearchEngine {
 public:
  StoppingEngine(uint64_t units, uint64_t stop) : _units(units), _stop(stop), _decided(units) {}
  uint64_t UnitCount() const override { return _units; }
  CombinationIndex UnitSize() const override { return 1; }
  void SearchUnits(uint64_t begin, uint64_t end, BestRecord&) const override {
    {
      const std::lock_guard<std::mutex> hold(_lock);
      _callers.insert(std::this_thread::get_id());
    }
    if (end > _stop) _gave_up = true;
    if (_gave_up) return;
    for (uint64_t unit = begin; unit < end; ++unit) ++_decided[unit];
  }
  bool GaveUp() const override { return _gave_up.load(); }
  uint32_t TimesDecided(uint64_t unit) const { return _decided[unit].load(); }
  std::set<std::thread::id> Callers() const {
    const std::lock_guard<std::mutex> hold(_lock);
    return _callers;
  }

 private:
  const uint64_t _units, _stop;
  mutable std::atomic<bool> _gave_up{false};
  mutable std::vector<std::atomic<uint32_t>> _decided;
  mutable std::mutex _lock;  // guards _callers
  mutable std::set<std::thread::id> _callers;
};

}  // namespace

// The progress stops where the engine gave up, on any number of workers:
// the search that follows goes on from there, and the display shows how far
// the work has come rather than the end.
TEST(SearchWorkersTest, ProgressStopsWhereTheEngineGaveUp) {
  // Claimed 32 at a time by one worker, 16 by two and 4 by eight: the stop
  // at 1024 ends a block of each.
  constexpr uint64_t kUnits = 4096;
  struct Case {
    uint64_t stop;
    uint32_t threads;
  };
  for (const Case c : {Case{1024, 1}, Case{1024, 2}, Case{1024, 8}, Case{kUnits, 1}, Case{kUnits, 8}}) {
    SCOPED_TRACE("stop " + std::to_string(c.stop) + ", threads " + std::to_string(c.threads));
    const StoppingEngine engine(kUnits, c.stop);
    std::mutex lock;
    uint64_t last = 0;
    bool grew = true;
    const SearchProgress progress = [&](uint64_t done, uint64_t total) {
      const std::lock_guard<std::mutex> hold(lock);
      grew = grew && done > last;
      last = done;
      EXPECT_EQ(total, kUnits);
    };
    RunRecord run(kEmptyBestRecord);
    RunSearchWorkers(engine, kUnits, c.threads, kEmptyBestRecord, progress, run);
    EXPECT_TRUE(grew);
    // One worker decides every block before the stop; several may leave
    // some of them untold when another gives up first.
    if (c.threads == 1) {
      EXPECT_EQ(last, c.stop);
    } else {
      EXPECT_LE(last, c.stop);
    }
  }
}

// A search that gave up says from which unit on it did not decide every
// unit, and one made again from there searches only the units from there
// on, its progress counting those before as done. The stop lies inside a
// block, whose first unit is then the earliest one not decided.
TEST(SearchWorkersTest, ASearchThatGaveUpGoesOnFromItsFirstUndecidedBlock) {
  constexpr uint64_t kUnits = 4096;
  constexpr uint64_t kStop = 1002;
  struct Case {
    uint32_t threads;
    uint64_t block_of_the_stop;  // claimed 32, 16 and 4 at a time
  };
  for (const Case c : {Case{1, 992}, Case{2, 992}, Case{8, 1000}}) {
    SCOPED_TRACE("threads " + std::to_string(c.threads));
    const StoppingEngine stopping(kUnits, kStop);
    RunRecord run(kEmptyBestRecord);
    const uint64_t from = RunSearchWorkers(stopping, kUnits, c.threads, kEmptyBestRecord, nullptr, run);
    ASSERT_TRUE(stopping.GaveUp());
    // Several workers may stop short of the stop when another gives up
    // first, never past it.
    if (c.threads == 1) {
      EXPECT_EQ(from, c.block_of_the_stop);
    }
    ASSERT_LE(from, c.block_of_the_stop);
    for (uint64_t unit = 0; unit < from; ++unit) ASSERT_EQ(stopping.TimesDecided(unit), 1u) << "unit " << unit;

    const StoppingEngine going_on(kUnits, kUnits);
    uint64_t first_told = 0, last_told = 0;
    std::mutex lock;
    const SearchProgress progress = [&](uint64_t done, uint64_t) {
      const std::lock_guard<std::mutex> hold(lock);
      if (first_told == 0) first_told = done;
      last_told = done;
    };
    EXPECT_EQ(RunSearchWorkers(going_on, kUnits, c.threads, kEmptyBestRecord, progress, run, from), kUnits);
    for (uint64_t unit = 0; unit < kUnits; ++unit) {
      ASSERT_EQ(going_on.TimesDecided(unit), unit < from ? 0u : 1u) << "unit " << unit;
    }
    EXPECT_GT(first_told, from);
    EXPECT_EQ(last_told, kUnits);
  }
}

// On one worker the caller does the work itself: a thread of its own cost
// the sweep's median search more than the search. On more, the workers
// are threads of their own and the caller waits.
TEST(SearchWorkersTest, OneWorkerIsTheCallerItself) {
  constexpr uint64_t kUnits = 4096;
  for (const uint32_t threads : {0u, 1u, 2u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const StoppingEngine engine(kUnits, kUnits);
    RunRecord run(kEmptyBestRecord);
    EXPECT_EQ(RunSearchWorkers(engine, kUnits, threads, kEmptyBestRecord, nullptr, run), kUnits);
    const std::set<std::thread::id> callers = engine.Callers();
    ASSERT_FALSE(callers.empty());
    if (threads <= 1) {
      EXPECT_EQ(callers, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
      EXPECT_EQ(callers.count(std::this_thread::get_id()), 0u);
    }
  }
}
