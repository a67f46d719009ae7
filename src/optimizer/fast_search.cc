/*
 * Decodes each item's reforge codes once into ready stat arrays, then scores a range of
 * combination indices against them. An index is a mixed-radix number with one digit per item, the
 * last item's digit changing fastest. The range walk keeps running sums over the items before each
 * position, so a step within the last list adds only that item's choice, and a carry recomputes
 * only the sums behind the changed digit.
 */
#include <algorithm>

#include "optimizer/search_kernel.h"

SearchKernel::SearchKernel(const ReforgeCalculator& calculator)
    : _params(MakeScoreParams(calculator._cap_yellow_hit, calculator._cap_spell_hit, calculator._cap_exp,
                              calculator._current_hit, calculator._current_exp, calculator._weight_vect)) {
  const uint32_t slot_count = static_cast<uint32_t>(calculator._target_stat_vect.size());
  for (size_t i = 0; i < calculator._option_vect.size(); ++i) {
    const OptionList& options = calculator._option_vect[i];
    const Equipment& base = calculator._base_equipment_vect[i];
    const Equipment& worn = calculator._equipment_vect[i];
    Item item;
    item.place_value = options._place_value;
    for (const uint32_t code : options._code_vect) {
      Choice choice{};
      for (const StatValue& entry : base._stat_vect) choice.stats[entry._type] = entry._value;
      if (code != 0) {
        // With 8 slots, code 12 gives 11 / 8 = entry 1 and 11 % 8 = slot 3.
        const uint32_t source_pos = (code - 1) / slot_count;
        const int32_t source = base._stat_vect[source_pos]._type;
        const int32_t target = static_cast<int32_t>(calculator._target_stat_vect[(code - 1) % slot_count]);
        // Taken before the source is reduced, since both writes below need the amount computed
        // from the full value.
        const float moved = ReforgeAmount(choice.stats[source]);
        choice.stats[target] = moved;
        choice.stats[source] = choice.stats[source] - moved;
        choice.match = static_cast<int32_t>(source_pos) == worn._src_pos && target == worn._dst_type;
      } else {
        choice.unreforged = 1;
        choice.match = worn._src_pos == -1;
      }
      item.choices.push_back(choice);
    }
    _items.push_back(std::move(item));
  }
}

namespace {

struct Running {
  float totals[kStatCount];
  uint32_t match;
  uint32_t unreforged;
};

inline void Offer(const float totals[kStatCount], uint32_t match, uint32_t unreforged, uint64_t index,
                  const ScoreParams& params, BestRecord& best) {
  const float ep = ScoreTotals(totals, params);
  // Drops a lower score at once; a tie in ep goes on to Replaces, which also weighs match and
  // unreforged.
  if (ep < best.ep) return;
  if (!BestRecord::Replaces(best, ep, match, unreforged)) return;
  best = BestRecord{ep, match, unreforged, index, params.base_hit + totals[STAT_HIT], totals[STAT_EXP] + params.base_exp};
}

}  // namespace

void SearchKernel::EvaluateRange(uint64_t begin, uint64_t end, BestRecord& best) const {
  if (begin >= end) return;
  const size_t count = _items.size();
  // No items still make one combination, the empty one at index 0.
  if (count == 0) {
    const float zero[kStatCount] = {};
    Offer(zero, 0, 0, 0, _params, best);
    return;
  }

  // running[i] holds the sums over items 0 .. i - 1.
  std::vector<uint32_t> digits(count);
  std::vector<Running> running(count);
  uint64_t rest = begin;
  for (size_t i = 0; i < count; ++i) {
    digits[i] = static_cast<uint32_t>(rest / _items[i].place_value);
    rest %= _items[i].place_value;
  }
  running[0] = Running{};
  // Rebuilds the sums behind item `first` from running[first], which must be current. Adding in
  // item order each time gives a combination the same float rounding wherever the range began.
  auto advance_from = [&](size_t first) {
    for (size_t i = first; i + 1 < count; ++i) {
      const Choice& choice = _items[i].choices[digits[i]];
      for (int k = 0; k < kStatCount; ++k) running[i + 1].totals[k] = running[i].totals[k] + choice.stats[k];
      running[i + 1].match = running[i].match + choice.match;
      running[i + 1].unreforged = running[i].unreforged + choice.unreforged;
    }
  };
  advance_from(0);

  const size_t last = count - 1;
  const std::vector<Choice>& last_choices = _items[last].choices;
  uint64_t index = begin;
  for (;;) {
    const Running& before = running[last];
    // Ends with the last list or with the range: 5 choices, digit 3 and 10 indices left give a run
    // of 2.
    const uint64_t run = std::min<uint64_t>(last_choices.size() - digits[last], end - index);
    for (uint64_t k = 0; k < run; ++k, ++index) {
      const Choice& choice = last_choices[digits[last] + k];
      float totals[kStatCount];
      for (int s = 0; s < kStatCount; ++s) totals[s] = before.totals[s] + choice.stats[s];
      Offer(totals, before.match + choice.match, before.unreforged + choice.unreforged, index, _params, best);
    }
    if (index >= end) return;
    // Carry into the earlier digits; index < end <= case count, so some
    // earlier digit has room.
    digits[last] = 0;
    // With list lengths 3, 4, 5, digits 0, 3, 4 carry to 1, 0, 0, and `changed` ends at 0.
    size_t changed = last - 1;
    while (++digits[changed] == _items[changed].choices.size()) {
      digits[changed] = 0;
      --changed;
    }
    advance_from(changed);
  }
}
