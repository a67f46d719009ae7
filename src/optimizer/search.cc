#include "optimizer/search.h"

#include <algorithm>
#include <cmath>

#include "optimizer/evaluate.h"
#include "optimizer/exact_search.h"
#include "optimizer/reforge_code.h"
#include "optimizer/search_kernel.h"

namespace {

// What the exact search may do before it gives up. Over the pruned lists
// the kernel takes over then, so the budget is a few percent of the
// kernel's time (a bound costs about as much as a dozen of its
// combinations): on 2,400 random weight vectors over the gear sets a
// quarter of that hands over 32 times and takes up to 1.7 s, this 18 times
// and up to 0.36 s. Weights that tie nearly every plan score one for
// almost every bound and give up after some thousand. Over the full
// space, which has no kernel to fall back to: a few seconds of bounds, and
// under a second of scoring.
SearchBudget ExactSearchBudget(const SearchSpace& space, uint64_t budget, bool fits) {
  if (budget != 0) return {budget, budget};
  if (!fits) return {uint64_t{1} << 25, uint64_t{1} << 21};
  const uint64_t count = static_cast<uint64_t>(space.count);
  return {std::max<uint64_t>(uint64_t{1} << 12, count / 256), std::max<uint64_t>(uint64_t{1} << 10, count >> 14)};
}

// The exact search into `run`; where it gives up, the kernel over the
// pruned lists, which can always be enumerated. False, after reporting
// why, where it gives up over a space too large for the kernel.
bool SearchExactly(const SearchSpace& space, const SearchOptions& options, Reporter& reporter, RunRecord& run) {
  const bool fits = !space.full_search && space.FitsSixtyFourBits();
  const ExactSearch exact(space, space.worn.ep, ExactSearchBudget(space, options.exact_budget, fits));
  const BestRecord start = exact.Dive();
  run.Merge(start);
  RunSearchWorkers(exact, space.count, options.threads, start, options.progress, run);
  if (!exact.GaveUp()) return true;
  if (!fits) {
    reporter.Error("가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요.");
    return false;
  }
  // Every record merged so far is a real combination's; the kernel offers
  // all of them again.
  const SearchKernel kernel(space);
  RunSearchWorkers(kernel, space.count, options.threads, kEmptyBestRecord, options.progress, run);
  return true;
}

}  // namespace

std::vector<PlannedItem> DecodePlan(const SearchSpace& space, const BestRecord& record, bool is_worn) {
  std::vector<PlannedItem> plan;
  const std::vector<uint32_t> codes = is_worn ? space.worn_codes : CodesOfIndex(space, record.index);
  for (size_t i = 0; i < space.items.size(); ++i) {
    const Item& item = space.items[i];
    plan.push_back(PlannedItem{ReforgeOfCode(item.stats, codes[i], space.targets), codes[i] == space.worn_codes[i]});
  }
  return plan;
}

std::optional<SearchResult> Search(const SearchSpace& space, const SearchOptions& options, Reporter& reporter) {
  RunRecord run(space.worn);
  if (options.exhaustive && space.FitsSixtyFourBits()) {
    const SearchKernel kernel(space);
    RunSearchWorkers(kernel, space.count, options.threads, kEmptyBestRecord, options.progress, run);
  } else if (!SearchExactly(space, options, reporter, run)) {
    return std::nullopt;
  }
  const BestRecord& best = run.Record();
  // The inputs are bounded so that this cannot happen; should it still, a
  // result that is no number is no result.
  if (!std::isfinite(best.ep) || !std::isfinite(space.worn.ep) || !std::isfinite(best.hit) ||
      !std::isfinite(best.exp)) {
    reporter.Error("계산 결과가 올바른 수가 아닙니다.");
    return std::nullopt;
  }
  return SearchResult{best, run.IsWorn(), DecodePlan(space, best, run.IsWorn())};
}
