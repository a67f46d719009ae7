/*
 * Sets up the calculator's starting state, passes messages to its sinks and keeps the best record.
 * MergeBestRecord reads the record, compares and writes it back in separate steps. None of them
 * takes the lock, so a worker must hold it across the whole merge.
 */
#include "core/reforge_calculator.h"

#include <atomic>

#include "core/item.h"

ReforgeCalculator::ReforgeCalculator()
    : _weight_vect(kWeightCount, 0.0f),
      _racial_weapon_vect(kWeaponKindCount, false),
      _console(&platform::StandardConsole()) {
  for (int32_t code = 0; code < kStatCount; ++code) {
    static const char* const kKeys[kStatCount] = {
        "STAT_SPI", "STAT_DOD", "STAT_PAR", "STAT_HIT", "STAT_CRI", "STAT_HAS", "STAT_EXP", "STAT_MAS",
    };
    _stat_key_map.emplace(code, kKeys[code]);
  }
}

ReforgeCalculator::~ReforgeCalculator() = default;

void ReforgeCalculator::ReportError(const std::string& text) {
  // Without an installed sink the message is dropped.
  if (_error_callback) _error_callback(text);
}

void ReforgeCalculator::ReportInfo(const std::string& text, bool wait_key) {
  if (_info_callback) _info_callback(text, wait_key);
}

BestRecord ReforgeCalculator::GetBestRecord() const {
  // The values are positional: the two counts share a type, so swapping them would still compile.
  return BestRecord{_best_ep, _best_match_count, _best_unreforged_count, _best_index, _best_hit, _best_exp};
}

void ReforgeCalculator::SetBestRecord(const BestRecord& record, bool is_worn) {
  // Atomic because workers read this field without the lock; relaxed order is enough for a mere
  // filter.
  std::atomic_ref<float>(_best_ep).store(record.ep, std::memory_order_relaxed);
  _best_match_count = record.match_count;
  _best_unreforged_count = record.unreforged_count;
  _best_index = record.index;
  _best_hit = record.hit;
  _best_exp = record.exp;
  _best_is_worn = is_worn;
}

void ReforgeCalculator::MergeBestRecord(const BestRecord& record) {
  const BestRecord current = GetBestRecord();
  // Whatever is taken here clears the worn mark, so the next merge compares with Outranks.
  if (_best_is_worn ? record.Replaces(current) : record.Outranks(current)) SetBestRecord(record, false);
}
