#include "optimizer/exact_search.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "optimizer/reforge_code.h"
#include "optimizer/search.h"
#include "support/recording_reporter.h"
#include "support/search_fixture.h"

namespace {

// The record of `space` by Search() (every item a unit) and by the descent
// below the units alone (min_units 1, no dive), as the plain loop must give
// it.
void ExpectTheReferenceRecord(const SearchSpace& space) {
  const RunRecord reference = ReferenceSearch(space);
  for (const uint32_t threads : {1u, 2u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    RecordingReporter reporter;
    SearchOptions options;
    options.threads = threads;
    const std::optional<SearchResult> result = Search(space, options, reporter);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->record, reference.Record());
    EXPECT_EQ(result->is_worn, reference.IsWorn());
  }
  const RunRecord run = SearchBelowTheUnits(space);
  EXPECT_EQ(run.Record(), reference.Record()) << "below the units";
  EXPECT_EQ(run.IsWorn(), reference.IsWorn()) << "below the units";
}

// Every plan here has the same exact EP, 18.5 above the spirit, but the
// scorer adds eight weighted terms one after the other and rounds each
// partial sum to float. Just above 2^23 a float step is 1, and a partial sum
// that ends in a half rounds to the even one of its two neighbours, up or
// down by a half. Plans 1 and 2 round up at all seven of their halves
// (+3.5) and tie in full, so the higher index, plan 2, is the record; plans
// 0 (worn) and 3 round down twice and up five times (+1.5). Whichever of
// plans 1 and 2 the search meets first, the other's exact EP must still
// reach that float EP through the margin, which must therefore cover seven
// roundings of a partial sum the size of the whole EP. Doubled, the amounts
// are whole but the spirit sum passes 2^24, where a float step is 2 and
// every half above becomes a whole: the same roundings, where it is the
// sums that are not exact.
TEST(ExactSearchTest, MarginCoversARoundingAtEveryPartialSumOfTheScorer) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const auto times = [scale](float amount) { return amount * scale; };
    Weights weights = WeightsOf({{WEIGHT_WHITE_HIT, 1}, {WEIGHT_EXP, 1}});
    for (const int s : {STAT_SPI, STAT_DOD, STAT_PAR, STAT_CRI, STAT_HAS, STAT_MAS}) weights[WeightOfStat(s)] = 1;
    Caps caps;
    caps.exp = times(40);
    const SearchSpace space = SpaceOf({MakeItem({{STAT_SPI, times(8388608)}}),
                                       MakeItem({{STAT_DOD, times(2.5f)},
                                                 {STAT_HIT, times(1.5f)},
                                                 {STAT_CRI, times(1.5f)},
                                                 {STAT_HAS, times(3.5f)},
                                                 {STAT_EXP, times(1.5f)},
                                                 {STAT_MAS, times(3.5f)}}),
                                       MakeItem({{STAT_PAR, times(2.5f)}, {STAT_HIT, times(2)}})},
                                      // Dodge -> parry (target slot 7), parry -> spirit (slot 5): each
                                      // moves 1 (2 when doubled).
                                      {{0}, {0, ReforgeCode(0, 7)}, {0, ReforgeCode(0, 5)}}, ParamsOf(weights, caps));
    const float spirit = times(8388608);
    const float expected[] = {spirit + times(20), spirit + times(22), spirit + times(22), spirit + times(20)};
    ASSERT_EQ(space.count, std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) ASSERT_EQ(ScoreIndex(space, i).ep, expected[i]) << i;
    ASSERT_EQ(space.worn.ep, expected[0]);
    ExpectTheReferenceRecord(space);
  }
}

