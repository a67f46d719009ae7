#include "optimizer/search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include "optimizer/evaluate.h"
#include "optimizer/exact_search.h"
#include "optimizer/item_choice.h"
#include "optimizer/reforge_code.h"
#include "optimizer/search_kernel.h"

namespace {

// Where the distinct totals pass their limit and no kernel can take over.
constexpr const char* kTooManyTiedPlans =
    "가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요.";

// The lesser of two budgets in bounds and in offers alike.
SearchBudget LesserBudget(const SearchBudget& a, const SearchBudget& b) {
  return SearchBudget{std::min(a.bounds, b.bounds), std::min(a.offers, b.offers)};
}

// What the depth-first search may do before it hands over to the search by
// totals. Over the pruned lists a few percent of the kernel's time (a
// bound costs about as much as a dozen of its combinations); weights that
// tie nearly every plan score one for almost every bound and give up
// after some thousand. Over the full space a few seconds of bounds and
// under a second of scoring: the record it reaches by then cuts the
// search by totals far more than a record from one dive does.
// Where every float step is exact, the search by totals keeps at most one
// node for each hit and expertise, which is far fewer than the descent meets
// where weights tie plans: the descent hands over after a 32nd of that
// (over the pruned lists, after the lesser of that and their own).
SearchBudget ExactSearchBudget(const SearchSpace& space, uint64_t budget, bool fits, bool floats_exact) {
  if (budget != 0) return {budget, budget};
  constexpr SearchBudget kFloatsExact{uint64_t{1} << 20, uint64_t{1} << 16};
  if (!fits) return floats_exact ? kFloatsExact : SearchBudget{uint64_t{1} << 25, uint64_t{1} << 21};
  const uint64_t count = static_cast<uint64_t>(space.count);
  const SearchBudget scaled{std::max<uint64_t>(uint64_t{1} << 12, count / 256),
                            std::max<uint64_t>(uint64_t{1} << 10, count >> 14)};
  if (!floats_exact) return scaled;
  return LesserBudget(scaled, kFloatsExact);
}

// Where the search by totals joins two parts of the items (weights tie and
// every float step is exact, see ExactSearch::JoinsParts), the descent
// hands over after a few thousand bounds: the join takes some
// milliseconds whatever the ties, where the descent scores tied plans one
// by one. With the budget of other exact spaces (2^20 bounds), eighths
// with mas = has = cri took 30 ms of descent before a join of 10 to 25 on
// the full lists, and up to 88 ms before one of 6 on the pruned; within
// this one (and the join as it now is), 1.7 to 17 ms in all on the full
// lists and 1.3 to 8.7 on the pruned. The sweep's exact inputs, which the
// descent decides, took no longer. Never more than the budget of other
// exact spaces, which is less on the smallest pruned spaces, where the
// kernel is soon done.
constexpr SearchBudget kBeforeJoin{uint64_t{1} << 14, uint64_t{1} << 14};

// The descent's last budget before the kernel, over the pruned lists: about
// half the kernel's own time (the kernel scores a combination in some 3.5
// ns, the descent a bound in some 15 ns where weights tie), so that where
// the descent still gives up the whole search takes at most half as long
// again as the kernel alone. Where weights tie nearly every plan the
// descent's earlier budgets end long before its record is proved, and the
// search by totals meets too many distinct totals. Given this one, 7 of
// the 8 gear sets whose pruned lists with every weight 1.3 went to the
// kernel (in up to 0.5 s) are decided in 3 to 116 ms, and subtlety_phase4
// with mas = has = cri in 2.4 s instead of 19; combat_phase3 with every
// weight 1.3 still goes to the kernel, 1.1 s then 1.7 s in all.
SearchBudget BeforeKernelBudget(const SearchSpace& space) {
  const uint64_t bounds = std::max<uint64_t>(static_cast<uint64_t>(space.count) / 8, 1);
  return SearchBudget{bounds, bounds};
}

// `budget` with a stall (see SearchBudget) of this part of its bounds:
// where weights tie plans, the search by totals from the best the descent
// found ends sooner than its proof (spell hit = spi = dod = 2.85 on
// subtlety_preraid, full: the plan 376 to 135 ms after a 64th, the table
// 814 to 458 ms after a 16th). The table's search by totals costs more
// for each node, and the table waits longer: after a 64th, subtlety_phase3
// vector 160 (spell hit = mas = dod) took 28 ms instead of 12, where its
// descent was about to end. Over the pruned lists the plan's search
// stalls only where weights tie, and after an eighth: the sweep's slowest
// input there (subtlety_preraid vector 121, spell hit = par = 2.08) took
// 26 ms, its descent 17 ms of them though it had met its best record
// within its first 4,096 bounds (from there the search by totals took
// 10 ms), and 12 ms with the stall; after a 64th, or on every input,
// more of them went by totals that the descent would have decided sooner
// (the sweep's max 69 ms once). Neither search stalls where every float
// step is exact, where the descent hands over early already (eighths on
// combat_phase3's items repeated took a third longer with it).
//
// Over the full lists where weights tie stats whose sums round, after
// 4,096 bounds (an 8,192nd): there the descent meets tied plans one by
// one, and the search by totals from the record of a few thousand bounds
// ends about as soon as from the best record (the sweep's tied inputs
// over 0.5 ms took a quarter less time in all). Its start is the polished
// dive (see ExactSearch::PolishedDive), without which assassination_phase4
// vector 100 took 115 ms instead of 84, its dives 20 EP below the best
// until its 12th depth; with it, against a 64th: 59 ms instead of 66,
// subtlety_preraid vector 48 65 instead of 77, vector 121 8.1 instead of
// 15.9, combat_preraid vector 100 9.0 instead of 21.9.
//
// Neither stalls on more than one worker. The search by totals has one
// thread and the descent as many as it is given, which then proves its
// record sooner (on 8, assassination_phase4 vector 100, full, took 110 ms
// instead of 14 where it stalled, even after eight times the bounds).
constexpr uint64_t kPlanStallPart = 64;
constexpr uint64_t kTiedStallPart = 8192;
constexpr uint64_t kPrunedStallPart = 8;
constexpr uint64_t kTableStallPart = 16;
constexpr uint64_t kPrunedStallLimit = uint64_t{1} << 15;
SearchBudget WithStall(SearchBudget budget, uint64_t part) {
  budget.stall = std::max<uint64_t>(budget.bounds / part, 1);
  return budget;
}

// The nodes a depth of the search by totals may keep. Where the kernel
// can take over, a node costs about as much as a few hundred of its
// combinations: past a limit that keeps the search by totals well below
// the kernel's time, the kernel is the faster way to the end. But never
// below 4096 nodes, a few milliseconds: on the smallest spaces the kernel
// is hardly faster, and the search by totals is the answer the search
// itself gives (combat_phase3 with mas = exp = cri = 2.86, 110,592
// combinations: 1,473 nodes a depth, 1.6 ms, against 2.1 ms with the
// kernel after a limit of 1,024).
uint64_t TotalsLimit(const SearchSpace& space, uint64_t limit, bool fits) {
  if (limit != 0) return limit;
  if (!fits) return kTotalsLimit;
  return std::clamp<uint64_t>(static_cast<uint64_t>(space.count) / 256, 4096, kTotalsLimit);
}

// A descent that has not ended within a small budget is in a space too
// large for it to meet the best record soon (items that come twice, two
// dozen items): there the search by totals from above ends in a few of its
// depths' time, and every further bound the descent computes first is
// lost. Where it keeps more nodes than a small limit, the descent goes on
// with its whole budget (begun again, from the records reached). So over
// the full lists, and over pruned ones whose budget is larger (or that the
// caller gave a budget). Not where weights tie (WeightsTie): the searches
// from above then keep many nodes each, and what the search by totals
// needs is the record the whole descent reaches. Nor where every float
// step is exact: the descent hands over early there already, and the
// search by totals merges ties.
constexpr SearchBudget kProbeBudget{uint64_t{1} << 19, uint64_t{1} << 15};
constexpr uint64_t kProbeTotalsLimit = uint64_t{1} << 15;

// What the progress of a search over `space` counts to: its combinations
// where their count fits 64 bits, else the units of `exact` (as
// RunSearchWorkers counts).
uint64_t ProgressTotal(const SearchSpace& space, const ExactSearch& exact) {
  return space.FitsSixtyFourBits() ? static_cast<uint64_t>(space.count) : exact.UnitCount();
}

// Whether the probe above decided the search: its records (the best one
// where it decided) are merged into `run`, and where it did not, `from`
// is the unit the descent goes on from (see RunSearchWorkers). `progress`
// is told the probe's descent up to where it stopped, and the end where
// the search from above decided; it must ignore counts below those it was
// told, since the descent that goes on counts from the start of a block
// the probe may have told already. `exact` keeps its budget.
bool ProbeDecides(ExactSearch& exact, const SearchSpace& space, const SearchOptions& options, const BestRecord& start,
                  const SearchProgress& progress, RunRecord& run, uint64_t& from) {
  const SearchBudget whole = exact.Budget();
  // A budget or a limit the caller gave holds here too.
  exact.Rebudget(options.exact_budget != 0 ? whole : kProbeBudget);
  from = RunSearchWorkers(exact, space.count, options.threads, start, progress, run);
  bool decided = !exact.GaveUp();
  if (!decided) {
    BestRecord best = run.IsWorn() ? start : run.Record();
    decided = exact.SearchByTotalsFromAbove(best, options.totals_limit != 0 ? options.totals_limit : kProbeTotalsLimit,
                                            [](size_t, size_t) {});
    // Decided or not, a record of a combination: where the descent begins
    // again, it starts from there.
    run.Merge(best);
    if (decided) progress(ProgressTotal(space, exact), ProgressTotal(space, exact));
  }
  exact.Rebudget(whole);
  return decided;
}

// The search by totals after a descent that gave up, from `best` (a real
// combination's record, the best the descent reached) into `best` and
// `run`, keeping at most `limit` nodes a depth; whether it decided. Its
// progress goes on from where the descent's stopped (`reached`) up to the
// end, by depths.
bool ByTotalsDecides(const ExactSearch& exact, const SearchSpace& space, const SearchProgress& progress,
                     uint64_t limit, uint64_t reached, BestRecord& best, RunRecord& run) {
  const uint64_t total = ProgressTotal(space, exact);
  const uint64_t from = std::min(reached, total);
  const bool decided = exact.SearchByTotals(best, limit, [&progress, total, from](size_t depths_done, size_t depths) {
    const CombinationIndex left = total - from;
    progress(from + static_cast<uint64_t>(left * depths_done / depths), total);
  });
  run.Merge(best);
  return decided;
}

// The exact search into `run`: depth first within its budget (over the
// full lists, until it stalls), then by distinct totals (after a stall,
// the descent again where they pass their limit); where even those pass
// their limit, the kernel over the pruned lists, which can always be
// enumerated. False, after reporting why, where that leaves a space too
// large for the kernel.
bool SearchExactly(const SearchSpace& space, std::shared_ptr<const SearchModel> model, const SearchOptions& options,
                   Reporter& reporter, RunRecord& run) {
  const bool fits = !space.full_search && space.FitsSixtyFourBits();
  // Whether float steps are exact is known once the search is made, and
  // changes its budget.
  ExactSearch exact(std::move(model), space.worn.ep, ExactSearchBudget(space, options.exact_budget, fits, false));
  const bool floats_exact = exact.Margin() == 0.0;
  if (floats_exact && options.exact_budget == 0) {
    const SearchBudget budget = ExactSearchBudget(space, 0, fits, true);
    exact.Rebudget(exact.JoinsParts() ? LesserBudget(budget, kBeforeJoin) : budget);
  }
  if (!floats_exact && options.threads <= 1 && (!fits || WeightsTie(space.score))) {
    const uint64_t part = fits ? kPrunedStallPart : WeightsTie(space.score) ? kTiedStallPart : kPlanStallPart;
    exact.Rebudget(WithStall(exact.Budget(), part));
  }
  const BestRecord start = exact.Dive();
  run.Merge(start);
  // The workers tell progress one at a time (see RunSearchWorkers), up to
  // where a descent gives up; the search by totals goes on from there.
  // What a descent that goes on counts up to where the progress had
  // reached is not told again: the caller sees one pass.
  uint64_t reached = 0;
  bool told = false;
  const SearchProgress progress = [&options, &reached, &told](uint64_t done, uint64_t total) {
    if (told && done <= reached) return;
    told = true;
    reached = done;
    if (options.progress) options.progress(done, total);
  };
  const bool probe = (!fits || options.exact_budget != 0 || exact.Budget().bounds > kProbeBudget.bounds) &&
                     exact.Margin() != 0.0 && !WeightsTie(space.score);
  // Units a descent decided are not searched again: each descent after
  // the first goes on from where the one before gave up.
  uint64_t from = 0;
  if (probe && ProbeDecides(exact, space, options, start, progress, run, from)) {
    return true;
  }
  // From the best record so far (after a probe, better than the dive's).
  from = RunSearchWorkers(exact, space.count, options.threads, run.IsWorn() ? start : run.Record(), progress, run,
                          from);
  if (!exact.GaveUp()) return true;
  const uint64_t limit = TotalsLimit(space, options.totals_limit, fits);
  BestRecord best = run.IsWorn() ? start : run.Record();
  if (exact.Stalled()) {
    // From where the descent stalled, within an eighth of the limit: past
    // it, the descent goes on with its whole budget as if it had not
    // stalled, and the search by totals follows it within the whole limit
    // from the better record it reaches. Where no limit holds either
    // (weights that tie nearly every plan), the refusal comes up to a
    // fifth later. Over the pruned lists, whose limits grow with their
    // count, within kPrunedStallLimit at most: there the largest spaces
    // with three weights equal passed an eighth only after 0.2 s
    // (combat_phase4, 1.6 * 10^10 combinations: 483 ms to 711 ms in all).
    const uint64_t stall_limit = fits ? std::min(limit / 8, kPrunedStallLimit) : limit / 8;
    if (ByTotalsDecides(exact, space, progress, std::max<uint64_t>(stall_limit, 1), reached, best, run)) return true;
    exact.Rebudget(SearchBudget{exact.Budget().bounds, exact.Budget().offers});
    from = RunSearchWorkers(exact, space.count, options.threads, best, progress, run, from);
    if (!exact.GaveUp()) return true;
    best = run.IsWorn() ? start : run.Record();
  }
  if (ByTotalsDecides(exact, space, progress, limit, reached, best, run)) return true;
  if (!fits) {
    reporter.Error(kTooManyTiedPlans);
    return false;
  }
  if (options.exact_budget == 0) {
    exact.Rebudget(BeforeKernelBudget(space));
    from =
        RunSearchWorkers(exact, space.count, options.threads, run.IsWorn() ? start : run.Record(), progress, run, from);
    if (!exact.GaveUp()) return true;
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
  std::shared_ptr<const SearchModel> model;
  if (options.max_changes) {
    // No plan changes more items than there are.
    const uint32_t limit = std::min<uint32_t>(*options.max_changes, static_cast<uint32_t>(space.items.size()));
    const ChangeRecords records =
        SearchChanges(space, limit, options.threads, options.exact_budget, std::nullopt, options.totals_limit);
    if (records.gave_up) {
      reporter.Error(kTooManyTiedPlans);
      return std::nullopt;
    }
    // Taken by the same rule as in the search: it replaces the worn record.
    if (!records.is_worn.back()) run.Merge(records.rows.back());
    model = records.model;
  } else if (options.exhaustive && space.FitsSixtyFourBits()) {
    const SearchKernel kernel(space);
    RunSearchWorkers(kernel, space.count, options.threads, kEmptyBestRecord, options.progress, run);
  } else {
    model = ExactSearch::Prepare(space);
    if (!SearchExactly(space, model, options, reporter, run)) return std::nullopt;
  }
  const BestRecord& best = run.Record();
  // The inputs are bounded so that this cannot happen; should it still, a
  // result that is no number is no result.
  if (!std::isfinite(best.ep) || !std::isfinite(space.worn.ep) || !std::isfinite(best.hit) ||
      !std::isfinite(best.exp)) {
    reporter.Error("계산 결과가 올바른 수가 아닙니다.");
    return std::nullopt;
  }
  return SearchResult{best, run.IsWorn(), DecodePlan(space, best, run.IsWorn()), std::move(model)};
}

namespace {

// One worker of SearchChanges: blocks of units until none is left.
// No progress is shown, so the blocks need only spread the units over the
// workers, some 64 each, and a lone worker takes every unit at once:
// every block costs a scratch taken and given back and the unit prefix
// bounded and compared with the rows again from the root, which on a
// space the bounds cut at once cost more than the search.
void SearchChangeBlocks(const ExactSearch& exact, uint32_t workers, std::atomic<uint64_t>& next,
                        std::vector<BestRecord>& rows, std::vector<bool>& taken) {
  const uint64_t units = exact.UnitCount();
  const uint64_t block =
      workers <= 1 ? units : std::clamp<uint64_t>(units / (64 * uint64_t{workers}), 1, 1u << 16);
  for (;;) {
    const uint64_t begin = next.fetch_add(block);
    if (begin >= units) return;
    exact.SearchChangeUnits(begin, std::min(units, begin + block), rows, taken);
  }
}

}  // namespace

namespace {

// One combination of `space` changed an item at a time, with its linear
// EP, hit and expertise kept up to date in double: a trial needs one
// item's stats, not the whole equipment's, and no float step of the
// scorer (which took a table of 15 items a quarter of its time). For
// choosing starts only; a start itself is scored as the search scores it,
// from the choices already made.
class TrialCombination {
 public:
  // At the worn codes; REQUIRES: every list holds its worn code.
  explicit TrialCombination(const SearchSpace& space)
      : _space(space), _scorer(space.score), _rooms(RoomsOf(space.score)) {
    const size_t n = space.options.size();
    _choices.resize(n);
    _linear.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const std::vector<uint32_t>& codes = space.options[i].codes;
      _worn.push_back(static_cast<uint32_t>(std::find(codes.begin(), codes.end(), space.worn_codes[i]) - codes.begin()));
      for (const uint32_t code : codes) {
        const ItemChoice choice = ApplyReforgeCode(space.items[i], space.worn_codes[i], code, space.targets);
        _choices[i].push_back(choice);
        _linear[i].push_back(LinearEpOf(space.score, choice.stats));
      }
    }
    ToWorn();
  }

  // Back at the worn codes, the kept sums added afresh: as made, without
  // the roundings of the changes since.
  void ToWorn() {
    _linear_total = _hit = _exp = 0.0;
    for (size_t i = 0; i < _worn.size(); ++i) Add(i, _worn[i], 1.0);
    _digits = _worn;
  }

  // The EP with item `i` at digit `d` instead of its own, in exact
  // arithmetic.
  double EpWith(size_t i, uint32_t d) const {
    const ItemChoice& now = _choices[i][_digits[i]];
    const ItemChoice& then = _choices[i][d];
    return _linear_total - _linear[i][_digits[i]] + _linear[i][d] +
           HitEpOf(_rooms, _space.score, _hit - now.stats[STAT_HIT] + then.stats[STAT_HIT]) +
           ExpEpOf(_rooms, _space.score, _exp - now.stats[STAT_EXP] + then.stats[STAT_EXP]);
  }
  void Set(size_t i, uint32_t d) {
    Add(i, _digits[i], -1.0);
    Add(i, d, 1.0);
    _digits[i] = d;
  }
  uint32_t Digit(size_t i) const { return _digits[i]; }
  uint32_t Worn(size_t i) const { return _worn[i]; }
  size_t Items() const { return _digits.size(); }
  uint32_t Choices(size_t i) const { return static_cast<uint32_t>(_choices[i].size()); }
  // The combination as ScoreIndex scores it: the same choices summed in
  // item order in float, without decoding the index and reforging every
  // item again (which cost the table more than its greedy steps).
  BestRecord Record() const {
    float totals[kStatCount] = {};
    uint32_t match = 0, unreforged = 0;
    CombinationIndex index = 0;
    for (size_t i = 0; i < _digits.size(); ++i) {
      const ItemChoice& choice = _choices[i][_digits[i]];
      match += choice.matches_worn;
      unreforged += choice.unreforged;
      for (int s = 0; s < kStatCount; ++s) totals[s] += choice.stats[s];
      index += _digits[i] * _space.options[i].place_value;
    }
    const ScoreParams& score = _space.score;
    return BestRecord{_scorer.Score(totals), match, unreforged, index, score.base_hit + totals[STAT_HIT],
                      totals[STAT_EXP] + score.base_exp};
  }

 private:
  // Adds item `i` at digit `d`, `sign` times.
  void Add(size_t i, uint32_t d, double sign) {
    _linear_total += sign * _linear[i][d];
    _hit += sign * _choices[i][d].stats[STAT_HIT];
    _exp += sign * _choices[i][d].stats[STAT_EXP];
  }

  const SearchSpace& _space;
  const Scorer _scorer;
  const CapRooms _rooms;
  // [item][digit]: the item under that code, and the EP of its stats
  // other than hit and expertise.
  std::vector<std::vector<ItemChoice>> _choices;
  std::vector<std::vector<double>> _linear;
  std::vector<uint32_t> _worn, _digits;
  double _linear_total = 0.0, _hit = 0.0, _exp = 0.0;
};

bool HoldsWornCodes(const SearchSpace& space) {
  for (size_t i = 0; i < space.options.size(); ++i) {
    const std::vector<uint32_t>& codes = space.options[i].codes;
    if (std::find(codes.begin(), codes.end(), space.worn_codes[i]) == codes.end()) return false;
  }
  return true;
}

// Combinations to start the records from, so that the bounds cut early:
// [k] from worn, one change added at a time, the one that gains most
// (any record the search meets is one of its combinations, so a start
// changes no result). `move`: after each step, one changed item at a
// time moved to another item or code while that gains (the best plans of
// successive counts need not contain one another); where the starts from
// a plan down are there too, that costs more than it saves (on 240 sweep
// inputs the table's p50 over the plan's search 1.7x with it, 1.1x
// without, over every reforge). REQUIRES: `trial` at the worn codes; it is
// left at the last start.
std::vector<BestRecord> GreedyStarts(TrialCombination& trial, uint32_t max_changes, bool move) {
  const size_t n = trial.Items();
  std::vector<bool> changed(n, false);
  std::vector<BestRecord> starts = {trial.Record()};
  for (uint32_t k = 1; k <= max_changes; ++k) {
    double best = -std::numeric_limits<double>::infinity();
    size_t best_item = n;
    uint32_t best_digit = 0;
    for (size_t i = 0; i < n; ++i) {
      if (changed[i]) continue;
      for (uint32_t d = 0; d < trial.Choices(i); ++d) {
        if (d == trial.Digit(i)) continue;
        const double ep = trial.EpWith(i, d);
        if (best_item == n || ep > best) best = ep, best_item = i, best_digit = d;
      }
    }
    if (best_item == n) break;
    trial.Set(best_item, best_digit);
    changed[best_item] = true;
    // Each move gains, so none repeats; the cap only guards against
    // roundings of the kept totals.
    for (size_t moves = 0; move && moves < 4 * n; ++moves) {
      bool moved = false;
      for (size_t from = 0; from < n && !moved; ++from) {
        if (!changed[from]) continue;
        const uint32_t was = trial.Digit(from);
        trial.Set(from, trial.Worn(from));
        for (size_t to = 0; to < n && !moved; ++to) {
          if (changed[to] && to != from) continue;
          for (uint32_t d = 0; d < trial.Choices(to) && !moved; ++d) {
            if (d == trial.Worn(to) || (to == from && d == was)) continue;
            const double ep = trial.EpWith(to, d);
            if (ep > best) {
              best = ep, moved = true;
              trial.Set(to, d);
              changed[from] = false, changed[to] = true;
            }
          }
        }
        if (!moved) trial.Set(from, was);
      }
      if (!moved) break;
    }
    starts.push_back(trial.Record());
  }
  return starts;
}

// More starts, from the plan down: [k] for k below the plan's count of
// changes, the plan with the changes that lose least given back one at a
// time; next to the plan's count these come closer than changes added
// from worn. `plan_index`: the plan as a combination of `space`, the
// space of `trial`, whatever codes it holds.
std::vector<BestRecord> PlanRemovalStarts(const SearchSpace& space, TrialCombination& trial,
                                          CombinationIndex plan_index, uint32_t max_changes) {
  trial.ToWorn();
  const size_t n = trial.Items();
  const std::vector<uint32_t> codes = CodesOfIndex(space, plan_index);
  std::vector<size_t> changed;
  for (size_t i = 0; i < n; ++i) {
    const std::vector<uint32_t>& list = space.options[i].codes;
    trial.Set(i, static_cast<uint32_t>(std::find(list.begin(), list.end(), codes[i]) - list.begin()));
    if (trial.Digit(i) != trial.Worn(i)) changed.push_back(i);
  }
  std::vector<BestRecord> starts(std::min<size_t>(changed.size(), max_changes + size_t{1}));
  while (!changed.empty()) {
    size_t best = 0;
    double best_ep = -std::numeric_limits<double>::infinity();
    for (size_t c = 0; c < changed.size(); ++c) {
      const double ep = trial.EpWith(changed[c], trial.Worn(changed[c]));
      if (c == 0 || ep > best_ep) best = c, best_ep = ep;
    }
    trial.Set(changed[best], trial.Worn(changed[best]));
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(best));
    if (changed.size() < starts.size()) starts[changed.size()] = trial.Record();
  }
  return starts;
}

}  // namespace

