// The calculator's loader of setting/advanced.txt: the stage's values in
// its fields, the items as written (PrepareSearch undoes their reforges).
#include <gtest/gtest.h>

#include "armory/armory_host.h"
#include "core/item.h"
#include "core/reforge_calculator.h"
#include "settings/setting_problem.h"
#include "support/error_sink.h"
#include "support/temp_dir.h"

namespace {

// Keeps the stored order, so comparing the result checks the order of the stats as well as their
// values.
std::vector<std::pair<int32_t, float>> Stats(const Equipment& item) {
  std::vector<std::pair<int32_t, float>> stats;
  for (const StatValue& s : item._stat_vect) stats.emplace_back(s.type, s.value);
  return stats;
}

// GoogleTest makes a new fixture for each test, so the directory and the calculator start fresh.
// Within one test the calculator keeps what earlier Load calls left in it.
class AdvancedOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error list lives outside the fixture, so messages from an earlier test would otherwise
    // still be there.
    Errors().clear();
    _calculator._error_callback = RecordError;
  }
  bool Load(const std::string& text) { return _calculator.LoadAdvancedOption(_dir.Write("advanced.txt", text)); }

  TempDir _dir;
  ReforgeCalculator _calculator;
};

TEST_F(AdvancedOptionTest, ReadsFlatValuesAndItemsInStatOrder) {
  ASSERT_TRUE(
      Load("USE_EASY_OPTION = 0\n"
           "STAT_WEIGHT_YELLOW_HIT = 2.0\nSTAT_WEIGHT_PAR = 0.25\nSTAT_WEIGHT_HAS = 1.2\n"
           "CAP_YELLOW_HIT = 900\nCAP_SPELL_HIT = 1700\nCAP_WHITE_HIT = 3200\nCAP_EXP = 780\n"
           "CURRENT_HIT = 850\n"
           "GEAR_TYPE = 머리\nSTAT_MAS = 80\nSTAT_HIT = 100\nSTAT_CRI = 120\nSTAT_HIT = 5\nREFORGE_SRC = "
           "1\nREFORGE_DST = 2\n"
           "GEAR_TYPE = 단검\nREFORGE = 1\n"
           "CURRENT_EXP = 400 // flat keys after the first block are still found\n"));
  // Ten weights in a fixed order, with 0 for a key that is not given: yellow hit is at index 0,
  // haste at 4 and parry at 9.
  EXPECT_EQ(_calculator._weight_vect, (std::vector<float>{2.0f, 0, 0, 0, 1.2f, 0, 0, 0, 0, 0.25f}));
  EXPECT_EQ(_calculator._cap_yellow_hit, 900.0f);
  EXPECT_EQ(_calculator._cap_spell_hit, 1700.0f);
  EXPECT_EQ(_calculator._cap_white_hit, 3200.0f);
  EXPECT_EQ(_calculator._cap_exp, 780.0f);
  EXPECT_EQ(_calculator._current_hit, 850.0f);
  EXPECT_EQ(_calculator._current_exp, 400.0f);
  ASSERT_EQ(_calculator._equipment_vect.size(), 2u);
  const Equipment& head = _calculator._equipment_vect[0];
  EXPECT_EQ(head._gear_type, "머리");
  // The order is the stat order and not the file's: STAT_MAS is written first but comes last. The
  // repeated STAT_HIT = 5 neither replaces the 100 nor adds to it, unlike repeated effects on an
  // item page, which are summed.
  EXPECT_EQ(Stats(head), (std::vector<std::pair<int32_t, float>>{{STAT_HIT, 100}, {STAT_CRI, 120}, {STAT_MAS, 80}}));
  EXPECT_EQ(head._reforge_src, 1);
  EXPECT_EQ(head._reforge_dst, 2);
  // The first block has no REFORGE key; the one in the next block must not leak into it.
  EXPECT_FALSE(head._reforge);
  // Loading keeps the two reforge numbers as written and does not turn them into a stat position
  // or type.
  EXPECT_EQ(head._src_pos, -1);
  EXPECT_EQ(head._dst_type, kNoStat);
  const Equipment& dagger = _calculator._equipment_vect[1];
  EXPECT_TRUE(dagger._reforge);
  EXPECT_TRUE(dagger._stat_vect.empty());
  // A missing source is -1, so it cannot be confused with a written 0.
  EXPECT_EQ(dagger._reforge_src, -1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AdvancedOptionTest, ItemKeysBeforeTheFirstBlockAreNeverRead) {
  // The load still succeeds: the later block causes STAT_HIT to be asked for, so the early line is
  // not an unexpected key, yet its 10 does not reach the item.
  ASSERT_TRUE(Load("STAT_HIT = 10\nGEAR_TYPE = A\nSTAT_CRI = 5\n"));
  ASSERT_EQ(_calculator._equipment_vect.size(), 1u);
  EXPECT_EQ(Stats(_calculator._equipment_vect[0]), (std::vector<std::pair<int32_t, float>>{{STAT_CRI, 5}}));
}

TEST_F(AdvancedOptionTest, EasyOptionAloneIsEnough) {
  ASSERT_TRUE(Load("USE_EASY_OPTION = 1\n"));
  EXPECT_TRUE(_calculator._use_easy_option);
  EXPECT_TRUE(_calculator._equipment_vect.empty());
  // The weights are sized and zeroed even when the file gives none.
  EXPECT_EQ(_calculator._weight_vect, std::vector<float>(10, 0.0f));
}

struct FailureCase {
  const char* name;
  std::string text;
  // In the order in which they are reported.
  std::vector<std::pair<SettingProblem, std::string>> shown;  // the problems the user sees
  // Items left in the calculator after the failed load.
  size_t items;
};

TEST_F(AdvancedOptionTest, Failures) {
  const std::vector<FailureCase> cases = {
      {"item key without any block", "CAP_EXP = 781\nREFORGE = 1\n", {{SettingProblem::kUnexpectedKey, "REFORGE"}}, 0},
      // The loop stops before any item key is asked for, so they are
      // unexpected too.
      {"two-word label",
       "GEAR_TYPE = 장착 무기\nSTAT_HIT = 10\n",
       {{SettingProblem::kBadValue, "GEAR_TYPE"}, {SettingProblem::kUnexpectedKey, "STAT_HIT"}},
       0},
      {"unknown key", "CAP_EXP = 781\nCAP_EXPERTISE = 781\n", {{SettingProblem::kUnexpectedKey, "CAP_EXPERTISE"}}, 0},
      {"letters for a number", "GEAR_TYPE = A\nSTAT_HIT = ten\n", {{SettingProblem::kBadValue, "STAT_HIT"}}, 1},
      {"infinite weight", "STAT_WEIGHT_MAS = inf\n", {{SettingProblem::kBadValue, "STAT_WEIGHT_MAS"}}, 0},
      {"bool other than 0 or 1", "USE_EASY_OPTION = 2\n", {{SettingProblem::kBadValue, "USE_EASY_OPTION"}}, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one error list and one calculator, so messages of the previous case have to
    // go first.
    Errors().clear();
    EXPECT_FALSE(Load(c.text));
    std::vector<std::string> messages;
    // Built with the same function the program uses, so this checks the kind of problem, its key
    // and the order, not the wording.
    for (const auto& [problem, text] : c.shown) messages.push_back(*SettingProblemMessage(problem, text));
    EXPECT_EQ(Errors(), messages);
    // A failure keeps the blocks begun before it: the bad STAT_HIT leaves 1 item. The next case
    // expects 0, so a load must also drop the items of the one before.
    EXPECT_EQ(_calculator._equipment_vect.size(), c.items);
  }
}

TEST_F(AdvancedOptionTest, MissingFileLeavesNoItems) {
  // Stale items, to show that the list is emptied even if the file cannot be opened.
  _calculator._equipment_vect.resize(3);
  EXPECT_FALSE(_calculator.LoadAdvancedOption((_dir.path() / "none.txt").string()));
  EXPECT_TRUE(_calculator._equipment_vect.empty());
  EXPECT_EQ(
      Errors(),
      (std::vector<std::string>{*SettingProblemMessage(SettingProblem::kOpen, (_dir.path() / "none.txt").string())}));
}

TEST(LoadSettingsTest, OtherFilesFillTheirFields) {
  TempDir dir;
  ReforgeCalculator c;
  Errors().clear();
  c._error_callback = RecordError;
  // An item already present shows that LoadCache adds to the list, whereas LoadAdvancedOption
  // starts its list over.
  c._cached_item_vect.resize(1);
  ASSERT_TRUE(c.LoadCache(dir.Write("cache.txt", "ITEM_ID = 101\nSTAT_HIT = 90\n")));
  ASSERT_EQ(c._cached_item_vect.size(), 2u);  // appended
  EXPECT_EQ(c._cached_item_vect[1].item_id, 101);

  ASSERT_TRUE(c.LoadWeight(dir.Write("ep.txt", "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_PAR = 5\n")));
  // If the type had not been stored, operator[] would insert an empty vector and the comparison
  // would fail.
  EXPECT_EQ(c._weight_set_map["COMBAT"], (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 5}));

  const std::string other = "http://other.example/wow/ko/character/a/b";
  // The path has the accepted form, so the host is what gets it refused. This runs before the good
  // address, which turns _use_armory on and would spoil the next check.
  EXPECT_FALSE(c.LoadArmoryAddress(dir.Write("bad.txt", other)));
  EXPECT_FALSE(c._use_armory);
  // The list was not cleared since the start, so this also shows that the cache and weight loads
  // reported nothing.
  EXPECT_EQ(Errors(), (std::vector<std::string>{other + " / 잘못된 전투정보실 주소입니다."}));
  const std::string page = std::string(kArmoryHost) + "/wow/ko/character/a/b/";
  ASSERT_TRUE(c.LoadArmoryAddress(dir.Write("armory.txt", page)));
  // The stored address gets "advanced" added after the final slash, the same ending as the path
  // given to ReadTalentGroups in its test.
  EXPECT_EQ(c._armory_address, page + "advanced");
  EXPECT_TRUE(c._use_armory);
}

}  // namespace
