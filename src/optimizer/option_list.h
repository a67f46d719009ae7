#ifndef REFORGE_OPTIMIZER_OPTION_LIST_H_
#define REFORGE_OPTIMIZER_OPTION_LIST_H_

#include <cstdint>
#include <vector>

// The reforge choices allowed for one item. A code c >= 1 moves from entry
// (c - 1) / 8 of the item into target slot (c - 1) % 8; 0 leaves it as it is.
struct OptionList {
  std::vector<uint32_t> _code_vect;
  // Product of the list lengths of all later items: the weight of this
  // item's digit in a combination index.
  uint64_t _place_value = 1;
};

// The number of target slots, the divisor of every reforge code.
constexpr uint32_t kTargetSlotCount = 8;

#endif  // REFORGE_OPTIMIZER_OPTION_LIST_H_
