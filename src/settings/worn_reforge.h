#ifndef REFORGE_SETTINGS_WORN_REFORGE_H_
#define REFORGE_SETTINGS_WORN_REFORGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/stat.h"

// How an item block of setting/advanced.txt declares the reforge worn now;
// its stats are as the game shows them, with that reforge applied.
struct WornReforgeLines {
  // REFORGE = 1: find the reforge in the amounts.
  bool by_value = false;
  // REFORGE_SRC, REFORGE_DST: positions (from 0) in the item's stats in
  // code order; -1 where the line is absent.
  int32_t source = -1;
  int32_t target = -1;
  // REFORGE_FROM, REFORGE_TO: the stats by key (kStatKeys: "STAT_HAS");
  // empty where the line is absent.
  std::string from{};
  std::string to{};
};

// The line of the block a problem is about.
enum class WornReforgeLine { kByValue, kSource, kTarget, kFrom, kTo };

// A declared reforge that cannot be resolved: the message (CP949, as the
// tool has always shown it), the line it is about, and what that line
// should say.
struct WornReforgeProblem {
  std::string message;
  WornReforgeLine line;
  std::string hint;
};

// An item as the later stages take it, and what was wrong with its
// declared reforge; the caller decides what a problem does to the run.
struct ResolvedItem {
  Item item;
  std::vector<WornReforgeProblem> problems;
};

// The item without its worn reforge, and that reforge, by one of three
// declarations:
// - by stat (REFORGE_FROM and REFORGE_TO): both given, each a stat key of
//   a stat the item has, and different; the target entry's amount goes
//   back to the source. One without the other is a problem, and so is
//   either of them beside REFORGE = 1 or REFORGE_SRC / REFORGE_DST: an
//   item declares its reforge one way.
// - by value: the first pair of entries (in order) whose smaller part is
//   the ReforgeAmount of their sum; the source gets the sum, the other
//   entry (the target) goes. Takes precedence over the positions.
// - by position: both positions given, valid and different; the target
//   entry's amount goes back to the source.
// Anything else leaves the stats as given and no worn reforge; a pair that
// is not there, or a given position or stat that is not valid, is a
// problem (and then there is no worn reforge either).
// REQUIRES: each stat at most once in `stats` (as ReadStatLines gives).
ResolvedItem ResolveWornReforge(std::string label, std::vector<StatValue> stats, const WornReforgeLines& lines);

#endif  // REFORGE_SETTINGS_WORN_REFORGE_H_
