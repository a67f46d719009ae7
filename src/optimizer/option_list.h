#ifndef REFORGE_OPTIMIZER_OPTION_LIST_H_
#define REFORGE_OPTIMIZER_OPTION_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

// A combination index, and counts of combinations. The full search space
// (every reforge of every item) passes 2^64 on realistic equipment.
using CombinationIndex = unsigned __int128;

// The decimal digits of `value`.
inline std::string ToDecimal(CombinationIndex value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

// The reforge choices allowed for one item. A code c >= 1 moves from entry
// (c - 1) / 8 of the item into target slot (c - 1) % 8; 0 leaves it as it is.
struct OptionList {
  std::vector<uint32_t> _code_vect;
  // Product of the list lengths of all later items: the weight of this
  // item's digit in a combination index.
  CombinationIndex _place_value = 1;
};

// The number of target slots, the divisor of every reforge code.
constexpr uint32_t kTargetSlotCount = 8;

#endif  // REFORGE_OPTIMIZER_OPTION_LIST_H_
