#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

#include "app/console_sinks.h"
#include "core/reforge_calculator.h"
#include "optimizer/exact_search.h"
#include "optimizer/search_kernel.h"
#include "support/error_sink.h"
#include "support/recording_console.h"
#include "support/search_fixture.h"

namespace {

enum class Amounts { kWhole, kHalves, kTenths, kHuge };
enum class Weights { kPool, kZero, kEqual, kOne };

struct Shape {
  int max_items;
  Amounts amounts;
  Weights weights;
  bool full = false;   // USE_FULL_SEARCH
  bool twins = false;  // copies of items: plans that tie on everything but the index
};

std::string Describe(const Shape& shape) {
  const char* const amounts[] = {"whole", "halves", "tenths", "huge"};
  const char* const weights[] = {"pool", "zero", "equal", "one"};
  return std::to_string(shape.max_items) + " items, " + amounts[static_cast<int>(shape.amounts)] + ", weights " +
         weights[static_cast<int>(shape.weights)] + (shape.full ? ", full" : "") + (shape.twins ? ", twins" : "");
}

// A random character: up to `max_items` items of up to four stats
// (sometimes none); whole amounts (as the game has them, which lets the
// kernel combine items ahead), some halves or tenths (tenths do not add
// exactly in float), or huge ones whose totals pass 2^24; weights from a
// pool with ties, zeros and negatives in any order, all zero or all equal;
// caps anywhere (a spell cap below the yellow cap included); some worn
// reforges.
void RandomCharacter(std::mt19937& random, ReforgeCalculator& c, const Shape& shape) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const float weight_pool[] = {0.0f, 0.5f, 1.0f, 1.0f, 1.25f, 2.0f, 2.5f, -0.5f, 1.7f};
  for (float& w : c._weight_vect) {
    switch (shape.weights) {
      case Weights::kPool:
        w = weight_pool[pick(0, 8)];
        break;
      case Weights::kZero:
        w = 0.0f;
        break;
      case Weights::kEqual:
        w = 1.3f;  // not exact in binary: every EP rounds
        break;
      case Weights::kOne:
        w = 1.0f;
        break;
    }
  }
  c._cap_yellow_hit = static_cast<float>(pick(0, 900));
  c._cap_spell_hit = static_cast<float>(pick(0, 1800));
  c._cap_exp = static_cast<float>(pick(0, 800));
  c._use_full_search = shape.full;
  const int items = pick(1, shape.max_items);
  c._equipment_vect.clear();
  for (int i = 0; i < items; ++i) {
    Equipment item;
    item._gear_type = "item" + std::to_string(i);
    std::vector<int32_t> stats = {0, 1, 2, 3, 4, 5, 6, 7};
    std::shuffle(stats.begin(), stats.end(), random);
    stats.resize(static_cast<size_t>(pick(0, 4)));
    std::sort(stats.begin(), stats.end());
    for (const int32_t s : stats) {
      float amount = static_cast<float>(pick(1, 300));
      const bool fraction = pick(0, 5) == 0;
      if (shape.amounts == Amounts::kHalves && fraction) amount += 0.5f;
      if (shape.amounts == Amounts::kTenths && fraction) amount += static_cast<float>(pick(1, 9)) / 10;
      if (shape.amounts == Amounts::kHuge) amount = static_cast<float>(pick(1, 9000000)) + (fraction ? 0.25f : 0.0f);
      item._stat_vect.push_back({s, amount});
    }
    if (item._stat_vect.size() >= 2 && pick(0, 2) == 0) {
      item._reforge_src = 0;
      item._reforge_dst = 1;
    }
    c._equipment_vect.push_back(item);
  }
  if (shape.twins) {
    for (size_t i = 1; i < c._equipment_vect.size(); ++i) {
      if (pick(0, 1) == 0) c._equipment_vect[i] = c._equipment_vect[static_cast<size_t>(pick(0, static_cast<int>(i) - 1))];
    }
  }
  float hit = 0, exp = 0;
  for (const Equipment& item : c._equipment_vect) {
    for (const StatValue& s : item._stat_vect) {
      if (s.type == STAT_HIT) hit += s.value;
      if (s.type == STAT_EXP) exp += s.value;
    }
  }
  c._current_hit = hit + static_cast<float>(pick(0, 1500));
  c._current_exp = exp + static_cast<float>(pick(0, 900));
}

