/*
 * Checks how ResolveWornReforge turns an item's stats, given as they are with the reforge worn,
 * back into base stats plus the reforge. The reforge can be declared by value, by list positions
 * or by stat keys, and the tests take each way in turn. When it resolves, the target's entry is
 * folded into the source; when it does not, the stats stay as given, no reforge is set, and
 * problems tell why unless the case is one that is passed over silently.
 */
#include "settings/worn_reforge.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the messages, in reported order, for tests that do not look at the line or the hint.
std::vector<std::string> Messages(const ResolvedItem& resolved) {
  std::vector<std::string> messages;
  for (const WornReforgeProblem& problem : resolved.problems) messages.push_back(problem.message);
  return messages;
}

TEST(WornReforgeTest, ByValue) {
  // Crit 40 and haste 60 are read as haste 100 with 40 moved to crit. The crit entry came wholly
  // from the reforge, so one base stat is left.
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
  EXPECT_TRUE(Messages(resolved).empty());
}

TEST(WornReforgeTest, ByValueTakesTheFirstPairThatFits) {
  // Both (hit, crit) and (crit, haste) fit; the first pair in order counts.
  // The larger entry of the pair is the source, whichever comes first.
  const ResolvedItem resolved =
      ResolveWornReforge("item", {{STAT_HIT, 60}, {STAT_CRI, 40}, {STAT_HAS, 60}}, {.by_value = true});
  ASSERT_TRUE(resolved.item.worn);
  EXPECT_EQ(*resolved.item.worn, (Reforge{STAT_HIT, STAT_CRI}));
  ASSERT_EQ(resolved.item.stats.size(), 2u);
  // Hit takes back the 40 of crit, 60 + 40 = 100, and the crit entry goes; haste, which was not in
  // the chosen pair, moves up to position 1.
  EXPECT_EQ(resolved.item.stats[0].value, 100.0f);
  EXPECT_EQ(resolved.item.stats[1].type, STAT_HAS);
}

TEST(WornReforgeTest, ByPosition) {
  // Positions count from 0 in the list as given: source 2 is haste and target 0 is hit.
  const ResolvedItem resolved =
      ResolveWornReforge("item", {{STAT_HIT, 40}, {STAT_CRI, 10}, {STAT_HAS, 60}}, {.source = 2, .target = 0});
  const Item& item = resolved.item;
  ASSERT_TRUE(item.worn);
  // Removing the hit entry at 0 shifts the rest down, so haste, declared at 2, is found at 1. A
  // position from the input must not be used on the resolved stats.
  EXPECT_EQ(SourcePosition(item.stats, item.worn->source), 1);
  EXPECT_EQ(item.worn->target, STAT_HIT);
  ASSERT_EQ(item.stats.size(), 2u);
  EXPECT_EQ(item.stats[1].type, STAT_HAS);
  // Here the amounts are 60 + 40 = 100; crit 10 between them is left alone.
  EXPECT_EQ(item.stats[1].value, 100.0f);
  EXPECT_EQ(item.label, "item");
  EXPECT_TRUE(Messages(resolved).empty());
}

// The lines are initialized in the order by value, source, target, and -1 stands for a position
// that was not declared.
struct ProblemCase {
  const char* name;
  WornReforgeLines lines;
  std::vector<std::string> problems;
};

TEST(WornReforgeTest, UnusableWornReforgesGiveProblemsAndStayUnreforged) {
  // Crit 50 and haste 60 add up to 110, whose split would be 44 and 66, so no pair fits by value.
  // By value wins over positions, so valid positions beside it do not rescue the item. With both
  // positions declared, -3 is out of range and reported, while a lone position or two equal ones
  // give no reforge and no problem.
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
    EXPECT_EQ(Messages(resolved), c.problems);
    EXPECT_FALSE(resolved.item.worn);
    ASSERT_EQ(resolved.item.stats.size(), 2u);
    // The amounts must not be changed by a declaration that was rejected.
    EXPECT_EQ(resolved.item.stats[0].value, 50.0f);
    EXPECT_EQ(resolved.item.stats[1].value, 60.0f);
    EXPECT_EQ(resolved.item.label, "허리");
  }
}

