#include "optimizer/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>

#include "app/progress_display.h"
#include "optimizer/exact_search.h"
#include "optimizer/prepare_search.h"
#include "optimizer/reforge_code.h"
#include "optimizer/search_kernel.h"
#include "support/recording_console.h"
#include "support/recording_reporter.h"
#include "support/search_fixture.h"

namespace {

enum class Amounts { kWhole, kHalves, kTenths, kHuge };
// kTriples: three secondary weights equal and both hit tiers equal, the
// rest from the pool.
enum class WeightKind { kPool, kZero, kEqual, kOne, kTriples };

struct Shape {
  int max_items;
  Amounts amounts;
  WeightKind weights;
  bool full = false;   // USE_FULL_SEARCH
  bool twins = false;  // copies of items: plans that tie on everything but the index
  bool every_secondary = false;  // items with hit, expertise, crit, haste and mastery
};

std::string Describe(const Shape& shape) {
  const char* const amounts[] = {"whole", "halves", "tenths", "huge"};
  const char* const weights[] = {"pool", "zero", "equal", "one", "triples"};
  return std::to_string(shape.max_items) + " items, " + amounts[static_cast<int>(shape.amounts)] + ", weights " +
         weights[static_cast<int>(shape.weights)] + (shape.full ? ", full" : "") + (shape.twins ? ", twins" : "") +
         (shape.every_secondary ? ", every secondary" : "");
}

// What a preparation starts from.
struct RandomInputs {
  Character character;
  Weights weights{};
  bool full = false;

  SearchSpace Prepare() const {
    RecordingReporter reporter;
    std::optional<SearchSpace> space = PrepareSearch(character, weights, full, reporter);
    EXPECT_TRUE(space.has_value());
    if (!space) throw std::runtime_error("no space");
    return std::move(*space);
  }
};

// A random character: up to `max_items` items of up to four stats
// (sometimes none); whole amounts (as the game has them, which lets the
// kernel combine items ahead), some halves or tenths (tenths do not add
// exactly in float), or huge ones whose totals pass 2^24; weights from a
// pool with ties, zeros and negatives in any order, all zero or all equal;
// caps anywhere (a spell cap below the yellow cap included); some worn
// reforges (the first stat's 40 % moved into the second, declared as the
// amounts a settings file gives them: the second amount as worn).
RandomInputs RandomSetup(std::mt19937& random, const Shape& shape) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  RandomInputs setup;
  const float weight_pool[] = {0.0f, 0.5f, 1.0f, 1.0f, 1.25f, 2.0f, 2.5f, -0.5f, 1.7f};
  for (float& w : setup.weights) {
    switch (shape.weights) {
      case WeightKind::kPool:
        w = weight_pool[pick(0, 8)];
        break;
      case WeightKind::kZero:
        w = 0.0f;
        break;
      case WeightKind::kEqual:
        w = 1.3f;  // not exact in binary: every EP rounds
        break;
      case WeightKind::kOne:
        w = 1.0f;
        break;
      case WeightKind::kTriples:
        w = weight_pool[pick(0, 8)];
        break;
    }
  }
  if (shape.weights == WeightKind::kTriples) {
    const float secondary = weight_pool[pick(1, 8)], hit = weight_pool[pick(1, 8)];
    setup.weights[WEIGHT_CRI] = setup.weights[WEIGHT_HAS] = setup.weights[WEIGHT_MAS] = secondary;
    setup.weights[WEIGHT_YELLOW_HIT] = setup.weights[WEIGHT_SPELL_HIT] = hit;
  }
  Character& c = setup.character;
  c.caps.hit.yellow = static_cast<float>(pick(0, 900));
  c.caps.hit.spell = static_cast<float>(pick(0, 1800));
  c.caps.exp = static_cast<float>(pick(0, 800));
  setup.full = shape.full;
  const int items = pick(1, shape.max_items);
  for (int i = 0; i < items; ++i) {
    Item item;
    item.label = "item" + std::to_string(i);
    std::vector<int32_t> stats = {0, 1, 2, 3, 4, 5, 6, 7};
    std::shuffle(stats.begin(), stats.end(), random);
    stats.resize(static_cast<size_t>(pick(0, 4)));
    if (shape.every_secondary && pick(0, 1) == 0) stats = {STAT_HIT, STAT_CRI, STAT_HAS, STAT_EXP, STAT_MAS};
    std::sort(stats.begin(), stats.end());
    for (const int32_t s : stats) {
      float amount = static_cast<float>(pick(1, 300));
      const bool fraction = pick(0, 5) == 0;
      if (shape.amounts == Amounts::kHalves && fraction) amount += 0.5f;
      if (shape.amounts == Amounts::kTenths && fraction) amount += static_cast<float>(pick(1, 9)) / 10;
      if (shape.amounts == Amounts::kHuge) amount = static_cast<float>(pick(1, 9000000)) + (fraction ? 0.25f : 0.0f);
      item.stats.push_back({s, amount});
    }
    if (item.stats.size() >= 2 && pick(0, 2) == 0) {
      // Worn: the first into the second, which the base item lacks.
      item.worn = Reforge{item.stats[0].type, item.stats[1].type};
      item.stats[0].value += item.stats[1].value;
      item.stats.erase(item.stats.begin() + 1);
    }
    c.items.push_back(item);
  }
  if (shape.twins) {
    for (size_t i = 1; i < c.items.size(); ++i) {
      if (pick(0, 1) == 0) c.items[i] = c.items[static_cast<size_t>(pick(0, static_cast<int>(i) - 1))];
    }
  }
  float hit = 0, exp = 0;
  for (const Item& item : c.items) {
    const std::array<float, kStatCount> worn = ReforgedStats(item.stats, item.worn);
    hit += worn[STAT_HIT];
    exp += worn[STAT_EXP];
  }
  c.ratings.hit = hit + static_cast<float>(pick(0, 1500));
  c.ratings.exp = exp + static_cast<float>(pick(0, 900));
  return setup;
}

SearchSpace RandomSpace(uint32_t seed, const Shape& shape) {
  std::mt19937 random(seed);
  return RandomSetup(random, shape).Prepare();
}

// The search with `threads` workers, which must answer.
SearchResult Searched(const SearchSpace& space, uint32_t threads, bool exhaustive = false,
                      const SearchProgress& progress = nullptr) {
  RecordingReporter reporter;
  SearchOptions options;
  options.threads = threads;
  options.exhaustive = exhaustive;
  options.progress = progress;
  std::optional<SearchResult> result = Search(space, options, reporter);
  EXPECT_TRUE(result.has_value()) << (reporter.errors.empty() ? "" : reporter.errors[0]);
  if (!result) throw std::runtime_error("no result");
  return std::move(*result);
}

const Shape kShapes[] = {
    {6, Amounts::kHalves, WeightKind::kPool},  {6, Amounts::kWhole, WeightKind::kPool},
    {9, Amounts::kWhole, WeightKind::kPool},   {6, Amounts::kTenths, WeightKind::kPool},
    {6, Amounts::kHuge, WeightKind::kPool},    {7, Amounts::kWhole, WeightKind::kZero},
    {7, Amounts::kWhole, WeightKind::kEqual},  {6, Amounts::kTenths, WeightKind::kEqual},
    {6, Amounts::kWhole, WeightKind::kOne, false, true}, {6, Amounts::kWhole, WeightKind::kPool, false, true},
    {6, Amounts::kWhole, WeightKind::kZero, false, true}, {4, Amounts::kWhole, WeightKind::kOne, true, true},
    {3, Amounts::kHalves, WeightKind::kPool, true}, {4, Amounts::kWhole, WeightKind::kPool, true},
    {4, Amounts::kWhole, WeightKind::kEqual, true}, {3, Amounts::kHuge, WeightKind::kPool, true},
    // Ties in every form: equal weights, triples, zeros, copies, items with
    // every secondary stat, whole and fractional amounts.
    {7, Amounts::kWhole, WeightKind::kTriples, false, true, true}, {6, Amounts::kHalves, WeightKind::kTriples, false, true, true},
    {6, Amounts::kTenths, WeightKind::kEqual, false, true, true}, {7, Amounts::kWhole, WeightKind::kEqual, false, true, true},
    {6, Amounts::kWhole, WeightKind::kZero, false, false, true}, {3, Amounts::kWhole, WeightKind::kTriples, true, true, true},
    {3, Amounts::kTenths, WeightKind::kEqual, true, true, true}, {4, Amounts::kWhole, WeightKind::kZero, true, true},
};

// The exact search against every index offered in order: all six fields of
// the record, the index of full ties included.
TEST(SearchTest, EqualsTheReferenceOnEveryIndex) {
  for (const uint32_t threads : {1u, 2u, 8u}) {
    for (const Shape& shape : kShapes) {
      for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", threads " + std::to_string(threads) + ", " + Describe(shape));
        const SearchSpace space = RandomSpace(seed, shape);
        uint64_t decided = 0;
        std::mutex lock;
        const SearchResult result = Searched(space, threads, false, [&](uint64_t done, uint64_t) {
          const std::lock_guard<std::mutex> hold(lock);
          decided = std::max(decided, done);
        });
        // Even among full ties the plan is the one the plain loop ends with.
        const RunRecord reference = ReferenceSearch(space);
        ASSERT_EQ(result.record, reference.Record());
        ASSERT_EQ(result.is_worn, reference.IsWorn());
        if (threads == 1) {
          // Every item below the units: the descent and its memo alone.
          const RunRecord run = SearchBelowTheUnits(space);
          ASSERT_EQ(run.Record(), reference.Record()) << "below the units";
          ASSERT_EQ(run.IsWorn(), reference.IsWorn());
        }
        if (space.FitsSixtyFourBits()) {
          EXPECT_EQ(decided, space.count);  // every combination decided
        }

        // The plan is a combination with exactly this record (or the worn
        // reforges when nothing beat them).
        if (!result.is_worn) {
          EXPECT_EQ(ScoreIndex(space, result.record.index), result.record);
        }
        ASSERT_EQ(result.plan.size(), space.items.size());
        for (size_t i = 0; i < result.plan.size(); ++i) {
          if (result.is_worn) {
            EXPECT_EQ(result.plan[i].reforge, space.items[i].worn);
            EXPECT_TRUE(result.plan[i].kept);
          }
        }
      }
    }
  }
}

