#include "core/reforge_calculator.h"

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
  if (_error_callback) _error_callback(text);
}

void ReforgeCalculator::ReportInfo(const std::string& text, bool wait_key) {
  if (_info_callback) _info_callback(text, wait_key);
}
