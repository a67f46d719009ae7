#include "optimizer/prepare_search.h"

#include <gtest/gtest.h>

#include "optimizer/search.h"
#include "support/recording_reporter.h"
#include "support/search_fixture.h"

namespace {

class PrepareSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _character.caps.hit.yellow = 1000;
    _character.caps.hit.spell = 2000;
  }
  // yellow 2.0, spell 1.0, white 0.5, mastery 1.2, haste 1.3, expertise
  // 1.5, crit 1.1
  void UseExampleWeights() {
    _weights = WeightsOf({{WEIGHT_YELLOW_HIT, 2.0f}, {WEIGHT_SPELL_HIT, 1.0f}, {WEIGHT_WHITE_HIT, 0.5f},
                          {WEIGHT_MAS, 1.2f}, {WEIGHT_HAS, 1.3f}, {WEIGHT_EXP, 1.5f}, {WEIGHT_CRI, 1.1f}});
  }
  // The space, which the preparation must give.
  const SearchSpace& Prepare() {
    _space = PrepareSearch(_character, _weights, false, _reporter);
    EXPECT_TRUE(_space.has_value());
    if (!_space) throw std::runtime_error("no space");
    return *_space;
  }
  std::vector<uint32_t> Codes(size_t item) const { return _space->options[item].codes; }

  Character _character;
  Weights _weights{};
  RecordingReporter _reporter;
  std::optional<SearchSpace> _space;
};

TEST_F(PrepareSearchTest, ExampleRanksTargetsAndPrunesSources) {
  UseExampleWeights();
  _character.items = {MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}}), MakeItem({{STAT_CRI, 150}, {STAT_HAS, 200}})};
  Prepare();
  EXPECT_EQ(_space->targets,
            (std::vector<uint32_t>{STAT_HIT, STAT_EXP, STAT_HAS, STAT_MAS, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{1, 2, 4, 9, 10, 12}));
  EXPECT_EQ(Codes(1), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(_space->count, 18u);
  EXPECT_EQ(_space->options[0].place_value, 3u);
  EXPECT_EQ(_space->options[1].place_value, 1u);
  EXPECT_TRUE(_reporter.errors.empty());
}

TEST_F(PrepareSearchTest, TenEqualWeightsKeepPositionOrder) {
  _weights.fill(1.0f);
  Prepare();
  EXPECT_EQ(_space->targets,
            (std::vector<uint32_t>{STAT_HIT, STAT_MAS, STAT_HAS, STAT_EXP, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
}

TEST_F(PrepareSearchTest, UnreachableYellowTierDropsHitRank) {
  UseExampleWeights();
  _character.caps.hit.yellow = 500;  // below 1000 - 400
  _character.caps.hit.spell = 1000;  // not below
  _character.ratings.hit = 1500;
  _character.items = {MakeItem({{STAT_HIT, 1000}})};
  Prepare();
  EXPECT_EQ(_space->targets,
            (std::vector<uint32_t>{STAT_EXP, STAT_HAS, STAT_MAS, STAT_CRI, STAT_HIT, STAT_SPI, STAT_DOD, STAT_PAR}));
  EXPECT_EQ(_space->score.base_hit, 500.0f);  // the base rating without items
}

TEST_F(PrepareSearchTest, UnreachableSpellTierIsRemovedBeforeOneHitRankIsKept) {
  // Spell hit ranks first, yellow third, white fourth.
  _weights = WeightsOf({{WEIGHT_YELLOW_HIT, 1.0f}, {WEIGHT_SPELL_HIT, 3.0f}, {WEIGHT_WHITE_HIT, 0.2f}, {WEIGHT_MAS, 2.0f}});
  _character.caps.hit.yellow = 2000;
  _character.caps.hit.spell = 500;  // below 1000 - 400: spell hit goes, yellow stays
  _character.items = {MakeItem({{STAT_HIT, 1000}})};
  Prepare();
  EXPECT_EQ(_space->targets,
            (std::vector<uint32_t>{STAT_MAS, STAT_HIT, STAT_HAS, STAT_EXP, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
}

TEST_F(PrepareSearchTest, YellowTierAtTheCapStays) {
  // No item hit: what remains is 0, and a yellow cap of 0 is not below it.
  // Without the yellow tier hit would rank after expertise.
  _weights = WeightsOf({{WEIGHT_YELLOW_HIT, 0.5f}, {WEIGHT_MAS, 1.0f}, {WEIGHT_EXP, 0.3f}});
  _character.caps.hit.yellow = 0;
  _character.caps.hit.spell = 0;
  _character.items = {MakeItem({{STAT_CRI, 10}})};
  Prepare();
  EXPECT_EQ(_space->targets,
            (std::vector<uint32_t>{STAT_MAS, STAT_HIT, STAT_EXP, STAT_HAS, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
}

TEST_F(PrepareSearchTest, SourceOfEqualWeightedValueIsRejected) {
  // Haste (weight 2) ranks above crit (weight 1); 200 crit weigh exactly as
  // much as 100 haste, so haste is no source. Crit goes to hit, the best
  // stat the item lacks, and past it to mastery.
  _weights = WeightsOf({{WEIGHT_HAS, 2.0f}, {WEIGHT_CRI, 1.0f}});
  _character.items = {MakeItem({{STAT_HAS, 100}, {STAT_CRI, 200}})};
  Prepare();
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0, 11, 12}));
}

TEST_F(PrepareSearchTest, CombinationCountBeyondSixtyFourBitsStopsTheLoad) {
  UseExampleWeights();
  _character.items.assign(26, MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}}));  // 6^26 > 2^64
  EXPECT_FALSE(PrepareSearch(_character, _weights, false, _reporter));
  EXPECT_EQ(_reporter.errors, (std::vector<std::string>{"재연마 경우의 수가 너무 많아 계산할 수 없습니다."}));
}

TEST_F(PrepareSearchTest, CodeZeroOnlyForItemsAmongTheBestThree) {
  UseExampleWeights();  // best three: hit, expertise, haste
  _character.items = {MakeItem({{STAT_HIT, 100}, {STAT_HAS, 100}}), MakeItem({{STAT_HIT, 100}, {STAT_MAS, 100}})};
  Prepare();
  // Each source goes to expertise (slot 1), the best stat the item lacks,
  // and, since expertise stops at a cap, on to the next one.
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0, 2, 4, 10, 12}));
  EXPECT_EQ(Codes(1), (std::vector<uint32_t>{2, 3, 10, 11}));
}

TEST_F(PrepareSearchTest, ItemsWithoutStatsOrWithEveryStatTakeCodeZeroOnly) {
  UseExampleWeights();
  std::vector<StatValue> every;
  for (int32_t s = 0; s < kStatCount; ++s) every.push_back({s, 10});
  _character.items = {MakeItem({}), MakeItem(every), MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}})};
  Prepare();
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0}));
  EXPECT_EQ(Codes(1), (std::vector<uint32_t>{0}));
  EXPECT_EQ(_space->count, 6u);
  EXPECT_EQ(_space->options[0].place_value, 6u);
}