// Over the pruned lists (by the exact search and by the kernel) and over
// every reforge, where the descent starts as a probe within a small budget
// and goes on past it.
TEST(SearchTest, ProgressShowsEveryPercentOnceUpToTheLast) {
  struct Case {
    bool full, exhaustive;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
  SCOPED_TRACE(std::string(c.full ? "full, " : "pruned, ") + (c.exhaustive ? "kernel" : "exact search"));
  RandomInputs setup;
  setup.full = c.full;
  setup.weights = WeightsOf({{WEIGHT_YELLOW_HIT, 2.0f}, {WEIGHT_SPELL_HIT, 1.0f}, {WEIGHT_WHITE_HIT, 0.5f},
                             {WEIGHT_MAS, 1.2f}, {WEIGHT_HAS, 1.3f}, {WEIGHT_EXP, 1.5f}, {WEIGHT_CRI, 1.1f}});
  setup.character.caps.hit = {1000, 2000, 0};
  setup.character.items.assign(8, MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}}));  // six codes each when pruned
  const SearchSpace space = setup.Prepare();
  if (!c.full) {
    ASSERT_EQ(space.count, 1679616u);
  }
  RecordingConsole console(/*has_cursor=*/false);
  ProgressDisplay display(console);
  // The counts as the sink sees them: one call at a time, each higher than
  // the one before. A worker that counted first but told it last would
  // hide a percentage behind a later one.
  std::vector<uint64_t> seen;
  uint64_t total = 0;
  std::atomic<bool> inside{false};
  bool overlapped = false;
  Searched(space, 8, c.exhaustive, [&](uint64_t done, uint64_t of) {
    if (inside.exchange(true)) overlapped = true;
    display.Show(done, of);
    seen.push_back(done);
    total = of;
    inside = false;
  });
  EXPECT_FALSE(overlapped);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  ASSERT_FALSE(seen.empty());
  const uint64_t last = seen.back();
  // Progress moves by less than one percent at a time, so every percent
  // from 0 to 100 shows, once, in order.
  std::string expected;
  for (int p = 0; p <= 100; ++p) expected += "진행율 : " + std::to_string(p) + "%\n";
  EXPECT_EQ(console.Text(), expected);
  EXPECT_EQ(last, total);
  if (!c.full) {
    EXPECT_EQ(last, space.count);
  }
  }
}

// Tenths do not add exactly in float: (0.1 + 0.1) + 0.5 and 0.1 + (0.1 +
// 0.5) differ. The kernel must then sum in item order, as ScoreIndex does,
// and not combine the last items ahead. Item 0 stays apart from the last
// two (64 codes each) because together they would pass the table size.
TEST(SearchTest, KernelSumsFractionalAmountsInItemOrder) {
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_SPI, 0.1f}}), MakeItem({{STAT_SPI, 0.1f}}), MakeItem({{STAT_SPI, 0.5f}})},
              {std::vector<uint32_t>(2, 0), std::vector<uint32_t>(64, 0), std::vector<uint32_t>(64, 0)},
              ParamsOf(WeightsOf({{WEIGHT_SPI, 1.0f}})));
  const SearchResult result = Searched(space, 2, /*exhaustive=*/true);
  const float in_order = (0.1f + 0.1f) + 0.5f;
  ASSERT_NE(in_order, 0.1f + (0.1f + 0.5f));
  EXPECT_EQ(result.record.ep, in_order);
  EXPECT_EQ(result.record.index, space.count - 1);
}

// The exact search carries a node's totals instead of adding every item at
// each leaf, so they must be ScoreIndex's: tenths add up differently in
// another order ((0.1 + 0.1) + 0.5 is not 0.1 + (0.1 + 0.5)). A
// single-choice item takes its place in the sum, not the root's; and hit,
// which here counts for no EP, still sums in order, as the record shows it.
TEST(SearchTest, ExactSearchSumsFractionalAmountsInItemOrder) {
  struct Case {
    const char* what;
    SearchSpace space;
  };
  const ScoreParams spirit = ParamsOf(WeightsOf({{WEIGHT_SPI, 1.0f}}));
  const ScoreParams crit_to_haste = ParamsOf(WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 2.0f}}));
  const Case cases[] = {
      {"a single-choice item last",
       SpaceOf({MakeItem({{STAT_SPI, 0.1f}}), MakeItem({{STAT_SPI, 0.5f}}), MakeItem({{STAT_SPI, 0.1f}})},
               {{0, 0}, {0, 0}, {0}}, spirit)},
      {"hit of no weight",
       SpaceOf({MakeItem({{STAT_HIT, 0.1f}, {STAT_CRI, 100}}), MakeItem({{STAT_HIT, 0.1f}, {STAT_CRI, 100}}),
                MakeItem({{STAT_HIT, 0.5f}})},
               {{0, ReforgeCode(1, 2)}, {0, ReforgeCode(1, 2)}, {0}}, crit_to_haste)},  // crit -> haste
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunRecord reference = ReferenceSearch(c.space);
    for (const uint32_t threads : {1u, 2u}) EXPECT_EQ(Searched(c.space, threads).record, reference.Record());
    const ExactSearch below(c.space, c.space.worn.ep, kUnlimitedBudget, /*min_units=*/1);
    BestRecord best = kEmptyBestRecord;
    below.SearchUnits(0, below.UnitCount(), best);
    EXPECT_EQ(best, reference.Record());
  }
}

TEST(SearchTest, KernelRangesSplitAnywhereGiveTheSameRecord) {
  for (uint32_t seed = 100; seed < 160; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const SearchSpace space =
        RandomSetup(random, Shape{8, seed % 2 == 0 ? Amounts::kWhole : Amounts::kHalves, WeightKind::kPool}).Prepare();
    const SearchKernel kernel(space);
    const uint64_t count = static_cast<uint64_t>(space.count);
    BestRecord whole = kEmptyBestRecord;
    kernel.EvaluateRange(0, count, whole);

    BestRecord pieces = kEmptyBestRecord;
    uint64_t begin = 0;
    while (begin < count) {
      const uint64_t end = std::min<uint64_t>(count, begin + 1 + random() % 7);
      kernel.EvaluateRange(begin, end, pieces);
      begin = end;
    }
    EXPECT_EQ(pieces, whole);
  }
}

// Every index from an empty record, one after the other.
BestRecord EveryIndexFromNothing(const SearchSpace& space) {
  BestRecord best = kEmptyBestRecord;
  for (CombinationIndex i = 0; i < space.count; ++i) {
    const BestRecord offer = ScoreIndex(space, i);
    if (offer.Replaces(best)) best = offer;
  }
  return best;
}

// The orders in which workers may take the units: one at a time from the
// first or from the last, shuffled, or in blocks claimed in turn by three
// workers, each keeping its own record, merged once all have ended.
enum class UnitOrder { kForward, kBackward, kShuffled, kBlocks };

std::string Describe(UnitOrder order) {
  const char* const names[] = {"forward", "backward", "shuffled", "blocks"};
  return names[static_cast<int>(order)];
}

// The record of a fresh exact search over every unit of `space`, taken in
// `order`, without the dive or the worn record to start from.
BestRecord SearchUnitsInOrder(const SearchSpace& space, uint64_t min_units, UnitOrder order, uint32_t seed) {
  const ExactSearch exact(space, -std::numeric_limits<float>::infinity(), kUnlimitedBudget, min_units);
  const uint64_t units = exact.UnitCount();
  std::mt19937 random(seed);
  if (order == UnitOrder::kBlocks) {
    std::vector<BestRecord> workers(3, kEmptyBestRecord);
    for (uint64_t begin = 0; begin < units;) {
      const uint64_t end = std::min<uint64_t>(units, begin + 1 + random() % 7);
      exact.SearchUnits(begin, end, workers[random() % workers.size()]);
      begin = end;
    }
    BestRecord merged = kEmptyBestRecord;
    for (const BestRecord& record : workers) {
      if (record.Outranks(merged)) merged = record;
    }
    return merged;
  }
  std::vector<uint64_t> sequence(units);
  for (uint64_t unit = 0; unit < units; ++unit) sequence[unit] = unit;
  if (order == UnitOrder::kBackward) std::reverse(sequence.begin(), sequence.end());
  if (order == UnitOrder::kShuffled) std::shuffle(sequence.begin(), sequence.end(), random);
  BestRecord best = kEmptyBestRecord;
  for (const uint64_t unit : sequence) exact.SearchUnits(unit, unit + 1, best);
  return best;
}

// At the top of the range where every float step is exact (margin 0):
// whole crit and haste totals just below 2^23 with weights of one bit, so
// that the EP lies just below 2^24, where a float step is 1, and plans a
// step apart or tied are told apart by the rule alone. Hit in tiers and
// capped expertise add a little; items are sometimes copies.
SearchSpace TopOfTheFloatRangeSpace(uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Weights weights = WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 1.0f}});
  weights[WEIGHT_MAS] = static_cast<float>(pick(0, 1));
  weights[WEIGHT_YELLOW_HIT] = static_cast<float>(pick(0, 1));
  weights[WEIGHT_WHITE_HIT] = static_cast<float>(pick(0, 1));
  weights[WEIGHT_EXP] = static_cast<float>(pick(0, 1));
  Caps caps;
  caps.hit.yellow = static_cast<float>(pick(0, 1000));
  caps.exp = static_cast<float>(pick(0, 1000));
  const Ratings base{static_cast<float>(pick(0, 500)), static_cast<float>(pick(0, 500))};
  std::vector<Item> items = {MakeItem({{STAT_CRI, static_cast<float>(8388607 - pick(9000, 12000))},
                                       {STAT_HAS, static_cast<float>(8388607 - pick(9000, 12000))}})};
  std::vector<std::vector<uint32_t>> codes = {{0}};
  const int count = pick(2, 5);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && pick(0, 2) == 0) {
      const size_t copied = static_cast<size_t>(pick(1, i));
      items.push_back(items[copied]);
      codes.push_back(codes[copied]);
      continue;
    }
    std::vector<int32_t> stats = {STAT_SPI, STAT_DOD, STAT_HIT, STAT_CRI, STAT_HAS, STAT_EXP, STAT_MAS};
    std::shuffle(stats.begin(), stats.end(), random);
    stats.resize(static_cast<size_t>(pick(1, 3)));
    std::sort(stats.begin(), stats.end());
    std::vector<StatValue> values;
    // Small amounts move a point or two: plans a float step apart.
    for (const int32_t s : stats)
      values.push_back({s, static_cast<float>(pick(0, 1) == 0 ? pick(1, 6) : pick(1, 300))});
    std::vector<uint32_t> list = {0};
    for (uint32_t position = 0; position < stats.size(); ++position) {
      for (uint32_t slot = 0; slot < kTargetSlotCount; ++slot) {
        const int32_t target = static_cast<int32_t>(kDefaultTargets[slot]);
        if (std::find(stats.begin(), stats.end(), target) == stats.end() && pick(0, 3) == 0) {
          list.push_back(ReforgeCode(position, slot));
        }
      }
    }
    std::optional<Reforge> worn;
    if (list.size() > 1 && pick(0, 1) == 0) worn = ReforgeOfCode(values, list[1], kDefaultTargets);
    items.push_back(Item{"item", values, worn});
    codes.push_back(list);
  }
  return SpaceOf(items, codes, ParamsOf(weights, caps, base));
}

