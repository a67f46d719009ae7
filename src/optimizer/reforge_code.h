#ifndef REFORGE_OPTIMIZER_REFORGE_CODE_H_
#define REFORGE_OPTIMIZER_REFORGE_CODE_H_

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/item.h"

// How the search names one reforge of one item: code 0 leaves the item
// unreforged; a code c >= 1 moves entry (c - 1) / kTargetSlotCount of the
// item's stats into the stat of target slot (c - 1) % kTargetSlotCount.
// The target slots are the eight stats in the order the search ranks them
// (see PrepareSearch), so a code depends on that order. The only place
// that encodes or decodes a code.

// The number of target slots, the divisor of every code.
constexpr uint32_t kTargetSlotCount = 8;

inline uint32_t ReforgeCode(uint32_t source_position, uint32_t target_slot) {
  return kTargetSlotCount * source_position + target_slot + 1;
}

// The source position of a code c >= 1.
inline size_t SourcePositionOfCode(uint32_t code) { return (code - 1) / kTargetSlotCount; }

// The target stat of a code c >= 1. REQUIRES: `targets` holds a stat for
// every slot.
inline int32_t TargetOfCode(uint32_t code, const std::vector<uint32_t>& targets) {
  return static_cast<int32_t>(targets[(code - 1) % kTargetSlotCount]);
}

// The slot of `stat` among the targets (targets.size() when absent).
inline uint32_t SlotOf(const std::vector<uint32_t>& targets, uint32_t stat) {
  return static_cast<uint32_t>(std::find(targets.begin(), targets.end(), stat) - targets.begin());
}

// The reforge a code makes of `stats` (none for code 0). REQUIRES: a code
// of these stats.
inline std::optional<Reforge> ReforgeOfCode(const std::vector<StatValue>& stats, uint32_t code,
                                            const std::vector<uint32_t>& targets) {
  if (code == 0) return std::nullopt;
  return Reforge{stats[SourcePositionOfCode(code)].type, TargetOfCode(code, targets)};
}

// The code of the reforge the item wears (0 for none): from the first entry
// of its source stat. REQUIRES: the item has its source stat.
inline uint32_t WornCode(const Item& item, const std::vector<uint32_t>& targets) {
  if (!item.worn) return 0;
  const int32_t position = SourcePosition(item.stats, item.worn->source);
  return ReforgeCode(static_cast<uint32_t>(position), SlotOf(targets, static_cast<uint32_t>(item.worn->target)));
}

#endif  // REFORGE_OPTIMIZER_REFORGE_CODE_H_
