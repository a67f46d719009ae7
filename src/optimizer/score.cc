/*
 * Flattens the hit and expertise caps, the base ratings and the weights into the one parameter
 * block that scoring reads.
 */
#include "optimizer/score.h"

ScoreParams MakeScoreParams(const Caps& caps, const Ratings& base, const Weights& weights) {
  ScoreParams params;
  params.cap_yellow_hit = caps.hit.yellow;
  params.cap_spell_hit = caps.hit.spell;
  params.cap_exp = caps.exp;
  params.base_hit = base.hit;
  params.base_exp = base.exp;
  for (int i = 0; i < kWeightCount; ++i) params.weight[i] = weights[static_cast<size_t>(i)];
  return params;
}