// The record must not depend on which tie the search meets first: without
// the dive to start from, units taken in any order meet ties of other
// indices first and must still end with the highest. Every shape of the
// random comparison, with units of single combinations and with units
// above a descent, and spaces at the top of the exact float range.
TEST(SearchTest, ExactSearchInAnyUnitOrderEndsWithTheHighestIndexAmongTies) {
  std::vector<Shape> shapes = {{6, Amounts::kWhole, WeightKind::kOne, false, true},
                               {6, Amounts::kWhole, WeightKind::kZero, false, true},
                               {5, Amounts::kWhole, WeightKind::kPool, false, true}};
  shapes.insert(shapes.end(), std::begin(kShapes), std::end(kShapes));
  const UnitOrder orders[] = {UnitOrder::kForward, UnitOrder::kBackward, UnitOrder::kShuffled, UnitOrder::kBlocks};
  const auto expect_in_every_order = [&orders](const SearchSpace& space, uint32_t seed) {
    const BestRecord looped = EveryIndexFromNothing(space);
    for (const uint64_t min_units : {ExactSearch::kMinUnits, uint64_t{16}}) {
      for (const UnitOrder order : orders) {
        ASSERT_EQ(SearchUnitsInOrder(space, min_units, order, seed), looped)
            << Describe(order) << ", units of at least " << min_units;
      }
    }
  };
  for (const Shape& shape : shapes) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      expect_in_every_order(RandomSpace(seed, shape), seed);
      if (HasFatalFailure()) return;
    }
  }
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("top of the float range, seed " + std::to_string(seed));
    const SearchSpace space = TopOfTheFloatRangeSpace(seed);
    ASSERT_EQ(ExactSearch(space, space.worn.ep).Margin(), 0.0);
    expect_in_every_order(space, seed);
    if (HasFatalFailure()) return;
  }

  // The EP reaches 2^24 itself, where the float step above is 2, with the
  // margin still 0 (crit and haste totals of 2^23 - 1 and up to 2 mastery):
  // two plans move a point into mastery from the third item, by dodge or by
  // parry, and tie there in full; the later one wins.
  {
    const SearchSpace space =
        SpaceOf({MakeItem({{STAT_CRI, 8388607}, {STAT_SPI, 3}}), MakeItem({{STAT_HAS, 8388607}}),
                 MakeItem({{STAT_DOD, 3}, {STAT_PAR, 3}})},
                // Into mastery (target slot 3): spirit, dodge or parry, 1 each.
                {{0, ReforgeCode(1, 3)}, {0}, {0, ReforgeCode(0, 3), ReforgeCode(1, 3)}},
                ParamsOf(WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 1.0f}, {WEIGHT_MAS, 1.0f}})));
    const BestRecord looped = EveryIndexFromNothing(space);
    ASSERT_EQ(looped.ep, 16777216.0f);
    ASSERT_EQ(looped.index, space.count - 1);
    ASSERT_EQ(ScoreIndex(space, space.count - 2).ep, looped.ep);
    ASSERT_EQ(ExactSearch(space, space.worn.ep).Margin(), 0.0);
    expect_in_every_order(space, 1);
  }

  // Every EP 0: item 0 wears crit -> mastery, which its list lacks, so its
  // code 0 only adds an unreforged item; item 1's code 0 also matches. Met
  // from the last unit on, the winner comes last and beats the best so far
  // only by its unreforged count.
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_CRI, 100}, {STAT_HAS, 50}}, Reforge{STAT_CRI, STAT_MAS}), MakeItem({{STAT_CRI, 80}})},
              {{0, 1}, {0, 1}}, ParamsOf({}));
  const ExactSearch exact(space, -std::numeric_limits<float>::infinity());
  BestRecord backward = kEmptyBestRecord;
  for (uint64_t unit = exact.UnitCount(); unit-- > 0;) exact.SearchUnits(unit, unit + 1, backward);
  EXPECT_EQ(backward, (BestRecord{0.0f, 1, 2, 0, 0.0f, 0.0f}));
}

Weights WeightList(const std::vector<float>& list) {
  Weights weights{};
  std::copy(list.begin(), list.end(), weights.begin());
  return weights;
}

// Exact EP and float EP that order combinations differently: huge amounts
// and weights of many bits, so that the float sums round by more than the
// exact EPs of the best combinations differ. A search that trusted the
// exact EP (no margin) ends with another record here.
TEST(SearchTest, FloatEpDecidesWhereItDiffersFromTheExactEp) {
  struct Case {
    std::vector<float> weights;
    std::vector<Item> items;
  };
  const std::vector<Case> cases = {
      {{2.96850634f, 2.41584086f, 2.10088873f, 0.870226562f, 0.998371243f, 2.45295286f, 2.70994353f, 2.70931935f,
        2.70992875f, 0.953783154f},
       {MakeItem({{2, 1203951}, {4, 1005457}}), MakeItem({{3, 51368972}, {6, 1016503}})}},
      {{2.62842774f, 1.47445297f, 2.41822791f, 1.44137824f, 2.38101411f, 2.48002267f, 2.58599448f, 1.12136066f,
        2.62842155f, 1.43558478f},
       {MakeItem({{5, 1043338}, {6, 285027}}), MakeItem({{2, 51939004}, {7, 1615498}})}},
  };
  for (const Case& k : cases) {
    RandomInputs setup;
    setup.weights = WeightList(k.weights);
    setup.character.caps = Caps{{1e9f, 2e9f, 0}, 1e9f};
    setup.character.items = k.items;
    setup.full = true;
    const SearchSpace space = setup.Prepare();
    EXPECT_EQ(Searched(space, 1).record, ReferenceSearch(space).Record());
  }
}

// Totals that round item after item: at 2^24 a float holds only even
// numbers, and 1.00000012 added there rounds up to 2 every time. Reforged
// crit to haste, the first item leaves the crit total below 2^24, where the
// same additions round down by a hair. Plan 0's exact EP (2^24 + 20) is
// lower than plan 1's (2^24 + 34), but the reference's floats make it
// 2^24 + 40: the margin must cover the totals' own roundings, or plan 0 is
// never scored.
TEST(SearchTest, MarginCoversTheRoundingOfTheTotals) {
  std::vector<Item> items = {MakeItem({{STAT_CRI, 80}}), MakeItem({{STAT_CRI, 16777216.0f - 80}})};
  items.resize(22, MakeItem({{STAT_CRI, 1.00000012f}}));
  std::vector<std::vector<uint32_t>> codes(items.size(), std::vector<uint32_t>{0});
  codes[0] = {0, 3};  // unreforged, or crit -> haste (target slot 2)
  const SearchSpace space =
      SpaceOf(items, codes, ParamsOf(WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 1.4375f}})));  // 32 haste: 46
  ASSERT_EQ(ScoreIndex(space, 1).ep, 16777216.0f + 34);
  ASSERT_EQ(ScoreIndex(space, 0).ep, 16777216.0f + 40);
  for (const uint32_t threads : {1u, 2u}) {
    EXPECT_EQ(Searched(space, threads).record, ReferenceSearch(space).Record());
  }
}

// The most a plan's float EP lies from its exact one, over every plan of
// `space` (whole amounts: the totals are exact).
double WorstRounding(const SearchSpace& space) {
  const CapRooms rooms = RoomsOf(space.score);
  double worst = 0.0;
  for (CombinationIndex index = 0; index < space.count; ++index) {
    const std::vector<uint32_t> codes = CodesOfIndex(space, index);
    float totals[kStatCount] = {};
    for (size_t i = 0; i < codes.size(); ++i) {
      const ItemChoice choice = ApplyReforgeCode(space.items[i], space.worn_codes[i], codes[i], space.targets);
      for (int stat = 0; stat < kStatCount; ++stat) totals[stat] += choice.stats[stat];
    }
    const double exact = LinearEpOf(space.score, totals) + HitEpOf(rooms, space.score, totals[STAT_HIT]) +
                         ExpEpOf(rooms, space.score, totals[STAT_EXP]);
    worst = std::max(worst, std::fabs(static_cast<double>(ScoreIndex(space, index).ep) - exact));
  }
  return worst;
}

// Where no term of the EP can be negative, the margin bounds each partial
// sum of the scorer by the most a plan's EP can be less the least its later
// terms can add, and by the most its earlier terms can add together (an
// item adds to one stat what it takes from another): far below the sum of
// each term's most, so that a rounding counts at the size a partial sum
// can really have. It must still cover every plan: the float EP of each
// one lies within the margin of its exact EP. Over equal weights and
// triples (1.3 and the like, which round at every step), whole amounts.
TEST(SearchTest, MarginCoversEveryPlanWhereNoTermIsNegative) {
  for (const Shape& shape : {Shape{7, Amounts::kWhole, WeightKind::kEqual, false, false, true},
                             Shape{7, Amounts::kWhole, WeightKind::kTriples, false, true, true},
                             Shape{4, Amounts::kWhole, WeightKind::kEqual, true, false, true}}) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      std::mt19937 random(seed);
      RandomInputs setup = RandomSetup(random, shape);
      for (float& w : setup.weights) w = std::fabs(w);
      const SearchSpace space = setup.Prepare();
      if (space.count > 200000) continue;
      ASSERT_LE(WorstRounding(space), ExactSearch(space, space.worn.ep).Margin());
    }
  }
}

// The first term that is not 0 joins a sum of exact zeros: where it is a
// float already (the hit EP) that adds no rounding, but a weighted amount
// is a product in double and rounds to float right there. Here spirit,
// 1.3 * 5120, rounds up by a whole half step (6656 - 0.00025), and the
// mastery sum rounds again at the same size: the margin must count both.
TEST(SearchTest, MarginCountsTheRoundingOfTheFirstWeightedAmount) {
  std::vector<Item> items = {MakeItem({{STAT_SPI, 5120}}), MakeItem({{STAT_MAS, 300}})};
  std::vector<std::vector<uint32_t>> codes = {{0}, {0}};
  for (const float crit : {101.0f, 203.0f, 307.0f, 409.0f}) {
    items.push_back(MakeItem({{STAT_CRI, crit}}));
    codes.push_back({0, ReforgeCode(0, 3)});  // unreforged, or crit -> mastery (target slot 3)
  }
  const SearchSpace space = SpaceOf(items, codes, ParamsOf(WeightsOf({{WEIGHT_SPI, 1.3f}, {WEIGHT_MAS, 1.3f}})));
  const double half_step = 0x1p-12;  // of a float in [4096, 8192)
  ASSERT_EQ(static_cast<float>(static_cast<double>(1.3f) * 5120) - static_cast<double>(1.3f) * 5120, half_step);
  const double worst = WorstRounding(space);
  ASSERT_GT(worst, 1.01 * half_step);
  EXPECT_LE(worst, ExactSearch(space, space.worn.ep).Margin());
}

// Whole amounts are exact in float only while their sums stay within 2^24:
// past it a float holds only even numbers, and adding 3 there rounds to 4
// every time. Plan 0's totals pass 2^24 early and gain 20 in rounding;
// plan 1 (crit -> haste on the first item) stays below it longer. Plan 1's
// exact EP is the higher, plan 0's float EP: a margin that took the sums
// for exact because they are whole would never score plan 0, and the worn
// plan 1 would stay.
TEST(SearchTest, MarginCoversWholeTotalsPastTwoToTheTwentyFourth) {
  std::vector<Item> items = {MakeItem({{STAT_CRI, 80}}, Reforge{STAT_CRI, STAT_HAS}),
                             MakeItem({{STAT_CRI, 16777216.0f - 80}})};
  items.resize(22, MakeItem({{STAT_CRI, 3}}));
  std::vector<std::vector<uint32_t>> codes(items.size(), std::vector<uint32_t>{0});
  codes[0] = {0, 3};  // unreforged, or crit -> haste (target slot 2)
  const SearchSpace space = SpaceOf(items, codes, ParamsOf(WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 1.25f}})));
  ASSERT_EQ(ScoreIndex(space, 0).ep, 16777216.0f + 80);
  ASSERT_EQ(ScoreIndex(space, 1).ep, 16777216.0f + 76);  // exact: 2^24 + 68 against plan 0's 2^24 + 60
  for (const uint32_t threads : {1u, 2u}) {
    EXPECT_EQ(Searched(space, threads).record, ReferenceSearch(space).Record());
  }
}

