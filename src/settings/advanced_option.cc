#include "core/calculator_reporter.h"
#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"
#include "settings/stat_lines.h"

namespace {

template <typename T>
void Assign(const std::optional<T>& found, T& value) {
  if (found) value = *found;
}

}  // namespace

bool ReforgeCalculator::LoadAdvancedOption(const std::string& file_name) {
  _equipment_vect.clear();
  CalculatorReporter reporter(*this);
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return false;

  Assign(reader.GetBool("USE_EASY_OPTION"), _use_easy_option);
  Assign(reader.GetBool("USE_FULL_SEARCH"), _use_full_search);
  for (size_t position = 0; position < kWeightCount; ++position) {
    Assign(reader.GetFloat(kWeightKeys[position], kWeightLimit), _weight_vect[position]);
  }
  Assign(reader.GetFloat("CAP_YELLOW_HIT"), _cap_yellow_hit);
  Assign(reader.GetFloat("CAP_SPELL_HIT"), _cap_spell_hit);
  Assign(reader.GetFloat("CAP_WHITE_HIT"), _cap_white_hit);
  Assign(reader.GetFloat("CAP_EXP"), _cap_exp);
  Assign(reader.GetFloat("CURRENT_HIT"), _current_hit);
  Assign(reader.GetFloat("CURRENT_EXP"), _current_exp);

  reader.SetBlockKey("GEAR_TYPE");
  while (std::optional<std::string> label = reader.FindValue("GEAR_TYPE")) {
    Equipment item;
    item._gear_type = std::move(*label);
    Assign(reader.GetBool("REFORGE"), item._reforge);
    Assign(reader.GetInt("REFORGE_SRC"), item._reforge_src);
    Assign(reader.GetInt("REFORGE_DST"), item._reforge_dst);
    item._stat_vect = ReadStatLines(reader);
    _equipment_vect.push_back(std::move(item));
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
