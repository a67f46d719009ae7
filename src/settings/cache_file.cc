/*
 * Reads the cache file block by block through one SettingReader. Each ITEM_ID read enters the next
 * block, and the reads after it stay inside that block. A bad value does not end the loop, so
 * later slips are reported too; the whole read is refused at the end.
 */
#include "settings/cache_file.h"

#include "settings/setting_reader.h"
#include "settings/stat_lines.h"

std::optional<std::vector<CachedItem>> ReadCache(const std::string& file_name, Reporter& reporter) {
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return std::nullopt;

  std::vector<CachedItem> items;
  reader.SetBlockKey("ITEM_ID");
  for (;;) {
    const std::optional<uint32_t> item_id = reader.GetUint("ITEM_ID");
    // A bad ITEM_ID still opens its block, which is read on.
    if (!item_id && !reader.InBlock()) break;
    // Tested before the block is stored: exactly kMaxCachedItems blocks pass.
    if (items.size() == kMaxCachedItems) {
      const SettingPlace block = reader.LastPlace();
      ReportSettingProblem(reporter, SettingProblem::kTooManyItems, file_name,
                           SettingPlace{file_name, block.line, block.text,
                                        "아이템은 " + std::to_string(kMaxCachedItems) + "개까지 읽습니다"});
      return std::nullopt;
    }
    CachedItem item;
    item.item_id = static_cast<int32_t>(item_id.value_or(0));
    if (const std::optional<int32_t> random_enchant = reader.GetInt("RANDOM_ENCHANT")) {
      item.random_enchant = *random_enchant;
    }
    if (std::optional<std::string> label = reader.FindValue("GEAR_TYPE")) item.label = std::move(*label);
    item.stats = ReadStatLines(reader);
    items.push_back(std::move(item));
  }
  reader.SetBlockKey("");
  // CheckKeys runs first, so that unknown keys are reported even when a bad value already fails
  // the read.
  if (!reader.CheckKeys() || reader.HasBadValue()) return std::nullopt;
  return items;
}
