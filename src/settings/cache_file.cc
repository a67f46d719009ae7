#include "core/item.h"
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
    item.item_id = static_cast<int32_t>(item_id);
    reader.GetInt("RANDOM_ENCHANT", item.random_enchant);
    reader.FindValue("GEAR_TYPE", item.label);
    ReadStatLines(reader, _stat_key_map, item.stats);
    _cached_item_vect.push_back(item);
    item = CachedItem();
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
