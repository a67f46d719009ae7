#ifndef REFORGE_OPTIMIZER_EXACT_SEARCH_H_
#define REFORGE_OPTIMIZER_EXACT_SEARCH_H_

#include <atomic>
#include <cstdint>
#include <vector>

#include "optimizer/best_record.h"
#include "optimizer/item_choice.h"
#include "optimizer/score.h"
#include "optimizer/search_engine.h"
#include "optimizer/search_space.h"

// How much an exact search may do before it gives up.
struct SearchBudget {
  uint64_t bounds;  // bounds computed (a node's children)
  // Combinations scored in floats: the best bound and the margin leave
  // them to the float arithmetic, as they do with nearly every one where
  // weights make a great many plans equal.
  uint64_t offers;
};

// Finds the record that offering every combination in
// ascending index order gives, without offering them all: a branch and
// bound over the items, branched on in the order of how much their choice
// can change the EP.
//
// The EP is linear in every stat but hit and expertise, so a bound on what
// the remaining items can add needs only the range of their hit and
// expertise and, for a price on each, the most each item can add at that
// price (a Lagrangian relaxation; it holds for any weights, tiers in any
// order included). A subtree is left out when its bound, widened by the
// margin that covers every float rounding between the exact EP and the
// EP that ScoreIndex computes, stays below the best float EP found; and,
// where no combination in it can even reach the float just above that EP,
// when its best possible match and unreforged counts and its highest index
// cannot beat the best record either. Every combination that is not left
// out is scored with ScoreIndex's own float arithmetic (totals summed in
// equipment order, the same scorer), and the record rule decides, with
// full ties going to the highest index whatever the order of the offers.
class ExactSearch final : public SearchEngine {
 public:
  // Copies what it needs of `space`. `seed_ep` is the EP of the record before the
  // search (the worn reforges): nothing below it can win.
  ExactSearch(const SearchSpace& space, float seed_ep, SearchBudget budget);
  ExactSearch(const ExactSearch&) = delete;
  ExactSearch& operator=(const ExactSearch&) = delete;

  // False when the bounds cannot be trusted (a sum or a weight that is not
  // finite); the search must then enumerate.
  bool Usable() const { return _usable; }
  // The margin between an exact EP and its float EP; 0 when every float
  // step is exact.
  double Margin() const { return _margin; }

  // One greedy descent along the best bounds: a good record to start from.
  BestRecord Dive() const;

  // Whether the search stopped before deciding every unit because it went
  // past its budget: weights that make a great many plans equal in exact
  // arithmetic leave every one of them to be scored in floats. The record
  // it reached is then a lower bound, no result.
  bool GaveUp() const { return _gave_up.load(); }

  uint64_t UnitCount() const override { return _unit_count; }
  CombinationIndex UnitSize() const override { return _unit_size; }
  void SearchUnits(uint64_t begin, uint64_t end, BestRecord& best) const override;

 private:
  struct Choice {
    ItemChoice item;
    double linear;  // the EP of the stats other than hit and expertise
    double hit;
    double exp;
    uint32_t digit;
    // Another choice of the item adds the same hit and expertise and more
    // EP by over twice the margin: no combination with this one can win.
    bool dominated;
  };
  struct Item {
    std::vector<Choice> choices;
    CombinationIndex place_value;
    size_t position;  // in the equipment
  };
  // What a worker has done since it last added to the shared counts.
  struct Work {
    uint64_t bounds = 0, offers = 0;
  };
  // The items before `depth` (in the order of `_items`) chosen.
  struct Node {
    double linear, hit, exp;
    uint32_t match, unreforged;
    CombinationIndex index;
    // The prices that gave the node its bound; its children start there.
    uint16_t hit_price, exp_price;
  };

  void OrderItems();
  void PrepareBounds();
  void ComputeMargin();
  void MarkDominated();
  double HitEp(double hit) const;
  double ExpEp(double exp) const;
  Node Root() const;
  // An upper bound on the exact EP of every completion of `node`; leaves
  // the prices that gave it in the node.
  double Bound(Node& node, size_t depth) const;
  Node Child(const Node& node, size_t depth, const Choice& choice) const;
  // Whether a subtree with `bound` may hold a record that replaces `best`.
  bool MayReplace(double bound, const Node& node, size_t depth, const BestRecord& best) const;
  // `chosen[p]` is the choice of the item at equipment position p, for the
  // items before `depth`.
  void Descend(const Node& node, size_t depth, uint32_t* chosen, Work& work, BestRecord& best) const;
  // Adds `work` to the shared counts once it is a batch; gives up past the
  // budget.
  void Account(Work& work) const;
  void Offer(const Node& leaf, const uint32_t* chosen, BestRecord& best) const;
  void RaiseSeenEp(float ep) const;

  // In the order the search branches on them: the items whose choices
  // differ most first, so that bounds tighten early.
  std::vector<Item> _items;
  // [equipment position]: the item's index in `_items`.
  std::vector<size_t> _item_of_position;
  ScoreParams _params;
  Scorer _scorer;
  CapRooms _rooms;
  // The prices on hit and on expertise that bounds are tried with, and for
  // each pair (hit price major) the most the items from a depth on can add
  // at those prices: [depth * pairs + pair].
  std::vector<double> _hit_prices, _exp_prices;
  std::vector<double> _suffix_best;
  // [depth]: over the items from depth on.
  std::vector<double> _suffix_hit_low, _suffix_hit_high, _suffix_exp_low, _suffix_exp_high;
  std::vector<uint32_t> _suffix_match, _suffix_unreforged;
  std::vector<CombinationIndex> _subtree_size;  // [depth]: combinations below a node
  // [depth]: what the highest choices of the items from depth on add to an
  // index.
  std::vector<CombinationIndex> _suffix_index;
  double _margin = 0.0;
  bool _usable = true;
  size_t _unit_depth = 0;
  uint64_t _unit_count = 1;
  CombinationIndex _unit_size = 1;
  // The highest float EP any offer reached (or the seed's); shared by the
  // workers as a filter.
  mutable std::atomic<float> _seen_ep;
  // Counted in batches against `_budget`.
  const SearchBudget _budget;
  mutable std::atomic<uint64_t> _bounds{0}, _offers{0};
  mutable std::atomic<bool> _gave_up{false};
};

#endif  // REFORGE_OPTIMIZER_EXACT_SEARCH_H_
