#include "core/reforge_calculator.h"

bool ReforgeCalculator::Load() {
  if (!LoadAdvancedOption("setting/advanced.txt")) return false;
  _cache_loaded = LoadCache("setting/cache.txt");
  // Easy mode reads the character from the web armory, which this build
  // cannot reach yet.
  if (_use_easy_option) return false;
  return PrepareSearch();
}
