#include <gtest/gtest.h>

#include <algorithm>

#include "core/reforge_calculator.h"
#include "settings/setting_problem.h"
#include "support/error_sink.h"
#include "support/temp_dir.h"

namespace {

TEST(LoadWeightTest, NamedSetsWithZeroForMissingWeights) {
  TempDir dir;
  ReforgeCalculator c;
  Errors().clear();
  c._error_callback = RecordError;
  ASSERT_TRUE(c.LoadWeight(dir.Write("ep.txt",
                                     "// one set per tree\n"
                                     "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_YELLOW_HIT = 2.0\nSTAT_WEIGHT_HAS = 1.2\n"
                                     "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_MAS = 0.9\n"
                                     "STAT_WEIGHT_TYPE = combat\nSTAT_WEIGHT_PAR = 5\n"
                                     "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_HAS = 1.1\n")));
  EXPECT_EQ(c._weight_set_map.size(), 3u);
  EXPECT_EQ(c._weight_set_map["COMBAT"], (std::vector<float>{2.0f, 0, 0, 0, 1.2f, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c._weight_set_map["SUBTLETY"], (std::vector<float>{0, 0, 0, 0, 1.1f, 0, 0, 0, 0, 0}));  // the later one
  EXPECT_EQ(c._weight_set_map["combat"][WEIGHT_PAR], 5.0f);

  ReforgeCalculator d;
  d._error_callback = RecordError;
  Errors().clear();
  EXPECT_FALSE(d.LoadWeight(dir.Write("loose.txt", "STAT_WEIGHT_HAS = 1\n")));
  EXPECT_EQ(Errors().back(), *SettingProblemMessage(SettingProblem::kUnexpectedKey, "STAT_WEIGHT_HAS"));
  EXPECT_TRUE(d.LoadWeight(dir.Write("empty.txt", "")));
  EXPECT_FALSE(d.LoadWeight((dir.path() / "none.txt").string()));
}

TEST(LoadWeightTest, MalformedStatementsFailTheLoad) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1 2\n",
       *SettingProblemMessage(SettingProblem::kBadValue, "STAT_WEIGHT_HAS")},
      // One slash starts no comment: a third token.
      {"STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1 /note\n",
       *SettingProblemMessage(SettingProblem::kBadValue, "STAT_WEIGHT_HAS")},
      {"STAT_WEIGHT_TYPE = COMBAT\n/STAT_WEIGHT_HAS = 1\n",
       *SettingProblemMessage(SettingProblem::kUnexpectedKey, "/STAT_WEIGHT_HAS")},
  };
  for (const auto& [text, report] : cases) {
    SCOPED_TRACE(text);
    TempDir dir;
    ReforgeCalculator c;
    Errors().clear();
    c._error_callback = RecordError;
    EXPECT_FALSE(c.LoadWeight(dir.Write("ep.txt", text)));
    EXPECT_NE(std::find(Errors().begin(), Errors().end(), report), Errors().end());
  }
}

}  // namespace
