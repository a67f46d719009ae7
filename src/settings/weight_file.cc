/*
 * Reads blocks of stat weights into a map from set name to weights. Each lookup of the block key
 * moves the reader on one block, and float lookups then fill that block's set from zeros. Bad
 * values don't stop the loop: the file is accepted or refused as a whole at the end.
 */
#include "settings/weight_file.h"

#include <algorithm>

#include "core/text_format.h"
#include "settings/setting_reader.h"

std::optional<WeightSets> ReadWeightSets(const std::string& file_name, Reporter& reporter) {
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return std::nullopt;

  WeightSets sets;
  std::vector<std::pair<std::string, SettingPlace>> zero_sets;
  size_t blocks = 0;
  reader.SetBlockKey("STAT_WEIGHT_TYPE");
  for (;;) {
    const std::optional<std::string> name = reader.FindValue("STAT_WEIGHT_TYPE");
    // A malformed block line still opens its block, which is read on.
    if (!name && !reader.InBlock()) break;
    // Taken before the weight lookups, since LastPlace follows the latest lookup.
    const SettingPlace block = reader.LastPlace();
    // Malformed and repeated blocks count too: block 1000 passes, block 1001 finds `blocks` at
    // 1000 and ends the read.
    if (blocks++ == kMaxWeightSets) {
      ReportSettingProblem(reporter, SettingProblem::kTooManyWeightSets, file_name,
                           SettingPlace{file_name, block.line, block.text,
                                        "가중치 설정은 " + std::to_string(kMaxWeightSets) + "개까지 읽습니다"});
      return std::nullopt;
    }
    Weights weights{};
    for (size_t position = 0; position < weights.size(); ++position) {
      if (const std::optional<float> weight = reader.GetFloat(kWeightKeys[position], kWeightLimit)) {
        weights[position] = *weight;
      }
    }
    // Left only after the weight lookups, so that this block's keys count as read and its bad
    // values are reported.
    if (!name) continue;
    if (zero_sets.size() < kMaxShownProblems &&
        std::all_of(weights.begin(), weights.end(), [](float weight) { return weight == 0; })) {
      zero_sets.emplace_back(*name, block);
    }
    sets[*name] = weights;
  }
  reader.SetBlockKey("");
  if (!reader.CheckKeys() || reader.HasBadValue()) return std::nullopt;
  // Held back until here, so a refused file gives no such warnings.
  for (auto& [name, place] : zero_sets) {
    place.hint = "STAT_WEIGHT_... 줄에 가중치를 적어 주세요";
    reporter.Warning(Format("%s 가중치가 모두 0입니다. 이 특성에서는 어느 재연마나 EP가 같습니다.", name.c_str()) + "\n" +
                     SettingPlaceText(place));
  }
  return sets;
}
