#ifndef REFORGE_OPTIMIZER_SEARCH_H_
#define REFORGE_OPTIMIZER_SEARCH_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "core/item.h"
#include "core/reporter.h"
#include "optimizer/best_record.h"
#include "optimizer/search_space.h"
#include "optimizer/search_workers.h"

struct SearchOptions {
  uint32_t threads = 1;
  // Search every index with the exhaustive kernel instead of the exact
  // search: the reference that tests and benchmarks compare against.
  // REQUIRES: the count fits 64 bits.
  bool exhaustive = false;
  // The bounds the exact search may compute, and the combinations it may
  // score, before it gives up; 0: chosen by the size of the space.
  uint64_t exact_budget = 0;
  SearchProgress progress;
};

// What the plan does with one item.
struct PlannedItem {
  std::optional<Reforge> reforge;
  // The item keeps the reforge it wears (or stays unreforged as it is).
  bool kept = false;
};

struct SearchResult {
  BestRecord record;
  // Nothing beat the worn reforges; the plan is what is worn.
  bool is_worn = false;
  // [item]: the record decoded.
  std::vector<PlannedItem> plan;
};

// Finds the record that offering the worn reforges and then every index of
// `space` in ascending order gives (ScoreIndex), by the exact search (or,
// over the pruned lists, where it goes past its budget, the exhaustive
// kernel), and decodes it. Empty, after reporting why, when no result can
// be given: the full space with weights that leave too many equal plans,
// or a result that is no number.
std::optional<SearchResult> Search(const SearchSpace& space, const SearchOptions& options, Reporter& reporter);

// The plan of `record` over `space`: the worn reforges where `is_worn`.
std::vector<PlannedItem> DecodePlan(const SearchSpace& space, const BestRecord& record, bool is_worn);

#endif  // REFORGE_OPTIMIZER_SEARCH_H_