const Shape kShapes[] = {
    {6, Amounts::kHalves, Weights::kPool},  {6, Amounts::kWhole, Weights::kPool},
    {9, Amounts::kWhole, Weights::kPool},   {6, Amounts::kTenths, Weights::kPool},
    {6, Amounts::kHuge, Weights::kPool},    {7, Amounts::kWhole, Weights::kZero},
    {7, Amounts::kWhole, Weights::kEqual},  {6, Amounts::kTenths, Weights::kEqual},
    {6, Amounts::kWhole, Weights::kOne, false, true}, {6, Amounts::kWhole, Weights::kPool, false, true},
    {6, Amounts::kWhole, Weights::kZero, false, true}, {4, Amounts::kWhole, Weights::kOne, true, true},
    {3, Amounts::kHalves, Weights::kPool, true}, {4, Amounts::kWhole, Weights::kPool, true},
    {4, Amounts::kWhole, Weights::kEqual, true}, {3, Amounts::kHuge, Weights::kPool, true},
};

// Every index through Evaluate, one after the other.
BestRecord PlainLoop(uint32_t seed, const Shape& shape) {
  std::mt19937 random(seed);
  ReforgeCalculator c;
  RandomCharacter(random, c, shape);
  c.PrepareSearch();
  for (uint64_t i = 0; i < c._case_count; ++i) c.Evaluate(i);
  return c.GetBestRecord();
}

// The exact search against every index offered to Evaluate in order: all six
// fields of the record, the index of full ties included.
TEST(SearchTest, EqualsEvaluateOnEveryIndex) {
  for (const uint32_t threads : {1u, 2u, 8u}) {
    for (const Shape& shape : kShapes) {
      for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", threads " + std::to_string(threads) + ", " + Describe(shape));
        std::mt19937 random(seed);
        ReforgeCalculator c;
        RandomCharacter(random, c, shape);
        ASSERT_TRUE(c.PrepareSearch());
        c._thread_count = threads;
        // The exact search itself, never its fall-back to the kernel.
        c._exact_search_budget = ~uint64_t{0};
        ASSERT_TRUE(c.Search());
        // Even among full ties the plan is the one the plain loop ends with.
        const BestRecord found = c.GetBestRecord();
        ASSERT_EQ(found, PlainLoop(seed, shape));
        EXPECT_EQ(c._evaluated_count.load(), c._case_count);  // every combination decided

        // The plan is a combination with exactly this record (or the worn
        // reforges when nothing beat them).
        ReforgeCalculator check;
        std::mt19937 again(seed);
        RandomCharacter(again, check, shape);
        check.PrepareSearch();
        if (!c._best_is_worn) {
          check.SetBestRecord(kEmptyBestRecord, false);
          check.Evaluate(c._best_index);
          EXPECT_EQ(check.GetBestRecord(), found);
        }
        ASSERT_EQ(c._best_equipment_vect.size(), c._base_equipment_vect.size());
        for (size_t i = 0; i < c._best_equipment_vect.size(); ++i) {
          if (c._best_is_worn) {
            EXPECT_EQ(c._best_equipment_vect[i]._src_pos, c._equipment_vect[i]._src_pos);
            EXPECT_EQ(c._best_equipment_vect[i]._dst_type, c._equipment_vect[i]._dst_type);
          }
        }
      }
    }
  }
}

// The progress sink is a plain function pointer; it shows on the display
// of the test that runs.
ProgressDisplay*& CurrentDisplay() {
  static ProgressDisplay* display = nullptr;
  return display;
}

void RecordProgress(uint64_t done, uint64_t total) { CurrentDisplay()->Show(done, total); }

TEST(SearchTest, ProgressShowsEveryPercentOnceUpToTheLast) {
  ReforgeCalculator c;
  c._weight_vect = {2.0f, 1.0f, 0.5f, 1.2f, 1.3f, 1.5f, 1.1f, 0, 0, 0};
  c._cap_yellow_hit = 1000;
  c._cap_spell_hit = 2000;
  c._equipment_vect.assign(8, Item({{STAT_CRI, 200}, {STAT_HAS, 150}}));  // six codes each
  ASSERT_TRUE(c.PrepareSearch());
  ASSERT_EQ(c._case_count, 1679616u);
  RecordingConsole console(/*has_cursor=*/false);
  ProgressDisplay display(console);
  CurrentDisplay() = &display;
  c._thread_count = 8;
  c._progress_callback = RecordProgress;
  ASSERT_TRUE(c.Search());
  CurrentDisplay() = nullptr;
  // Progress moves by less than one percent at a time, so every percent
  // from 0 to 100 shows, once, in order.
  std::string expected;
  for (int p = 0; p <= 100; ++p) expected += "진행율 : " + std::to_string(p) + "%\n";
  EXPECT_EQ(console.Text(), expected);
  EXPECT_EQ(c._evaluated_count.load(), c._case_count);
}

