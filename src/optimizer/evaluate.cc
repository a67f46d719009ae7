#include <atomic>
#include <limits>

#include "core/reforge_calculator.h"
#include "optimizer/item_choice.h"
#include "optimizer/score.h"

ScoreParams MakeScoreParams(float cap_yellow_hit, float cap_spell_hit, float cap_exp, float base_hit, float base_exp,
                            const std::vector<float>& weights) {
  ScoreParams params;
  params.cap_yellow_hit = cap_yellow_hit;
  params.cap_spell_hit = cap_spell_hit;
  params.cap_exp = cap_exp;
  params.base_hit = base_hit;
  params.base_exp = base_exp;
  for (int i = 0; i < kWeightCount && i < static_cast<int>(weights.size()); ++i) params.weight[i] = weights[i];
  return params;
}

BestRecord EmptyBestRecord() { return BestRecord{-std::numeric_limits<float>::infinity(), 0, 0, 0, 0.0f, 0.0f}; }

void ReforgeCalculator::Evaluate(uint64_t index) {
  float totals[kStatCount] = {};
  uint32_t match = 0;
  uint32_t unreforged = 0;
  uint64_t rest = index;
  for (size_t item = 0; item < _option_vect.size(); ++item) {
    const OptionList& options = _option_vect[item];
    const uint64_t digit = rest / options._place_value;
    rest %= options._place_value;
    const ItemChoice choice =
        ChooseForItem(_base_equipment_vect[item], _equipment_vect[item], options._code_vect[digit], _target_stat_vect);
    match += choice.matches_worn;
    unreforged += choice.unreforged;
    for (int k = 0; k < kStatCount; ++k) totals[k] += choice.stats[k];
  }

  const float total_hit = _current_hit + totals[STAT_HIT];
  const float total_exp = totals[STAT_EXP] + _current_exp;
  const float ep =
      Scorer(MakeScoreParams(_cap_yellow_hit, _cap_spell_hit, _cap_exp, _current_hit, _current_exp, _weight_vect))
          .Score(totals);

  // The unlocked read is only a filter; the decision is taken again under
  // the lock. atomic_ref keeps that read well-defined.
  if (!(ep < std::atomic_ref<float>(_best_ep).load(std::memory_order_relaxed))) {
    platform::ScopedLock lock(*this);
    const BestRecord current{_best_ep, _best_match_count, _best_unreforged_count, _best_index, _best_hit, _best_exp};
    if (!(ep < _best_ep) && BestRecord::Replaces(current, ep, match, unreforged)) {
      std::atomic_ref<float>(_best_ep).store(ep, std::memory_order_relaxed);
      _best_match_count = match;
      _best_hit = total_hit;
      _best_index = index;
      _best_exp = total_exp;
      _best_unreforged_count = unreforged;
      _best_is_worn = false;
    }
  }
  if (_progress_callback) _progress_callback(++_evaluated_count, _case_count);
}
