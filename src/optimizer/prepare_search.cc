#include <algorithm>
#include <limits>
#include <utility>

#include "core/reforge_calculator.h"
#include "core/text_format.h"
#include "platform/processor.h"

namespace {

using RankedWeights = std::vector<std::pair<int, float>>;

bool IsHitWeight(int position) {
  return position == WEIGHT_YELLOW_HIT || position == WEIGHT_SPELL_HIT || position == WEIGHT_WHITE_HIT;
}

bool IsCappedStat(uint32_t stat) { return stat == STAT_HIT || stat == STAT_EXP; }

void RemovePosition(RankedWeights& ranked, int position) {
  ranked.erase(
      std::remove_if(ranked.begin(), ranked.end(), [position](const auto& pair) { return pair.first == position; }),
      ranked.end());
}

// The weights ranked best first, with one hit tier left: the best-ranked
// one that the item hit can still reach.
RankedWeights RankWeights(const std::vector<float>& weights, float item_hit, float cap_yellow_hit,
                          float cap_spell_hit) {
  RankedWeights ranked;
  for (int position = 0; position < kWeightCount; ++position) ranked.emplace_back(position, weights[position]);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

  const double left = static_cast<double>(item_hit) - static_cast<double>(item_hit) * static_cast<double>(0.4f);
  if (cap_yellow_hit < left) RemovePosition(ranked, WEIGHT_YELLOW_HIT);
  if (cap_spell_hit < left) RemovePosition(ranked, WEIGHT_SPELL_HIT);
  while (ranked.size() > kTargetSlotCount) {
    for (auto it = ranked.end(); it != ranked.begin();) {
      --it;
      if (IsHitWeight(it->first)) {
        ranked.erase(it);
        break;
      }
    }
  }
  return ranked;
}

uint32_t SlotOf(const std::vector<uint32_t>& targets, uint32_t stat) {
  return static_cast<uint32_t>(std::find(targets.begin(), targets.end(), stat) - targets.begin());
}

bool IsValidPosition(int32_t position, const Equipment& item) {
  return position >= 0 && position < static_cast<int32_t>(item._stat_vect.size());
}

// Recovers the worn reforge of an item whose stats already include it: the
// pair whose smaller part is 40 % of their sum.
bool UndoReforgeByValue(Equipment& worn, Equipment& base) {
  const size_t count = worn._stat_vect.size();
  for (size_t k = 0; k < count; ++k) {
    for (size_t j = k + 1; j < count; ++j) {
      const float sum = worn._stat_vect[k].value + worn._stat_vect[j].value;
      const float moved = ReforgeAmount(sum);
      size_t added;
      size_t source;
      if (worn._stat_vect[k].value == moved) {
        added = k, source = j;
      } else if (worn._stat_vect[j].value == moved) {
        added = j, source = k;
      } else {
        continue;
      }
      base._stat_vect[source].value = sum;
      base._stat_vect.erase(base._stat_vect.begin() + static_cast<std::ptrdiff_t>(added));
      worn._dst_type = worn._stat_vect[added].type;
      worn._stat_vect.erase(worn._stat_vect.begin() + static_cast<std::ptrdiff_t>(added));
      worn._src_pos = static_cast<int32_t>(added < source ? source - 1 : source);
      return true;
    }
  }
  return false;
}

void UndoReforgeByPosition(Equipment& worn, Equipment& base) {
  const int32_t src = worn._reforge_src;
  const int32_t dst = worn._reforge_dst;
  worn._dst_type = worn._stat_vect[dst].type;
  worn._stat_vect.erase(worn._stat_vect.begin() + dst);
  worn._src_pos = dst < src ? src - 1 : src;
  base._stat_vect[src].value += base._stat_vect[dst].value;
  base._stat_vect.erase(base._stat_vect.begin() + dst);
}

// The codes one item may take: sources pruned by weighted value, each
// towards the best stat the item lacks and past hit and expertise (whose
// value stops at a cap) to the next ones.
OptionList BuildOptionList(const Equipment& item, const std::vector<uint32_t>& targets, const RankedWeights& ranked) {
  OptionList options;
  std::vector<uint32_t> lacking;
  for (const uint32_t stat : targets) {
    const bool own = std::any_of(item._stat_vect.begin(), item._stat_vect.end(),
                                 [stat](const StatValue& e) { return static_cast<uint32_t>(e.type) == stat; });
    if (!own) lacking.push_back(stat);
  }
  const bool all_among_best_three =
      std::all_of(item._stat_vect.begin(), item._stat_vect.end(),
                  [&](const StatValue& e) { return SlotOf(targets, static_cast<uint32_t>(e.type)) < 3; });
  if (item._stat_vect.empty() || lacking.empty() || all_among_best_three) options._code_vect.push_back(0);
  if (lacking.empty()) return options;

  const uint32_t n = kTargetSlotCount;
  for (size_t k = 0; k < item._stat_vect.size(); ++k) {
    const uint32_t stat = static_cast<uint32_t>(item._stat_vect[k].type);
    const float amount = item._stat_vect[k].value;
    if (!IsCappedStat(stat)) {
      const uint32_t rank = SlotOf(targets, stat);
      const bool rejected = std::any_of(item._stat_vect.begin(), item._stat_vect.end(), [&](const StatValue& e) {
        const uint32_t other = static_cast<uint32_t>(e.type);
        if (other == stat) return false;
        const uint32_t other_rank = SlotOf(targets, other);
        return rank < other_rank && static_cast<float>(e.value * ranked[other_rank].second) <=
                                        static_cast<float>(ranked[rank].second * amount);
      });
      if (rejected) continue;
    }
    const uint32_t position = static_cast<uint32_t>(k);
    options._code_vect.push_back(n * position + SlotOf(targets, lacking[0]) + 1);
    for (size_t i = 0; IsCappedStat(lacking[i]) && i + 1 < lacking.size(); ++i) {
      options._code_vect.push_back(n * position + SlotOf(targets, lacking[i + 1]) + 1);
    }
  }
  return options;
}

// Every reforge of the item: unreforged, then each entry into each target
// slot whose stat the item lacks, in slot order.
OptionList BuildFullOptionList(const Equipment& item, const std::vector<uint32_t>& targets) {
  OptionList options;
  options._code_vect.push_back(0);
  for (size_t k = 0; k < item._stat_vect.size(); ++k) {
    for (uint32_t slot = 0; slot < targets.size(); ++slot) {
      const uint32_t stat = targets[slot];
      const bool own = std::any_of(item._stat_vect.begin(), item._stat_vect.end(),
                                   [stat](const StatValue& e) { return static_cast<uint32_t>(e.type) == stat; });
      if (!own) options._code_vect.push_back(kTargetSlotCount * static_cast<uint32_t>(k) + slot + 1);
    }
  }
  return options;
}

}  // namespace

