#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"

namespace {

const char* const kSeparators = " \t=";

// Appends one entry per stat key present in the current block, in code
// order, whatever the order of the lines.
void ReadStats(SettingReader& reader, const std::map<int32_t, std::string>& stat_key_map,
               std::vector<StatValue>& stats) {
  for (const auto& [code, key] : stat_key_map) {
    float amount = 0.0f;
    if (reader.GetFloat(key, amount)) stats.push_back(StatValue{code, amount});
  }
}

}  // namespace

bool ReforgeCalculator::LoadAdvancedOption(const std::string& file_name) {
  _equipment_vect.clear();
  SettingReader reader(file_name, _setting_error_callback, kSeparators);
  if (!reader.IsOpen()) return false;

  reader.GetBool("USE_EASY_OPTION", _use_easy_option);
  for (int position = 0; position < kWeightCount; ++position) {
    reader.GetFloat(kWeightKeys[position], _weight_vect[position]);
  }
  reader.GetFloat("CAP_YELLOW_HIT", _cap_yellow_hit);
  reader.GetFloat("CAP_SPELL_HIT", _cap_spell_hit);
  reader.GetFloat("CAP_WHITE_HIT", _cap_white_hit);
  reader.GetFloat("CAP_EXP", _cap_exp);
  reader.GetFloat("CURRENT_HIT", _current_hit);
  reader.GetFloat("CURRENT_EXP", _current_exp);

  reader.SetBlockKey("GEAR_TYPE");
  Equipment item;
  while (reader.FindValue("GEAR_TYPE", item._gear_type)) {
    reader.GetBool("REFORGE", item._reforge);
    reader.GetInt("REFORGE_SRC", item._reforge_src);
    reader.GetInt("REFORGE_DST", item._reforge_dst);
    ReadStats(reader, _stat_key_map, item._stat_vect);
    _equipment_vect.push_back(item);
    item = Equipment();
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}

bool ReforgeCalculator::LoadCache(const std::string& file_name) {
  SettingReader reader(file_name, _setting_error_callback, kSeparators);
  if (!reader.IsOpen()) return false;

  reader.SetBlockKey("ITEM_ID");
  CachedItem item;
  uint32_t item_id = 0;
  while (reader.GetUint("ITEM_ID", item_id)) {
    item._item_id = static_cast<int32_t>(item_id);
    reader.GetInt("RANDOM_ENCHANT", item._random_enchant);
    reader.FindValue("GEAR_TYPE", item._gear_type);
    ReadStats(reader, _stat_key_map, item._stat_vect);
    _cached_item_vect.push_back(item);
    item = CachedItem();
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}

bool ReforgeCalculator::LoadWeight(const std::string& file_name) {
  SettingReader reader(file_name, _setting_error_callback, kSeparators);
  if (!reader.IsOpen()) return false;

  reader.SetBlockKey("STAT_WEIGHT_TYPE");
  std::string name;
  while (reader.FindValue("STAT_WEIGHT_TYPE", name)) {
    std::vector<float> weights(kWeightCount, 0.0f);
    for (int position = 0; position < kWeightCount; ++position)
      reader.GetFloat(kWeightKeys[position], weights[position]);
    _weight_set_map[name] = weights;
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
