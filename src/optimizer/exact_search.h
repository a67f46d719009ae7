#ifndef REFORGE_OPTIMIZER_EXACT_SEARCH_H_
#define REFORGE_OPTIMIZER_EXACT_SEARCH_H_

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "optimizer/best_record.h"
#include "optimizer/item_choice.h"
#include "optimizer/score.h"
#include "optimizer/search_engine.h"
#include "optimizer/search_space.h"

// Finds the record that offering every combination in
// ascending index order gives, without offering them all: a branch and
// bound over the items, branched on in the order of how much their choice
// can change the EP.
//
// The EP is linear in every stat but hit and expertise, so a bound on what
// the remaining items can add needs only the range of their hit and
// expertise and, for a price on each, the most each item can add at that
// price (a Lagrangian relaxation; it holds for any weights, tiers in any
// order included). In the plan's descent a node with one item left is
// bounded by the exact EP of its leaves instead, which the relaxation can
// pass by far where weights tie, and one with two items left is admitted
// only where the best of their combinations also reaches (where no weight
// is negative and the EP rounds, see SearchModel::MakePairTail); the
// count-limited search and the search by totals keep the relaxation
// there, at whose prices the limited sums and the children's reach are
// taken.
//
// A subtree is left out when its bound, widened by the margin that covers
// every float rounding between the exact EP and the EP that ScoreIndex
// computes, stays below the best float EP found; and, where no
// combination in it can even reach the float just above that EP, when its
// best possible match and unreforged counts and its highest index cannot
// beat the best record either.
//
// Plans are carried by their float totals, not listed: a node holds the
// totals of its items as ScoreIndex sums them, so that the float EP and
// the hit and expertise of every completion follow from those totals and
// the rest. Two nodes at one depth with the same totals have the same
// completions; the counts and the index add up item by item, so the one
// with the greater (match, unreforged, index) wins with every completion
// and the other is left out. Where every float step is exact (the margin
// is 0), the float EP is the exact one, so nodes with the same hit,
// expertise and EP of the other stats are alike in the same way however
// those stats are split: ties between stats of equal weight then cost one
// node. And where totals are exact, a node whose linear EP lies more
// than twice the margin below that of another node of its depth with the
// same hit and expertise is left out: with every completion the other
// has the higher float EP. Where every amount that counts is a whole
// number and no sum can pass 2^24, float sums are exact in any order and
// the items are branched on by their spread; otherwise in equipment order,
// so that a node's running totals are ScoreIndex's own. Items with a
// single choice are no branch: their stats join the totals where they
// stand.
//
// Worst case: the work grows with the nodes whose bound, widened by the
// margin, still reaches the best float EP, each bounded once per choice of
// the next item. Where weights tie a great many plans in exact arithmetic
// (equal weights that move amounts between stats at no cost), the float
// roundings decide and nearly every tied plan is such a node, less those
// the memo finds with the same totals. A worker's memo holds at most 2^18
// totals (32 MiB) and is given up where it leaves out next to nothing; so
// the depth-first search has a budget, past which SearchByTotals decides
// by the distinct totals instead, whose work grows with their number (see
// there), never with the number of tied plans; where every float step is
// exact, with the distinct hit and expertise alone (a node each at most),
// and where weights tie there, with those of two parts of the items, each
// part grown by itself and the two then joined (see JoinParts: up to some
// 40,000 a part on the full lists with three weights equal, 17 ms at most).
// Elsewhere that number still grows with the items where weights tie stats
// the scorer rounds one by one (three secondary weights equal and not
// exact in binary: about threefold an item), and past kTotalsLimit a depth
// the search gives up. The depth of the search lives
// on the heap, one frame per item with more than one choice (at most 128,
// the count passing 2^128 otherwise): no item count can overflow a
// thread's stack.

