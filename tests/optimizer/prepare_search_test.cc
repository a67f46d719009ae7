#include <gtest/gtest.h>

#include "core/reforge_calculator.h"
#include "support/error_sink.h"
#include "support/search_fixture.h"

namespace {

class PrepareSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Errors().clear();
    _c._error_callback = RecordError;
    _c._cap_yellow_hit = 1000;
    _c._cap_spell_hit = 2000;
  }
  // yellow 2.0, spell 1.0, white 0.5, mastery 1.2, haste 1.3, expertise
  // 1.5, crit 1.1
  void UseExampleWeights() { _c._weight_vect = {2.0f, 1.0f, 0.5f, 1.2f, 1.3f, 1.5f, 1.1f, 0, 0, 0}; }
  std::vector<uint32_t> Codes(size_t item) const { return _c._option_vect[item]._code_vect; }

  ReforgeCalculator _c;
};

TEST_F(PrepareSearchTest, ExampleRanksTargetsAndPrunesSources) {
  UseExampleWeights();
  _c._equipment_vect = {Item({{STAT_CRI, 200}, {STAT_HAS, 150}}), Item({{STAT_CRI, 150}, {STAT_HAS, 200}})};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._target_stat_vect,
            (std::vector<uint32_t>{STAT_HIT, STAT_EXP, STAT_HAS, STAT_MAS, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{1, 2, 4, 9, 10, 12}));
  EXPECT_EQ(Codes(1), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(_c._case_count, 18u);
  EXPECT_EQ(_c._option_vect[0]._place_value, 3u);
  EXPECT_EQ(_c._option_vect[1]._place_value, 1u);
  EXPECT_GE(_c._thread_count, 1u);
  EXPECT_EQ(_c._thread_count, _c._cpu_count);
  ASSERT_TRUE(_c._finish_event);
  EXPECT_FALSE(_c._finish_event->Wait(0));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PrepareSearchTest, TenEqualWeightsKeepPositionOrder) {
  _c._weight_vect = std::vector<float>(10, 1.0f);
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._target_stat_vect,
            (std::vector<uint32_t>{STAT_HIT, STAT_MAS, STAT_HAS, STAT_EXP, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
}

TEST_F(PrepareSearchTest, UnreachableYellowTierDropsHitRank) {
  UseExampleWeights();
  _c._cap_yellow_hit = 500;  // below 1000 - 400
  _c._cap_spell_hit = 1000;  // not below
  _c._current_hit = 1500;
  _c._equipment_vect = {Item({{STAT_HIT, 1000}})};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._target_stat_vect,
            (std::vector<uint32_t>{STAT_EXP, STAT_HAS, STAT_MAS, STAT_CRI, STAT_HIT, STAT_SPI, STAT_DOD, STAT_PAR}));
  EXPECT_EQ(_c._current_hit, 500.0f);  // the base rating without items
}

TEST_F(PrepareSearchTest, UnreachableSpellTierIsRemovedBeforeOneHitRankIsKept) {
  // Spell hit ranks first, yellow third, white fourth.
  _c._weight_vect = {1.0f, 3.0f, 0.2f, 2.0f, 0, 0, 0, 0, 0, 0};
  _c._cap_yellow_hit = 2000;
  _c._cap_spell_hit = 500;  // below 1000 - 400: spell hit goes, yellow stays
  _c._equipment_vect = {Item({{STAT_HIT, 1000}})};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._target_stat_vect,
            (std::vector<uint32_t>{STAT_MAS, STAT_HIT, STAT_HAS, STAT_EXP, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
}

TEST_F(PrepareSearchTest, YellowTierAtTheCapStays) {
  // No item hit: what remains is 0, and a yellow cap of 0 is not below it.
  // Without the yellow tier hit would rank after expertise.
  _c._weight_vect = {0.5f, 0, 0, 1.0f, 0, 0.3f, 0, 0, 0, 0};
  _c._cap_yellow_hit = 0;
  _c._cap_spell_hit = 0;
  _c._equipment_vect = {Item({{STAT_CRI, 10}})};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._target_stat_vect,
            (std::vector<uint32_t>{STAT_MAS, STAT_HIT, STAT_EXP, STAT_HAS, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR}));
}

TEST_F(PrepareSearchTest, SourceOfEqualWeightedValueIsRejected) {
  // Haste (weight 2) ranks above crit (weight 1); 200 crit weigh exactly as
  // much as 100 haste, so haste is no source. Crit goes to hit, the best
  // stat the item lacks, and past it to mastery.
  _c._weight_vect = {0, 0, 0, 0, 2.0f, 0, 1.0f, 0, 0, 0};
  _c._equipment_vect = {Item({{STAT_HAS, 100}, {STAT_CRI, 200}})};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0, 11, 12}));
}

TEST_F(PrepareSearchTest, CombinationCountBeyondSixtyFourBitsStopsTheLoad) {
  UseExampleWeights();
  _c._equipment_vect.assign(26, Item({{STAT_CRI, 200}, {STAT_HAS, 150}}));  // 6^26 > 2^64
  EXPECT_FALSE(_c.PrepareSearch());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"재연마 경우의 수가 너무 많아 계산할 수 없습니다."}));
}

