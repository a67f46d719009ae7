#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"
#include "settings/stat_lines.h"

bool ReforgeCalculator::LoadCache(const std::string& file_name) {
  SettingReader reader(file_name, _setting_error_callback, kSettingSeparators);
  if (!reader.IsOpen()) return false;

  reader.SetBlockKey("ITEM_ID");
  CachedItem item;
  uint32_t item_id = 0;
  while (reader.GetUint("ITEM_ID", item_id)) {
    item._item_id = static_cast<int32_t>(item_id);
    reader.GetInt("RANDOM_ENCHANT", item._random_enchant);
    reader.FindValue("GEAR_TYPE", item._gear_type);
    ReadStatLines(reader, _stat_key_map, item._stat_vect);
    _cached_item_vect.push_back(item);
    item = CachedItem();
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
