#include "optimizer/score.h"

#include "core/reforge_calculator.h"

ScoreParams MakeScoreParams(const ReforgeCalculator& calculator) {
  ScoreParams params;
  params.cap_yellow_hit = calculator._cap_yellow_hit;
  params.cap_spell_hit = calculator._cap_spell_hit;
  params.cap_exp = calculator._cap_exp;
  params.base_hit = calculator._current_hit;
  params.base_exp = calculator._current_exp;
  const std::vector<float>& weights = calculator._weight_vect;
  for (int i = 0; i < kWeightCount && i < static_cast<int>(weights.size()); ++i) params.weight[i] = weights[i];
  return params;
}