// How much an exact search may do before it gives up.
struct SearchBudget {
  uint64_t bounds;  // bounds computed (a node's children)
  // Combinations scored in floats: the best bound and the margin leave
  // them to the float arithmetic, as they do with nearly every one where
  // weights make a great many plans equal.
  uint64_t offers;
  // Where not 0, the search also gives up once the bounds computed since
  // the best EP (in a count-limited search, any row's) last rose pass both
  // this many and those computed before it: where weights tie plans, a
  // descent that has stopped finding better ones spends the rest of its
  // budget proving the best it has, which the search by totals does
  // faster.
  uint64_t stall = 0;
};

// Nodes a depth of the search by totals keeps at most: with the depth
// before it, about 450 MiB.
inline constexpr uint64_t kTotalsLimit = uint64_t{1} << 21;

// No limit: the search decides every unit, however long it takes.
inline constexpr SearchBudget kUnlimitedBudget{~uint64_t{0}, ~uint64_t{0}};

// What an exact search knows of a space before it searches (see
// exact_search.cc); opaque to everyone else, who only pass it on.
class SearchModel;

class ExactSearch final : public SearchEngine {
 public:
  // Units are cut at the first items whose combinations reach this many:
  // enough for every worker to take many, and for the progress display to
  // move by less than a percent.
  static constexpr uint64_t kMinUnits = 4096;

  // What every search over `space` starts from: its items' choices, the
  // tables of its bounds, its margin. Every search over the space may
  // share it (a plan's, then its table's), and none need make it again.
  static std::shared_ptr<const SearchModel> Prepare(const SearchSpace& space);

  // `seed_ep` is the EP of the record before the search (the worn
  // reforges): nothing below it can win. `min_units`: see kMinUnits (tests
  // take 1, so that even small spaces are searched below the units).
  // REQUIRES: `model` is Prepare's of the space searched.
  ExactSearch(std::shared_ptr<const SearchModel> model, float seed_ep, SearchBudget budget = kUnlimitedBudget,
              uint64_t min_units = kMinUnits);
  ExactSearch(const SearchSpace& space, float seed_ep, SearchBudget budget = kUnlimitedBudget,
              uint64_t min_units = kMinUnits);

  // The same search for what each count of changed items buys: record r
  // is the best among the combinations that change at most r items from
  // the worn codes, r = 0 .. max_changes, by one descent in which the
  // count of changes is one more bound. A leaf with c changes is offered
  // to the records of c and up; a subtree whose completions change at
  // least c items is left out where, for every j, its bound over the
  // completions that change at most j more (the Lagrangian maxima with
  // only the j largest gains over the worn choice, over the hit and
  // expertise that j changes can reach, at the prices that suit j) cannot
  // beat record c + j. Choices are left out as dominated only by choices that keep
  // the worn code where they do.
  struct ChangeLimit {
    uint32_t max_changes;
  };
  ExactSearch(std::shared_ptr<const SearchModel> model, ChangeLimit limit, SearchBudget budget = kUnlimitedBudget,
              uint64_t min_units = kMinUnits);
  ExactSearch(const SearchSpace& space, ChangeLimit limit, SearchBudget budget = kUnlimitedBudget,
              uint64_t min_units = kMinUnits);
  ~ExactSearch() override;
  ExactSearch(const ExactSearch&) = delete;
  ExactSearch& operator=(const ExactSearch&) = delete;

  // Whether the search stopped before deciding every unit because it went
  // past its budget (or stalled, see SearchBudget): weights that make a
  // great many plans equal leave a great many of them to be scored, which
  // the memo of totals does not always merge. The record it reached is
  // then a lower bound, no result.
  bool GaveUp() const override { return _gave_up.load(); }
  // Whether it gave up for the stall of its budget (see SearchBudget)
  // rather than past its bounds or offers.
  bool Stalled() const { return _stalled.load(); }
  // A new budget, counted from nothing: a search that gave up may be made
  // again within it. REQUIRES: no SearchUnits running.
  void Rebudget(SearchBudget budget);
  SearchBudget Budget() const { return _budget; }

