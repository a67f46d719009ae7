#include "report/cap_stats.h"

#include <gtest/gtest.h>

#include "support/plan_fixture.h"

namespace {

using CapStatsTest = PlanFixture;

Caps TheCaps() {
  Caps caps;
  caps.hit = {481, 1332, 2763};
  caps.exp = 781;
  return caps;
}

// The fixture's items as worn: crit 100 + 6, haste 4 (10 % 40 truncated),
// hit 10, mastery 50, spirit 3, dodge 9 - 3, parry 3. Under the plan the
// belt moves 4 of its hit into mastery instead and keeps its crit.
TEST_F(CapStatsTest, ItemTotalsAsWornAndUnderThePlan) {
  const CapStats stats = MakeCapStats(_items, _plan, TheCaps(), Ratings{500, 700}, Ratings{496, 700});
  EXPECT_EQ(stats.worn_items, (std::array<float, kStatCount>{3, 6, 3, 10, 106, 4, 0, 50}));
  EXPECT_EQ(stats.planned_items, (std::array<float, kStatCount>{3, 6, 3, 6, 110, 0, 0, 54}));
  EXPECT_EQ(stats.worn.hit, 500.0f);
  EXPECT_EQ(stats.planned.hit, 496.0f);
  EXPECT_EQ(stats.caps.hit.spell, 1332.0f);
}

TEST_F(CapStatsTest, TextAndConsole) {
  const CapStats stats = MakeCapStats(_items, _plan, TheCaps(), Ratings{500, 700}, Ratings{496, 781});
  const std::string text =
      "능력치    상한      착용            계획\n"
      "적중                500             496\n"
      "스킬 상한 481       19 초과         15 초과\n"
      "독 상한   1332      832 부족        836 부족\n"
      "숙련                700             781\n"
      "숙련 상한 781       81 부족         딱 맞음\n"
      "정신                3               3\n"
      "회피                6               6\n"
      "무막                3               3\n"
      "치명                106             110\n"
      "가속                4               0\n"
      "특화                50              54\n";
  EXPECT_EQ(CapStatsText(stats), text);
  ShowCapStats(_console, stats);
  EXPECT_EQ(_console.Text(), text);
  // Rows alternate 07 / 0F like the plan's; 07 at the end.
  std::vector<std::string> attributes;
  for (const std::string& e : _console.events) {
    if (e.rfind("attr:", 0) == 0) attributes.push_back(e);
  }
  ASSERT_EQ(attributes.size(), 13u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(attributes[i], i % 2 == 1 ? "attr:0F" : "attr:07") << i;
  EXPECT_EQ(attributes.back(), "attr:07");
}

// Hit under, at and over each hit cap, expertise under, at and over its
// cap, as worn and under the plan: the three cap rows.
TEST_F(CapStatsTest, RatingsUnderAtAndOverEachCap) {
  const struct {
    Ratings worn, planned;
    std::string yellow, spell, exp;
  } cases[] = {
      {{400, 500}, {481, 781},
       "스킬 상한 481       81 부족         딱 맞음\n",
       "독 상한   1332      932 부족        851 부족\n",
       "숙련 상한 781       281 부족        딱 맞음\n"},
      {{1332, 782}, {1400, 1000},
       "스킬 상한 481       851 초과        919 초과\n",
       "독 상한   1332      딱 맞음         68 초과\n",
       "숙련 상한 781       1 초과          219 초과\n"},
      // Less than one under a cap is still under it.
      {{1331.6f, 780.6f}, {0, 0},
       "스킬 상한 481       851 초과        481 부족\n",
       "독 상한   1332      0 부족          1332 부족\n",
       "숙련 상한 781       0 부족          781 부족\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yellow);
    const std::string text = CapStatsText(MakeCapStats(_items, _plan, TheCaps(), c.worn, c.planned));
    EXPECT_NE(text.find(c.yellow), std::string::npos) << text;
    EXPECT_NE(text.find(c.spell), std::string::npos) << text;
    EXPECT_NE(text.find(c.exp), std::string::npos) << text;
  }
}

// A value wider than its column keeps a space before the next one.
TEST_F(CapStatsTest, WideValuesStaySeparated) {
  Caps caps = TheCaps();
  caps.hit.yellow = 1073741824;
  const std::string text = CapStatsText(MakeCapStats(_items, _plan, caps, Ratings{0, 0}, Ratings{0, 0}));
  EXPECT_NE(text.find("스킬 상한 1073741824 1073741824 부족 1073741824 부족\n"), std::string::npos) << text;
}

}  // namespace
