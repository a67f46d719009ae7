/*
 * Checks the reading of cached items: ITEM_ID opens a block, the keys below it fill that item, and
 * missing keys leave defaults. A wrong value or too many blocks gives no list at all and one
 * error.
 */
#include "settings/cache_file.h"

#include <gtest/gtest.h>

#include "settings/setting_problem.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

// Ids start at 1, so block n has id n and the first block over a limit of 10000 is the one with id
// 10001.
std::string CacheBlocks(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "ITEM_ID = " + std::to_string(i + 1) + "\nSTAT_HIT = 1\n";
  return text;
}

TEST(ReadCacheTest, CacheBlocks) {
  TempDir dir;
  RecordingReporter reporter;
  const std::optional<std::vector<CachedItem>> items =
      ReadCache(dir.Write("cache.txt",
                          "ITEM_ID = 101\nGEAR_TYPE = 단검\nSTAT_HAS = 120\nSTAT_HIT = 90\n"
                          "ITEM_ID = 202\nRANDOM_ENCHANT = -7\nSTAT_CRI = 60\n"),
                reporter);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].item_id, 101);
  EXPECT_EQ((*items)[0].random_enchant, 0);
  EXPECT_EQ((*items)[0].label, "단검");
  EXPECT_EQ((*items)[0].stats.size(), 2u);
  // Hit is written after haste but stored first: the order is by stat code, not by line.
  EXPECT_EQ((*items)[0].stats[0].type, STAT_HIT);
  EXPECT_EQ((*items)[1].random_enchant, -7);
  EXPECT_TRUE((*items)[1].label.empty());
  EXPECT_TRUE(reporter.errors.empty());

  // A negative ITEM_ID is refused, although a negative RANDOM_ENCHANT such as the -7 above is
  // valid.
  const std::string bad = dir.Write("bad.txt", "ITEM_ID = -5\n");
  EXPECT_FALSE(ReadCache(bad, reporter));
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{*SettingProblemMessage(SettingProblem::kBadValue, "ITEM_ID")}));
}

TEST(ReadCacheTest, ItemLimit) {
  TempDir dir;
  RecordingReporter reporter;
  const std::optional<std::vector<CachedItem>> items =
      ReadCache(dir.Write("cache.txt", CacheBlocks(kMaxCachedItems)), reporter);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->size(), kMaxCachedItems);
  const std::string many = dir.Write("many.txt", CacheBlocks(kMaxCachedItems + 1));
  EXPECT_FALSE(ReadCache(many, reporter));
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{*SettingProblemMessage(SettingProblem::kTooManyItems, many)}));
  // Under it: the first block beyond the limit.
  ASSERT_EQ(reporter.error_places.size(), 1u);
  EXPECT_NE(reporter.error_places[0].find(" / 아이템은 10000개까지 읽습니다"), std::string::npos) << reporter.error_places[0];
  // rfind with start 0 can only match at the beginning, so the place has to open with the file's
  // path.
  EXPECT_EQ(reporter.error_places[0].rfind(many + " ", 0), 0u) << reporter.error_places[0];
  EXPECT_NE(reporter.error_places[0].find("\"ITEM_ID = 10001\""), std::string::npos) << reporter.error_places[0];
}

}  // namespace