  // The margin between an exact EP and its float EP; 0 when every float
  // step is exact, infinite where the bounds cannot be trusted (a sum or a
  // weight that is not finite), which leaves out nothing by EP.
  double Margin() const;
  // Whether float sums are exact in any order (see above).
  bool SumsExact() const;

  // One greedy descent along the best bounds: a good record to start from.
  BestRecord Dive() const;
  // The better of the dive and its leaf polished: while one or two items
  // chosen otherwise raise the exact EP, the change that raises it most (at
  // most four times the item count, within some milliseconds in all). Where
  // weights tie stats whose sums round, the search by totals is cut by the
  // record it starts from, which its own dives along the best bounds can
  // leave far below the best (assassination_phase4 vector 100, full: 20 EP
  // below until its 12th depth, where the polished dive starts 0.2 below;
  // the search took 108 ms instead of 67 at its making).
  BestRecord PolishedDive() const;

  // The same record as searching every unit, by the items in turn rather
  // than depth first: the partial combinations of the items so far that
  // may still replace `best` are kept one per distinct totals (the stats
  // that count), the one with the best counts, and extended by the next
  // item's choices. So plans tied by their totals cost one node however
  // many there are, and no budget applies. Its work grows with the
  // distinct totals a depth holds among nodes whose bound reaches `best`,
  // times the next item's choices; its memory with the largest such depth
  // (about 100 bytes a node), which it keeps within `limit` nodes. `best`
  // starts at a record of a combination of this space (or below every
  // one) and ends at the best record; false where a depth would pass the
  // limit (`best` is then a lower bound, no result). `progress` is told
  // each depth done, out of how many. On the calling thread alone: workers
  // sharing a depth would meet the same totals in tables of their own
  // (holding each many times over, so that the limit would depend on
  // their number) or in shared ones (whose cache lines, passed between
  // cores on every lookup, made 15 workers five times slower than one).
  // REQUIRES: no SearchUnits running (it drops the memos they keep).
  //
  // A depth keeps the nodes whose bound reaches the record, and where the
  // descent stopped far below the best record (a space too large for it
  // to have met that one), a record near the best keeps a small part of
  // them. So it searches from above (SearchByTotalsFromAbove), unless
  // weights tie (WeightsTie). Where they tie and JoinsParts, it joins two
  // parts of the items first (JoinParts), and goes depth by depth only
  // where a part passes its limit, from the polished dive where that
  // outranks `best` (PolishedDive).
  using DepthProgress = std::function<void(size_t done, size_t depths)>;
  bool SearchByTotals(BestRecord& best, uint64_t limit, const DepthProgress& progress) const;
  // The search by totals from made-up records between the root's bound
  // and `best`, each further down (the first a 16th of the way, then
  // twice as far each time), and last from `best` itself. A made-up
  // record of EP T (counts 0, index 0) is outranked by every combination
  // of EP T or more: a search from it ends at the best record where a
  // combination reaches T, and at the made-up record itself where none
  // does. True, with `best` the best record; false where a depth passed
  // `limit` first (`best` then a record of a combination no lower than it
  // was, no result). Tells the progress of the search that decided (all
  // of it at once where a made-up record was reached).
  bool SearchByTotalsFromAbove(BestRecord& best, uint64_t limit, const DepthProgress& progress) const;
  // The same for the records of a count-limited search (see
  // SearchChangeUnits), which start as a worker's do. REQUIRES: made with
  // a ChangeLimit; no SearchChangeUnits running.
  bool SearchChangesByTotals(std::vector<BestRecord>& rows, std::vector<bool>& taken, uint64_t limit,
                             const DepthProgress& progress) const;

  // Whether SearchByTotals joins two parts of the items (see JoinParts):
  // weights tie, every float step is exact and no sum it makes can round.
  // Its work then follows the distinct hit and expertise of each part,
  // not the tied plans a descent meets one by one.
  bool JoinsParts() const;

