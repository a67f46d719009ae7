#ifndef REFORGE_OPTIMIZER_ITEM_CHOICE_H_
#define REFORGE_OPTIMIZER_ITEM_CHOICE_H_

#include <cstdint>
#include <vector>

#include "core/item.h"
#include "optimizer/reforge_code.h"

// One item under one reforge code: its stat array, whether the code keeps
// the reforge the item wears now, and whether it leaves the item as it is.
struct ItemChoice {
  float stats[kStatCount];
  bool matches_worn;
  bool unreforged;
};

// The item's stats with `code` applied. `worn_code` is the item's WornCode.
inline ItemChoice ApplyReforgeCode(const Item& item, uint32_t worn_code, uint32_t code,
                                   const std::vector<uint32_t>& targets) {
  ItemChoice choice{};
  const std::array<float, kStatCount> stats = ReforgedStats(item.stats, ReforgeOfCode(item.stats, code, targets));
  for (int s = 0; s < kStatCount; ++s) choice.stats[s] = stats[static_cast<size_t>(s)];
  choice.unreforged = code == 0;
  choice.matches_worn = code == worn_code;
  return choice;
}

#endif  // REFORGE_OPTIMIZER_ITEM_CHOICE_H_
