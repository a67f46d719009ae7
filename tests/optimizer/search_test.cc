#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "app/console_sinks.h"
#include "core/reforge_calculator.h"
#include "optimizer/search_kernel.h"
#include "support/recording_console.h"
#include "support/search_fixture.h"

namespace {

// A random character: up to `max_items` items of up to four stats
// (sometimes none), whole amounts (as the game has them, which lets the
// search combine items ahead) or some fractional ones, weights with ties,
// zeros and negatives, caps anywhere, some worn reforges.
void RandomCharacter(std::mt19937& random, ReforgeCalculator& c, int max_items = 6, bool whole = false) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const float weight_pool[] = {0.0f, 0.5f, 1.0f, 1.0f, 1.25f, 2.0f, 2.5f, -0.5f, 1.7f};
  for (float& w : c._weight_vect) w = weight_pool[pick(0, 8)];
  c._cap_yellow_hit = static_cast<float>(pick(0, 900));
  c._cap_spell_hit = static_cast<float>(pick(0, 1800));
  c._cap_exp = static_cast<float>(pick(0, 800));
  const int items = pick(1, max_items);
  c._equipment_vect.clear();
  for (int i = 0; i < items; ++i) {
    Equipment item;
    item._gear_type = "item" + std::to_string(i);
    std::vector<int32_t> stats = {0, 1, 2, 3, 4, 5, 6, 7};
    std::shuffle(stats.begin(), stats.end(), random);
    stats.resize(static_cast<size_t>(pick(0, 4)));
    std::sort(stats.begin(), stats.end());
    for (const int32_t s : stats) {
      const bool fraction = !whole && pick(0, 5) == 0;
      const float amount = static_cast<float>(pick(1, 300)) + (fraction ? 0.5f : 0.0f);
      item._stat_vect.push_back({s, amount});
    }
    if (item._stat_vect.size() >= 2 && pick(0, 2) == 0) {
      item._reforge_src = 0;
      item._reforge_dst = 1;
    }
    c._equipment_vect.push_back(item);
  }
  float hit = 0, exp = 0;
  for (const Equipment& item : c._equipment_vect) {
    for (const StatValue& s : item._stat_vect) {
      if (s._type == STAT_HIT) hit += s._value;
      if (s._type == STAT_EXP) exp += s._value;
    }
  }
  c._current_hit = hit + static_cast<float>(pick(0, 1500));
  c._current_exp = exp + static_cast<float>(pick(0, 900));
}

struct Shape {
  int max_items;
  bool whole;
};
const Shape kShapes[] = {{6, false}, {6, true}, {9, true}};

// Every index through Evaluate, one after the other.
BestRecord PlainLoop(uint32_t seed, const Shape& shape) {
  std::mt19937 random(seed);
  ReforgeCalculator c;
  RandomCharacter(random, c, shape.max_items, shape.whole);
  c.PrepareSearch();
  for (uint64_t i = 0; i < c._case_count; ++i) c.Evaluate(i);
  return c.GetBestRecord();
}

TEST(SearchTest, EqualsEvaluateOnEveryIndex) {
  for (const uint32_t threads : {1u, 2u, 8u}) {
    for (const Shape& shape : kShapes) {
      for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", threads " + std::to_string(threads) + ", items " +
                     std::to_string(shape.max_items) + (shape.whole ? ", whole" : ""));
        std::mt19937 random(seed);
        ReforgeCalculator c;
        RandomCharacter(random, c, shape.max_items, shape.whole);
        ASSERT_TRUE(c.PrepareSearch());
        c._thread_count = threads;
        c.Search();
        // Even among full ties the plan is the one the plain loop ends with.
        const BestRecord found = c.GetBestRecord();
        ASSERT_EQ(found, PlainLoop(seed, shape));
        EXPECT_GE(c._next_index.load(), c._case_count);

        // The plan is a combination with exactly this record (or the worn
        // reforges when nothing beat them).
        ReforgeCalculator check;
        std::mt19937 again(seed);
        RandomCharacter(again, check, shape.max_items, shape.whole);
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
  c.Search();
  CurrentDisplay() = nullptr;
  // Progress moves by less than one percent at a time, so every percent
  // from 0 to 100 shows, once, in order.
  std::string expected;
  for (int p = 0; p <= 100; ++p) expected += "진행율 : " + std::to_string(p) + "%\n";
  EXPECT_EQ(console.Text(), expected);
  EXPECT_EQ(c._evaluated_count.load(), c._case_count);
}

// Tenths do not add exactly in float: (0.1 + 0.1) + 0.5 and 0.1 + (0.1 +
// 0.5) differ. The search must then sum in item order, as Evaluate does,
// and not combine the last items ahead. Item 0 stays apart from the last
// two (64 codes each) because together they would pass the table size.
TEST(SearchTest, FractionalAmountsAreSummedInItemOrder) {
  ReforgeCalculator c;
  c._weight_vect[WEIGHT_SPI] = 1.0f;
  SetSearchSpace(c, {Item({{STAT_SPI, 0.1f}}), Item({{STAT_SPI, 0.1f}}), Item({{STAT_SPI, 0.5f}})},
                 {std::vector<uint32_t>(2, 0), std::vector<uint32_t>(64, 0), std::vector<uint32_t>(64, 0)});
  c._thread_count = 2;
  c._finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  c.Search();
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
    RandomCharacter(random, c, 8, seed % 2 == 0);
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

TEST(SearchTest, DecodesTheWinnerIntoThePlan) {
  ReforgeCalculator c;
  c._weight_vect = {0, 0, 0, 1, 10, 0, 100, 0, 0, 0};  // crit is worth most
  SetSearchSpace(c, {Item({{STAT_MAS, 100}}), Item({{STAT_HAS, 10}, {STAT_MAS, 10}})}, {{0, 5}, {0, 5, 13}});
  c._equipment_vect[1]._src_pos = 1;  // worn: mastery into crit
  c._equipment_vect[1]._dst_type = STAT_CRI;
  c._thread_count = 3;
  c._finish_event = std::make_unique<platform::Event>(platform::Event::MANUAL_RESET);
  c.Search();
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
  c.Search();
  EXPECT_TRUE(c._best_is_worn);
  EXPECT_EQ(c._best_ep, c._current_ep);
  EXPECT_EQ(c._best_equipment_vect[0]._src_pos, 0);
  EXPECT_EQ(c._best_equipment_vect[0]._dst_type, STAT_CRI);
}

}  // namespace
