#include "optimizer/search.h"

#include <cmath>

#include "optimizer/evaluate.h"
#include "optimizer/exact_search.h"
#include "optimizer/reforge_code.h"
#include "optimizer/search_kernel.h"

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
  } else {
    const ExactSearch exact(space, space.worn.ep);
    const BestRecord start = exact.Dive();
    run.Merge(start);
    RunSearchWorkers(exact, space.count, options.threads, start, options.progress, run);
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
