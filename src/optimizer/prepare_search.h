#ifndef REFORGE_OPTIMIZER_PREPARE_SEARCH_H_
#define REFORGE_OPTIMIZER_PREPARE_SEARCH_H_

#include <optional>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/reporter.h"
#include "optimizer/search_space.h"

// The search space for the character's items under `weights`: the eight
// target stats ranked by weight (one hit tier kept), and for each item
// either the pruned list of codes (sources of little weighted value
// dropped, each towards the best stat the item lacks and past hit and
// expertise, whose value stops at a cap, to the next ones) or, with
// `full_search`, every reforge. An item whose label is among
// `kept_labels` has its worn code alone (every item of that label, so
// the search leaves it as it is worn). The character's ratings are as
// worn; the space's base ratings are those without the items. Empty,
// after reporting why, when a kept label names no item (each such label
// reported) or the count of combinations is too large (2^64 for the
// pruned lists, which may have to be enumerated; 2^128 for the full).
std::optional<SearchSpace> PrepareSearch(const Character& character, const Weights& weights, bool full_search,
                                         Reporter& reporter, const std::vector<std::string>& kept_labels = {});

#endif  // REFORGE_OPTIMIZER_PREPARE_SEARCH_H_
