#include "core/calculator_reporter.h"
#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"

bool ReforgeCalculator::LoadWeight(const std::string& file_name) {
  CalculatorReporter reporter(*this);
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return false;

  reader.SetBlockKey("STAT_WEIGHT_TYPE");
  while (const std::optional<std::string> name = reader.FindValue("STAT_WEIGHT_TYPE")) {
    std::vector<float> weights(kWeightCount, 0.0f);
    for (size_t position = 0; position < kWeightCount; ++position) {
      if (const std::optional<float> weight = reader.GetFloat(kWeightKeys[position], kWeightLimit)) {
        weights[position] = *weight;
      }
    }
    _weight_set_map[*name] = weights;
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