TEST_F(PrepareSearchTest, WornReforgeByValue) {
  UseExampleWeights();
  Equipment worn = Item({{STAT_CRI, 40}, {STAT_HAS, 60}});
  worn._reforge = true;
  _c._equipment_vect = {worn};
  ASSERT_TRUE(_c.PrepareSearch());
  const Equipment& base = _c._base_equipment_vect[0];
  ASSERT_EQ(base._stat_vect.size(), 1u);
  EXPECT_EQ(base._stat_vect[0].type, STAT_HAS);
  EXPECT_EQ(base._stat_vect[0].value, 100.0f);
  const Equipment& w = _c._equipment_vect[0];
  ASSERT_EQ(w._stat_vect.size(), 1u);
  EXPECT_EQ(w._stat_vect[0].value, 60.0f);
  EXPECT_EQ(w._src_pos, 0);
  EXPECT_EQ(w._dst_type, STAT_CRI);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PrepareSearchTest, WornReforgeByPosition) {
  UseExampleWeights();
  Equipment worn = Item({{STAT_HIT, 40}, {STAT_CRI, 10}, {STAT_HAS, 60}});
  worn._reforge_src = 2;
  worn._reforge_dst = 0;
  _c._equipment_vect = {worn};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._equipment_vect[0]._src_pos, 1);
  EXPECT_EQ(_c._equipment_vect[0]._dst_type, STAT_HIT);
  const Equipment& base = _c._base_equipment_vect[0];
  ASSERT_EQ(base._stat_vect.size(), 2u);
  EXPECT_EQ(base._stat_vect[1].type, STAT_HAS);
  EXPECT_EQ(base._stat_vect[1].value, 100.0f);
}

struct MessageCase {
  const char* name;
  bool by_value;
  int32_t src, dst;
  std::vector<std::string> errors;
};

TEST_F(PrepareSearchTest, UnusableWornReforgesAreReportedAndLeftUnreforged) {
  const std::vector<MessageCase> cases = {
      {"no pair fits", true, -1, -1, {"유효한 재연마 스텟이 아닙니다. / type : 허리"}},
      {"source out of range", false, 2, 0, {"유효한 대상 스텟이 아닙니다. / type : 허리"}},
      {"target out of range", false, 0, -3, {"유효한 목적 스텟이 아닙니다. / type : 허리"}},
      {"both out of range",
       false,
       5,
       7,
       {"유효한 대상 스텟이 아닙니다. / type : 허리", "유효한 목적 스텟이 아닙니다. / type : 허리"}},
      {"source equals target", false, 1, 1, {}},
      {"source without target", false, 1, -1, {}},
      {"target without source", false, -1, 0, {}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Errors().clear();
    ReforgeCalculator calculator;
    calculator._error_callback = RecordError;
    Equipment worn = Item({{STAT_CRI, 50}, {STAT_HAS, 60}});
    worn._gear_type = "허리";
    worn._reforge = c.by_value;
    worn._reforge_src = c.src;
    worn._reforge_dst = c.dst;
    calculator._equipment_vect = {worn};
    ASSERT_TRUE(calculator.PrepareSearch());
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_EQ(calculator._equipment_vect[0]._src_pos, -1);
    EXPECT_EQ(calculator._base_equipment_vect[0]._stat_vect.size(), 2u);
    EXPECT_EQ(calculator._base_equipment_vect[0]._stat_vect[1].value, 60.0f);
  }
}

TEST_F(PrepareSearchTest, CodeZeroOnlyForItemsAmongTheBestThree) {
  UseExampleWeights();  // best three: hit, expertise, haste
  _c._equipment_vect = {Item({{STAT_HIT, 100}, {STAT_HAS, 100}}), Item({{STAT_HIT, 100}, {STAT_MAS, 100}})};
  ASSERT_TRUE(_c.PrepareSearch());
  // Each source goes to expertise (slot 1), the best stat the item lacks,
  // and, since expertise stops at a cap, on to the next one.
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0, 2, 4, 10, 12}));
  EXPECT_EQ(Codes(1), (std::vector<uint32_t>{2, 3, 10, 11}));
}

TEST_F(PrepareSearchTest, ItemsWithoutStatsOrWithEveryStatTakeCodeZeroOnly) {
  UseExampleWeights();
  std::vector<StatValue> every;
  for (int32_t s = 0; s < kStatCount; ++s) every.push_back({s, 10});
  _c._equipment_vect = {Item({}), Item(every), Item({{STAT_CRI, 200}, {STAT_HAS, 150}})};
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(Codes(0), (std::vector<uint32_t>{0}));
  EXPECT_EQ(Codes(1), (std::vector<uint32_t>{0}));
  EXPECT_EQ(_c._case_count, 6u);
  EXPECT_EQ(_c._option_vect[0]._place_value, 6u);
}

TEST_F(PrepareSearchTest, BaselineScoresTheWornReforges) {
  _c._weight_vect = {0, 0, 0, 0, 0, 0, -1.0f, 0, 0, 0};  // crit is worth less than nothing
  _c._equipment_vect = {Item({{STAT_CRI, 100}}), Item({{STAT_CRI, 50}})};
  ASSERT_TRUE(_c.PrepareSearch());
  // A negative EP still seeds the record: it is the EP worn now.
  EXPECT_EQ(_c._current_ep, -150.0f);
  EXPECT_EQ(_c._best_ep, -150.0f);
  EXPECT_EQ(_c._best_index, 0u);
  EXPECT_EQ(_c._best_match_count, 2u);
  EXPECT_EQ(_c._best_unreforged_count, 2u);
  EXPECT_TRUE(_c._best_is_worn);
}

TEST_F(PrepareSearchTest, CombinationCountIsSixtyFourBit) {
  UseExampleWeights();
  // Twelve items of six codes: 6^12 = 2,176,782,336 > 2^31; fourteen items
  // pass 2^32.
  _c._equipment_vect.assign(14, Item({{STAT_CRI, 200}, {STAT_HAS, 150}}));
  ASSERT_TRUE(_c.PrepareSearch());
  EXPECT_EQ(_c._case_count, 78364164096ull);
  EXPECT_EQ(_c._option_vect[0]._place_value, 13060694016ull);
}

}  // namespace
