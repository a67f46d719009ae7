#ifndef REFORGE_SETTINGS_STAT_LINES_H_
#define REFORGE_SETTINGS_STAT_LINES_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/stat.h"
#include "settings/setting_reader.h"

// Appends one entry per stat key present in the reader's current block, in
// code order, whatever the order of the lines. Shared by the item blocks of
// setting/advanced.txt and setting/cache.txt.
inline void ReadStatLines(SettingReader& reader, const std::map<int32_t, std::string>& stat_key_map,
                          std::vector<StatValue>& stats) {
  for (const auto& [code, key] : stat_key_map) {
    float amount = 0.0f;
    if (reader.GetFloat(key, amount)) stats.push_back(StatValue{code, amount});
  }
}

#endif  // REFORGE_SETTINGS_STAT_LINES_H_
