#include "core/reforge_calculator.h"
#include "core/text_format.h"
#include "settings/text_encoding.h"

bool ReforgeCalculator::Load() {
  if (!LoadAdvancedOption("setting/advanced.txt")) return false;
  // The cache stands in for item pages, which only easy mode reads.
  if (_use_easy_option) _cache_loaded = LoadCache("setting/cache.txt");
  if (_use_easy_option) {
    if (!LoadArmoryAddress("armory.txt")) return false;
    if (!LoadWeight("setting/ep.txt")) return false;
  }
  if (_use_armory) {
    ReportInfo(Format("전투정보실 읽기 / 주소 : %s", SettingsTextForDisplay(_armory_address).c_str()), false);
    if (!ReadArmory(_armory_address)) return false;
    if (_talent_spec == SPEC_NONE) {
      ReportError("활성화된 주 특성이 없습니다.");
      return false;
    }
    if (const char* const name = WeightSetName(_talent_spec)) {
      const auto set = _weight_set_map.find(name);
      if (set != _weight_set_map.end()) {
        _weight_vect = set->second;
      } else {
        // Without a set for the tree the weights of setting/advanced.txt
        // stay; the user should know that they were not the tree's own.
        ReportInfo(Format("setting/ep.txt에 %s 특성의 가중치가 없어 setting/advanced.txt의 가중치를 사용합니다.", name),
                   true);
      }
    }
    PrintSummary();
  }
  if (_equipment_vect.empty()) {
    ReportError("장비 정보가 없습니다.");
    return false;
  }
  return PrepareSearch();
}
