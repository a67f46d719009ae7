#ifndef REFORGE_OPTIMIZER_EVALUATE_H_
#define REFORGE_OPTIMIZER_EVALUATE_H_

#include <cstdint>
#include <vector>

#include "optimizer/best_record.h"
#include "optimizer/search_space.h"

// The reference scoring, which every search must match bit for bit: the
// items' stats under one code each summed in item order in float, then the
// EP of the totals (Scorer), with the record's counts.

// Scores one code per item (`codes[i]` a code of item i, not necessarily
// one of its list); the record's index is 0.
BestRecord ScoreCodes(const SearchSpace& space, const std::vector<uint32_t>& codes);

// The code of every item in combination `index` (< space.count).
std::vector<uint32_t> CodesOfIndex(const SearchSpace& space, CombinationIndex index);

// Scores combination `index` (< space.count); the record's index is it.
BestRecord ScoreIndex(const SearchSpace& space, CombinationIndex index);

#endif  // REFORGE_OPTIMIZER_EVALUATE_H_
