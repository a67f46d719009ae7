#ifndef REFORGE_OPTIMIZER_ITEM_CHOICE_H_
#define REFORGE_OPTIMIZER_ITEM_CHOICE_H_

#include <cstdint>
#include <vector>

#include "core/stat.h"

// One item under one reforge code: its stat array, whether the code keeps
// the reforge the item wears now, and whether it leaves the item as it is.
struct ItemChoice {
  float stats[kStatCount];
  bool matches_worn;
  bool unreforged;
};

// The source position and the target stat of a code c >= 1: position
// (c - 1) / N of the item's entries, into the stat of target slot
// (c - 1) % N.
struct ReforgeOfCode {
  int32_t source_pos;
  int32_t target;
};

inline ReforgeOfCode DecodeReforgeCode(uint32_t code, const std::vector<uint32_t>& targets) {
  const uint32_t slot_count = static_cast<uint32_t>(targets.size());
  return {static_cast<int32_t>((code - 1) / slot_count), static_cast<int32_t>(targets[(code - 1) % slot_count])};
}

// The item's stats from `base` (its worn reforge undone) with `code`
// applied: the target is set to 40 % of the source, which keeps the rest.
inline ItemChoice ApplyReforgeCode(const Equipment& base, const Equipment& worn, uint32_t code,
                                   const std::vector<uint32_t>& targets) {
  ItemChoice choice{};
  for (const StatValue& entry : base._stat_vect) choice.stats[entry.type] = entry.value;
  if (code == 0) {
    choice.unreforged = true;
    choice.matches_worn = worn._src_pos == -1;
    return choice;
  }
  const ReforgeOfCode reforge = DecodeReforgeCode(code, targets);
  const int32_t source = base._stat_vect[static_cast<size_t>(reforge.source_pos)].type;
  const float moved = ReforgeAmount(choice.stats[source]);
  choice.stats[reforge.target] = moved;
  choice.stats[source] = choice.stats[source] - moved;
  choice.matches_worn = reforge.source_pos == worn._src_pos && reforge.target == worn._dst_type;
  return choice;
}

#endif  // REFORGE_OPTIMIZER_ITEM_CHOICE_H_
