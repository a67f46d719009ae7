#ifndef REFORGE_OPTIMIZER_EXACT_SEARCH_H_
#define REFORGE_OPTIMIZER_EXACT_SEARCH_H_

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/reforge_calculator.h"
#include "optimizer/best_record.h"
#include "optimizer/item_choice.h"
#include "optimizer/score.h"
#include "optimizer/search_engine.h"

// Finds the record that offering every combination to Evaluate in
// ascending index order gives, without offering them all: a branch and
// bound over the items in index order.
//
// The EP is linear in every stat but hit and expertise, so a bound on what
// the remaining items can add needs only the range of their hit and
// expertise and, for a price on each, the most each item can add at that
// price (a Lagrangian relaxation; it holds for any weights, tiers in any
// order included). A subtree is left out when its bound, widened by the
// margin that covers every float rounding between the exact EP and the
// EP that Evaluate computes, stays below the best float EP found; and,
// where no combination in it can even reach the float just above that EP,
// when its best possible match and unreforged counts and its highest index
// cannot beat the best record either. Every combination that is not left
// out is scored with Evaluate's own float arithmetic (totals summed in item
// order, the same scorer), and the record rule decides.
class ExactSearch final : public SearchEngine {
 public:
  // Reads the prepared search data; the calculator must not change while
  // the search is used. `seed_ep` is the EP of the record before the
  // search (the worn reforges): nothing below it can win.
  ExactSearch(const ReforgeCalculator& calculator, float seed_ep);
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
  };
  struct Item {
    std::vector<Choice> choices;
    CombinationIndex place_value;
  };
  // A price on hit and one on expertise, with what each suffix of the
  // items can add at those prices.
  struct Prices {
    double hit, exp;
    std::vector<double> suffix_best;  // [depth]: the items from depth on
  };
  // The items before `depth` chosen.
  struct Node {
    double linear, hit, exp;
    float totals[kStatCount];
    uint32_t match, unreforged;
    CombinationIndex index;
    // The prices that gave the node its bound; its children start there.
    uint16_t hit_price, exp_price;
  };

  void PrepareBounds();
  void ComputeMargin(const ReforgeCalculator& calculator);
  double HitEp(double hit) const;
  double ExpEp(double exp) const;
  Node Root() const;
  // An upper bound on the exact EP of every completion of `node`; leaves
  // the prices that gave it in the node.
  double Bound(Node& node, size_t depth) const;
  Node Child(const Node& node, size_t depth, const Choice& choice) const;
  // Whether a subtree with `bound` may hold a record that replaces `best`.
  bool MayReplace(double bound, const Node& node, size_t depth, const BestRecord& best) const;
  void Descend(const Node& node, size_t depth, BestRecord& best) const;
  void Offer(const Node& leaf, BestRecord& best) const;
  void RaiseSeenEp(float ep) const;

  std::vector<Item> _items;
  ScoreParams _params;
  Scorer _scorer;
  double _yellow_room, _spell_room, _exp_room;
  bool _has_yellow, _has_spell, _has_exp;
  std::vector<double> _hit_prices, _exp_prices;
  std::vector<Prices> _prices;  // every pair, hit price major
  std::vector<double> _suffix_best;  // [depth * pairs + pair]
  // [depth]: over the items from depth on.
  std::vector<double> _suffix_hit_low, _suffix_hit_high, _suffix_exp_low, _suffix_exp_high;
  std::vector<uint32_t> _suffix_match, _suffix_unreforged;
  std::vector<CombinationIndex> _subtree_size;  // [depth]: combinations below a node
  double _margin = 0.0;
  bool _usable = true;
  size_t _unit_depth = 0;
  uint64_t _unit_count = 1;
  CombinationIndex _unit_size = 1;
  // The highest float EP any offer reached (or the seed's); shared by the
  // workers as a filter.
  mutable std::atomic<float> _seen_ep;
};

#endif  // REFORGE_OPTIMIZER_EXACT_SEARCH_H_