// Tenths do not add exactly in float: (0.1 + 0.1) + 0.5 and 0.1 + (0.1 +
// 0.5) differ. The kernel must then sum in item order, as Evaluate does,
// and not combine the last items ahead. Item 0 stays apart from the last
// two (64 codes each) because together they would pass the table size.
TEST(SearchTest, KernelSumsFractionalAmountsInItemOrder) {
  ReforgeCalculator c;
  c._search_exhaustively = true;
  c._weight_vect[WEIGHT_SPI] = 1.0f;
  SetSearchSpace(c, {Item({{STAT_SPI, 0.1f}}), Item({{STAT_SPI, 0.1f}}), Item({{STAT_SPI, 0.5f}})},
                 {std::vector<uint32_t>(2, 0), std::vector<uint32_t>(64, 0), std::vector<uint32_t>(64, 0)});
  c._thread_count = 2;
  c._finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  ASSERT_TRUE(c.Search());
  const float in_order = (0.1f + 0.1f) + 0.5f;
  ASSERT_NE(in_order, 0.1f + (0.1f + 0.5f));
  EXPECT_EQ(c._best_ep, in_order);
  EXPECT_EQ(c._best_index, c._case_count - 1);
}

TEST(SearchTest, KernelRangesSplitAnywhereGiveTheSameRecord) {
  for (uint32_t seed = 100; seed < 160; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    ReforgeCalculator c;
    RandomCharacter(random, c, Shape{8, seed % 2 == 0 ? Amounts::kWhole : Amounts::kHalves, Weights::kPool});
    c.PrepareSearch();
    const SearchKernel kernel(c);
    BestRecord whole = kEmptyBestRecord;
    kernel.EvaluateRange(0, c._case_count, whole);

    BestRecord pieces = kEmptyBestRecord;
    uint64_t begin = 0;
    while (begin < c._case_count) {
      const uint64_t end = std::min<uint64_t>(c._case_count, begin + 1 + random() % 7);
      kernel.EvaluateRange(begin, end, pieces);
      begin = end;
    }
    EXPECT_EQ(pieces, whole);
  }
}

// The record must not depend on which tie the search meets first: without
// the dive to start from, units searched one by one from the first, or from
// the last, meet ties of other indices first and must still end with the
// highest.
TEST(SearchTest, ExactSearchInAnyUnitOrderEndsWithTheHighestIndexAmongTies) {
  const Shape shapes[] = {{6, Amounts::kWhole, Weights::kOne, false, true},
                          {6, Amounts::kWhole, Weights::kZero, false, true},
                          {5, Amounts::kWhole, Weights::kPool, false, true}};
  for (const Shape& shape : shapes) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      std::mt19937 random(seed);
      ReforgeCalculator c;
      RandomCharacter(random, c, shape);
      ASSERT_TRUE(c.PrepareSearch());
      const ExactSearch exact(c, -std::numeric_limits<float>::infinity(), {~uint64_t{0}, ~uint64_t{0}});
      BestRecord forward = kEmptyBestRecord, backward = kEmptyBestRecord;
      for (uint64_t unit = 0; unit < exact.UnitCount(); ++unit) exact.SearchUnits(unit, unit + 1, forward);
      for (uint64_t unit = exact.UnitCount(); unit-- > 0;) exact.SearchUnits(unit, unit + 1, backward);
      ReforgeCalculator looped;
      std::mt19937 again(seed);
      RandomCharacter(again, looped, shape);
      ASSERT_TRUE(looped.PrepareSearch());
      looped.SetBestRecord(kEmptyBestRecord, false);
      for (CombinationIndex i = 0; i < looped._case_count; ++i) looped.Evaluate(i);
      ASSERT_EQ(forward, looped.GetBestRecord());
      ASSERT_EQ(backward, looped.GetBestRecord());
    }
  }

  // Every EP 0: item 0 wears crit -> mastery, which its list lacks, so its
  // code 0 only adds an unreforged item; item 1's code 0 also matches. Met
  // from the last unit on, the winner comes last and beats the best so far
  // only by its unreforged count.
  ReforgeCalculator c;
  SetSearchSpace(c, {Item({{STAT_CRI, 100}, {STAT_HAS, 50}}, 0, STAT_MAS), Item({{STAT_CRI, 80}})}, {{0, 1}, {0, 1}});
  const ExactSearch exact(c, -std::numeric_limits<float>::infinity(), {~uint64_t{0}, ~uint64_t{0}});
  BestRecord backward = kEmptyBestRecord;
  for (uint64_t unit = exact.UnitCount(); unit-- > 0;) exact.SearchUnits(unit, unit + 1, backward);
  EXPECT_EQ(backward, (BestRecord{0.0f, 1, 2, 0, 0.0f, 0.0f}));
}