  uint64_t UnitCount() const override { return _unit_count; }
  CombinationIndex UnitSize() const override { return _unit_size; }
  void SearchUnits(uint64_t begin, uint64_t end, BestRecord& best) const override;

  // The records of a count-limited search over units [begin, end):
  // `rows` holds max_changes + 1 records, each start of which any
  // combination it ties in full replaces; `taken[r]` is set where a
  // combination took record r. REQUIRES: made with a ChangeLimit.
  void SearchChangeUnits(uint64_t begin, uint64_t end, std::vector<BestRecord>& rows,
                         std::vector<bool>& taken) const;

 private:
  struct Choice {
    ItemChoice item;
    double linear;  // the EP of the stats other than hit and expertise
    double hit;
    double exp;
    uint32_t digit;
    // Another choice of the item adds the same hit and expertise and more
    // EP by over twice the margin: no combination with this one can win.
    // [SearchModel::kAnyChoice] for the plan's search; [kKeepingWorn] for
    // the count-limited search, where only a choice that keeps the worn
    // code where this one does may stand for it.
    bool dominated[2];
  };
  struct Item {
    std::vector<Choice> choices;
    CombinationIndex place_value;
    size_t position;  // in the equipment
    // The stats of the single-choice items that stand after this one in
    // the equipment, up to the next item branched on, summed in their
    // order after it (only where sums are not exact in any order).
    std::vector<std::array<float, kStatCount>> followers;
  };
  // The items before `depth` (in the order of `_items`) chosen.
  struct Node {
    double linear, hit, exp;
    // As ScoreIndex sums them, the single-choice items included.
    float totals[kStatCount];
    uint32_t match, unreforged;
    CombinationIndex index;
    // The prices that gave the node its bound; its children start there.
    uint16_t hit_price, exp_price;
  };
  friend class SearchModel;  // made of the choices, items and nodes below
  class Scratch;
  // A spare scratch, with the memo it kept, or a new one; and back.
  std::unique_ptr<Scratch> TakeScratch() const;
  void KeepScratch(std::unique_ptr<Scratch> scratch) const;