// Hit joins the EP as a float of its own: the scorer rounds the hit EP,
// then the sum it joins. With whole amounts, weights of many bits and no
// sum past 2^24, the margin is the half float step of each rounding, here
// near 2^19 where a step is 1/16. Plans 0 and 1 move a point of spirit and
// of crit into hit, or one into hit and one into spirit; their exact EPs lie
// 0.055 apart (one hit for one spirit), but plan 1's hit EP rounds up by
// 0.030 and its sum by 0.002, so both come to the same float and tie in
// full: plan 1, the higher index, is the record. Its float EP is 0.0325
// above its exact one, more than one rounding's half step: a margin that
// left out the hit EP's own rounding would leave plan 1 out.
TEST(ExactSearchTest, StepMarginCoversTheHitEpRoundedBeforeItJoinsTheSum) {
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_HIT, 1049088}}), MakeItem({{STAT_SPI, 4}}), MakeItem({{STAT_CRI, 4}})},
              // Spirit -> hit (target slot 0) or -> dodge (slot 6); crit -> hit or
              // -> spirit (slot 5): 1 each.
              {{0}, {ReforgeCode(0, 0), ReforgeCode(0, 6)}, {ReforgeCode(0, 0), ReforgeCode(0, 5)}},
              ParamsOf(WeightsOf({{WEIGHT_WHITE_HIT, 0.522723913f}, {WEIGHT_SPI, 0.468166023f}})));
  ASSERT_EQ(ScoreIndex(space, 0).ep, ScoreIndex(space, 1).ep);
  ASSERT_LT(ScoreIndex(space, 2).ep, ScoreIndex(space, 1).ep);
  ExpectTheReferenceRecord(space);
  EXPECT_EQ(ReferenceSearch(space).Record().index, 1u);
}

// Two choices of an item that add the same hit and expertise are told
// apart by their linear EP alone, but their float EPs can still tie: each
// rounds by up to a margin, in opposite directions. Here the margin is
// about half a float step (0.505, the final partial sum's rounding). Left
// unreforged, the second item scores 0.95 below its reforge in exact
// arithmetic, yet both round to the same float and the unreforged one wins
// on its count. A choice may be left out only where the other leads by more
// than twice the margin; by more than one, it would be lost.
TEST(ExactSearchTest, ChoiceIsDominatedOnlyByMoreThanTwiceTheMargin) {
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_MAS, 4302014}}), MakeItem({{STAT_SPI, 4}}, Reforge{STAT_SPI, STAT_DOD})},
              {{0}, {0, ReforgeCode(0, 3)}},  // unreforged, or spirit -> mastery (target slot 3), which moves 1
              ParamsOf(WeightsOf({{WEIGHT_SPI, 1.0f}, {WEIGHT_MAS, 1.95f}})));
  const BestRecord unreforged = ScoreIndex(space, 0), reforged = ScoreIndex(space, 1);
  ASSERT_EQ(unreforged.ep, reforged.ep);
  ASSERT_GT(unreforged.ep, space.worn.ep);  // the worn spirit -> dodge moves 1 into a stat of no weight
  ASSERT_GT(unreforged.unreforged_count, reforged.unreforged_count);
  const ExactSearch exact(space, space.worn.ep);
  const double gap = static_cast<double>(1.95f) - 1.0;  // one mastery for one spirit
  ASSERT_GT(gap, exact.Margin());
  ASSERT_LE(gap, 2 * exact.Margin());
  ExpectTheReferenceRecord(space);
  EXPECT_EQ(ReferenceSearch(space).Record(), unreforged);
}

// The same holds between two nodes of one depth with the same hit and
// expertise: the one whose linear EP is lower by less than twice the margin
// can still tie the other's float EP with every completion, and win on its
// counts. Here the spirit item's reforge (0.95 more in exact arithmetic) is
// met first, its subtree searched, and then the unreforged node; a dodge
// item after it, whose reforge changes no EP, makes both of them nodes
// rather than leaves.
TEST(ExactSearchTest, NodeIsOutdoneOnlyByMoreThanTwiceTheMargin) {
  const SearchSpace space = SpaceOf({MakeItem({{STAT_MAS, 4302014}}),
                                     MakeItem({{STAT_SPI, 4}}, Reforge{STAT_SPI, STAT_DOD}),
                                     MakeItem({{STAT_DOD, 4}})},
                                    {{0}, {0, ReforgeCode(0, 3)}, {0, ReforgeCode(0, 7)}},  // dodge -> parry
                                    ParamsOf(WeightsOf({{WEIGHT_SPI, 1.0f}, {WEIGHT_MAS, 1.95f}})));
  const ExactSearch exact(space, space.worn.ep);
  ASSERT_GT(exact.Margin(), 0.0);
  const RunRecord reference = ReferenceSearch(space);
  EXPECT_EQ(reference.Record().index, 0u);  // nothing reforged
  ExpectTheReferenceRecord(space);
  BestRecord best = kEmptyBestRecord;
  ASSERT_TRUE(exact.SearchByTotals(best, kTotalsLimit, [](size_t, size_t) {}));
  EXPECT_EQ(best, reference.Record());
}

}  // namespace
