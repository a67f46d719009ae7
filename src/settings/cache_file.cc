#include "core/calculator_reporter.h"
#include "core/item.h"
#include "core/reforge_calculator.h"
#include "settings/setting_reader.h"
#include "settings/stat_lines.h"

bool ReforgeCalculator::LoadCache(const std::string& file_name) {
  CalculatorReporter reporter(*this);
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return false;

  reader.SetBlockKey("ITEM_ID");
  while (const std::optional<uint32_t> item_id = reader.GetUint("ITEM_ID")) {
    CachedItem item;
    item.item_id = static_cast<int32_t>(*item_id);
    if (const std::optional<int32_t> random_enchant = reader.GetInt("RANDOM_ENCHANT")) {
      item.random_enchant = *random_enchant;
    }
    if (std::optional<std::string> label = reader.FindValue("GEAR_TYPE")) item.label = std::move(*label);
    item.stats = ReadStatLines(reader);
    _cached_item_vect.push_back(std::move(item));
  }
  reader.SetBlockKey("");
  return reader.CheckKeys() && !reader.HasBadValue();
}
