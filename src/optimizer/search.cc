#include <algorithm>
#include <cmath>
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

// What the exact search may do before it gives up. Over the pruned lists
// the kernel takes over then, so the budget is about 1 % of the kernel's
// time (a bound costs about as much as a dozen of its combinations). The
// gear sets compute at most a ninth of those bounds and score under a
// hundred combinations in floats; weights that tie nearly every plan score
// one for almost every bound and give up after some thousand. Over the
// full space, which has no kernel to fall back to: a few seconds of
// bounds, and under a second of scoring.
SearchBudget ExactSearchBudget(const ReforgeCalculator& c, bool fits) {
  if (c._exact_search_budget != 0) return {c._exact_search_budget, c._exact_search_budget};
  if (!fits) return {uint64_t{1} << 25, uint64_t{1} << 21};
  const uint64_t count = static_cast<uint64_t>(c._case_count);
  return {std::max<uint64_t>(uint64_t{1} << 12, count / 1024), std::max<uint64_t>(uint64_t{1} << 10, count >> 16)};
}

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

bool ReforgeCalculator::Search() {
  // The pruned space can always be enumerated (its count fits 64 bits);
  // the full one is far too large for that.
  const bool fits = !_use_full_search && _case_count <= std::numeric_limits<uint64_t>::max();
  ExactSearch exact(*this, _best_ep, ExactSearchBudget(*this, fits));
  bool exhaustive = _case_count <= std::numeric_limits<uint64_t>::max() && (_search_exhaustively || (fits && !exact.Usable()));
  if (!exhaustive) {
    if (!exact.Usable()) {
      ReportError("재연마 경우의 수가 너무 많아 계산할 수 없습니다.");
      return false;
    }
    const BestRecord start = exact.Dive();
    MergeBestRecord(start);
    RunWorkers(*this, exact, start);
    if (exact.GaveUp()) {
      if (!fits) {
        ReportError("가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요.");
        return false;
      }
      // Every record merged so far is a real combination's; the kernel
      // offers all of them again.
      _next_index = 0;
      _evaluated_count = 0;
      _finished_thread_count = 0;
      _finish_event->Reset();
      exhaustive = true;
    }
  }
  if (exhaustive) {
    const SearchKernel kernel(*this);
    RunWorkers(*this, kernel, kEmptyBestRecord);
  }
  DecodeBest(*this);
  // The inputs are bounded so that this cannot happen; should it still, a
  // result that is no number is no result.
  if (!std::isfinite(_best_ep) || !std::isfinite(_current_ep) || !std::isfinite(_best_hit) ||
      !std::isfinite(_best_exp)) {
    ReportError("계산 결과가 올바른 수가 아닙니다.");
    return false;
  }
  return true;
}