// REFORGE_FROM / REFORGE_TO name the stats: exact where the amounts fit
// several pairs (crit 60, haste 60, mastery 40 fits crit and haste alike).
TEST(WornReforgeTest, ByStatResolvesWhatTheAmountsLeaveOpen) {
  const std::vector<StatValue> stats = {{STAT_CRI, 60}, {STAT_HAS, 60}, {STAT_MAS, 40}};
  // Crit with haste is 60 to 60 and does not fit; crit with mastery is the first pair that does,
  // so the guess settles on crit.
  const ResolvedItem guessed = ResolveWornReforge("item", stats, {.by_value = true});
  ASSERT_TRUE(guessed.item.worn);
  EXPECT_EQ(*guessed.item.worn, (Reforge{STAT_CRI, STAT_MAS}));
  // By value and the positions keep their defaults, which count as not declared, so naming the
  // stats does not clash with them.
  WornReforgeLines lines;
  lines.from = "STAT_HAS";
  lines.to = "STAT_MAS";
  const ResolvedItem named = ResolveWornReforge("item", stats, lines);
  EXPECT_TRUE(named.problems.empty());
  ASSERT_TRUE(named.item.worn);
  EXPECT_EQ(*named.item.worn, (Reforge{STAT_HAS, STAT_MAS}));
  ASSERT_EQ(named.item.stats.size(), 2u);
  // Crit keeps its 60 this time, and haste takes the 40 of mastery to become 100.
  EXPECT_EQ(named.item.stats[0].value, 60.0f);
  EXPECT_EQ(named.item.stats[1].type, STAT_HAS);
  EXPECT_EQ(named.item.stats[1].value, 100.0f);
}

struct ByStatCase {
  const char* name;
  bool by_value;
  int32_t source, target;
  std::string from, to;
  // Each problem's message and the line it is about.
  std::vector<std::pair<std::string, WornReforgeLine>> problems;
};

TEST(WornReforgeTest, ByStatProblemsNameTheirLine) {
  const std::string source = "유효한 대상 스텟이 아닙니다. / type : 허리";
  const std::string target = "유효한 목적 스텟이 아닙니다. / type : 허리";
  const std::string twice = "재연마를 여러 방법으로 적었습니다. / type : 허리";
  using L = WornReforgeLine;
  // A missing partner is reported on the line that is there: the target message goes to the from
  // line when to is absent. Using two ways at once is reported on the from line if it was written,
  // otherwise on the to line, and nothing else is checked then.
  const std::vector<ByStatCase> cases = {
      {"from without to", false, -1, -1, "STAT_CRI", "", {{target, L::kFrom}}},
      {"to without from", false, -1, -1, "", "STAT_HAS", {{source, L::kTo}}},
      {"a stat the item lacks", false, -1, -1, "STAT_HIT", "STAT_HAS", {{source, L::kFrom}}},
      {"no stat key", false, -1, -1, "STAT_CRI", "haste", {{target, L::kTo}}},
      {"keys are case-sensitive", false, -1, -1, "stat_cri", "STAT_HAS", {{source, L::kFrom}}},
      {"both unknown", false, -1, -1, "CRI", "HAS", {{source, L::kFrom}, {target, L::kTo}}},
      {"the same stat", false, -1, -1, "STAT_CRI", "STAT_CRI", {{target, L::kTo}}},
      {"beside REFORGE = 1", true, -1, -1, "STAT_CRI", "STAT_HAS", {{twice, L::kFrom}}},
      {"beside a source position", false, 0, -1, "STAT_CRI", "STAT_HAS", {{twice, L::kFrom}}},
      {"beside a target position", false, -1, 1, "", "STAT_HAS", {{twice, L::kTo}}},
  };
  for (const ByStatCase& c : cases) {
    SCOPED_TRACE(c.name);
    WornReforgeLines lines;
    lines.by_value = c.by_value;
    lines.source = c.source;
    lines.target = c.target;
    lines.from = c.from;
    lines.to = c.to;
    // Amounts that REFORGE = 1 would resolve (haste 60 of 100, crit 40),
    // so that only the declaration is at fault.
    const ResolvedItem resolved = ResolveWornReforge("허리", {{STAT_CRI, 40}, {STAT_HAS, 60}}, lines);
    // Message and line are compared as pairs and in order, so a right message on the wrong line
    // fails the case.
    std::vector<std::pair<std::string, WornReforgeLine>> problems;
    for (const WornReforgeProblem& problem : resolved.problems) {
      problems.emplace_back(problem.message, problem.line);
      // Every problem must carry a hint, but its wording is left open.
      EXPECT_FALSE(problem.hint.empty());
    }
    EXPECT_EQ(problems, c.problems);
    // There is no falling back to the amounts, although they would fit.
    EXPECT_FALSE(resolved.item.worn);
    EXPECT_EQ(resolved.item.stats.size(), 2u);
  }
}

}  // namespace