namespace {

// The index of one code per item in `space`; none where a list lacks its
// code.
std::optional<CombinationIndex> IndexOfCodes(const SearchSpace& space, const std::vector<uint32_t>& codes) {
  CombinationIndex index = 0;
  for (size_t i = 0; i < space.options.size(); ++i) {
    const std::vector<uint32_t>& list = space.options[i].codes;
    const auto at = std::find(list.begin(), list.end(), codes[i]);
    if (at == list.end()) return std::nullopt;
    index += static_cast<CombinationIndex>(at - list.begin()) * space.options[i].place_value;
  }
  return index;
}

uint32_t ChangesOfCodes(const SearchSpace& space, const std::vector<uint32_t>& codes) {
  uint32_t changes = 0;
  for (size_t i = 0; i < codes.size(); ++i) changes += codes[i] != space.worn_codes[i] ? 1 : 0;
  return changes;
}

bool SearchedOver(const KnownPlan& plan, const SearchSpace& space) {
  if (plan.lists.size() != space.options.size()) return false;
  for (size_t i = 0; i < space.options.size(); ++i) {
    if (plan.lists[i] != space.options[i].codes) return false;
  }
  return true;
}

// Row 0 alone: the worn codes are its one combination, where every list
// holds them.
ChangeRecords SearchNoChanges(const SearchSpace& space) {
  RunRecord run(space.worn);
  if (const std::optional<CombinationIndex> worn = IndexOfCodes(space, space.worn_codes)) {
    run.Merge(ScoreIndex(space, *worn));
  }
  return ChangeRecords{{run.Record()}, {run.IsWorn()}, false, nullptr};
}

// What the count-limited search holds for each count: the best record
// reached, and whether a combination took it (else it is a start that any
// combination tying the worn reforges in full replaces).
struct Rows {
  std::vector<BestRecord> records;
  std::vector<bool> taken;
};

// Where the rows 0 .. max_changes start, so that the bounds cut early:
// `from_plan`, a combination of `space` with `plan_changes` changes,
// starts the rows from that count on, and the rows below with changes
// given back; changes added from worn start every row. A start changes
// no result: each is a combination the search meets.
Rows RowStarts(const SearchSpace& space, uint32_t max_changes, const std::optional<BestRecord>& from_plan,
               uint32_t plan_changes) {
  // Where any combination that ties the worn reforges in full replaces
  // them, as offering them first gives, or at a combination that replaces
  // them.
  BestRecord start = space.worn;
  start.index = 0;
  Rows starts{std::vector<BestRecord>(max_changes + 1, start), std::vector<bool>(max_changes + 1, false)};
  // Both kinds of start need every worn code; they share the reforged
  // items, which cost more to make than either's steps.
  std::vector<BestRecord> greedy, removals;
  if (HoldsWornCodes(space)) {
    TrialCombination trial(space);
    greedy = GreedyStarts(trial, max_changes, /*move=*/!from_plan);
    if (from_plan) removals = PlanRemovalStarts(space, trial, from_plan->index, max_changes);
  }
  for (size_t k = 0; k <= max_changes; ++k) {
    RunRecord run(space.worn);
    for (size_t j = 0; j <= k && j < greedy.size(); ++j) run.Merge(greedy[j]);
    for (size_t j = 0; j <= k && j < removals.size(); ++j) run.Merge(removals[j]);
    if (from_plan && k >= plan_changes) run.Merge(*from_plan);
    if (!run.IsWorn()) starts.records[k] = run.Record(), starts.taken[k] = true;
  }
  return starts;
}

// The count-limited descent on `threads` workers from `starts`: the best
// record of each count among the workers' and the start.
Rows DescendRows(const ExactSearch& exact, uint32_t threads, const Rows& starts) {
  const size_t slots = std::max<uint32_t>(threads, 1);
  // Each worker writes its own rows alone until it has joined.
  std::vector<Rows> rows(slots, starts);
  std::atomic<uint64_t> next{0};
  std::vector<std::thread> workers;
  // One worker is the caller itself: a thread of its own would cost more
  // than the search on a space the bounds cut at once.
  for (size_t slot = 0; slot < threads && threads > 1; ++slot) {
    try {
      workers.emplace_back(SearchChangeBlocks, std::cref(exact), threads, std::ref(next),
                           std::ref(rows[slot].records), std::ref(rows[slot].taken));
    } catch (const std::system_error&) {
      break;  // fewer workers; the ones that started claim every unit
    }
  }
  if (workers.empty()) SearchChangeBlocks(exact, 1, next, rows[0].records, rows[0].taken);
  for (std::thread& worker : workers) worker.join();
  Rows reached = starts;
  for (size_t slot = 0; slot < std::max<size_t>(workers.size(), 1); ++slot) {
    for (size_t k = 0; k < reached.records.size(); ++k) {
      if (rows[slot].taken[k] && (!reached.taken[k] || rows[slot].records[k].Outranks(reached.records[k]))) {
        reached.records[k] = rows[slot].records[k];
        reached.taken[k] = true;
      }
    }
  }
  return reached;
}

// What `rows` tell the caller: every count's record, or the worn one where
// nothing replaced it; `decided`: whether they are the result; `model`:
// what they were searched with.
ChangeRecords ChangeRecordsOf(const SearchSpace& space, const Rows& rows, bool decided,
                              std::shared_ptr<const SearchModel> model) {
  ChangeRecords records;
  for (size_t k = 0; k < rows.records.size(); ++k) {
    RunRecord run(space.worn);
    if (rows.taken[k]) run.Merge(rows.records[k]);
    records.rows.push_back(run.Record());
    records.is_worn.push_back(run.IsWorn());
  }
  records.gave_up = !decided;
  records.model = std::move(model);
  return records;
}

// The rows by distinct totals from `rows` (every record taken is a real
// combination's) into `rows`, keeping at most `limit` nodes a depth;
// whether it decided.
bool RowsByTotalsDecide(const ExactSearch& exact, uint64_t limit, Rows& rows) {
  return exact.SearchChangesByTotals(rows.records, rows.taken, limit, [](size_t, size_t) {});
}

// The rows 0 .. max_changes by the count-limited search (see RowStarts),
// past its budget by distinct totals from the rows it reached. Where the
// descent stalls (no row's EP rose for long, see WithStall), by distinct
// totals from there, and where they pass their limit the descent goes on
// with its whole budget.
// `model`: the space's, where one was made before (else made here).
ChangeRecords SearchRows(const SearchSpace& space, std::shared_ptr<const SearchModel> model, uint32_t max_changes,
                         uint32_t threads, uint64_t budget, uint64_t totals_limit,
                         const std::optional<BestRecord>& from_plan, uint32_t plan_changes) {
  if (max_changes == 0) return SearchNoChanges(space);
  if (!model) model = ExactSearch::Prepare(space);
  // No kernel can take over: the budget of a space too large for one.
  ExactSearch exact(model, ExactSearch::ChangeLimit{max_changes},
                    ExactSearchBudget(space, budget, /*fits=*/false, /*floats_exact=*/false));
  if (exact.Margin() != 0.0 && threads <= 1) exact.Rebudget(WithStall(exact.Budget(), kTableStallPart));
  const uint64_t limit = totals_limit == 0 ? kTotalsLimit : totals_limit;
  Rows rows = DescendRows(exact, threads, RowStarts(space, max_changes, from_plan, plan_changes));
  bool decided = !exact.GaveUp();
  if (!decided && exact.Stalled()) {
    decided = RowsByTotalsDecide(exact, limit, rows);
    if (!decided) {
      const Rows stalled_at = rows;
      exact.Rebudget(SearchBudget{exact.Budget().bounds, exact.Budget().offers});
      rows = DescendRows(exact, threads, rows);
      decided = !exact.GaveUp();
      // From the same rows the search by totals would pass its limit again.
      if (!decided && rows.records == stalled_at.records && rows.taken == stalled_at.taken) {
        return ChangeRecordsOf(space, rows, false, std::move(model));
      }
    }
  }
  if (!decided) decided = RowsByTotalsDecide(exact, limit, rows);
  return ChangeRecordsOf(space, rows, decided, std::move(model));
}

}  // namespace