TEST_F(PrepareSearchTest, BaselineScoresTheWornReforges) {
  _weights = WeightsOf({{WEIGHT_CRI, -1.0f}});  // crit is worth less than nothing
  _character.items = {MakeItem({{STAT_CRI, 100}}), MakeItem({{STAT_CRI, 50}})};
  Prepare();
  // A negative EP still seeds the record: it is the EP worn now.
  EXPECT_EQ(_space->worn.ep, -150.0f);
  EXPECT_EQ(_space->worn.index, 0u);
  EXPECT_EQ(_space->worn.match_count, 2u);
  EXPECT_EQ(_space->worn.unreforged_count, 2u);
  EXPECT_EQ(_space->worn_codes, (std::vector<uint32_t>{0, 0}));
}

TEST_F(PrepareSearchTest, CombinationCountIsSixtyFourBit) {
  UseExampleWeights();
  // Twelve items of six codes: 6^12 = 2,176,782,336 > 2^31; fourteen items
  // pass 2^32.
  _character.items.assign(14, MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}}));
  Prepare();
  EXPECT_EQ(_space->count, 78364164096ull);
  EXPECT_EQ(_space->options[0].place_value, 13060694016ull);
}

// The items' hit and expertise as worn, reforges included, are what the
// character's ratings hold beyond the base: hit 100 worn as 60 (40 moved
// into expertise) and expertise 30 unreforged.
TEST_F(PrepareSearchTest, BaseRatingsLeaveOutTheItemsAsWorn) {
  UseExampleWeights();
  _character.ratings = Ratings{500, 200};
  _character.items = {MakeItem({{STAT_HIT, 100}, {STAT_CRI, 10}}, Reforge{STAT_HIT, STAT_EXP}),
                      MakeItem({{STAT_EXP, 30}})};
  Prepare();
  EXPECT_EQ(_space->score.base_hit, 440.0f);
  EXPECT_EQ(_space->score.base_exp, 130.0f);
  // The worn record is the worn plan at those ratings.
  EXPECT_EQ(_space->worn.hit, 500.0f);
  EXPECT_EQ(_space->worn.exp, 200.0f);
  EXPECT_EQ(_space->worn_codes[0], 2u);  // position 0 into expertise, slot 1
}

