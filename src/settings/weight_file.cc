#include "settings/weight_file.h"

#include "settings/setting_reader.h"

std::optional<WeightSets> ReadWeightSets(const std::string& file_name, Reporter& reporter) {
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return std::nullopt;

  WeightSets sets;
  size_t blocks = 0;
  reader.SetBlockKey("STAT_WEIGHT_TYPE");
  while (const std::optional<std::string> name = reader.FindValue("STAT_WEIGHT_TYPE")) {
    if (blocks++ == kMaxWeightSets) {
      ReportSettingProblem(reporter, SettingProblem::kTooManyWeightSets, file_name);
      return std::nullopt;
    }
    Weights weights{};
    for (size_t position = 0; position < weights.size(); ++position) {
      if (const std::optional<float> weight = reader.GetFloat(kWeightKeys[position], kWeightLimit)) {
        weights[position] = *weight;
      }
    }
    sets[*name] = weights;
  }
  reader.SetBlockKey("");
  if (!reader.CheckKeys() || reader.HasBadValue()) return std::nullopt;
  return sets;
}
