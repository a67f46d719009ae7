#ifndef REFORGE_OPTIMIZER_SEARCH_KERNEL_H_
#define REFORGE_OPTIMIZER_SEARCH_KERNEL_H_

#include <cstdint>
#include <vector>

#include "core/reforge_calculator.h"
#include "optimizer/score.h"

// Evaluates runs of consecutive combination indices with the same result,
// bit for bit, as ReforgeCalculator::Evaluate on each of them. Every
// item's stat array is built once per code, and the indices are walked
// like an odometer, so the running totals of the items before the one that
// changed are kept; they are still summed in item order, so the floats do
// not change.
class SearchKernel {
 public:
  // Reads the prepared search data; the calculator must not change while
  // the kernel is used.
  explicit SearchKernel(const ReforgeCalculator& calculator);

  // Evaluates indices [begin, end) and offers each to `best`, in ascending
  // order, by the rule of BestRecord.
  void EvaluateRange(uint64_t begin, uint64_t end, BestRecord& best) const;

 private:
  struct Choice {
    float stats[kStatCount];
    uint32_t match;
    uint32_t unreforged;
  };
  struct Item {
    std::vector<Choice> choices;
    uint64_t place_value;
  };

  std::vector<Item> _items;
  ScoreParams _params;
};

#endif  // REFORGE_OPTIMIZER_SEARCH_KERNEL_H_
