#include <limits>
#include <memory>
#include <vector>

#include "optimizer/calculator_control.h"
#include "optimizer/exact_search.h"
#include "optimizer/search_kernel.h"
#include "optimizer/item_choice.h"

namespace {

// The winning index as a plan; the worn reforges when the search found
// nothing that beats them.
void DecodeBest(ReforgeCalculator& c) {
  c._best_equipment_vect = c._base_equipment_vect;
  for (Equipment& item : c._best_equipment_vect) {
    item._src_pos = -1;
    item._dst_type = kNoStat;
  }
  if (c._best_is_worn) {
    for (size_t i = 0; i < c._best_equipment_vect.size(); ++i) {
      c._best_equipment_vect[i]._src_pos = c._equipment_vect[i]._src_pos;
      c._best_equipment_vect[i]._dst_type = c._equipment_vect[i]._dst_type;
    }
    return;
  }
  CombinationIndex rest = c._best_index;
  for (size_t i = 0; i < c._option_vect.size(); ++i) {
    const OptionList& options = c._option_vect[i];
    const uint32_t code = options._code_vect[static_cast<size_t>(rest / options._place_value)];
    rest %= options._place_value;
    if (code != 0) {
      const ReforgeOfCode reforge = DecodeReforgeCode(code, c._target_stat_vect);
      c._best_equipment_vect[i]._src_pos = reforge.source_pos;
      c._best_equipment_vect[i]._dst_type = reforge.target;
    }
  }
}

}  // namespace

namespace {

// One worker per thread slot on `engine`, each starting from `start`; waits
// until all have ended and merged their records.
void RunWorkers(ReforgeCalculator& c, const SearchEngine& engine, const BestRecord& start) {
  std::vector<std::unique_ptr<CalculatorControl>> workers;
  uint32_t started = 0;
  for (uint32_t slot = 0; slot < c._thread_count; ++slot) {
    workers.push_back(std::make_unique<CalculatorControl>(&c, &engine, start));
    if (workers.back()->Start()) {
      ++started;
    } else if (!workers.back()->HasExited()) {
      // No thread was created, so nothing will count this worker; without
      // this the finish event would never be set.
      platform::ScopedLock lock(c);
      if (++c._finished_thread_count == c._thread_count) c._finish_event->Set();
    }
  }
  if (started == 0) {
    BestRecord best = start;
    SearchBlocks(c, engine, best);
    platform::ScopedLock lock(c);
    c.MergeBestRecord(best);
  }
  if (c._thread_count > 0) c._finish_event->Wait(platform::kInfinite);
  for (auto& worker : workers) worker->Stop(platform::kInfinite);
}

}  // namespace

void ReforgeCalculator::Search() {
  auto exact = std::make_unique<ExactSearch>(*this, _best_ep);
  const bool fits = _case_count <= std::numeric_limits<uint64_t>::max();
  if (fits && (_search_exhaustively || !exact->Usable())) {
    const SearchKernel kernel(*this);
    RunWorkers(*this, kernel, kEmptyBestRecord);
  } else {
    const BestRecord start = exact->Dive();
    MergeBestRecord(start);
    RunWorkers(*this, *exact, start);
  }
  DecodeBest(*this);
}
