#include "optimizer/search_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "optimizer/best_record.h"
#include "optimizer/search_engine.h"

namespace {

// An engine of `units` units of one combination each that decides every
// unit below `stop` and gives up once it is asked for one from there on.
class StoppingEngine final : public SearchEngine {
 public:
  StoppingEngine(uint64_t units, uint64_t stop) : _units(units), _stop(stop) {}
  uint64_t UnitCount() const override { return _units; }
  CombinationIndex UnitSize() const override { return 1; }
  void SearchUnits(uint64_t, uint64_t end, BestRecord&) const override {
    if (end > _stop) _gave_up = true;
  }
  bool GaveUp() const override { return _gave_up.load(); }

 private:
  const uint64_t _units, _stop;
  mutable std::atomic<bool> _gave_up{false};
};

}  // namespace

// The progress stops where the engine gave up, on any number of workers:
// the search that follows goes on from there, and the display shows how far
// the work has come rather than the end.
TEST(SearchWorkersTest, ProgressStopsWhereTheEngineGaveUp) {
  constexpr uint64_t kUnits = 4096;  // claimed four at a time
  struct Case {
    uint64_t stop;
    uint32_t threads;
  };
  for (const Case c : {Case{1000, 1}, Case{1000, 2}, Case{1000, 8}, Case{kUnits, 1}, Case{kUnits, 8}}) {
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
