#include "settings/cache_file.h"

#include <gtest/gtest.h>

#include "settings/setting_problem.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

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
  EXPECT_EQ((*items)[0].stats[0].type, STAT_HIT);
  EXPECT_EQ((*items)[1].random_enchant, -7);
  EXPECT_TRUE((*items)[1].label.empty());
  EXPECT_TRUE(reporter.errors.empty());

  const std::string bad = dir.Write("bad.txt", "ITEM_ID = -5\n");
  EXPECT_FALSE(ReadCache(bad, reporter));
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{*SettingProblemMessage(SettingProblem::kBadValue, "ITEM_ID")}));
}

}  // namespace