// Expertise past its cap is worth nothing, whatever the sign of its weight.
// With a negative one, a bound that priced every point of expertise would
// put the unreforged item (300 expertise, 200 past the cap) at -200 instead
// of 0, below the plans that move expertise away, and leave it out; yet it
// ties them at EP 0 and, left as it is, wins on the unreforged count.
TEST(SearchTest, BoundCapsExpertiseAlsoUnderANegativeWeight) {
  Caps caps;
  caps.exp = 100;
  const SearchSpace space = SpaceOf(
      {MakeItem({{STAT_CRI, 100}, {STAT_EXP, 300}}, Reforge{STAT_CRI, STAT_HAS})},
      {{0, ReforgeCode(0, 2), ReforgeCode(1, 2), ReforgeCode(1, 5)}},  // crit -> haste, expertise -> haste, -> spirit
      ParamsOf(WeightsOf({{WEIGHT_EXP, -1.0f}, {WEIGHT_CRI, 1.0f}}), caps));
  const RunRecord reference = ReferenceSearch(space);
  ASSERT_EQ(reference.Record().index, 0u);
  ASSERT_EQ(reference.Record().ep, 0.0f);
  for (const uint32_t threads : {1u, 2u}) EXPECT_EQ(Searched(space, threads).record, reference.Record());
}

// The descent bounds a node with two items left by the best of their
// combinations that no other outdoes in linear EP, hit and expertise at
// once, tried by linear EP and cut short once no later one can win.
// Against the plain loop on random equipments whose weights round and are
// not negative (where that bound is made): a thinning that ignored
// expertise, or a cut that ignored the hit and expertise still to come,
// ended elsewhere within the first few hundred seeds.
TEST(SearchTest, BoundOfTheLastTwoItemsHoldsForWeightsOfEitherSign) {
  const float positive[] = {0.0f, 0.5f, 1.3f, 1.7f, 2.1f, 2.5f, 0.9f};
  for (const Shape& shape : {Shape{7, Amounts::kWhole, WeightKind::kPool},
                             Shape{8, Amounts::kWhole, WeightKind::kPool, false, true, true}}) {
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      std::mt19937 random(seed);
      RandomInputs setup = RandomSetup(random, shape);
      for (float& w : setup.weights) w = positive[std::uniform_int_distribution<int>(0, 6)(random)];
      const SearchSpace space = setup.Prepare();
      if (space.count > 100000) continue;  // the plain loop's time
      ASSERT_EQ(SearchBelowTheUnits(space).Record(), ReferenceSearch(space).Record());
    }
  }

  // Where a weight is negative the EP need not grow with hit: moving
  // spirit (-2.1) into hit (-3.3) adds linear EP and hit together and
  // still loses, so the two spirit items are best left as they are, which
  // a thinning by the most of both would drop. Taking the worn reforge off
  // the crit item gains 4 EP, less than that would have cost its bound.
  const std::vector<uint32_t> into_hit = {0, ReforgeCode(0, 0)};
  const Item crit = MakeItem({{STAT_CRI, 1000}}, Reforge{STAT_CRI, STAT_HIT});
  const Item spirit = MakeItem({{STAT_SPI, 100}});
  const SearchSpace space =
      SpaceOf({crit, spirit, spirit}, {into_hit, into_hit, into_hit},
              ParamsOf(WeightsOf({{WEIGHT_CRI, -3.29f}, {WEIGHT_SPI, -2.1f}, {WEIGHT_WHITE_HIT, -3.3f}})));
  const RunRecord reference = ReferenceSearch(space);
  ASSERT_NE(ExactSearch(space, space.worn.ep).Margin(), 0.0);
  ASSERT_EQ(reference.Record().index, 0u);  // nothing reforged
  ASSERT_FALSE(reference.IsWorn());
  EXPECT_EQ(SearchBelowTheUnits(space).Record(), reference.Record());
}

// Between 2^22 and 2^23 floats step by halves, and every step here is
// exact (margin 0): a plan a half more than the record reaches exactly the
// float above it and must be taken on its EP, not left to the counts, which
// favour the record.
TEST(SearchTest, ExactSearchTakesAPlanOneFloatStepAboveTheRecord) {
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_CRI, 4194304}}), MakeItem({{STAT_CRI, 3}})}, {{0}, {0, 3}},  // crit -> haste: 1
              ParamsOf(WeightsOf({{WEIGHT_CRI, 1.0f}, {WEIGHT_HAS, 1.5f}})));
  const BestRecord record = ScoreIndex(space, 0);
  const BestRecord above = ScoreIndex(space, 1);
  ASSERT_EQ(above.ep, std::nextafter(record.ep, std::numeric_limits<float>::infinity()));
  const ExactSearch exact(space, -std::numeric_limits<float>::infinity());
  ASSERT_EQ(exact.Margin(), 0.0);
  BestRecord best = record;
  exact.SearchUnits(0, exact.UnitCount(), best);
  EXPECT_EQ(best, above);
}

// The readers bound every number so that no EP can overflow; should one
// still (an item given directly), the search reports it instead of a plan.
TEST(SearchTest, NonFiniteResultIsAFailure) {
  const SearchSpace space = SpaceOf({MakeItem({{STAT_CRI, 3e38f}}), MakeItem({{STAT_CRI, 3e38f}})}, {{0}, {0}},
                                    ParamsOf(WeightsOf({{WEIGHT_CRI, 10.0f}})));
  RecordingReporter reporter;
  SearchOptions options;
  EXPECT_FALSE(Search(space, options, reporter));
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{"계산 결과가 올바른 수가 아닙니다."}));
}

RandomInputs TiedSetup(bool full) {
  std::mt19937 random(7);
  RandomInputs setup = RandomSetup(random, Shape{9, Amounts::kWhole, WeightKind::kEqual, full});
  // Over the full lists (16 codes an item) five are as many as the plain
  // loop can take.
  setup.character.items.resize(full ? 5 : 7, MakeItem({{STAT_CRI, 211}, {STAT_HAS, 167}, {STAT_MAS, 53}}));
  return setup;
}

// The search of `space` with `options`, on each of `thread_counts` (one
// and two threads unless given): the plain loop's record, with no error,
// and its progress told in one pass up to the end.
void ExpectTheReferenceInOnePass(const SearchSpace& space, SearchOptions options,
                                 const std::vector<uint32_t>& thread_counts = {1, 2}) {
  const RunRecord reference = ReferenceSearch(space);
  for (const uint32_t threads : thread_counts) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    RecordingReporter reporter;
    options.threads = threads;
    uint64_t decided = 0, total = 0;
    bool went_back = false;
    std::mutex lock;
    options.progress = [&](uint64_t done, uint64_t of) {
      const std::lock_guard<std::mutex> hold(lock);
      went_back = went_back || done < decided;
      decided = done;
      total = of;
    };
    const std::optional<SearchResult> result = Search(space, options, reporter);
    ASSERT_TRUE(result) << (reporter.errors.empty() ? "" : reporter.errors[0]);
    EXPECT_EQ(result->record, reference.Record());
    EXPECT_EQ(result->is_worn, reference.IsWorn());
    EXPECT_EQ(decided, total);  // the last word is the end
    EXPECT_FALSE(went_back);    // one pass, as the display shows it
    EXPECT_TRUE(reporter.errors.empty());
  }
}

// Where weights tie and every float step is exact, the descent hands over
// to the search by totals after a small budget (the join of two parts
// takes milliseconds however many plans tie). On copies of an item, which
// a descent of that budget does not decide (ten over the pruned lists,
// 10^10 combinations; seventeen over the full ones, whose indices pass
// 2^64), the search ends at the record of the whole descent, its progress
// told in one pass.
TEST(SearchTest, ExactTiesGoToTheSearchByTotalsEarlyAndEndAtTheWholeDescentsRecord) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "pruned");
    Character character;
    character.caps.hit.yellow = 300;
    character.caps.hit.spell = 900;
    character.caps.exp = 200;
    character.items.resize(full ? 17 : 10, MakeItem({{STAT_CRI, 211}, {STAT_HAS, 167}, {STAT_MAS, 53}}));
    character.items.push_back(MakeItem({{STAT_HIT, 120}, {STAT_EXP, 90}}));
    character.ratings.hit = 170;
    character.ratings.exp = 110;
    Weights weights = WeightsOf({{WEIGHT_YELLOW_HIT, 2},
                                 {WEIGHT_SPELL_HIT, 1.5f},
                                 {WEIGHT_WHITE_HIT, 0.5f},
                                 {WEIGHT_EXP, 2.5f},
                                 {WEIGHT_SPI, 1},
                                 {WEIGHT_DOD, 1},
                                 {WEIGHT_PAR, 1}});
    weights[WEIGHT_CRI] = weights[WEIGHT_HAS] = weights[WEIGHT_MAS] = 1.25f;
    RecordingReporter reporter;
    const std::optional<SearchSpace> space = PrepareSearch(character, weights, full, reporter);
    ASSERT_TRUE(space);
    ASSERT_EQ(space->FitsSixtyFourBits(), !full);
    const ExactSearch small(*space, space->worn.ep, SearchBudget{uint64_t{1} << 14, uint64_t{1} << 14});
    ASSERT_TRUE(small.JoinsParts());
    BestRecord best = small.Dive();
    small.SearchUnits(0, small.UnitCount(), best);
    ASSERT_TRUE(small.GaveUp());

    const RunRecord whole = SearchBelowTheUnits(*space);
    SearchOptions options;
    bool went_back = false;
    uint64_t decided = 0, total = 0;
    options.progress = [&](uint64_t done, uint64_t of) {
      went_back = went_back || done < decided;
      decided = done;
      total = of;
    };
    const std::optional<SearchResult> result = Search(*space, options, reporter);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->record, whole.Record());
    EXPECT_EQ(result->is_worn, whole.IsWorn());
    EXPECT_EQ(decided, total);
    EXPECT_FALSE(went_back);
  }
}

// Weights that tie nearly every plan (all equal, not exact in float): the
// search once gave up at its budget here, handing the pruned space to the
// kernel and refusing the full one with a message. It answers both, with
// the record of every index in order.
// A budget small enough for the tied setup: the depth-first search gives
// up and the search by totals decides, over the pruned lists and over the
// full space, with the progress going on from where the descent stopped
// up to the end. Past the limit of
// the search by totals, the kernel decides the pruned lists (counting up to
// every combination) and the full space, which has no kernel, is refused.
TEST(SearchTest, PastItsBudgetTheSearchGoesOnByTotals) {
  const SearchSpace space = TiedSetup(false).Prepare();
  // Either budget ends it: the bounds computed, or the combinations scored
  // in floats (some hundreds here: the margin tells most ties apart).
  for (const SearchBudget budget : {SearchBudget{1000, ~uint64_t{0}}, SearchBudget{~uint64_t{0}, 250}}) {
    ExactSearch exact(space, space.worn.ep, budget, /*min_units=*/1);
    BestRecord best = exact.Dive();
    exact.SearchUnits(0, exact.UnitCount(), best);
    EXPECT_TRUE(exact.GaveUp()) << budget.bounds;
  }
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "pruned");
    SearchOptions options;
    options.exact_budget = 1000;
    ExpectTheReferenceInOnePass(TiedSetup(full).Prepare(), options);
  }

  RecordingReporter reporter;
  SearchOptions options;
  options.threads = 2;
  options.exact_budget = 1000;
  options.totals_limit = 10;
  uint64_t decided = 0;
  std::mutex lock;
  options.progress = [&](uint64_t done, uint64_t) {
    const std::lock_guard<std::mutex> hold(lock);
    decided = std::max(decided, done);
  };
  const std::optional<SearchResult> result = Search(space, options, reporter);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->record, ReferenceSearch(space).Record());
  EXPECT_EQ(decided, space.count);

  // Over the full space there is nothing to fall back to.
  const SearchSpace full = TiedSetup(true).Prepare();
  options.progress = nullptr;
  EXPECT_FALSE(Search(full, options, reporter));
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{
                                 "가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요."}));
}

