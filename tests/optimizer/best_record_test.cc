#include "optimizer/best_record.h"

#include <gtest/gtest.h>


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
  RunRecord run(BestRecord{5.0f, 1, 1, 0, 0, 0});
  EXPECT_TRUE(run.IsWorn());
  run.Merge(BestRecord{5.0f, 1, 1, 3, 1, 1});
  EXPECT_EQ(run.Record().index, 3u);
  EXPECT_FALSE(run.IsWorn());
  run.Merge(BestRecord{5.0f, 1, 1, 2, 2, 2});
  EXPECT_EQ(run.Record().index, 3u);
  run.Merge(BestRecord{5.0f, 1, 1, 9, 3, 3});
  EXPECT_EQ(run.Record(), (BestRecord{5.0f, 1, 1, 9, 3, 3}));
  run.Merge(BestRecord{5.0f, 2, 0, 1, 4, 4});  // more matches, lower index
  EXPECT_EQ(run.Record().index, 1u);
  run.Merge(BestRecord{4.0f, 9, 9, 20, 5, 5});
  EXPECT_EQ(run.Record().index, 1u);
}

// A record below the worn one leaves the worn plan in place.
TEST(BestRecordTest, WornRecordStaysUntilSomethingReplacesIt) {
  RunRecord run(BestRecord{5.0f, 2, 1, 0, 0, 0});
  run.Merge(BestRecord{5.0f, 1, 9, 7, 0, 0});  // fewer matches
  EXPECT_TRUE(run.IsWorn());
  EXPECT_EQ(run.Record().index, 0u);
  run.Merge(BestRecord{5.0f, 2, 1, 0, 0, 0});  // a full tie is offered after the worn plan
  EXPECT_FALSE(run.IsWorn());
}

}  // namespace
