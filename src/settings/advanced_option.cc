#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"
#include "settings/stat_lines.h"

bool ReforgeCalculator::LoadAdvancedOption(const std::string& file_name) {
  _equipment_vect.clear();
  SettingReader reader(file_name, _setting_error_callback, kSettingSeparators);
  if (!reader.IsOpen()) return false;

  reader.GetBool("USE_EASY_OPTION", _use_easy_option);
  reader.GetBool("USE_FULL_SEARCH", _use_full_search);
  for (int position = 0; position < kWeightCount; ++position) {
    reader.GetFloat(kWeightKeys[position], _weight_vect[position], kWeightLimit);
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
    ReadStatLines(reader, _stat_key_map, item._stat_vect);
    _equipment_vect.push_back(item);
    item = Equipment();
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