// Over the pruned lists, where the search by totals passes its limit, the
// descent goes on within a budget of its own before the kernel would take
// over: with the budgets the search chooses itself it decides the tied
// lists in one pass (the kernel would count them again from the start).
// A budget the caller gives holds throughout (the test above).
TEST(SearchTest, PastTheLimitOfTheSearchByTotalsTheDescentGoesOnBeforeTheKernel) {
  std::mt19937 random(7);
  RandomInputs setup = RandomSetup(random, Shape{9, Amounts::kWhole, WeightKind::kOne});
  setup.character.items.resize(10, MakeItem({{STAT_CRI, 211}, {STAT_HAS, 167}, {STAT_MAS, 53}}));
  const SearchSpace space = setup.Prepare();
  {
    // The budget the search gives itself over these lists, where every
    // float step is exact (and so the descent does not stall), ends it.
    const uint64_t count = static_cast<uint64_t>(space.count);
    const uint64_t bounds = std::min<uint64_t>(std::max<uint64_t>(1 << 12, count / 256), 1 << 20);
    const uint64_t offers = std::min<uint64_t>(std::max<uint64_t>(1 << 10, count >> 14), 1 << 16);
    ExactSearch exact(space, space.worn.ep, SearchBudget{bounds, offers});
    BestRecord best = exact.Dive();
    exact.SearchUnits(0, exact.UnitCount(), best);
    ASSERT_TRUE(exact.GaveUp()) << ToDecimal(space.count);
  }
  // The kernel is the plain loop's record (EqualsTheReferenceOnEveryIndex),
  // and here far faster.
  const SearchResult kernel = Searched(space, 1, /*exhaustive=*/true);
  SearchOptions options;
  options.totals_limit = 2;
  bool went_back = false;
  uint64_t decided = 0;
  options.progress = [&](uint64_t done, uint64_t) {
    went_back = went_back || done < decided;
    decided = done;
  };
  RecordingReporter reporter;
  const std::optional<SearchResult> result = Search(space, options, reporter);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->record, kernel.record);
  EXPECT_EQ(result->is_worn, kernel.is_worn);
  EXPECT_EQ(decided, space.count);
  EXPECT_FALSE(went_back);
}

// Over the full lists a descent that stops finding better plans hands over
// to the search by totals before its budget is spent. Where that search
// then passes its limit, the descent goes on and decides: the stall is no
// reason to refuse a space the whole budget answers.
TEST(SearchTest, ADescentThatStallsGoesOnWhereTheSearchByTotalsCannot) {
  const SearchSpace space = TiedSetup(true).Prepare();
  // Within this budget the descent decides the tied space, and it stalls
  // long before.
  constexpr uint64_t kBudget = uint64_t{1} << 20;
  {
    ExactSearch whole(space, space.worn.ep, SearchBudget{kBudget, kBudget}, /*min_units=*/1);
    BestRecord best = whole.Dive();
    whole.SearchUnits(0, whole.UnitCount(), best);
    ASSERT_FALSE(whole.GaveUp());
    ExactSearch stalling(space, space.worn.ep, SearchBudget{kBudget, kBudget, kBudget / 64}, /*min_units=*/1);
    best = stalling.Dive();
    stalling.SearchUnits(0, stalling.UnitCount(), best);
    ASSERT_TRUE(stalling.Stalled());
  }
  struct Case {
    uint64_t totals_limit;
    bool by_totals_decides;  // from where the descent stalled
  };
  // The limit of 16 is passed from where the descent stalled and from
  // where it ends: the descent decides.
  for (const Case c : {Case{16, false}, Case{kTotalsLimit, true}}) {
    SCOPED_TRACE("limit " + std::to_string(c.totals_limit));
    SearchOptions options;
    options.exact_budget = kBudget;
    options.totals_limit = c.totals_limit;
    ExpectTheReferenceInOnePass(space, options);
    ExactSearch stalling(space, space.worn.ep, SearchBudget{kBudget, kBudget, kBudget / 64}, /*min_units=*/1);
    BestRecord best = stalling.Dive();
    stalling.SearchUnits(0, stalling.UnitCount(), best);
    // Within an eighth of the limit from where it stalled.
    EXPECT_EQ(stalling.SearchByTotals(best, c.totals_limit / 8, [](size_t, size_t) {}), c.by_totals_decides);
  }

  // Within a smaller budget the descent gives up after the stall too; the
  // search by totals within the whole limit then decides from where it
  // ended (16,384 nodes are enough from any record here, 2,048 are not).
  constexpr uint64_t kSmallBudget = uint64_t{1} << 16;
  constexpr uint64_t kLimit = uint64_t{1} << 14;
  {
    ExactSearch whole(space, space.worn.ep, SearchBudget{kSmallBudget, kSmallBudget}, /*min_units=*/1);
    BestRecord best = whole.Dive();
    whole.SearchUnits(0, whole.UnitCount(), best);
    ASSERT_TRUE(whole.GaveUp());
    ExactSearch stalling(space, space.worn.ep, SearchBudget{kSmallBudget, kSmallBudget, kSmallBudget / 64},
                         /*min_units=*/1);
    best = stalling.Dive();
    stalling.SearchUnits(0, stalling.UnitCount(), best);
    ASSERT_TRUE(stalling.Stalled());
    BestRecord from = best;
    ASSERT_FALSE(stalling.SearchByTotals(from, kLimit / 8, [](size_t, size_t) {}));
    ASSERT_TRUE(stalling.SearchByTotals(best, kLimit, [](size_t, size_t) {}));
  }
  SearchOptions options;
  options.exact_budget = kSmallBudget;
  options.totals_limit = kLimit;
  ExpectTheReferenceInOnePass(space, options);
}

// Whether the search by totals answers depends on the distinct totals a
// depth holds, not on the workers of the run: with the least limit that
// one thread answers with, eight answer too (workers with tables of their
// own would count totals they share many times over, and give up).
TEST(SearchTest, SearchByTotalsLimitIsTheSameOnAnyNumberOfThreads) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "pruned");
    const SearchSpace space = TiedSetup(full).Prepare();
    const auto answers = [&space](uint32_t threads, uint64_t limit) {
      RecordingReporter reporter;
      SearchOptions options;
      options.threads = threads;
      options.exact_budget = 1000;
      options.totals_limit = limit;
      // The pruned lists hand over to the kernel past the limit; its
      // progress shows it: every combination counted a second time.
      uint64_t passes = 0, last = 0;
      options.progress = [&](uint64_t done, uint64_t) {
        if (done < last) ++passes;
        last = done;
      };
      return Search(space, options, reporter).has_value() && passes == 0;
    };
    uint64_t least = 1;
    while (!answers(1, least)) least *= 2;
    for (uint64_t step = least / 4; step > 0; step /= 2) {
      if (answers(1, least - step)) least -= step;
    }
    ASSERT_GT(least, 1u);
    EXPECT_FALSE(answers(1, least - 1));
    EXPECT_TRUE(answers(8, least));
  }
}

// The search by totals alone, from no record and from a dive, against
// every index offered in order, on every shape.
TEST(SearchTest, SearchByTotalsEqualsTheReferenceOnEveryIndex) {
  for (const Shape& shape : kShapes) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      const SearchSpace space = RandomSpace(seed, shape);
      const RunRecord reference = ReferenceSearch(space);
      for (const bool dive : {false, true}) {
        SCOPED_TRACE(dive ? "from a dive" : "from no record");
        const ExactSearch exact(space, space.worn.ep);
        BestRecord best = dive ? exact.Dive() : kEmptyBestRecord;
        size_t depths_done = 0, depths = 0;
        ASSERT_TRUE(exact.SearchByTotals(best, kTotalsLimit, [&](size_t done, size_t of) {
          EXPECT_EQ(done, depths_done + 1);
          depths_done = done;
          depths = of;
        }));
        EXPECT_EQ(depths_done, depths);
        RunRecord run(space.worn);
        run.Merge(best);
        ASSERT_EQ(run.Record(), reference.Record());
        ASSERT_EQ(run.IsWorn(), reference.IsWorn());
      }
    }
  }
}

// The polished dive is a combination of the space (its record is its
// index's score) that no change of one or two items raises by more than
// the roundings: each combination's float EP lies within the margin of
// its exact EP, which the polish raised as far as such changes go. On
// small spaces the dive nearly always ends there already; on the set-ups
// after the shapes (8, 14 and 16 items over every reforge, found among
// some hundred seeds each) it ends 2 to 51 EP below, and on the last two
// the polish needs more than one change to get there.
TEST(SearchTest, PolishedDiveEndsWhereNoChangeOfOneOrTwoItemsRaisesTheEp) {
  std::vector<std::pair<Shape, uint32_t>> setups;
  for (const Shape& shape : kShapes) {
    for (uint32_t seed = 1; seed <= 40; ++seed) setups.emplace_back(shape, seed);
  }
  const size_t below = setups.size();
  setups.emplace_back(Shape{8, Amounts::kWhole, WeightKind::kPool, true, false, true}, 75);
  setups.emplace_back(Shape{8, Amounts::kWhole, WeightKind::kTriples, true, false, true}, 176);
  setups.emplace_back(Shape{14, Amounts::kWhole, WeightKind::kPool, true, false, true}, 188);
  setups.emplace_back(Shape{14, Amounts::kWhole, WeightKind::kPool, true, false, true}, 192);
  setups.emplace_back(Shape{16, Amounts::kWhole, WeightKind::kPool, true}, 208);
  setups.emplace_back(Shape{16, Amounts::kWhole, WeightKind::kPool, true, false, true}, 215);
  for (size_t s = 0; s < setups.size(); ++s) {
    const auto& [shape, seed] = setups[s];
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
    const SearchSpace space = RandomSpace(seed, shape);
    const ExactSearch exact(space, space.worn.ep);
    if (std::isinf(exact.Margin())) continue;
    const BestRecord polished = exact.PolishedDive();
    ASSERT_EQ(ScoreIndex(space, polished.index), polished);
    if (s >= below) {
      EXPECT_GT(polished.ep, exact.Dive().ep);
    }
    std::vector<uint32_t> digits;
    for (const OptionList& options : space.options) {
      digits.push_back(static_cast<uint32_t>(polished.index / options.place_value % options.codes.size()));
    }
    const auto score_with = [&](const std::vector<uint32_t>& changed) {
      CombinationIndex index = 0;
      for (size_t i = 0; i < changed.size(); ++i) index += changed[i] * space.options[i].place_value;
      return static_cast<double>(ScoreIndex(space, index).ep);
    };
    const double reach = static_cast<double>(polished.ep) + 2 * exact.Margin() + 1e-9 * std::fabs(polished.ep);
    for (size_t i = 0; i < digits.size(); ++i) {
      for (uint32_t a = 0; a < space.options[i].codes.size(); ++a) {
        std::vector<uint32_t> changed = digits;
        changed[i] = a;
        ASSERT_LE(score_with(changed), reach) << "item " << i;
        for (size_t j = i + 1; j < digits.size(); ++j) {
          for (uint32_t b = 0; b < space.options[j].codes.size(); ++b) {
            changed[j] = b;
            ASSERT_LE(score_with(changed), reach) << "items " << i << ", " << j;
          }
          changed[j] = digits[j];
        }
      }
    }
  }
}

