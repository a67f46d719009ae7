#include "settings/worn_reforge.h"

#include <gtest/gtest.h>

namespace {

TEST(WornReforgeTest, ByValue) {
  const ResolvedItem resolved = ResolveWornReforge("item", {{STAT_CRI, 40}, {STAT_HAS, 60}}, {.by_value = true});
  const Item& item = resolved.item;
  ASSERT_EQ(item.stats.size(), 1u);
  EXPECT_EQ(item.stats[0].type, STAT_HAS);
  EXPECT_EQ(item.stats[0].value, 100.0f);
  ASSERT_TRUE(item.worn);
  EXPECT_EQ(SourcePosition(item.stats, item.worn->source), 0);
  EXPECT_EQ(item.worn->target, STAT_CRI);
  // Worn, it has the amounts as given.
  const std::array<float, kStatCount> worn = ReforgedStats(item.stats, item.worn);
  EXPECT_EQ(worn[STAT_HAS], 60.0f);
  EXPECT_EQ(worn[STAT_CRI], 40.0f);
  EXPECT_TRUE(resolved.problems.empty());
}

TEST(WornReforgeTest, ByValueTakesTheFirstPairThatFits) {
  // Both (hit, crit) and (crit, haste) fit; the first pair in order counts.
  // The larger entry of the pair is the source, whichever comes first.
  const ResolvedItem resolved =
      ResolveWornReforge("item", {{STAT_HIT, 60}, {STAT_CRI, 40}, {STAT_HAS, 60}}, {.by_value = true});
  ASSERT_TRUE(resolved.item.worn);
  EXPECT_EQ(*resolved.item.worn, (Reforge{STAT_HIT, STAT_CRI}));
  ASSERT_EQ(resolved.item.stats.size(), 2u);
  EXPECT_EQ(resolved.item.stats[0].value, 100.0f);
  EXPECT_EQ(resolved.item.stats[1].type, STAT_HAS);
}

TEST(WornReforgeTest, ByPosition) {
  const ResolvedItem resolved =
      ResolveWornReforge("item", {{STAT_HIT, 40}, {STAT_CRI, 10}, {STAT_HAS, 60}}, {.source = 2, .target = 0});
  const Item& item = resolved.item;
  ASSERT_TRUE(item.worn);
  EXPECT_EQ(SourcePosition(item.stats, item.worn->source), 1);
  EXPECT_EQ(item.worn->target, STAT_HIT);
  ASSERT_EQ(item.stats.size(), 2u);
  EXPECT_EQ(item.stats[1].type, STAT_HAS);
  EXPECT_EQ(item.stats[1].value, 100.0f);
  EXPECT_EQ(item.label, "item");
  EXPECT_TRUE(resolved.problems.empty());
}

struct ProblemCase {
  const char* name;
  WornReforgeLines lines;
  std::vector<std::string> problems;
};

TEST(WornReforgeTest, UnusableWornReforgesGiveProblemsAndStayUnreforged) {
  const std::vector<ProblemCase> cases = {
      {"no pair fits", {true, -1, -1}, {"유효한 재연마 스텟이 아닙니다. / type : 허리"}},
      {"by value before positions", {true, 0, 1}, {"유효한 재연마 스텟이 아닙니다. / type : 허리"}},
      {"source out of range", {false, 2, 0}, {"유효한 대상 스텟이 아닙니다. / type : 허리"}},
      {"target out of range", {false, 0, -3}, {"유효한 목적 스텟이 아닙니다. / type : 허리"}},
      {"both out of range",
       {false, 5, 7},
       {"유효한 대상 스텟이 아닙니다. / type : 허리", "유효한 목적 스텟이 아닙니다. / type : 허리"}},
      {"source equals target", {false, 1, 1}, {}},
      {"source without target", {false, 1, -1}, {}},
      {"target without source", {false, -1, 0}, {}},
      {"nothing declared", {false, -1, -1}, {}},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedItem resolved = ResolveWornReforge("허리", {{STAT_CRI, 50}, {STAT_HAS, 60}}, c.lines);
    EXPECT_EQ(resolved.problems, c.problems);
    EXPECT_FALSE(resolved.item.worn);
    ASSERT_EQ(resolved.item.stats.size(), 2u);
    EXPECT_EQ(resolved.item.stats[0].value, 50.0f);
    EXPECT_EQ(resolved.item.stats[1].value, 60.0f);
    EXPECT_EQ(resolved.item.label, "허리");
  }
}

}  // namespace