ChangeRecords SearchChanges(const SearchSpace& space, uint32_t max_changes, uint32_t threads, uint64_t budget,
                            const std::optional<KnownPlan>& plan, uint64_t totals_limit) {
  if (!plan) return SearchRows(space, nullptr, max_changes, threads, budget, totals_limit, std::nullopt, 0);
  const uint32_t plan_changes = ChangesOfCodes(space, plan->codes);
  std::optional<BestRecord> from_plan;
  if (const std::optional<CombinationIndex> index = IndexOfCodes(space, plan->codes)) {
    from_plan = ScoreIndex(space, *index);
  }
  // The plan's model is this space's where the lists are the same (the
  // items and their scoring are the plan's by contract).
  const bool same_lists = SearchedOver(*plan, space);
  std::shared_ptr<const SearchModel> model = same_lists ? plan->model : nullptr;
  // The plan is the best of every combination with its count of changes
  // or fewer; over other lists a combination of as many changes that its
  // lists lack may beat it.
  if (same_lists && plan_changes == max_changes) {
    ChangeRecords records = max_changes == 0 ? ChangeRecords{}
                                             : SearchRows(space, std::move(model), max_changes - 1, threads, budget,
                                                          totals_limit, from_plan, plan_changes);
    records.rows.push_back(plan->record);
    records.is_worn.push_back(plan->is_worn);
    return records;
  }
  return SearchRows(space, std::move(model), max_changes, threads, budget, totals_limit, from_plan, plan_changes);
}

KnownPlan KnownPlanOf(const SearchSpace& space, const SearchResult& result) {
  KnownPlan plan;
  for (const OptionList& options : space.options) plan.lists.push_back(options.codes);
  plan.codes = result.is_worn ? space.worn_codes : CodesOfIndex(space, result.record.index);
  plan.record = result.record;
  plan.is_worn = result.is_worn;
  plan.model = result.model;
  return plan;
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
