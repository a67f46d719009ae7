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

// The reforge codes (see reforge_code.h) allowed for one item.
struct OptionList {
  std::vector<uint32_t> codes;
  // Product of the list lengths of all later items: the weight of this
  // item's digit in a combination index.
  CombinationIndex place_value = 1;
};

#endif  // REFORGE_OPTIMIZER_OPTION_LIST_H_
