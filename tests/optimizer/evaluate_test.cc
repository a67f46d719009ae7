#include "optimizer/evaluate.h"

#include <gtest/gtest.h>

#include "support/search_fixture.h"

namespace {

struct HitCase {
  const char* name;
  float cap_yellow, cap_spell, base_hit, item_hit;
  float ep;
};

// Weights 2 (yellow), 1 (spell), 0.5 (white): the EP tells each tier's share.
TEST(EvaluateTest, HitTiers) {
  const std::vector<HitCase> cases = {
      {"all under the yellow cap", 100, 200, 0, 50, 100},
      {"yellow and spell", 100, 200, 0, 150, 250},
      {"all three tiers", 100, 200, 0, 300, 350},
      {"base between the caps", 100, 200, 150, 100, 75},
      {"base above both caps", 100, 200, 250, 100, 50},
      {"base at the yellow cap", 100, 200, 100, 50, 50},
      {"spell cap below the yellow cap", 200, 100, 0, 150, 275},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Weights weights = WeightsOf({{WEIGHT_YELLOW_HIT, 2.0f}, {WEIGHT_SPELL_HIT, 1.0f}, {WEIGHT_WHITE_HIT, 0.5f}});
    const SearchSpace space = SpaceOf({MakeItem({{STAT_HIT, c.item_hit}})}, {{0}},
                                      ParamsOf(weights, Caps{{c.cap_yellow, c.cap_spell, 0}, 0}, Ratings{c.base_hit, 0}));
    const BestRecord record = ScoreIndex(space, 0);
    EXPECT_EQ(record.ep, c.ep);
    EXPECT_EQ(record.hit, c.base_hit + c.item_hit);
  }
}

TEST(EvaluateTest, ExpertiseCountsUpToTheCap) {
  struct Case {
    float base, item, ep;
  };
  for (const Case& c : std::vector<Case>{{40, 30, 45}, {40, 80, 90}, {100, 30, 0}, {120, 30, 0}}) {
    SCOPED_TRACE(c.base);
    const SearchSpace space = SpaceOf({MakeItem({{STAT_EXP, c.item}})}, {{0}},
                                      ParamsOf(WeightsOf({{WEIGHT_EXP, 1.5f}}), Caps{{}, 100}, Ratings{0, c.base}));
    const BestRecord record = ScoreIndex(space, 0);
    EXPECT_EQ(record.ep, c.ep);
    EXPECT_EQ(record.exp, c.base + c.item);
  }
}

// Critical strike worth 1, haste 10: a reforge of crit into haste (slot 2,
// code 3) scores (amount - moved) + 10 * moved.
TEST(EvaluateTest, ReforgeMovesFortyPercentTruncated) {
  const std::vector<std::pair<float, float>> moved_by_amount = {{1, 0}, {2, 0}, {3, 1}, {5, 2}, {99, 39}, {100, 40}};
  for (const auto& [amount, moved] : moved_by_amount) {
    SCOPED_TRACE(amount);
    const SearchSpace space = SpaceOf({MakeItem({{STAT_CRI, amount}})}, {{3}},
                                      ParamsOf(WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 10.0f}})));
    const BestRecord record = ScoreIndex(space, 0);
    EXPECT_EQ(record.ep, amount - moved + 10 * moved);
    EXPECT_EQ(record.unreforged_count, 0u);
  }
}

// Mastery 1, haste 10, crit 100.
const Weights kMasteryHasteCrit = WeightsOf({{WEIGHT_MAS, 1}, {WEIGHT_HAS, 10}, {WEIGHT_CRI, 100}});

TEST(EvaluateTest, TotalsAddOverItemsAndReforgeReplacesTheTarget) {
  // Item 1 moves 40 of its 100 mastery into crit (slot 4, code 5).
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_HAS, 7}}), MakeItem({{STAT_MAS, 100}})}, {{0}, {5}}, ParamsOf(kMasteryHasteCrit));
  EXPECT_EQ(ScoreIndex(space, 0).ep, 60 + 70 + 4000);
}

// Offers indices one after the other by the record rule.
class Offers {
 public:
  explicit Offers(const SearchSpace& space) : _space(space) {}
  void Offer(CombinationIndex index) {
    const BestRecord offer = ScoreIndex(_space, index);
    if (offer.Replaces(best)) best = offer;
  }
  BestRecord best = kEmptyBestRecord;

 private:
  const SearchSpace& _space;
};

TEST(EvaluateTest, TieBreaks) {
  // All weights 0: every combination has EP 0, so only the counters decide.
  // Worn: crit reforged into haste (position 0, haste), which is code 3.
  const SearchSpace worn_reforged =
      SpaceOf({MakeItem({{STAT_CRI, 100}}, Reforge{STAT_CRI, STAT_HAS})}, {{0, 3, 4}}, ParamsOf({}));
  Offers first(worn_reforged);
  first.Offer(0);  // unreforged, no match
  EXPECT_EQ(first.best.index, 0u);
  first.Offer(1);  // matches the worn reforge: more matches win
  EXPECT_EQ(first.best.index, 1u);
  first.Offer(2);  // fewer matches
  first.Offer(0);  // fewer matches, more unreforged
  EXPECT_EQ(first.best.index, 1u);
  EXPECT_EQ(first.best.match_count, 1u);

  // Unreforged worn item: equal on all three, the later offer wins; then the
  // unreforged choice matches and wins.
  const SearchSpace worn_unreforged = SpaceOf({MakeItem({{STAT_CRI, 100}})}, {{3, 4, 0}}, ParamsOf({}));
  Offers second(worn_unreforged);
  second.Offer(0);
  second.Offer(1);
  EXPECT_EQ(second.best.index, 1u);
  second.Offer(0);
  EXPECT_EQ(second.best.index, 0u);
  second.Offer(2);
  EXPECT_EQ(second.best.index, 2u);
  EXPECT_EQ(second.best.unreforged_count, 1u);
  second.Offer(1);
  EXPECT_EQ(second.best.index, 2u);
}

// The EP adds its terms in stat-code order, rounding each partial sum: a
// large spirit term swallows the small dodge term before parry cancels it.
// Any other order (parry before dodge, or one sum in double) gives 1.
TEST(EvaluateTest, PartialSumsInStatCodeOrder) {
  const Weights weights = WeightsOf({{WEIGHT_SPI, 16777216.0f}, {WEIGHT_DOD, 1.0f}, {WEIGHT_PAR, -16777216.0f}});
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_SPI, 1}, {STAT_DOD, 1}, {STAT_PAR, 1}})}, {{0}}, ParamsOf(weights));
  EXPECT_EQ(ScoreIndex(space, 0).ep, 0.0f);
}

TEST(EvaluateTest, MixedRadixIndex) {
  // Lists of 3 and 2 codes: index 5 is the third code of item 0 and the
  // second of item 1.
  const SearchSpace space = SpaceOf({MakeItem({{STAT_MAS, 100}}), MakeItem({{STAT_MAS, 10}})}, {{0, 3, 5}, {0, 3}},
                                    ParamsOf(kMasteryHasteCrit));
  EXPECT_EQ(ScoreIndex(space, 5).ep, 60 + 4000 + 6 + 40);
  EXPECT_EQ(CodesOfIndex(space, 5), (std::vector<uint32_t>{5, 3}));
}

}  // namespace
