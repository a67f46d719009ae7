#include <gtest/gtest.h>

#include "core/item.h"
#include "core/reforge_calculator.h"
#include "support/temp_dir.h"

namespace {

TEST(CacheFileTest, CacheBlocks) {
  TempDir dir;
  ReforgeCalculator calculator;
  ASSERT_TRUE(calculator.LoadCache(dir.Write("cache.txt",
                                               "ITEM_ID = 101\nGEAR_TYPE = 단검\nSTAT_HAS = 120\nSTAT_HIT = 90\n"
                                               "ITEM_ID = 202\nRANDOM_ENCHANT = -7\nSTAT_CRI = 60\n")));
  ASSERT_EQ(calculator._cached_item_vect.size(), 2u);
  EXPECT_EQ(calculator._cached_item_vect[0].item_id, 101);
  EXPECT_EQ(calculator._cached_item_vect[0].label, "단검");
  EXPECT_EQ(calculator._cached_item_vect[0].stats.size(), 2u);
  EXPECT_EQ(calculator._cached_item_vect[0].stats[0].type, STAT_HIT);
  EXPECT_EQ(calculator._cached_item_vect[1].random_enchant, -7);
  EXPECT_TRUE(calculator._cached_item_vect[1].label.empty());
  EXPECT_FALSE(calculator.LoadCache(dir.Write("bad.txt", "ITEM_ID = -5\n")));
}

}  // namespace
