#include "optimizer/search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#include "optimizer/evaluate.h"
#include "optimizer/exact_search.h"
#include "optimizer/reforge_code.h"
#include "optimizer/search_kernel.h"

namespace {

// What the depth-first search may do before it hands over to the search by
// totals. Over the pruned lists a few percent of the kernel's time (a
// bound costs about as much as a dozen of its combinations); weights that
// tie nearly every plan score one for almost every bound and give up
// after some thousand. Over the full space a few seconds of bounds and
// under a second of scoring: the record it reaches by then cuts the
// search by totals far more than a record from one dive does.
SearchBudget ExactSearchBudget(const SearchSpace& space, uint64_t budget, bool fits) {
  if (budget != 0) return {budget, budget};
  if (!fits) return {uint64_t{1} << 25, uint64_t{1} << 21};
  const uint64_t count = static_cast<uint64_t>(space.count);
  return {std::max<uint64_t>(uint64_t{1} << 12, count / 256), std::max<uint64_t>(uint64_t{1} << 10, count >> 14)};
}

// The nodes a depth of the search by totals may keep. Where the kernel
// can take over, a node costs about as much as a few hundred of its
// combinations: past a limit that keeps the search by totals well below
// the kernel's time, the kernel is the faster way to the end.
uint64_t TotalsLimit(const SearchSpace& space, uint64_t limit, bool fits) {
  if (limit != 0) return limit;
  if (!fits) return kTotalsLimit;
  return std::clamp<uint64_t>(static_cast<uint64_t>(space.count) / 256, 1024, kTotalsLimit);
}

// The exact search into `run`: depth first within its budget, then by
// distinct totals; where even those pass their limit, the kernel over the
// pruned lists, which can always be enumerated. False, after reporting
// why, where that leaves a space too large for the kernel.
bool SearchExactly(const SearchSpace& space, const SearchOptions& options, Reporter& reporter, RunRecord& run) {
  const bool fits = !space.full_search && space.FitsSixtyFourBits();
  const ExactSearch exact(space, space.worn.ep, ExactSearchBudget(space, options.exact_budget, fits));
  const BestRecord start = exact.Dive();
  run.Merge(start);
  // The workers tell progress one at a time (see RunSearchWorkers).
  uint64_t reached = 0;
  const SearchProgress progress = [&options, &reached](uint64_t done, uint64_t total) {
    reached = done;
    if (options.progress) options.progress(done, total);
  };
  RunSearchWorkers(exact, space.count, options.threads, start, progress, run);
  if (!exact.GaveUp()) return true;
  // Weights that tie a great many plans: by distinct totals, from the
  // best record the descent reached (a real combination's). Its progress
  // goes on from where the descent's stopped, by depths.
  BestRecord best = run.IsWorn() ? start : run.Record();
  const uint64_t total = space.FitsSixtyFourBits() ? static_cast<uint64_t>(space.count) : exact.UnitCount();
  const uint64_t from = std::min(reached, total);
  const bool decided = exact.SearchByTotals(
      best, options.threads, TotalsLimit(space, options.totals_limit, fits),
      [&options, total, from](size_t depths_done, size_t depths) {
        const CombinationIndex left = total - from;
        if (options.progress) options.progress(from + static_cast<uint64_t>(left * depths_done / depths), total);
      });
  run.Merge(best);
  if (decided) return true;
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
  if (options.max_changes) {
    // No plan changes more items than there are.
    const uint32_t limit = std::min<uint32_t>(*options.max_changes, static_cast<uint32_t>(space.items.size()));
    const ChangeRecords records =
        SearchChanges(space, limit, options.threads, options.exact_budget, options.totals_limit);
    if (records.gave_up) {
      reporter.Error("가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요.");
      return std::nullopt;
    }
    // Taken by the same rule as in the search: it replaces the worn record.
    if (!records.is_worn.back()) run.Merge(records.rows.back());
  } else if (options.exhaustive && space.FitsSixtyFourBits()) {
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

namespace {

// One worker of SearchChanges: blocks of units until none is left.
void SearchChangeBlocks(const ExactSearch& exact, std::atomic<uint64_t>& next, std::vector<BestRecord>& rows,
                        std::vector<bool>& taken) {
  const uint64_t units = exact.UnitCount();
  const uint64_t block = std::clamp<uint64_t>(units / 1024, 1, 1u << 16);
  for (;;) {
    const uint64_t begin = next.fetch_add(block);
    if (begin >= units) return;
    exact.SearchChangeUnits(begin, std::min(units, begin + block), rows, taken);
  }
}

}  // namespace

namespace {

// Combinations to start the records from, so that the bounds cut early:
// [k] from worn, one change added at a time, the one that gains most
// (any record the search meets is one of its combinations, so a start
// changes no result). Empty where a list lacks its worn code.
std::vector<BestRecord> GreedyStarts(const SearchSpace& space, uint32_t max_changes) {
  std::vector<uint32_t> digits;
  for (size_t i = 0; i < space.options.size(); ++i) {
    const std::vector<uint32_t>& codes = space.options[i].codes;
    const auto worn = std::find(codes.begin(), codes.end(), space.worn_codes[i]);
    if (worn == codes.end()) return {};
    digits.push_back(static_cast<uint32_t>(worn - codes.begin()));
  }
  const auto index_of = [&space](const std::vector<uint32_t>& of) {
    CombinationIndex index = 0;
    for (size_t i = 0; i < of.size(); ++i) index += of[i] * space.options[i].place_value;
    return index;
  };
  const std::vector<uint32_t> worn_digits = digits;
  std::vector<bool> changed(digits.size(), false);
  std::vector<BestRecord> starts = {ScoreIndex(space, index_of(digits))};
  for (uint32_t k = 1; k <= max_changes; ++k) {
    std::optional<BestRecord> best;
    size_t best_item = 0;
    uint32_t best_digit = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (changed[i]) continue;
      const uint32_t kept = digits[i];
      for (uint32_t d = 0; d < space.options[i].codes.size(); ++d) {
        if (d == kept) continue;
        digits[i] = d;
        const BestRecord trial = ScoreIndex(space, index_of(digits));
        if (!best || trial.Outranks(*best)) best = trial, best_item = i, best_digit = d;
      }
      digits[i] = kept;
    }
    if (!best) break;
    digits[best_item] = best_digit;
    changed[best_item] = true;
    // Then one changed item at a time moved to another item or code,
    // while that gains: the best plans of successive counts need not
    // contain one another.
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t from = 0; from < digits.size() && !moved; ++from) {
        if (!changed[from]) continue;
        const uint32_t was = digits[from];
        digits[from] = worn_digits[from];
        for (size_t to = 0; to < digits.size() && !moved; ++to) {
          if (changed[to] && to != from) continue;
          const uint32_t kept = digits[to];
          for (uint32_t d = 0; d < space.options[to].codes.size() && !moved; ++d) {
            if (d == worn_digits[to] || (to == from && d == was)) continue;
            digits[to] = d;
            const BestRecord trial = ScoreIndex(space, index_of(digits));
            moved = trial.ep > best->ep;
            if (moved) best = trial, changed[from] = false, changed[to] = true;
          }
          if (!moved) digits[to] = kept;
        }
        if (!moved) digits[from] = was;
      }
    }
    starts.push_back(*best);
  }
  return starts;
}

}  // namespace

