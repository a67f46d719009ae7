#include <gtest/gtest.h>

#include "core/reforge_calculator.h"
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
    ReforgeCalculator calculator;
    calculator._weight_vect = {2.0f, 1.0f, 0.5f, 0, 0, 0, 0, 0, 0, 0};
    calculator._cap_yellow_hit = c.cap_yellow;
    calculator._cap_spell_hit = c.cap_spell;
    calculator._current_hit = c.base_hit;
    SetSearchSpace(calculator, {Item({{STAT_HIT, c.item_hit}})}, {{0}});
    calculator.Evaluate(0);
    EXPECT_EQ(calculator._best_ep, c.ep);
    EXPECT_EQ(calculator._best_hit, c.base_hit + c.item_hit);
  }
}

TEST(EvaluateTest, ExpertiseCountsUpToTheCap) {
  struct Case {
    float base, item, ep;
  };
  for (const Case& c : std::vector<Case>{{40, 30, 45}, {40, 80, 90}, {100, 30, 0}, {120, 30, 0}}) {
    SCOPED_TRACE(c.base);
    ReforgeCalculator calculator;
    calculator._weight_vect[WEIGHT_EXP] = 1.5f;
    calculator._cap_exp = 100;
    calculator._current_exp = c.base;
    SetSearchSpace(calculator, {Item({{STAT_EXP, c.item}})}, {{0}});
    calculator.Evaluate(0);
    EXPECT_EQ(calculator._best_ep, c.ep);
    EXPECT_EQ(calculator._best_exp, c.base + c.item);
  }
}

// Critical strike worth 1, haste 10: a reforge of crit into haste (slot 2,
// code 3) scores (amount - moved) + 10 * moved.
TEST(EvaluateTest, ReforgeMovesFortyPercentTruncated) {
  const std::vector<std::pair<float, float>> moved_by_amount = {{1, 0}, {2, 0}, {3, 1}, {5, 2}, {99, 39}, {100, 40}};
  for (const auto& [amount, moved] : moved_by_amount) {
    SCOPED_TRACE(amount);
    ReforgeCalculator calculator;
    calculator._weight_vect[WEIGHT_CRI] = 1.0f;
    calculator._weight_vect[WEIGHT_HAS] = 10.0f;
    SetSearchSpace(calculator, {Item({{STAT_CRI, amount}})}, {{3}});
    calculator.Evaluate(0);
    EXPECT_EQ(calculator._best_ep, amount - moved + 10 * moved);
    EXPECT_EQ(calculator._best_unreforged_count, 0u);
  }
}

TEST(EvaluateTest, TotalsAddOverItemsAndReforgeReplacesTheTarget) {
  ReforgeCalculator calculator;
  calculator._weight_vect = {0, 0, 0, 1, 10, 0, 100, 0, 0, 0};  // mastery 1, haste 10, crit 100
  // Item 1 moves 40 of its 100 mastery into crit (slot 4, code 5).
  SetSearchSpace(calculator, {Item({{STAT_HAS, 7}}), Item({{STAT_MAS, 100}})}, {{0}, {5}});
  calculator.Evaluate(0);
  EXPECT_EQ(calculator._best_ep, 60 + 70 + 4000);
}

TEST(EvaluateTest, TieBreaks) {
  // All weights 0: every combination has EP 0, so only the counters decide.
  ReforgeCalculator calculator;
  // Worn: crit reforged into haste (position 0, haste), which is code 3.
  SetSearchSpace(calculator, {Item({{STAT_CRI, 100}}, 0, STAT_HAS)}, {{0, 3, 4}});
  calculator.Evaluate(0);  // unreforged, no match
  EXPECT_EQ(calculator._best_index, 0u);
  calculator.Evaluate(1);  // matches the worn reforge: more matches win
  EXPECT_EQ(calculator._best_index, 1u);
  calculator.Evaluate(2);  // fewer matches
  calculator.Evaluate(0);  // fewer matches, more unreforged
  EXPECT_EQ(calculator._best_index, 1u);
  EXPECT_EQ(calculator._best_match_count, 1u);

  // Unreforged worn item: equal on all three, the later offer wins; then the
  // unreforged choice matches and wins.
  SetSearchSpace(calculator, {Item({{STAT_CRI, 100}})}, {{3, 4, 0}});
  calculator.Evaluate(0);
  calculator.Evaluate(1);
  EXPECT_EQ(calculator._best_index, 1u);
  calculator.Evaluate(0);
  EXPECT_EQ(calculator._best_index, 0u);
  calculator.Evaluate(2);
  EXPECT_EQ(calculator._best_index, 2u);
  EXPECT_EQ(calculator._best_unreforged_count, 1u);
  calculator.Evaluate(1);
  EXPECT_EQ(calculator._best_index, 2u);
}

// The EP adds its terms in stat-code order, rounding each partial sum: a
// large spirit term swallows the small dodge term before parry cancels it.
// Any other order (parry before dodge, or one sum in double) gives 1.
TEST(EvaluateTest, PartialSumsInStatCodeOrder) {
  ReforgeCalculator calculator;
  calculator._weight_vect[WEIGHT_SPI] = 16777216.0f;
  calculator._weight_vect[WEIGHT_DOD] = 1.0f;
  calculator._weight_vect[WEIGHT_PAR] = -16777216.0f;
  SetSearchSpace(calculator, {Item({{STAT_SPI, 1}, {STAT_DOD, 1}, {STAT_PAR, 1}})}, {{0}});
  calculator.Evaluate(0);
  EXPECT_EQ(calculator._best_ep, 0.0f);
}

TEST(EvaluateTest, MixedRadixIndex) {
  // Lists of 3 and 2 codes: index 5 is the third code of item 0 and the
  // second of item 1.
  ReforgeCalculator calculator;
  calculator._weight_vect = {0, 0, 0, 1, 10, 0, 100, 0, 0, 0};
  SetSearchSpace(calculator, {Item({{STAT_MAS, 100}}), Item({{STAT_MAS, 10}})}, {{0, 3, 5}, {0, 3}});
  calculator.Evaluate(5);
  EXPECT_EQ(calculator._best_ep, 60 + 4000 + 6 + 40);
}

}  // namespace
