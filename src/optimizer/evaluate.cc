#include <atomic>

#include "core/reforge_calculator.h"
#include "optimizer/item_choice.h"
#include "optimizer/score.h"

namespace {

// Scores one choice per item, `code_of(i)` being item i's code: the item
// stats summed in item order, then the EP of the totals.
template <typename CodeOf>
BestRecord ScoreChoices(const ReforgeCalculator& c, CodeOf code_of) {
  float totals[kStatCount] = {};
  uint32_t match = 0;
  uint32_t unreforged = 0;
  for (size_t item = 0; item < c._base_equipment_vect.size(); ++item) {
    const ItemChoice choice =
        ApplyReforgeCode(c._base_equipment_vect[item], c._equipment_vect[item], code_of(item), c._target_stat_vect);
    match += choice.matches_worn;
    unreforged += choice.unreforged;
    for (int k = 0; k < kStatCount; ++k) totals[k] += choice.stats[k];
  }
  const float ep = Scorer(MakeScoreParams(c)).Score(totals);
  return BestRecord{ep, match, unreforged, 0, c._current_hit + totals[STAT_HIT], totals[STAT_EXP] + c._current_exp};
}

}  // namespace

BestRecord ReforgeCalculator::ScoreCodes(const std::vector<uint32_t>& codes) const {
  return ScoreChoices(*this, [&codes](size_t item) { return codes[item]; });
}

void ReforgeCalculator::Evaluate(CombinationIndex index) {
  CombinationIndex rest = index;
  BestRecord offer = ScoreChoices(*this, [this, &rest](size_t item) {
    const OptionList& options = _option_vect[item];
    const size_t digit = static_cast<size_t>(rest / options._place_value);
    rest %= options._place_value;
    return options._code_vect[digit];
  });
  offer.index = index;

  // The unlocked read is only a filter; the decision is taken again under
  // the lock. atomic_ref keeps that read well-defined.
  if (!(offer.ep < std::atomic_ref<float>(_best_ep).load(std::memory_order_relaxed))) {
    platform::ScopedLock lock(*this);
    if (offer.Replaces(GetBestRecord())) SetBestRecord(offer, false);
  }
  if (_progress_callback) _progress_callback(++_evaluated_count, static_cast<uint64_t>(_case_count));
}
