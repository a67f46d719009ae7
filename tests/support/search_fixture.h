#ifndef REFORGE_TESTS_SUPPORT_SEARCH_FIXTURE_H_
#define REFORGE_TESTS_SUPPORT_SEARCH_FIXTURE_H_

#include <vector>

#include "core/reforge_calculator.h"

// Gives a calculator a search space directly, without the preparation:
// the base items, the worn reforges, each item's codes and the target
// order. Place values and the count follow from the lists.
inline void SetSearchSpace(ReforgeCalculator& c, const std::vector<Equipment>& base,
                           const std::vector<std::vector<uint32_t>>& codes,
                           const std::vector<uint32_t>& targets = {STAT_HIT, STAT_EXP, STAT_HAS, STAT_MAS, STAT_CRI,
                                                                   STAT_SPI, STAT_DOD, STAT_PAR}) {
  c._base_equipment_vect = base;
  c._equipment_vect = base;
  c._target_stat_vect = targets;
  c._option_vect.clear();
  for (const auto& list : codes) c._option_vect.push_back(OptionList{list, 1});
  uint64_t place = 1;
  for (auto it = c._option_vect.rbegin(); it != c._option_vect.rend(); ++it) {
    it->_place_value = place;
    place *= it->_code_vect.size();
  }
  c._case_count = place;
  c.SetBestRecord(kEmptyBestRecord, /*is_worn=*/false);
}

inline Equipment Item(std::vector<StatValue> stats, int32_t src_pos = -1, int32_t dst_type = kNoStat) {
  Equipment item;
  item._gear_type = "item";
  item._stat_vect = std::move(stats);
  item._src_pos = src_pos;
  item._dst_type = dst_type;
  return item;
}

#endif  // REFORGE_TESTS_SUPPORT_SEARCH_FIXTURE_H_
