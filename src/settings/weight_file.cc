#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"

bool ReforgeCalculator::LoadWeight(const std::string& file_name) {
  SettingReader reader(file_name, _setting_error_callback, kSettingSeparators);
  if (!reader.IsOpen()) return false;

  reader.SetBlockKey("STAT_WEIGHT_TYPE");
  std::string name;
  while (reader.FindValue("STAT_WEIGHT_TYPE", name)) {
    std::vector<float> weights(kWeightCount, 0.0f);
    for (int position = 0; position < kWeightCount; ++position)
      reader.GetFloat(kWeightKeys[position], weights[position], kWeightLimit);
    _weight_set_map[name] = weights;
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
