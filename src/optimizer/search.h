#ifndef REFORGE_OPTIMIZER_SEARCH_H_
#define REFORGE_OPTIMIZER_SEARCH_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/item.h"
#include "core/reporter.h"
#include "optimizer/best_record.h"
#include "optimizer/search_space.h"
#include "optimizer/search_workers.h"

// What the exact search knows of a space before it searches, passed from
// a search to the next one over the same space (exact_search.h).
class SearchModel;

struct SearchOptions {
  uint32_t threads = 1;
  // Search every index with the exhaustive kernel instead of the exact
  // search: the reference that tests and benchmarks compare against.
  // REQUIRES: the count fits 64 bits.
  bool exhaustive = false;
  // The bounds the exact search may compute, and the combinations it may
  // score, before it gives up; 0: chosen by the size of the space.
  uint64_t exact_budget = 0;
  // Past its budget the exact search goes on by distinct totals, keeping
  // at most this many nodes a depth (0: kTotalsLimit).
  uint64_t totals_limit = 0;
  SearchProgress progress;
  // The plan changes at most this many items from the worn reforges (the
  // count-limited search; it shows no progress).
  std::optional<uint32_t> max_changes;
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
  // What the exact search made of the space (none where the kernel alone
  // searched it), for the table after it.
  std::shared_ptr<const SearchModel> model;
};

// Finds the record that offering the worn reforges and then every index of
// `space` in ascending order gives (ScoreIndex), by the exact search (past
// its budget by distinct totals; past their limit, over the pruned lists,
// the exhaustive kernel), and decodes it. Empty, after reporting why, when
// no result can be given: the full space with weights that leave more
// distinct totals than the limit, or a result that is no number.
std::optional<SearchResult> Search(const SearchSpace& space, const SearchOptions& options, Reporter& reporter);

// The plan of `record` over `space`: the worn reforges where `is_worn`.
std::vector<PlannedItem> DecodePlan(const SearchSpace& space, const BestRecord& record, bool is_worn);

// What each count of changed items buys over `space`: rows[k] is the
// record that offering the worn reforges and then every index in
// ascending order gives among the combinations that change at most k
// items, k = 0 .. max_changes; is_worn[k]: nothing beat the worn
// reforges there. By one count-limited exact search on `threads` workers;
// past its budget (`budget` bounds and as many offers; 0: the full space's
// budget of the plan's search) by distinct totals, keeping at most
// `totals_limit` nodes a depth (0: kTotalsLimit). Past that limit the
// search gives up: `gave_up`, and the rows are no result.
//
// `plan`, where given, is a record known before: the best, in the order of
// records, of the combinations of its lists that change at most as many
// items as it does (the plan's search, with or without a change limit at
// or above that count). Where its lists are `space`'s and its count is
// `max_changes`, it is the last row (every other row holds fewer changes)
// and only the rows below are searched; otherwise it is where the rows of
// its count and up start. The rows below also start from it with its
// changes given back one at a time. Starts change no result.
struct ChangeRecords {
  std::vector<BestRecord> rows;
  std::vector<bool> is_worn;
  bool gave_up = false;
  // What the search made of the space (none where it searched no row).
  std::shared_ptr<const SearchModel> model;
};
struct KnownPlan {
  // [item]: the codes the plan's search had, and the plan's own.
  std::vector<std::vector<uint32_t>> lists;
  std::vector<uint32_t> codes;
  BestRecord record;
  bool is_worn = false;
  // The plan's search's model of its space, where it made one: the table
  // searches from it where its lists are the plan's (made afresh, it is
  // much of a small table's time).
  std::shared_ptr<const SearchModel> model;
};
ChangeRecords SearchChanges(const SearchSpace& space, uint32_t max_changes, uint32_t threads, uint64_t budget = 0,
                            const std::optional<KnownPlan>& plan = std::nullopt, uint64_t totals_limit = 0);

// What `result`, the result of Search over `space`, tells SearchChanges.
KnownPlan KnownPlanOf(const SearchSpace& space, const SearchResult& result);

// `space` with each item's worn code added last to a list that lacks it,
// so that every item may keep what it wears; the other codes keep their
// order.
SearchSpace WithWornCodes(const SearchSpace& space);

#endif  // REFORGE_OPTIMIZER_SEARCH_H_
