#include "optimizer/best_record.h"

#include <gtest/gtest.h>

#include "core/reforge_calculator.h"

namespace {

TEST(BestRecordTest, OrderOfCandidates) {
  const BestRecord incumbent{10.0f, 2, 1, 7, 0, 0};
  const struct {
    const char* name;
    float ep;
    uint32_t match, unreforged;
    bool replaces;
  } cases[] = {
      {"higher EP", 10.5f, 0, 0, true},
      {"lower EP", 9.5f, 9, 9, false},
      {"equal EP, more matches", 10.0f, 3, 0, true},
      {"equal EP, fewer matches", 10.0f, 1, 9, false},
      {"equal EP and matches, more unreforged", 10.0f, 2, 2, true},
      {"equal EP and matches, fewer unreforged", 10.0f, 2, 0, false},
      {"a full tie: the later offer", 10.0f, 2, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BestRecord::Replaces(c.ep, c.match, c.unreforged, incumbent), c.replaces);
    EXPECT_EQ((BestRecord{c.ep, c.match, c.unreforged, 0, 0, 0}.Replaces(incumbent)), c.replaces);
  }
  EXPECT_TRUE(BestRecord::Replaces(-1e30f, 0, 0, kEmptyBestRecord));
}

// Workers end in any order; merging keeps the highest index among full
// ties, as offering every index in order would. The worn seed counts as
// offered first.
TEST(BestRecordTest, MergeDecidesFullTiesByIndex) {
  ReforgeCalculator c;
  c.SetBestRecord(BestRecord{5.0f, 1, 1, 0, 0, 0}, /*is_worn=*/true);
  c.MergeBestRecord(BestRecord{5.0f, 1, 1, 3, 1, 1});
  EXPECT_EQ(c._best_index, 3u);
  EXPECT_FALSE(c._best_is_worn);
  c.MergeBestRecord(BestRecord{5.0f, 1, 1, 2, 2, 2});
  EXPECT_EQ(c._best_index, 3u);
  c.MergeBestRecord(BestRecord{5.0f, 1, 1, 9, 3, 3});
  EXPECT_EQ(c.GetBestRecord(), (BestRecord{5.0f, 1, 1, 9, 3, 3}));
  c.MergeBestRecord(BestRecord{5.0f, 2, 0, 1, 4, 4});  // more matches, lower index
  EXPECT_EQ(c._best_index, 1u);
  c.MergeBestRecord(BestRecord{4.0f, 9, 9, 20, 5, 5});
  EXPECT_EQ(c._best_index, 1u);
}

}  // namespace