// Exact EP and float EP that order combinations differently: huge amounts
// and weights of many bits, so that the float sums round by more than the
// exact EPs of the best combinations differ. A search that trusted the
// exact EP (no margin) ends with another record here.
TEST(SearchTest, FloatEpDecidesWhereItDiffersFromTheExactEp) {
  struct Case {
    std::vector<float> weights;
    std::vector<Equipment> items;
  };
  const std::vector<Case> cases = {
      {{2.96850634f, 2.41584086f, 2.10088873f, 0.870226562f, 0.998371243f, 2.45295286f, 2.70994353f, 2.70931935f,
        2.70992875f, 0.953783154f},
       {Item({{2, 1203951}, {4, 1005457}}), Item({{3, 51368972}, {6, 1016503}})}},
      {{2.62842774f, 1.47445297f, 2.41822791f, 1.44137824f, 2.38101411f, 2.48002267f, 2.58599448f, 1.12136066f,
        2.62842155f, 1.43558478f},
       {Item({{5, 1043338}, {6, 285027}}), Item({{2, 51939004}, {7, 1615498}})}},
  };
  for (const Case& k : cases) {
    const auto prepare = [&k](ReforgeCalculator& c) {
      c._weight_vect = k.weights;
      c._cap_yellow_hit = 1e9f;
      c._cap_spell_hit = 2e9f;
      c._cap_exp = 1e9f;
      c._equipment_vect = k.items;
      c._use_full_search = true;
      ASSERT_TRUE(c.PrepareSearch());
    };
    ReforgeCalculator searched, looped;
    prepare(searched);
    prepare(looped);
    searched._thread_count = 1;
    ASSERT_TRUE(searched.Search());
    for (CombinationIndex i = 0; i < looped._case_count; ++i) looped.Evaluate(i);
    EXPECT_EQ(searched.GetBestRecord(), looped.GetBestRecord());
  }
}

// Totals that round item after item: at 2^24 a float holds only even
// numbers, and 1.00000012 added there rounds up to 2 every time. Reforged
// crit to haste, the first item leaves the crit total below 2^24, where the
// same additions round down by a hair. Plan 0's exact EP (2^24 + 20) is
// lower than plan 1's (2^24 + 34), but Evaluate's floats make it 2^24 + 40:
// the margin must cover the totals' own roundings, or plan 0 is never
// scored.
TEST(SearchTest, MarginCoversTheRoundingOfTheTotals) {
  const auto prepare = [](ReforgeCalculator& c) {
    c._weight_vect[WeightOfStat(STAT_CRI)] = 1.0f;
    c._weight_vect[WeightOfStat(STAT_HAS)] = 1.4375f;  // 32 haste: 46
    std::vector<Equipment> items = {Item({{STAT_CRI, 80}}), Item({{STAT_CRI, 16777216.0f - 80}})};
    items.resize(22, Item({{STAT_CRI, 1.00000012f}}));
    std::vector<std::vector<uint32_t>> codes(items.size(), std::vector<uint32_t>{0});
    codes[0] = {0, 3};  // unreforged, or crit -> haste (target slot 2)
    SetSearchSpace(c, items, codes);
    c._finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  };
  ReforgeCalculator looped;
  prepare(looped);
  looped.Evaluate(1);
  ASSERT_EQ(looped._best_ep, 16777216.0f + 34);
  looped.Evaluate(0);
  ASSERT_EQ(looped._best_ep, 16777216.0f + 40);
  for (const uint32_t threads : {1u, 2u}) {
    ReforgeCalculator searched;
    prepare(searched);
    searched._thread_count = threads;
    ASSERT_TRUE(searched.Search());
    EXPECT_EQ(searched.GetBestRecord(), looped.GetBestRecord());
  }
}

// The readers bound every number so that no EP can overflow; should one
// still (an item given directly), the search reports it instead of a plan.
TEST(SearchTest, NonFiniteResultIsAFailure) {
  ReforgeCalculator c;
  c._weight_vect[WeightOfStat(STAT_CRI)] = 10.0f;
  SetSearchSpace(c, {Item({{STAT_CRI, 3e38f}}), Item({{STAT_CRI, 3e38f}})}, {{0}, {0}});
  c._finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  c._thread_count = 1;
  Errors().clear();
  c._error_callback = RecordError;
  EXPECT_FALSE(c.Search());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"계산 결과가 올바른 수가 아닙니다."}));
}

