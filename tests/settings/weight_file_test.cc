/*
 * Feeds weight files written to a temporary directory through ReadWeightSets and checks both what
 * comes back and what the reporter was told. A read that fails returns no sets and leaves an
 * error; a read that succeeds may still leave a warning. Expected errors are built from the
 * problem and its text, while places and warnings are compared as whole literal lines.
 */
#include "settings/weight_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings/setting_problem.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

std::string Message(SettingProblem problem, const std::string& text) { return *SettingProblemMessage(problem, text); }

TEST(ReadWeightSetsTest, NamedSetsWithZeroForMissingWeights) {
  TempDir dir;
  RecordingReporter reporter;
  std::optional<WeightSets> sets =
      ReadWeightSets(dir.Write("ep.txt",
                               "// one set per tree\n"
                               "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_YELLOW_HIT = 2.0\nSTAT_WEIGHT_HAS = 1.2\n"
                               "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_MAS = 0.9\n"
                               "STAT_WEIGHT_TYPE = combat\nSTAT_WEIGHT_PAR = 5\n"
                               "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_HAS = 1.1\n"),
                     reporter);
  ASSERT_TRUE(sets);
  // Four blocks give three sets: SUBTLETY appears twice under one key, and combat differs from
  // COMBAT because names are case-sensitive.
  EXPECT_EQ(sets->size(), 3u);
  EXPECT_EQ((*sets)["COMBAT"], (Weights{2.0f, 0, 0, 0, 1.2f, 0, 0, 0, 0, 0}));
  // The later block replaces the earlier one whole and is not merged with it: the mastery weight
  // 0.9 of the first SUBTLETY block is back to 0.
  EXPECT_EQ((*sets)["SUBTLETY"], (Weights{0, 0, 0, 0, 1.1f, 0, 0, 0, 0, 0}));  // the later one
  EXPECT_EQ((*sets)["combat"][WEIGHT_PAR], 5.0f);
  EXPECT_TRUE(reporter.errors.empty());
  EXPECT_TRUE(reporter.warnings.empty());

  // A weight before the first STAT_WEIGHT_TYPE line belongs to no set, so the key itself is
  // reported as unexpected.
  EXPECT_FALSE(ReadWeightSets(dir.Write("loose.txt", "STAT_WEIGHT_HAS = 1\n"), reporter));
  EXPECT_EQ(reporter.errors.back(), Message(SettingProblem::kUnexpectedKey, "STAT_WEIGHT_HAS"));
  // An empty file is a successful read of no sets, unlike the missing file below, which fails.
  const std::optional<WeightSets> empty = ReadWeightSets(dir.Write("empty.txt", ""), reporter);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(ReadWeightSets((dir.path() / "none.txt").string(), reporter));
}

TEST(ReadWeightSetsTest, MalformedStatementsFailTheRead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1 2\n", Message(SettingProblem::kBadValue, "STAT_WEIGHT_HAS")},
      // One slash starts no comment: a third token.
      {"STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1 /note\n", Message(SettingProblem::kBadValue, "STAT_WEIGHT_HAS")},
      {"STAT_WEIGHT_TYPE = COMBAT\n/STAT_WEIGHT_HAS = 1\n",
       Message(SettingProblem::kUnexpectedKey, "/STAT_WEIGHT_HAS")},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // Each case gets its own reporter, so an error left by an earlier case cannot satisfy the
    // search below.
    TempDir dir;
    RecordingReporter reporter;
    EXPECT_FALSE(ReadWeightSets(dir.Write("ep.txt", text), reporter));
    // Only the presence of the message is required; other errors may stand beside it.
    EXPECT_NE(std::find(reporter.errors.begin(), reporter.errors.end(), message), reporter.errors.end());
  }
}

TEST(ReadWeightSetsTest, SetLimit) {
  TempDir dir;
  RecordingReporter reporter;
  std::string text;
  for (size_t i = 0; i < kMaxWeightSets; ++i) text += "STAT_WEIGHT_TYPE = T" + std::to_string(i) + "\n";
  const std::optional<WeightSets> sets = ReadWeightSets(dir.Write("ep.txt", text), reporter);
  ASSERT_TRUE(sets);
  EXPECT_EQ(sets->size(), kMaxWeightSets);
  // Blocks count, not names: a repeated name is one more block.
  const std::string many = dir.Write("many.txt", text + "STAT_WEIGHT_TYPE = T0\n");
  EXPECT_FALSE(ReadWeightSets(many, reporter));
  // The reporter is shared with the first read, so this equality also shows that a file exactly at
  // the limit raised no error.
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{Message(SettingProblem::kTooManyWeightSets, many)}));
  // Under it: the first block beyond the limit, the 1001st line.
  EXPECT_EQ(reporter.error_places,
            (std::vector<std::string>{many + " 1001번째 줄: \"STAT_WEIGHT_TYPE = T0\" / 가중치 설정은 1000개까지 읽습니다"}));
}

// A set whose weights are all 0 makes every reforge worth the same: read,
// and warned of at its block line.
TEST(ReadWeightSetsTest, ASetOfZerosIsWarnedOf) {
  TempDir dir;
  RecordingReporter reporter;
  const std::string file = dir.Write("ep.txt",
                                     "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1\n"
                                     "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_HAS = 0\n");
  const std::optional<WeightSets> sets = ReadWeightSets(file, reporter);
  // The warning does not fail the read: the zero set is returned along with the other.
  ASSERT_TRUE(sets);
  EXPECT_EQ(sets->size(), 2u);
  EXPECT_EQ(reporter.warnings, (std::vector<std::string>{"SUBTLETY 가중치가 모두 0입니다. 이 특성에서는 어느 재연마나 EP가 같습니다."}));
  EXPECT_EQ(reporter.warning_places,
            (std::vector<std::string>{file + " 3번째 줄: \"STAT_WEIGHT_TYPE = SUBTLETY\" / STAT_WEIGHT_... 줄에 가중치를 적어 주세요"}));
}

}  // namespace