  double HitEp(double hit) const;
  double ExpEp(double exp) const;
  // Dive from `node`, whose items before `depth` are chosen; `picked`,
  // where given, gets the choice taken at each depth on.
  BestRecord DiveFrom(Node node, size_t depth, std::vector<uint32_t>* picked = nullptr) const;
  // Moves `picked` (a choice of each item of `_items`) along the change of
  // one or two items that raises the exact EP most, while one does (see
  // PolishedDive).
  void Polish(std::vector<uint32_t>& picked) const;
  // The layers of SearchByTotals, for what `Policy` keeps in `Records`
  // (OneRecord, RowRecords): MayGo(records, bound, node, depth), whether a
  // node may still take a record; Cut(records), the cut of its bounds
  // (see Descent); LeafCut(records, leaf, depth), what a leaf must reach
  // to be offered (see LeafBelow); Offer(records, leaf, depth);
  // Merge(into, from), of two records; and AfterDepth(records, layer,
  // bounds, depth) once a depth is kept. `untrusted_bound` stands for
  // every bound where the margin is infinite.
  struct OneRecord;
  struct ChangeRows;
  struct RowRecords;
  template <typename Records, typename Policy>
  bool ByTotals(Records& records, uint64_t limit, const DepthProgress& progress, const Policy& policy) const;
  // The plan's search by totals where weights tie plans and every float
  // step is exact, with the counts priced into the linear EP: a node's
  // linear EP, hit and expertise then decide every completion of it, so a
  // part of the items needs one node for each hit and expertise (of the
  // highest linear EP, then index). The items split into a first part,
  // grown from the root and bounded as ByTotals bounds a depth, and a last
  // part, grown from nothing and whole; each grows by an item on the side
  // that costs less, until they meet, and then every node of the first is
  // paired with its best in the last (see JoinedIndex in the source). Its
  // work grows with the nodes of the two parts (some thousands to 40,000
  // on the full lists with three weights equal, where a depth of ByTotals
  // held up to 133,000 and every depth its own), not with the plans tied,
  // and its memory with the larger part. Whether it decided (false where
  // a part would pass half of `limit` nodes; `best` is then as it was).
  // REQUIRES: JoinsParts.
  bool JoinParts(BestRecord& best, uint64_t limit) const;
  // The single-choice items alone.
  Node Root() const;
  // What tells nodes at one depth apart, as bits: the totals of the stats
  // that count; where every float step is exact (a margin of 0), hit,
  // expertise and the EP of the other stats, since there equal sums give
  // every completion the same EP however the other stats are split.
  struct Key {
    uint32_t bits[kStatCount];
  };
  Key KeyOf(const Node& node) const;
  // The hit and expertise of a key alone (0 where they do not count).
  struct HitExp {
    uint32_t hit, exp;
  };
  HitExp HitExpOf(const Node& node) const;
  // Whether `met` (a LinearBest) holds a node at `depth` that outdoes
  // `node`; if not, notes it there. Where the changes count (the rows of a
  // count-limited search), only a node with as many matches outdoes.
  template <typename Table>
  bool OutdoneIn(Table& met, size_t depth, const Node& node, bool changes_count) const;
  // The hit and expertise that the completions of a node can reach, and
  // the EP of each at the ends of that range and at the kinks inside it.
  struct Reach {
    double hit_at[4], hit_ep[4], exp_at[3], exp_ep[3];
    size_t hit_points, exp_points;
  };
  // Inlined, as Descent is: Bound, the search's most frequent step, calls
  // them (Descent with a stride of 1).
  [[gnu::always_inline]] inline Reach ReachOf(const Node& node, size_t depth) const;
  // Over the hit and expertise between these ends, for `model`'s caps.
  [[gnu::always_inline]] static inline Reach ReachBetween(const SearchModel& model, double hit_low, double hit_high,
                                                          double exp_low, double exp_high);
  // The least of the bounds less the node's linear EP near prices (h, x),
  // by a descent along each axis from there, which leaves the prices in
  // h and x; `suffix(pair)`: what the items from the depth on can add at
  // the prices of `pair`. It stops at the first bound b whose reach
  // (node.linear + b + margin, as MayReplace adds them) lies below `cut`:
  // every bound holds, and a node its caller leaves out below the cut
  // needs no lesser one.
  template <typename SuffixAt>
  [[gnu::always_inline]] inline double Descent(const Reach& reach, const Node& node, const SuffixAt& suffix,
                                               size_t& h, size_t& x, double cut) const;
  // Below every reach: a descent to the least bound.
  static constexpr double kNoCut = -std::numeric_limits<double>::infinity();
  // An upper bound on the exact EP of every completion of `node`; leaves
  // the prices that gave it in the node. Where its reach falls below
  // `cut` (see Descent), not always the least.
  double Bound(Node& node, size_t depth, double cut = kNoCut) const;
  Node Child(const Node& node, size_t depth, const Choice& choice) const;
  // Whether a subtree with `bound` may hold a record that replaces `best`.
  bool MayReplace(double bound, const Node& node, size_t depth, const BestRecord& best) const;
  // The cut (see Descent) below which MayReplace leaves a subtree out
  // against `best` whatever its counts: the EP seen or `best`'s.
  double CutOf(const BestRecord& best) const;
  // The most the float EP of a completion of a node's child by a choice
  // can reach, without bounding the child: at the prices the node holds,
  // the child's bound is at most the node's, less the most the node's item
  // adds there, plus what the choice adds (the child's completions reach
  // no more hit or expertise than the node's). What does not depend on
  // the choice is worked out once for all the node's children.
  struct ChildReaches {
    double rest;  // the node's bound less its item's most, at its prices
    double hit_price, exp_price;
    double margin;
    // Infinite where the node's bound is.
    double operator()(const Choice& choice) const {
      return rest + (choice.linear + hit_price * choice.hit + exp_price * choice.exp) + margin;
    }
  };
  // `bound`: the node's, at the prices it holds; its items before `depth`
  // are chosen.
  ChildReaches ChildReachesOf(const Node& node, double bound, size_t depth) const;
  // Whether the float EP of `leaf` (every item chosen) lies below `cut`
  // however the scorer rounds: its exact EP with the margin, as its bound
  // would be. Cheaper than scoring it.
  bool LeafBelow(const Node& leaf, double cut) const;
  // The exact EP of a leaf of these sums, in double: its linear EP (the
  // counts' priced in, where they are), hit EP and expertise EP.
  double ExactEp(double linear, double hit, double exp) const { return linear + HitEp(hit) + ExpEp(exp); }
  // The most ExactEp of the leaves of `node`, whose items before the last
  // are chosen: what LeafBelow compares, so no bound of it is less.
  double LastItemBest(const Node& node) const;
  // The most ExactEp of the leaves of `node`, whose items before the last
  // two are chosen, from the model's pair tail. REQUIRES: it is not empty,
  // and this search leaves out the choices the plan's rule marks
  // (SearchModel::kAnyChoice), as the tail does.
  double PairTailBest(const Node& node) const;
  // The record of the leaf's count of changes, the least it may take
  // (records grow with the count); infinite past the limit.
  double RowOfChanges(const Node& leaf, size_t depth, const std::vector<BestRecord>& rows) const;
  // What a descent keeps, and so what it may leave out: the one record of
  // the plan's search, or the rows of the count-limited search. Each
  // tells whether a child is worth bounding (Within), from which row on a
  // subtree may still replace a record (Admit, kNoRow where none; the
  // one record is row 0), below what the children's bounds may stop
  // (Cut, see Descent), what a leaf must reach to be offered (LeafCut,
  // see LeafBelow), and takes the leaves (Offer); where
  // kAdmissionsStand, an admission holds while Version stays as it was
  // (MovedSince tells).
  class RecordKeeper;
  class RowKeeper;
  // Decides every completion of `node`, whose items before `depth` are
  // chosen, depth first with the frames in `scratch`. `bound`: the node's,
  // at the prices it holds (infinite where it has none).
  template <typename Keeper>
  void Descend(const Node& node, double bound, size_t depth, Scratch& scratch, const Keeper& keeper) const;
  // Pushes the frame of `node`'s children that the keeper admits, or
  // where they are leaves offers them. `bound`: as for Descend.
  template <typename Keeper>
  void Expand(const Node& node, double bound, size_t depth, Scratch& scratch, const Keeper& keeper) const;
  // Units [begin, end), for either keeper.
  template <typename Keeper>
  void SearchUnitsWith(uint64_t begin, uint64_t end, const Keeper& keeper) const;
  // The record a leaf offers: its float EP as ScoreIndex computes it.
  BestRecord RecordOf(const Node& leaf) const;
  // Whether the leaf's EP came within two margins of the record's: the
  // offers a budget counts, which no bound could have left out.
  bool Offer(const Node& leaf, BestRecord& best) const;
  void RaiseSeenEp(float ep) const;
  // Adds what `scratch` counted to the shared counts once it is a batch;
  // gives up past the budget.
  void Account(Scratch& scratch) const;