bool ReforgeCalculator::PrepareSearch() {
  float item_hit = 0.0f;
  float item_exp = 0.0f;
  for (const Equipment& item : _equipment_vect) {
    for (const StatValue& entry : item._stat_vect) {
      if (entry.type == STAT_HIT) item_hit += entry.value;
      if (entry.type == STAT_EXP) item_exp += entry.value;
    }
  }
  _current_hit -= item_hit;
  _current_exp -= item_exp;

  const RankedWeights ranked = RankWeights(_weight_vect, item_hit, _cap_yellow_hit, _cap_spell_hit);
  _target_stat_vect.clear();
  for (const auto& [position, weight] : ranked)
    _target_stat_vect.push_back(static_cast<uint32_t>(StatOfWeight(position)));

  _base_equipment_vect = _equipment_vect;
  for (size_t i = 0; i < _equipment_vect.size(); ++i) {
    Equipment& worn = _equipment_vect[i];
    Equipment& base = _base_equipment_vect[i];
    if (worn._reforge) {
      if (!UndoReforgeByValue(worn, base))
        ReportError(Format("유효한 재연마 스텟이 아닙니다. / type : %s", worn._gear_type.c_str()));
    } else if (worn._reforge_src != -1 && worn._reforge_dst != -1) {
      const bool src_valid = IsValidPosition(worn._reforge_src, worn);
      const bool dst_valid = IsValidPosition(worn._reforge_dst, worn);
      if (!src_valid) ReportError(Format("유효한 대상 스텟이 아닙니다. / type : %s", worn._gear_type.c_str()));
      if (!dst_valid) ReportError(Format("유효한 목적 스텟이 아닙니다. / type : %s", worn._gear_type.c_str()));
      if (src_valid && dst_valid && worn._reforge_src != worn._reforge_dst) UndoReforgeByPosition(worn, base);
    }
  }

  // The worn reforges, scored as the baseline and seed of the best record.
  std::vector<uint32_t> worn_codes;
  for (const Equipment& worn : _equipment_vect) {
    worn_codes.push_back(worn._src_pos == -1 ? 0
                                             : kTargetSlotCount * static_cast<uint32_t>(worn._src_pos) +
                                                   SlotOf(_target_stat_vect, static_cast<uint32_t>(worn._dst_type)) + 1);
  }
  SetBestRecord(ScoreCodes(worn_codes), /*is_worn=*/true);
  _current_ep = _best_ep;

  _option_vect.clear();
  _case_count = 1;
  // The pruned space is searched index by index where the exact search
  // cannot be used, so its count must fit 64 bits; the full one only ever
  // goes to the exact search.
  const CombinationIndex limit = _use_full_search ? ~CombinationIndex{0} : std::numeric_limits<uint64_t>::max();
  bool overflow = false;
  for (const Equipment& base : _base_equipment_vect) {
    _option_vect.push_back(_use_full_search ? BuildFullOptionList(base, _target_stat_vect)
                                            : BuildOptionList(base, _target_stat_vect, ranked));
    const uint64_t length = _option_vect.back()._code_vect.size();
    if (_case_count > limit / length) overflow = true;
    _case_count *= length;
  }
  CombinationIndex place_value = 1;
  for (auto it = _option_vect.rbegin(); it != _option_vect.rend(); ++it) {
    it->_place_value = place_value;
    place_value *= it->_code_vect.size();
  }
  if (overflow) {
    ReportError("재연마 경우의 수가 너무 많아 계산할 수 없습니다.");
    return false;
  }

  _cpu_count = platform::ProcessorCount();
  _thread_count = _cpu_count;
  _finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  return true;
}