TEST(SearchTest, WeightsThatTieNearlyEveryPlanAreAnsweredExactly) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "pruned");
    const SearchSpace space = TiedSetup(full).Prepare();
    for (const uint32_t threads : {1u, 2u}) {
      uint64_t decided = 0;
      std::mutex lock;
      const SearchResult result = Searched(space, threads, false, [&](uint64_t done, uint64_t) {
        const std::lock_guard<std::mutex> hold(lock);
        decided = std::max(decided, done);
      });
      EXPECT_EQ(result.record, ReferenceSearch(space).Record());
      if (space.FitsSixtyFourBits()) {
        EXPECT_EQ(decided, space.count);
      }
    }
  }
}

// The search by totals from above, from a record far below the best (the
// first combination's), within a small limit: where it decides it ends at
// the plain loop's record, and where it passes the limit it leaves a
// record of a combination, no lower than the first.
TEST(SearchTest, SearchByTotalsFromAboveEndsAtTheReferenceRecord) {
  int decided = 0, undecided = 0;
  for (const Shape& shape : kShapes) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      const SearchSpace space = RandomSpace(seed, shape);
      const ExactSearch exact(space, space.worn.ep);
      const BestRecord first = ScoreIndex(space, 0);
      BestRecord best = first;
      if (!exact.SearchByTotalsFromAbove(best, 64, [](size_t, size_t) {})) {
        ++undecided;
        EXPECT_TRUE(best.Outranks(first));
        EXPECT_EQ(ScoreIndex(space, best.index), best);
        continue;
      }
      ++decided;
      RunRecord run(space.worn);
      run.Merge(best);
      const RunRecord reference = ReferenceSearch(space);
      ASSERT_EQ(run.Record(), reference.Record());
      ASSERT_EQ(run.IsWorn(), reference.IsWorn());
    }
  }
  EXPECT_GT(decided, 0);
  EXPECT_GT(undecided, 0);
}

// A descent past its budget is followed by the search by totals from
// above. In the first two cases the hit cap is a sum of some items' 40 %,
// which the dive (each item's best bound in turn) misses by far, and a
// budget of 16 bounds gives up soon after: the record from above must be
// the run's. In the last one the weights lie one float step apart, so
// that nearly every plan comes within the margin of the best: from above
// passes its limit, the descent begins again, and the search by totals
// decides after it. The progress must be one pass to the end.
TEST(SearchTest, SearchPastItsBudgetTakesTheRecordFromAbove) {
  struct Case {
    bool full;
    std::vector<Item> items;
    Weights weights;
    float yellow_cap, exp_cap;
    bool reached_from_above;  // within the probe's limit
  };
  const auto crit_and_haste = [](std::initializer_list<std::pair<float, float>> amounts) {
    std::vector<Item> items;
    for (const auto& [crit, haste] : amounts) items.push_back(MakeItem({{STAT_CRI, crit}, {STAT_HAS, haste}}));
    return items;
  };
  std::vector<Item> crit_only;
  for (const float crit : {450.0f, 1315.0f, 480.0f, 670.0f, 820.0f, 1755.0f, 1415.0f}) {
    crit_only.push_back(MakeItem({{STAT_CRI, crit}}));
  }
  const Weights own = WeightsOf({{WEIGHT_YELLOW_HIT, 2.13f}, {WEIGHT_SPELL_HIT, 0.37f}, {WEIGHT_WHITE_HIT, 0.21f},
                                 {WEIGHT_MAS, 0.91f}, {WEIGHT_HAS, 0.83f}, {WEIGHT_EXP, 1.71f}, {WEIGHT_CRI, 0.77f}});
  Weights near{};
  float weight = 1.3f;
  for (float& w : near) {
    w = weight;
    weight = std::nextafter(weight, 2.0f);
  }
  const Case cases[] = {
      {true, crit_only, own, 328, 371, true},
      {false,
       crit_and_haste({{1870, 1660}, {1365, 1770}, {395, 945}, {1475, 740}, {695, 600}, {1175, 635}, {1385, 340},
                       {1515, 970}}),
       own, 3202, 301, true},
      {true, crit_and_haste({{1870, 1660}, {1366, 1770}, {397, 945}, {1478, 740}, {699, 600}, {1180, 635}}), near,
       3202, 301, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.full ? "full" : "pruned") + ", " + std::to_string(c.items.size()) + " items");
    RandomInputs setup;
    setup.full = c.full;
    setup.weights = c.weights;
    setup.character.items = c.items;
    setup.character.caps.hit = {c.yellow_cap, 5000, 0};
    setup.character.caps.exp = c.exp_cap;
    const SearchSpace space = setup.Prepare();
    const RunRecord reference = ReferenceSearch(space);

    // The path this takes: the descent gives up (below the best record
    // where that is reached from above).
    ExactSearch exact(space, space.worn.ep, SearchBudget{16, 16}, /*min_units=*/1);
    BestRecord best = exact.Dive();
    exact.SearchUnits(0, exact.UnitCount(), best);
    ASSERT_TRUE(exact.GaveUp());
    if (c.reached_from_above) {
      ASSERT_LT(best.ep, reference.Record().ep);
    }
    ASSERT_EQ(exact.SearchByTotalsFromAbove(best, uint64_t{1} << 15, [](size_t, size_t) {}), c.reached_from_above);

    for (const uint32_t threads : {1u, 2u, 8u}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      RecordingReporter reporter;
      SearchOptions options;
      options.threads = threads;
      options.exact_budget = 16;
      std::vector<uint64_t> seen;
      uint64_t total = 0;
      std::mutex lock;
      options.progress = [&](uint64_t done, uint64_t of) {
        const std::lock_guard<std::mutex> hold(lock);
        seen.push_back(done);
        total = of;
      };
      const std::optional<SearchResult> result = Search(space, options, reporter);
      ASSERT_TRUE(result) << (reporter.errors.empty() ? "" : reporter.errors[0]);
      EXPECT_EQ(result->record, reference.Record());
      EXPECT_EQ(result->is_worn, reference.IsWorn());
      EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back(), total);
      EXPECT_GT(total, 0u);
    }
  }
}

// Where weights tie and every float step is exact, the search by totals
// pairs the nodes of two parts of the items over the pieces in which the
// hit EP and the expertise EP are linear. Against the plain loop, from no
// record and from a dive, with weights of a few binary digits (ties,
// zeros and a negative one among them) and each cap put where the best
// plans lie (on their totals or a point to either side): a piece that
// reaches a point past its kink, or an order of pairing that skips some,
// would pair the wrong nodes there.
TEST(SearchTest, SearchByTotalsOverTwoPartsEqualsTheReference) {
  const float exact_weights[] = {0.0f, 0.5f, 1.0f, 1.25f, 2.0f, 2.5f, -0.5f};
  // Amounts 64 times as large spread the hits far wider than there are
  // nodes.
  const std::pair<Shape, float> shapes[] = {{{7, Amounts::kWhole, WeightKind::kTriples, false, true, true}, 1.0f},
                                            {{3, Amounts::kWhole, WeightKind::kTriples, true, false, true}, 1.0f},
                                            {{6, Amounts::kWhole, WeightKind::kTriples, false, false, true}, 64.0f}};
  int joined = 0;
  for (const auto& [shape, scale] : shapes) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape) + ", amounts times " +
                   std::to_string(static_cast<int>(scale)));
      std::mt19937 random(seed);
      auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
      RandomInputs setup = RandomSetup(random, shape);
      for (Item& item : setup.character.items) {
        for (StatValue& stat : item.stats) stat.value *= scale;
      }
      setup.character.ratings.hit *= scale;
      setup.character.ratings.exp *= scale;
      for (float& w : setup.weights) w = exact_weights[pick(0, 6)];
      const float secondary = exact_weights[pick(1, 5)];
      setup.weights[WEIGHT_CRI] = setup.weights[WEIGHT_HAS] = setup.weights[WEIGHT_MAS] = secondary;
      // Each cap at the totals of the best plan or of any other, or a point
      // to either side.
      const SearchSpace before = setup.Prepare();
      const auto anchor = [&] {
        const int any = pick(0, static_cast<int>(std::min<CombinationIndex>(before.count, 1 << 20)) - 1);
        return pick(0, 1) == 0 ? ReferenceSearch(before).Record()
                               : ScoreIndex(before, static_cast<CombinationIndex>(any));
      };
      Caps& caps = setup.character.caps;
      caps.hit.yellow = anchor().hit + static_cast<float>(pick(-1, 1));
      caps.hit.spell = anchor().hit + static_cast<float>(pick(-1, 1));
      caps.exp = anchor().exp + static_cast<float>(pick(-1, 1));
      const SearchSpace space = setup.Prepare();
      const ExactSearch exact(space, space.worn.ep);
      if (!exact.JoinsParts()) continue;
      ++joined;
      const RunRecord reference = ReferenceSearch(space);
      for (const bool dive : {false, true}) {
        SCOPED_TRACE(dive ? "from a dive" : "from no record");
        BestRecord best = dive ? exact.Dive() : kEmptyBestRecord;
        ASSERT_TRUE(exact.SearchByTotals(best, kTotalsLimit, [](size_t, size_t) {}));
        RunRecord run(space.worn);
        run.Merge(best);
        ASSERT_EQ(run.Record(), reference.Record());
        ASSERT_EQ(run.IsWorn(), reference.IsWorn());
      }
    }
  }
  // Most set-ups are of that kind, or the test shows nothing.
  EXPECT_GT(joined, 450);
}

// Ties that the search by totals keeps to few nodes a depth, each within a
// limit that a node for each distinct totals would pass:
// - where every float step is exact (weights of a few binary digits, whole
//   amounts and caps), plans that split the same amounts differently
//   between stats of equal weight have the same EP, and share one node for
//   each hit, expertise and EP of the other stats (a node for each split
//   takes 256 a depth here);
// - of the nodes of a depth with the same hit and expertise, those whose
//   linear EP lies more than twice the margin below another's lose with
//   every completion and are left out (16 a depth here without that).
TEST(SearchTest, SearchByTotalsKeepsTiesToFewNodes) {
  struct Case {
    uint32_t seed;
    Shape shape;
    bool exact_floats;
    uint64_t limit;
  };
  const Case cases[] = {
      {111, Shape{7, Amounts::kWhole, WeightKind::kTriples, true, false, true}, true, 16},
      {107, Shape{7, Amounts::kWhole, WeightKind::kPool, true}, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + Describe(c.shape));
    const SearchSpace space = RandomSpace(c.seed, c.shape);
    const ExactSearch exact(space, space.worn.ep);
    ASSERT_EQ(exact.Margin() == 0.0, c.exact_floats);
    BestRecord best = kEmptyBestRecord;
    ASSERT_TRUE(exact.SearchByTotals(best, c.limit, [](size_t, size_t) {}));
    RunRecord run(space.worn);
    run.Merge(best);
    const RunRecord reference = ReferenceSearch(space);
    EXPECT_EQ(run.Record(), reference.Record());
    EXPECT_EQ(run.IsWorn(), reference.IsWorn());
  }
}

