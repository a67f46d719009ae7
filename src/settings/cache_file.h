#ifndef REFORGE_SETTINGS_CACHE_FILE_H_
#define REFORGE_SETTINGS_CACHE_FILE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/reporter.h"

// Far more cached items than a user collects; a file with more is refused
// before it is read on.
inline constexpr size_t kMaxCachedItems = 10000;

// The ITEM_ID blocks of setting/cache.txt (RANDOM_ENCHANT, GEAR_TYPE and
// the stat lines in each), in file order. None, after the reports, when
// the file cannot be read, holds a bad value or an unknown key, or has
// more than kMaxCachedItems items.
std::optional<std::vector<CachedItem>> ReadCache(const std::string& file_name, Reporter& reporter);

#endif  // REFORGE_SETTINGS_CACHE_FILE_H_