// A kept item offers only what it wears, reforged or not, in both kinds of
// lists, even where its pruned list leaves the worn reforge out; every
// item of a kept label is kept.
TEST_F(PrepareSearchTest, KeptItemsOfferTheirWornCodeAlone) {
  UseExampleWeights();
  _character.items = {MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}}),
                      MakeItem({{STAT_CRI, 200}, {STAT_SPI, 150}}, Reforge{STAT_SPI, STAT_DOD}),
                      MakeItem({{STAT_CRI, 150}, {STAT_HAS, 200}})};
  _character.items[0].label = "머리";
  _character.items[1].label = "반지";
  _character.items[2].label = "반지";
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    _space = PrepareSearch(_character, _weights, full, _reporter, {"반지"});
    ASSERT_TRUE(_space);
    EXPECT_GT(Codes(0).size(), 1u);
    // Spirit is entry 1, dodge slot 6: code 8 + 6 + 1.
    EXPECT_EQ(Codes(1), (std::vector<uint32_t>{15}));
    EXPECT_EQ(Codes(2), (std::vector<uint32_t>{0}));
    EXPECT_EQ(_space->count, Codes(0).size());
    EXPECT_EQ(_space->worn_codes[1], 15u);
  }
  EXPECT_TRUE(_reporter.errors.empty());
}

// The search over such a space leaves the kept items as they are worn,
// where it would change them otherwise, and finds what every index
// offered in order finds.
TEST_F(PrepareSearchTest, SearchLeavesKeptItemsAsWorn) {
  UseExampleWeights();
  _character.items = {MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}}, Reforge{STAT_HAS, STAT_SPI}),
                      MakeItem({{STAT_CRI, 300}, {STAT_MAS, 100}}, Reforge{STAT_MAS, STAT_DOD}),
                      MakeItem({{STAT_CRI, 250}, {STAT_MAS, 90}}),
                      MakeItem({{STAT_HAS, 120}, {STAT_EXP, 80}}, Reforge{STAT_EXP, STAT_PAR})};
  const char* const labels[] = {"머리", "목", "어깨", "등"};
  for (size_t i = 0; i < 4; ++i) _character.items[i].label = labels[i];
  const std::vector<std::string> kept = {"목", "머리", "등"};
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    SearchOptions options;
    options.threads = 2;
    const std::optional<SearchSpace> free = PrepareSearch(_character, _weights, full, _reporter);
    ASSERT_TRUE(free);
    const std::optional<SearchResult> changed = Search(*free, options, _reporter);
    ASSERT_TRUE(changed);
    _space = PrepareSearch(_character, _weights, full, _reporter, kept);
    ASSERT_TRUE(_space);
    const std::optional<SearchResult> result = Search(*_space, options, _reporter);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->record, ReferenceSearch(*_space).Record());
    for (const size_t i : {0u, 1u, 3u}) {
      SCOPED_TRACE(labels[i]);
      EXPECT_NE(changed->plan[i].reforge, _character.items[i].worn);
      EXPECT_EQ(result->plan[i].reforge, _character.items[i].worn);
      EXPECT_TRUE(result->plan[i].kept);
    }
    // The item left free is still searched.
    EXPECT_EQ(result->plan[2].reforge, changed->plan[2].reforge);
  }
  EXPECT_TRUE(_reporter.errors.empty());
}

TEST_F(PrepareSearchTest, KeptLabelsThatNameNoItemStopTheLoad) {
  UseExampleWeights();
  _character.items = {MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}})};
  _character.items[0].label = "머리";
  EXPECT_FALSE(PrepareSearch(_character, _weights, true, _reporter, {"머리 ", "목", "머리", "반지"}));
  EXPECT_EQ(_reporter.errors, (std::vector<std::string>{"KEEP_ITEMS의 머리 : 그런 아이템이 없습니다.",
                                                        "KEEP_ITEMS의 목: 그런 아이템이 없습니다.",
                                                        "KEEP_ITEMS의 반지: 그런 아이템이 없습니다."}));
}

TEST_F(PrepareSearchTest, FullSearchOffersEveryReforgeOfEveryItem) {
  UseExampleWeights();
  _character.items = {MakeItem({{STAT_CRI, 200}, {STAT_HAS, 150}})};
  _space = PrepareSearch(_character, _weights, true, _reporter);
  ASSERT_TRUE(_space);
  EXPECT_TRUE(_space->full_search);
  // Unreforged, then each entry into each slot whose stat the item lacks
  // (haste is slot 2, crit slot 4).
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0, 1, 2, 4, 6, 7, 8, 9, 10, 12, 14, 15, 16}));
}

}  // namespace