TEST(SearchTest, DecodesTheWinnerIntoThePlan) {
  // Crit is worth most. Item 1 wears mastery into crit.
  const SearchSpace space = SpaceOf(
      {MakeItem({{STAT_MAS, 100}}), MakeItem({{STAT_HAS, 10}, {STAT_MAS, 10}}, Reforge{STAT_MAS, STAT_CRI})},
      {{0, 5}, {0, 5, 13}}, ParamsOf(WeightsOf({{WEIGHT_MAS, 1}, {WEIGHT_HAS, 10}, {WEIGHT_CRI, 100}})));
  const SearchResult result = Searched(space, 3);
  // Both items move mastery into crit; item 1 keeps its haste, worth more.
  EXPECT_EQ(result.record.index, 1u * 3 + 2);
  EXPECT_FALSE(result.is_worn);
  ASSERT_EQ(result.plan.size(), 2u);
  EXPECT_EQ(result.plan[0].reforge, (Reforge{STAT_MAS, STAT_CRI}));
  EXPECT_FALSE(result.plan[0].kept);
  EXPECT_EQ(result.plan[1].reforge, (Reforge{STAT_MAS, STAT_CRI}));
  EXPECT_TRUE(result.plan[1].kept);
}

TEST(SearchTest, WhenNothingBeatsTheWornReforgesThePlanShowsThem) {
  // The worn reforge (haste into crit) is not among the choices, and every
  // choice scores less.
  const SearchSpace space = SpaceOf({MakeItem({{STAT_HAS, 100}}, Reforge{STAT_HAS, STAT_CRI})}, {{0}},
                                    ParamsOf(WeightsOf({{WEIGHT_HAS, 1}, {WEIGHT_CRI, 5}})));
  ASSERT_EQ(space.count, 1u);
  const SearchResult result = Searched(space, 2);
  EXPECT_TRUE(result.is_worn);
  EXPECT_EQ(result.record.ep, space.worn.ep);
  EXPECT_EQ(result.plan[0].reforge, (Reforge{STAT_HAS, STAT_CRI}));
  EXPECT_TRUE(result.plan[0].kept);
}

// An item keeps what it wears only where both the source and the target
// are the worn ones.
TEST(SearchTest, PlanKeepsAnItemOnlyWhereSourceAndTargetBothMatch) {
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_CRI, 100}, {STAT_MAS, 50}}),
               MakeItem({{STAT_HIT, 10}, {STAT_CRI, 10}}, Reforge{STAT_CRI, STAT_HAS}),
               MakeItem({{STAT_SPI, 3}, {STAT_DOD, 9}}, Reforge{STAT_DOD, STAT_PAR})},
              // Unreforged; the worn source into another target; another
              // source into the worn target.
              {{0}, {12}, {8}}, ParamsOf({}));
  const std::vector<PlannedItem> plan = DecodePlan(space, ScoreIndex(space, 0), false);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_TRUE(plan[0].kept);
  EXPECT_EQ(plan[0].reforge, std::nullopt);
  EXPECT_FALSE(plan[1].kept);
  EXPECT_EQ(plan[1].reforge, (Reforge{STAT_CRI, STAT_MAS}));
  EXPECT_FALSE(plan[2].kept);
  EXPECT_EQ(plan[2].reforge, (Reforge{STAT_SPI, STAT_PAR}));
  // The worn plan keeps everything.
  for (const PlannedItem& item : DecodePlan(space, space.worn, true)) EXPECT_TRUE(item.kept);
}


// What each count of changes buys, by the plain loop: the worn reforges
// first, then every index in ascending order, each offered to the record
// of every count at or above its own count of changed items.
std::vector<RunRecord> ReferenceChanges(const SearchSpace& space, uint32_t max_changes) {
  std::vector<RunRecord> rows(max_changes + 1, RunRecord(space.worn));
  for (CombinationIndex i = 0; i < space.count; ++i) {
    const BestRecord record = ScoreIndex(space, i);
    const uint32_t changes = static_cast<uint32_t>(space.items.size()) - record.match_count;
    for (uint32_t k = changes; k <= max_changes; ++k) rows[k].Merge(record);
  }
  return rows;
}

// Also past a budget so small that the search by totals decides nearly
// everything.
void ExpectChangesLikeTheReference(const SearchSpace& space, uint32_t max_changes, uint32_t threads) {
  const std::vector<RunRecord> reference = ReferenceChanges(space, max_changes);
  for (const uint64_t budget : {uint64_t{0}, uint64_t{1}}) {
    const ChangeRecords records = SearchChanges(space, max_changes, threads, budget);
    ASSERT_FALSE(records.gave_up) << "budget " << budget;
    ASSERT_EQ(records.rows.size(), max_changes + 1);
    for (uint32_t k = 0; k <= max_changes; ++k) {
      ASSERT_EQ(records.rows[k], reference[k].Record()) << "k " << k << ", budget " << budget;
      ASSERT_EQ(records.is_worn[k], reference[k].IsWorn()) << "k " << k << ", budget " << budget;
    }
  }
}

// An item whose list lacks its worn code changes whatever is chosen; the
// bounds of a subtree with few changes left must still span every hit
// that item can bring. Item 1's worn haste is worth most, but only its
// crit into hit is in its list, and hit is worth 10 up to the caps: the
// plan of one change keeps the others. A bound that left item 1's hit at
// its least would price hit at 0 and fall below the worn EP.
TEST(SearchTest, CountLimitedBoundsSpanTheHitOfAnItemThatMustChange) {
  const SearchSpace space =
      SpaceOf({MakeItem({{STAT_MAS, 1000}}), MakeItem({{STAT_CRI, 100}}, Reforge{STAT_CRI, STAT_HAS}),
               MakeItem({{STAT_MAS, 10}})},
              {{0, 5}, {0, 1}, {0, 5}},
              ParamsOf(WeightsOf({{WEIGHT_YELLOW_HIT, 10}, {WEIGHT_SPELL_HIT, 10}, {WEIGHT_CRI, 1}, {WEIGHT_HAS, 5}}),
                       Caps{{1000, 1000, 0}, 0}));
  ASSERT_EQ(space.worn.ep, 60.0f + 200.0f);
  const ChangeRecords records = SearchChanges(space, 1, 1);
  ASSERT_EQ(records.rows.size(), 2u);
  EXPECT_TRUE(records.is_worn[0]);
  EXPECT_EQ(records.rows[1].ep, 60.0f + 400.0f);
  ExpectChangesLikeTheReference(space, 1, 1);
}

// Past its budget the count-limited search goes on by distinct totals;
// past their limit it gives up (it has no kernel behind it), and a change
// limit on the plan is then refused.
TEST(SearchTest, CountLimitedSearchGoesOnByTotalsPastItsBudget) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "pruned");
    const SearchSpace space = TiedSetup(full).Prepare();
    const uint32_t items = static_cast<uint32_t>(space.items.size());
    const std::vector<RunRecord> reference = ReferenceChanges(space, items);
    EXPECT_FALSE(SearchChanges(space, items, 2).gave_up);
    for (const uint32_t threads : {1u, 2u}) {
      const ChangeRecords records = SearchChanges(space, items, threads, /*budget=*/1000);
      ASSERT_FALSE(records.gave_up);
      for (uint32_t k = 0; k <= items; ++k) {
        ASSERT_EQ(records.rows[k], reference[k].Record()) << "k " << k;
        ASSERT_EQ(records.is_worn[k], reference[k].IsWorn()) << "k " << k;
      }
    }
    EXPECT_TRUE(SearchChanges(space, items, 2, /*budget=*/1000, std::nullopt, /*totals_limit=*/10).gave_up);
    RecordingReporter reporter;
    SearchOptions options;
    options.threads = 2;
    options.exact_budget = 1000;
    options.max_changes = items;
    ASSERT_TRUE(Search(space, options, reporter)) << (reporter.errors.empty() ? "" : reporter.errors[0]);
    options.totals_limit = 10;
    EXPECT_FALSE(Search(space, options, reporter));
    EXPECT_EQ(reporter.errors, (std::vector<std::string>{
                                   "가중치가 같은 재연마 방법이 너무 많아 최대 EP를 가릴 수 없습니다. 가중치를 바꿔 주세요."}));
  }
}

// The count-limited search stalls as the plan's does, where no row's EP
// has risen for long; where the search by totals from there passes its
// limit, the descent goes on and decides the rows.
TEST(SearchTest, ACountLimitedDescentThatStallsGoesOnWhereTheSearchByTotalsCannot) {
  const SearchSpace space = TiedSetup(true).Prepare();
  const uint32_t items = static_cast<uint32_t>(space.items.size());
  const std::vector<RunRecord> reference = ReferenceChanges(space, items);
  // Within this budget the descent decides every row, and it stalls long
  // before.
  constexpr uint64_t kBudget = uint64_t{1} << 20;
  for (const uint64_t stall : {uint64_t{0}, kBudget / 16}) {
    ExactSearch exact(space, ExactSearch::ChangeLimit{items}, SearchBudget{kBudget, kBudget, stall},
                      /*min_units=*/1);
    BestRecord start = space.worn;
    start.index = 0;
    std::vector<BestRecord> rows(items + 1, start);
    std::vector<bool> taken(items + 1, false);
    exact.SearchChangeUnits(0, exact.UnitCount(), rows, taken);
    ASSERT_EQ(exact.GaveUp(), stall != 0);
    ASSERT_EQ(exact.Stalled(), stall != 0);
    // Tied as they are, the rows take more nodes a depth than this.
    ASSERT_FALSE(exact.SearchChangesByTotals(rows, taken, 16, [](size_t, size_t) {}));
  }
  for (const uint64_t limit : {uint64_t{16}, kTotalsLimit}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    for (const uint32_t threads : {1u, 2u}) {
      const ChangeRecords records = SearchChanges(space, items, threads, kBudget, std::nullopt, limit);
      ASSERT_FALSE(records.gave_up);
      for (uint32_t k = 0; k <= items; ++k) {
        ASSERT_EQ(records.rows[k], reference[k].Record()) << "k " << k;
        ASSERT_EQ(records.is_worn[k], reference[k].IsWorn()) << "k " << k;
      }
    }
  }
}

// A descent that stalls before it meets the best record goes on, after
// the search by totals passes its limit, from the first unit it had not
// decided; the units from there on must all be searched (the best record
// lies among them), the ones before need not be again.
TEST(SearchTest, ADescentThatStallsBeforeTheBestRecordGoesOnFromWhereItStopped) {
  const SearchSpace space = RandomSpace(11, Shape{6, Amounts::kWhole, WeightKind::kEqual, true, false, true});
  constexpr uint64_t kBudget = 4096;
  const RunRecord reference = ReferenceSearch(space);
  {
    ExactSearch stalling(space, space.worn.ep, SearchBudget{kBudget, kBudget, kBudget / 64});
    BestRecord best = stalling.Dive();
    stalling.SearchUnits(0, stalling.UnitCount(), best);
    ASSERT_TRUE(stalling.Stalled());
    ASSERT_NE(best, reference.Record());
    BestRecord from = best;
    ASSERT_FALSE(stalling.SearchByTotals(from, 1, [](size_t, size_t) {}));
    ASSERT_FALSE(stalling.SearchByTotals(best, 8, [](size_t, size_t) {}));
  }
  // The descent stalls on one worker alone; within an eighth of this limit
  // the search by totals cannot decide, and then neither within all of it.
  SearchOptions options;
  options.exact_budget = kBudget;
  options.totals_limit = 8;
  ExpectTheReferenceInOnePass(space, options);
}

