#ifndef REFORGE_OPTIMIZER_SEARCH_SPACE_H_
#define REFORGE_OPTIMIZER_SEARCH_SPACE_H_

#include <cstdint>
#include <limits>
#include <vector>

#include "core/item.h"
#include "optimizer/best_record.h"
#include "optimizer/option_list.h"
#include "optimizer/score.h"

// What a search searches, built once before it and only read during it
// (by every worker at once): the items, the target order their codes
// refer to, each item's allowed codes, and what the EP depends on besides
// the items. Combination `index` takes from item i the code at digit
// (index / options[i].place_value) % options[i].codes.size().
struct SearchSpace {
  std::vector<Item> items;
  // The stat of every target slot (see reforge_code.h).
  std::vector<uint32_t> targets;
  // [item]: its codes and their place value.
  std::vector<OptionList> options;
  // The product of the list lengths.
  CombinationIndex count = 1;
  ScoreParams score;
  // [item]: the code of its worn reforge, which need not be in its list.
  std::vector<uint32_t> worn_codes;
  // The worn reforges scored (index 0): the EP to beat, and the record
  // where nothing beats it.
  BestRecord worn;
  // The lists are every reforge of every item, not the pruned ones.
  bool full_search = false;

  // Whether the count is small enough to offer every index one by one.
  bool FitsSixtyFourBits() const { return count <= std::numeric_limits<uint64_t>::max(); }
};

// A space over `items` with these targets and code lists: place values,
// count, worn codes and the worn record follow from them. REQUIRES: a list
// per item, each code one of its item's, `targets` a slot for every stat.
// The count wraps where it passes 2^128; callers that may reach that check
// first.
SearchSpace MakeSearchSpace(std::vector<Item> items, std::vector<uint32_t> targets,
                            std::vector<std::vector<uint32_t>> codes, const ScoreParams& score);

#endif  // REFORGE_OPTIMIZER_SEARCH_SPACE_H_
