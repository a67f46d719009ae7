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
};

// An item as the later stages take it, and what was wrong with its
// declared reforge, in CP949: the messages are shown later in the run
// (only where the items of the file are the ones searched).
struct ResolvedItem {
  Item item;
  std::vector<std::string> problems;
};

// The item without its worn reforge, and that reforge:
// - by value: the first pair of entries (in order) whose smaller part is
//   the ReforgeAmount of their sum; the source gets the sum, the other
//   entry (the target) goes. Takes precedence over the positions.
// - by position: both positions given, valid and different; the target
//   entry's amount goes back to the source.
// Anything else leaves the stats as given and no worn reforge; a pair that
// is not there, or a given position that is not valid, is a problem.
// REQUIRES: each stat at most once in `stats` (as ReadStatLines gives).
ResolvedItem ResolveWornReforge(std::string label, std::vector<StatValue> stats, const WornReforgeLines& lines);

#endif  // REFORGE_SETTINGS_WORN_REFORGE_H_
