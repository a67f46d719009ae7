#ifndef REFORGE_SETTINGS_STAT_LINES_H_
#define REFORGE_SETTINGS_STAT_LINES_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "core/stat.h"
#include "settings/setting_reader.h"

// One entry per stat key present in the reader's current block, in code
// order, whatever the order of the lines; so each stat at most once.
// Shared by the item blocks of setting/advanced.txt and setting/cache.txt.
inline std::vector<StatValue> ReadStatLines(SettingReader& reader) {
  std::vector<StatValue> stats;
  for (int32_t code = 0; code < kStatCount; ++code) {
    if (const std::optional<float> amount = reader.GetFloat(kStatKeys[static_cast<size_t>(code)])) {
      stats.push_back(StatValue{code, *amount});
    }
  }
  return stats;
}

#endif  // REFORGE_SETTINGS_STAT_LINES_H_