  // The count-limited search (see ChangeLimit).
  void PrepareChangeBounds();
  // The limited sums of `pair` (see _limited_sums), filled on first use
  // by FillLimitedSums; inlined, as the descents that call it are.
  [[gnu::always_inline]] inline const double* LimitedSums(size_t pair) const;
  const double* FillLimitedSums(size_t pair) const;
  // `worn`: [item] its worn choice, or none.
  void PrepareChangeRanges(const std::vector<const Choice*>& worn);
  // Items changed by `node`, whose items before `depth` are chosen.
  uint32_t ChangesOf(const Node& node, size_t depth) const;
  // The fewest further changes, `from` or more, with which a subtree with
  // the full `bound` (whose prices `node` holds) may replace a record it
  // can reach; kNoRow where it may not. A count it passed over cannot
  // replace its record later either (records only grow), so a check
  // repeated later starts from the count the last one returned.
  static constexpr uint32_t kNoRow = ~uint32_t{0};
  uint32_t MayImproveRows(double bound, const Node& node, size_t depth, const std::vector<BestRecord>& rows,
                          uint32_t from) const;
  // Whether the leaf took a record.
  bool OfferRows(const Node& leaf, size_t depth, std::vector<BestRecord>& rows, std::vector<bool>& taken) const;

  // Shared with every other search over the same space.
  std::shared_ptr<const SearchModel> _model;
  // Which of a choice's `dominated` this search reads: SearchModel's
  // kAnyChoice, or kKeepingWorn where it is count-limited.
  size_t _dominance = 0;
  uint64_t _min_units;
  size_t _unit_depth = 0;
  uint64_t _unit_count = 1;
  CombinationIndex _unit_size = 1;
  // The highest float EP any offer reached (or the seed's); shared by the
  // workers as a filter.
  mutable std::atomic<float> _seen_ep;
  // Counted in batches against `_budget`.
  SearchBudget _budget;
  mutable std::atomic<uint64_t> _bounds{0}, _offers{0};
  mutable std::atomic<bool> _gave_up{false}, _stalled{false};
  // The bounds counted when the EP seen (or of a row) last rose.
  mutable std::atomic<uint64_t> _rose_at{0};
  // Guards `_spare`: the scratch of calls that have ended, which the next
  // call takes with its memo, so that a worker's memo lasts from one block
  // to the next.
  mutable std::mutex _spare_lock;
  mutable std::vector<std::unique_ptr<Scratch>> _spare;