// Where the descent gives up after the stall too, with better rows than
// where it stalled, the search by totals goes on from those and decides:
// on this tied space 64 nodes a depth are too few from where the descent
// stalled and enough from where it ends.
TEST(SearchTest, ACountLimitedDescentThatGivesUpAfterItsStallEndsByTotals) {
  const SearchSpace space = RandomSpace(13, Shape{7, Amounts::kWhole, WeightKind::kEqual, false, true, true});
  const uint32_t items = static_cast<uint32_t>(space.items.size());
  const std::vector<RunRecord> reference = ReferenceChanges(space, items);
  const ChangeRecords records = SearchChanges(space, items, 1, /*budget=*/256, std::nullopt, /*totals_limit=*/64);
  ASSERT_FALSE(records.gave_up);
  for (uint32_t k = 0; k <= items; ++k) {
    ASSERT_EQ(records.rows[k], reference[k].Record()) << "k " << k;
    ASSERT_EQ(records.is_worn[k], reference[k].IsWorn()) << "k " << k;
  }
}

// The search by totals alone, from the records a worker starts from,
// against the plain loop for every count of changes.
void ExpectChangesByTotalsLikeTheReference(const SearchSpace& space, uint32_t max_changes) {
  const std::vector<RunRecord> reference = ReferenceChanges(space, max_changes);
  const ExactSearch exact(space, ExactSearch::ChangeLimit{max_changes});
  BestRecord start = space.worn;
  start.index = 0;
  std::vector<BestRecord> rows(max_changes + 1, start);
  std::vector<bool> taken(max_changes + 1, false);
  ASSERT_TRUE(exact.SearchChangesByTotals(rows, taken, kTotalsLimit, [](size_t, size_t) {}));
  for (uint32_t k = 0; k <= max_changes; ++k) {
    RunRecord run(space.worn);
    if (taken[k]) run.Merge(rows[k]);
    ASSERT_EQ(run.Record(), reference[k].Record()) << "k " << k;
    ASSERT_EQ(run.IsWorn(), reference[k].IsWorn()) << "k " << k;
  }
}

TEST(SearchTest, SearchChangesByTotalsEqualsTheReferenceOnEveryIndex) {
  for (const Shape& shape : kShapes) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(shape));
      const SearchSpace space = WithWornCodes(RandomSpace(seed, shape));
      ExpectChangesByTotalsLikeTheReference(space, static_cast<uint32_t>(space.items.size()));
    }
  }
}

// Two items alike but for one wearing a reforge: keeping it and moving it
// to the other give the same totals at the same depth, and only the count
// of changes tells them apart; the search by totals must keep the one with
// fewer changes. Moving crit into mastery gains nothing (neither choice
// outweighs the other), spirit into mastery does: the rows above 0 need a
// change. The last item is there so that the two meet before the leaves.
// Both orders of the items, so that either index is higher.
TEST(SearchTest, SearchByTotalsKeepsTheNodeWithFewerChanges) {
  const uint32_t to_mastery = ReforgeCode(0, SlotOf(kDefaultTargets, STAT_MAS));
  const Item wearing = MakeItem({{STAT_CRI, 100}, {STAT_HAS, 100}}, Reforge{STAT_CRI, STAT_MAS});
  const Item bare = MakeItem({{STAT_CRI, 100}, {STAT_HAS, 100}});
  const ScoreParams params = ParamsOf(WeightsOf({{WEIGHT_MAS, 1}, {WEIGHT_CRI, 1}, {WEIGHT_HAS, 1}}));
  for (const bool wearing_first : {false, true}) {
    SCOPED_TRACE(wearing_first ? "the wearing item first" : "the bare item first");
    std::vector<Item> items = {wearing_first ? wearing : bare, wearing_first ? bare : wearing,
                               MakeItem({{STAT_SPI, 100}}), MakeItem({{STAT_CRI, 10}})};
    const SearchSpace space = SpaceOf(items, std::vector<std::vector<uint32_t>>(4, {0, to_mastery}), params);
    ExpectChangesByTotalsLikeTheReference(space, 4);
  }
}

// Labels of a random half of the items, for KEEP_ITEMS.
std::vector<std::string> SomeLabels(const Character& character, uint32_t seed) {
  std::vector<std::string> labels;
  std::mt19937 random(seed * 7919u);
  for (const Item& item : character.items) {
    if (random() % 3 == 0) labels.push_back(item.label);
  }
  return labels;
}

// Every count of changes against the plain loop, on the pruned lists (where
// the worn code may be missing: some changes are then forced) and with the
// worn codes added, over every form of tie, items kept and limits below and
// at the item count.
TEST(SearchTest, EachCountOfChangesGetsTheBestRecordOfAtMostThatManyChanges) {
  for (const uint32_t threads : {1u, 2u, 8u}) {
    for (const Shape& shape : kShapes) {
      for (uint32_t seed = 1; seed <= (threads == 1 ? 30u : 8u); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", threads " + std::to_string(threads) + ", " + Describe(shape));
        std::mt19937 random(seed);
        const RandomInputs setup = RandomSetup(random, shape);
        RecordingReporter reporter;
        const std::vector<std::string> kept = seed % 3 == 0 ? SomeLabels(setup.character, seed) : std::vector<std::string>{};
        const std::optional<SearchSpace> space = PrepareSearch(setup.character, setup.weights, setup.full, reporter, kept);
        ASSERT_TRUE(space.has_value());
        const uint32_t items = static_cast<uint32_t>(space->items.size());
        for (const SearchSpace& searched : {*space, WithWornCodes(*space)}) {
          if (searched.count > 300000) continue;
          ExpectChangesLikeTheReference(searched, items, threads);
          ExpectChangesLikeTheReference(searched, items / 2, threads);
        }
      }
    }
  }
}

// The table as the run searches it: up to the plan's count of changes,
// over the plan's lists with the worn codes added, told the plan (found
// without a change limit and under one). Where the lists are the plan's,
// the last row is the plan itself and only the rows below are searched;
// where the worn codes add choices, every row is searched.
TEST(SearchTest, TableToldThePlanHasTheRowsOfThePlainLoop) {
  for (const uint32_t threads : {1u, 2u, 8u}) {
    for (const Shape& shape : kShapes) {
      for (uint32_t seed = 1; seed <= (threads == 1 ? 16u : 4u); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", threads " + std::to_string(threads) + ", " + Describe(shape));
        const SearchSpace space = RandomSpace(seed, shape);
        const SearchSpace table_space = WithWornCodes(space);
        if (table_space.count > 300000) continue;
        for (const std::optional<uint32_t> limit : {std::optional<uint32_t>{}, std::optional<uint32_t>{1u},
                                                    std::optional<uint32_t>{2u}}) {
          RecordingReporter reporter;
          SearchOptions options;
          options.threads = threads;
          options.max_changes = limit;
          const std::optional<SearchResult> plan = Search(space, options, reporter);
          ASSERT_TRUE(plan.has_value());
          uint32_t changes = 0;
          for (const PlannedItem& item : plan->plan) changes += item.kept ? 0 : 1;
          // And one row past the plan's count, where the plan only starts
          // the rows of its count and up.
          const uint32_t items = static_cast<uint32_t>(space.items.size());
          for (const uint32_t rows : {changes, std::min(changes + 1, items)}) {
            const std::vector<RunRecord> reference = ReferenceChanges(table_space, rows);
            const ChangeRecords records = SearchChanges(table_space, rows, threads, 0, KnownPlanOf(space, *plan));
            ASSERT_EQ(records.rows.size(), rows + 1);
            for (uint32_t k = 0; k <= rows; ++k) {
              ASSERT_EQ(records.rows[k], reference[k].Record()) << "k " << k << " of " << rows << (limit ? ", limit" : "");
              ASSERT_EQ(records.is_worn[k], reference[k].IsWorn()) << "k " << k << " of " << rows << (limit ? ", limit" : "");
            }
          }
        }
      }
    }
  }
}

// The pruned lists lack a worn reforge worth keeping: the plan changes
// both items, and the worn code, added for the table, keeps one of them
// and does better with as many changes, and with fewer.
TEST(SearchTest, PlanOfListsWithoutAWornCodeIsNoRowOfTheTable) {
  // Item 0 wears haste into crit (code 5) and may only stay unreforged or
  // move haste into mastery; item 1 gains by mastery into crit.
  const SearchSpace space = SpaceOf({MakeItem({{STAT_HAS, 100}}, Reforge{STAT_HAS, STAT_CRI}),
                                     MakeItem({{STAT_MAS, 200}})},
                                    {{0, 4}, {0, 5}}, ParamsOf(WeightsOf({{WEIGHT_HAS, 1}, {WEIGHT_MAS, 3}, {WEIGHT_CRI, 6}})));
  const SearchResult plan = Searched(space, 1);
  ASSERT_EQ(plan.record.ep, 180.0f + 840.0f);
  ASSERT_FALSE(plan.plan[0].kept || plan.plan[1].kept);
  const SearchSpace table_space = WithWornCodes(space);
  const ChangeRecords records = SearchChanges(table_space, 2, 1, 0, KnownPlanOf(space, plan));
  ASSERT_EQ(records.rows.size(), 3u);
  EXPECT_EQ(records.rows[0].ep, 300.0f + 600.0f);
  EXPECT_EQ(records.rows[1].ep, 300.0f + 840.0f);
  EXPECT_EQ(records.rows[2], records.rows[1]);
  const std::vector<RunRecord> reference = ReferenceChanges(table_space, 2);
  for (uint32_t k = 0; k <= 2; ++k) EXPECT_EQ(records.rows[k], reference[k].Record()) << "k " << k;
}

// The plan under MAX_CHANGES is the record of that count, decoded.
TEST(SearchTest, PlanWithAtMostKChangesIsThatCountsRecord) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SearchSpace space = RandomSpace(seed, Shape{6, Amounts::kWhole, WeightKind::kPool, true});
    for (const uint32_t k : {0u, 1u, 2u, 50u}) {
      RecordingReporter reporter;
      SearchOptions options;
      options.max_changes = k;
      const std::optional<SearchResult> result = Search(space, options, reporter);
      ASSERT_TRUE(result.has_value());
      const uint32_t top = std::min<uint32_t>(k, static_cast<uint32_t>(space.items.size()));
      const std::vector<RunRecord> reference = ReferenceChanges(space, top);
      EXPECT_EQ(result->record, reference[top].Record());
      EXPECT_EQ(result->is_worn, reference[top].IsWorn());
      size_t changed = 0;
      for (const PlannedItem& item : result->plan) changed += item.kept ? 0 : 1;
      EXPECT_LE(changed, k);
      if (k >= space.items.size()) {
        EXPECT_EQ(result->record, ReferenceSearch(space).Record());
      }
    }
  }
}

}  // namespace
