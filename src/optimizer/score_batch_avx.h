#ifndef REFORGE_OPTIMIZER_SCORE_BATCH_AVX_H_
#define REFORGE_OPTIMIZER_SCORE_BATCH_AVX_H_

#include <cstddef>

#include "optimizer/score.h"

// Scorer::ScoreBatchOf<true>, built for processors with AVX: four doubles
// per instruction, the same operations lane by lane. Call it only where
// the processor has AVX.
void ScoreBatchAvx(const Scorer& scorer, const float* const totals[kStatCount], size_t count, float* ep);

#endif  // REFORGE_OPTIMIZER_SCORE_BATCH_AVX_H_