ChangeRecords SearchChanges(const SearchSpace& space, uint32_t max_changes, uint32_t threads, uint64_t budget,
                            uint64_t totals_limit) {
  // No kernel can take over: the budget of a space too large for one.
  const ExactSearch exact(space, ExactSearch::ChangeLimit{max_changes},
                          ExactSearchBudget(space, budget, /*fits=*/false));
  // A worker's records start where any combination that ties the worn
  // reforges in full replaces them, as offering them first gives, or at
  // a combination that replaces them.
  BestRecord start = space.worn;
  start.index = 0;
  std::vector<BestRecord> starts(max_changes + 1, start);
  std::vector<bool> started(max_changes + 1, false);
  const std::vector<BestRecord> greedy = GreedyStarts(space, max_changes);
  for (size_t k = 0; k <= max_changes; ++k) {
    RunRecord run(space.worn);
    for (size_t j = 0; j <= k && j < greedy.size(); ++j) run.Merge(greedy[j]);
    if (!run.IsWorn()) starts[k] = run.Record(), started[k] = true;
  }
  const size_t slots = std::max<uint32_t>(threads, 1);
  // Each worker writes its own rows alone until it has joined.
  std::vector<std::vector<BestRecord>> rows(slots, starts);
  std::vector<std::vector<bool>> taken(slots, started);
  std::atomic<uint64_t> next{0};
  std::vector<std::thread> workers;
  for (size_t slot = 0; slot < threads; ++slot) {
    try {
      workers.emplace_back(SearchChangeBlocks, std::cref(exact), std::ref(next), std::ref(rows[slot]),
                           std::ref(taken[slot]));
    } catch (const std::system_error&) {
      break;  // fewer workers; the ones that started claim every unit
    }
  }
  if (workers.empty()) SearchChangeBlocks(exact, next, rows[0], taken[0]);
  for (std::thread& worker : workers) worker.join();
  const size_t used = std::max<size_t>(workers.size(), 1);
  bool decided = !exact.GaveUp();
  if (!decided) {
    // Past the budget: by distinct totals, from the best each count
    // reached (every record a worker took is a real combination's).
    std::vector<BestRecord> reached = starts;
    std::vector<bool> reached_taken = started;
    for (size_t k = 0; k <= max_changes; ++k) {
      for (size_t slot = 0; slot < used; ++slot) {
        if (taken[slot][k] && (!reached_taken[k] || rows[slot][k].Outranks(reached[k]))) {
          reached[k] = rows[slot][k];
          reached_taken[k] = true;
        }
      }
    }
    decided = exact.SearchChangesByTotals(reached, reached_taken, threads,
                                          totals_limit == 0 ? kTotalsLimit : totals_limit,
                                          [](size_t, size_t) {});
    rows.push_back(reached);
    taken.push_back(reached_taken);
  }
  ChangeRecords records;
  for (size_t k = 0; k <= max_changes; ++k) {
    RunRecord run(space.worn);
    for (size_t slot = 0; slot < rows.size(); ++slot) {
      if (taken[slot][k]) run.Merge(rows[slot][k]);
    }
    records.rows.push_back(run.Record());
    records.is_worn.push_back(run.IsWorn());
  }
  records.gave_up = !decided;
  return records;
}

SearchSpace WithWornCodes(const SearchSpace& space) {
  std::vector<std::vector<uint32_t>> codes;
  for (size_t i = 0; i < space.options.size(); ++i) {
    codes.push_back(space.options[i].codes);
    if (std::find(codes.back().begin(), codes.back().end(), space.worn_codes[i]) == codes.back().end()) {
      codes.back().push_back(space.worn_codes[i]);
    }
  }
  SearchSpace table = MakeSearchSpace(space.items, space.targets, std::move(codes), space.score);
  table.full_search = space.full_search;
  return table;
}
