#ifndef REFORGE_CORE_ITEM_H_
#define REFORGE_CORE_ITEM_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/stat.h"

// A reforge: 40 % of the item's `source` stat (truncated, see
// ReforgeAmount) moved into `target`, a stat the item lacks. Stat codes.
struct Reforge {
  int32_t source = STAT_SPI;
  int32_t target = STAT_SPI;

  bool operator==(const Reforge&) const = default;
};

// One equipped item, as every stage after reading sees it: its stats as
// they are without any reforge, and the reforge it wears now, resolved
// once by whoever read the item (settings file or armory page).
struct Item {
  // The label the plan shows (GEAR_TYPE, or the item page's link text).
  std::string label;
  // In the order of the file or page; a reforge's source is found here.
  std::vector<StatValue> stats;
  std::optional<Reforge> worn;
};

// The position in `stats` of the entry a reforge moves out of: the first
// entry of that stat; -1 where the item has none.
inline int32_t SourcePosition(const std::vector<StatValue>& stats, int32_t source) {
  for (size_t i = 0; i < stats.size(); ++i) {
    if (stats[i].type == source) return static_cast<int32_t>(i);
  }
  return -1;
}

// The item's stats by code with `reforge` applied: the target set to 40 %
// of the source, which keeps the rest. An entry listed twice counts with
// its last amount. The one place where a reforge changes amounts.
inline std::array<float, kStatCount> ReforgedStats(const std::vector<StatValue>& stats,
                                                   const std::optional<Reforge>& reforge) {
  std::array<float, kStatCount> amounts{};
  for (const StatValue& entry : stats) amounts[static_cast<size_t>(entry.type)] = entry.value;
  if (reforge) {
    const size_t source = static_cast<size_t>(reforge->source);
    const float moved = ReforgeAmount(amounts[source]);
    amounts[static_cast<size_t>(reforge->target)] = moved;
    amounts[source] = amounts[source] - moved;
  }
  return amounts;
}

// An item of setting/cache.txt: what its item page would say, for an item
// number and (0: any) random enchantment.
struct CachedItem {
  int32_t item_id = 0;
  int32_t random_enchant = 0;
  std::string label;
  std::vector<StatValue> stats;
};

#endif  // REFORGE_CORE_ITEM_H_
