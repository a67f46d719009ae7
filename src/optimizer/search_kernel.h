#ifndef REFORGE_OPTIMIZER_SEARCH_KERNEL_H_
#define REFORGE_OPTIMIZER_SEARCH_KERNEL_H_

#include <cstdint>
#include <vector>

#include "optimizer/item_choice.h"
#include "optimizer/best_record.h"
#include "optimizer/score.h"
#include "optimizer/search_engine.h"
#include "optimizer/search_space.h"

// Evaluates runs of consecutive combination indices with the same result,
// bit for bit, as ScoreIndex (evaluate.h) on each of them, offered in
// ascending order. Every
// item's stat array is built once per code, and the indices are walked
// like an odometer, so the running totals of the items before the one that
// changed are kept; they are still summed in item order, so the floats do
// not change.
//
// The last item's choices form a table (the tail), and each combination of
// the other items (the head) is scored against the whole table in batches
// that the compiler can vectorise. When every amount is a whole number and
// no total can pass 2^24, float sums are exact in any order; the tail then
// combines several of the last items ahead, so that the batches are long.
class SearchKernel final : public SearchEngine {
 public:
  // Copies what it needs of `space`. REQUIRES: its count fits 64 bits.
  explicit SearchKernel(const SearchSpace& space);

  // Evaluates indices [begin, end) and offers each to `best`, in ascending
  // order, by the rule of BestRecord.
  void EvaluateRange(uint64_t begin, uint64_t end, BestRecord& best) const;

  // A unit is one index. REQUIRES: the count of combinations fits 64 bits.
  uint64_t UnitCount() const override { return _count; }
  CombinationIndex UnitSize() const override { return 1; }
  void SearchUnits(uint64_t begin, uint64_t end, BestRecord& best) const override { EvaluateRange(begin, end, best); }

 private:
  // Sums over a run of items.
  struct Running {
    float totals[kStatCount];
    uint32_t match;
    uint32_t unreforged;
  };

  struct Item {
    std::vector<ItemChoice> choices;
    uint64_t place_value;
  };

  // Digits and running sums of the items [0, count) for the index `head`,
  // whose place values are the items' own divided by `divisor`.
  class Odometer {
   public:
    Odometer(const std::vector<Item>& items, size_t count, uint64_t head, uint64_t divisor);
    // Recomputes the running sums from item `first` on.
    void Sum(const std::vector<Item>& items, size_t first);
    // Steps to the next combination; returns the first item that changed.
    // REQUIRES: there is a next one.
    size_t Next();
    const Running& Sums(size_t i) const { return _running[i]; }

   private:
    std::vector<uint32_t> _digits;
    std::vector<uint32_t> _lengths;
    std::vector<Running> _running;
  };

  // Totals of every combination of the last `items` items, stat by stat,
  // in index order.
  struct Tail {
    size_t items = 0;
    uint64_t length = 1;
    std::vector<float> stats[kStatCount];
    std::vector<uint32_t> match;
    std::vector<uint32_t> unreforged;
  };

  bool SumsAreExact() const;
  // The last item, and with `combine` as many items before it as fit.
  void BuildTail(bool combine);
  // Scores head + tail[first .. last), the indices from `index` on.
  void ScoreTail(const Running& head, uint64_t first, uint64_t last, uint64_t index, BestRecord& best) const;

  std::vector<Item> _items;
  uint64_t _count;
  ScoreParams _params;
  Scorer _scorer;
  // The batch scorer for bounded sums; null: Scorer::ScoreBatch.
  void (*_score_batch)(const Scorer&, const float* const[kStatCount], size_t, float*) = nullptr;
  // Whether the scorer reads a stat's totals.
  bool _stat_used[kStatCount] = {true, true, true, true, true, true, true, true};
  Tail _tail;
};

#endif  // REFORGE_OPTIMIZER_SEARCH_KERNEL_H_