// With weights that tie nearly every plan (all equal, not exact in float)
// the exact search would score a great part of the space one by one; it
// gives up at its budget, and the pruned search falls back to the kernel.
TEST(SearchTest, TooManyEqualPlansFallBackToTheKernel) {
  std::mt19937 random(7);
  ReforgeCalculator c;
  RandomCharacter(random, c, Shape{9, Amounts::kWhole, Weights::kEqual});
  c._equipment_vect.resize(7, Item({{STAT_CRI, 211}, {STAT_HAS, 167}, {STAT_MAS, 53}}));
  ASSERT_TRUE(c.PrepareSearch());
  // Either budget ends it: the bounds computed, or the combinations scored
  // in floats.
  for (const SearchBudget budget : {SearchBudget{1000, ~uint64_t{0}}, SearchBudget{~uint64_t{0}, 1000}}) {
    ExactSearch exact(c, c._best_ep, budget);
    BestRecord best = exact.Dive();
    exact.SearchUnits(0, exact.UnitCount(), best);
    EXPECT_TRUE(exact.GaveUp()) << budget.bounds;
  }
  c._exact_search_budget = 1000;
  c._thread_count = 2;
  ASSERT_TRUE(c.Search());
  ReforgeCalculator looped;
  std::mt19937 again(7);
  RandomCharacter(again, looped, Shape{9, Amounts::kWhole, Weights::kEqual});
  looped._equipment_vect.resize(7, Item({{STAT_CRI, 211}, {STAT_HAS, 167}, {STAT_MAS, 53}}));
  ASSERT_TRUE(looped.PrepareSearch());
  for (CombinationIndex i = 0; i < looped._case_count; ++i) looped.Evaluate(i);
  EXPECT_EQ(c.GetBestRecord(), looped.GetBestRecord());
  EXPECT_EQ(c._evaluated_count.load(), c._case_count);

  // Over the full space there is nothing to fall back to.
  ReforgeCalculator full;
  std::mt19937 third(7);
  RandomCharacter(third, full, Shape{9, Amounts::kWhole, Weights::kEqual, true});
  full._equipment_vect.resize(7, Item({{STAT_CRI, 211}, {STAT_HAS, 167}, {STAT_MAS, 53}}));
  Errors().clear();
  full._error_callback = RecordError;
  ASSERT_TRUE(full.PrepareSearch());
  full._exact_search_budget = 1000;
  EXPECT_FALSE(full.Search());
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요."}));
}

TEST(SearchTest, DecodesTheWinnerIntoThePlan) {
  ReforgeCalculator c;
  c._weight_vect = {0, 0, 0, 1, 10, 0, 100, 0, 0, 0};  // crit is worth most
  SetSearchSpace(c, {Item({{STAT_MAS, 100}}), Item({{STAT_HAS, 10}, {STAT_MAS, 10}})}, {{0, 5}, {0, 5, 13}});
  c._equipment_vect[1]._src_pos = 1;  // worn: mastery into crit
  c._equipment_vect[1]._dst_type = STAT_CRI;
  c._thread_count = 3;
  c._finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  ASSERT_TRUE(c.Search());
  // Both items move mastery into crit; item 1 keeps its haste, worth more.
  EXPECT_EQ(c._best_index, 1u * 3 + 2);
  EXPECT_EQ(c._best_equipment_vect[0]._src_pos, 0);
  EXPECT_EQ(c._best_equipment_vect[0]._dst_type, STAT_CRI);
  EXPECT_EQ(c._best_equipment_vect[1]._src_pos, 1);
  EXPECT_EQ(c._best_equipment_vect[1]._dst_type, STAT_CRI);
}

TEST(SearchTest, WhenNothingBeatsTheWornReforgesThePlanShowsThem) {
  // The worn reforge (haste into crit) is not among the choices, and every
  // choice scores less.
  ReforgeCalculator c;
  c._weight_vect = {0, 0, 0, 0, 1, 0, 5, 0, 0, 0};
  c._equipment_vect = {Item({{STAT_HAS, 60}, {STAT_CRI, 40}})};
  c._equipment_vect[0]._reforge = true;
  ASSERT_TRUE(c.PrepareSearch());
  c._option_vect[0]._code_vect = {0};
  c._case_count = 1;
  c._thread_count = 2;
  ASSERT_TRUE(c.Search());
  EXPECT_TRUE(c._best_is_worn);
  EXPECT_EQ(c._best_ep, c._current_ep);
  EXPECT_EQ(c._best_equipment_vect[0]._src_pos, 0);
  EXPECT_EQ(c._best_equipment_vect[0]._dst_type, STAT_CRI);
}

}  // namespace