  // Set by the ChangeLimit constructor alone.
  bool _limited = false;
  uint32_t _max_changes = 0;
  // Changes of the single-choice items, which every combination makes.
  uint32_t _root_changes = 0;
  // Limited sums, [_limited_offset[depth] + j] of a pair's block: at the
  // prices of that pair, the most the items from depth on can add with at
  // most j of them changed; -infinity where more than j of them have no
  // worn choice. j runs below the lesser of the limit + 1
  // and the number of those items. A pair's sums are filled when a bound
  // first prices at it: the descents keep to a few pairs near the full
  // bound's, and filling all of them cost more than the search on a space
  // the bounds cut at once. The blocks are taken in the order the pairs
  // are first priced at, so that those few share pages: with a block of
  // its own for each pair, each pair touched a page of its own, a fault
  // each, and a table of 15 items took up to 40 us more the first time.
  // They are taken from chunks of kLimitedChunk blocks, allocated as they
  // are needed: one array for every pair was large enough to be mapped
  // afresh for each search, whose pages then faulted in again.
  // `_limited_sums[pair]` points at its block (null: not filled yet),
  // stored once its sums are written, under `_limited_lock`, which guards
  // the filling, `_limited_chunks` (which own the blocks) and
  // `_limited_blocks` (the blocks taken).
  static constexpr size_t kLimitedChunk = 16;
  std::vector<size_t> _limited_width, _limited_offset;
  size_t _limited_size = 0;
  std::unique_ptr<std::atomic<const double*>[]> _limited_sums;
  mutable std::vector<std::unique_ptr<double[]>> _limited_chunks;
  mutable size_t _limited_blocks = 0;
  mutable std::mutex _limited_lock;
  // [item]: its worn choice; none where its list lacks it.
  std::vector<const Choice*> _worn_choice;
  // [4 * (_limited_row[depth] + j) + k]: the least and the most hit (k = 0,
  // 1) and expertise (2, 3) that the items from depth on can add with at
  // most j of them changed.
  std::vector<size_t> _limited_row;
  std::vector<double> _limited_ranges;
};

#endif  // REFORGE_OPTIMIZER_EXACT_SEARCH_H_
