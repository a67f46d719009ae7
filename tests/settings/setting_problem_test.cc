#include "settings/setting_problem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/console_reporter.h"
#include "support/recording_console.h"
#include "support/recording_reporter.h"

namespace {

struct MessageCase {
  SettingProblem problem;
  std::string shown;  // on the console; empty: nothing
};

const std::vector<MessageCase>& MessageCases() {
  static const std::vector<MessageCase> cases = {
      {SettingProblem::kOpen, "ERROR : K 파일을 열 수 없습니다.\n"},
      {SettingProblem::kNotFound, ""},
      {SettingProblem::kBadValue, "ERROR : K 구문에 잘못된 값이 설정되어 있습니다.\n"},
      {SettingProblem::kNotInBlock, ""},
      {SettingProblem::kUnexpectedKey, "ERROR : K 잘못된 구문 설정입니다.\n"},
      {SettingProblem::kEncoding, "ERROR : K 파일에 CP949로 나타낼 수 없는 글자가 있습니다.\n"},
      {SettingProblem::kTooLarge, "ERROR : K 파일이 너무 큽니다.\n"},
      {SettingProblem::kTooManyItems, "ERROR : K 파일에 아이템이 너무 많습니다.\n"},
      {SettingProblem::kTooManyWeightSets, "ERROR : K 파일에 가중치 설정이 너무 많습니다.\n"},
  };
  return cases;
}

// The message as the entry point's error sink shows it.
TEST(SettingProblemTest, MessagesByKind) {
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.shown);
    RecordingConsole console(false);
    if (const std::optional<std::string> message = SettingProblemMessage(c.problem, "K")) {
      ConsoleReporter(console).Error(*message);
    }
    EXPECT_EQ(console.Text(), c.shown);
    EXPECT_EQ(std::count(console.events.begin(), console.events.end(), "key"), c.shown.empty() ? 0 : 1);
  }
}

TEST(SettingProblemTest, ReportsShownKindsAsOneError) {
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.shown);
    RecordingReporter reporter;
    ReportSettingProblem(reporter, c.problem, "K");
    const std::vector<std::string> expected =
        c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown.substr(8, c.shown.size() - 9)};
    EXPECT_EQ(reporter.errors, expected);
    EXPECT_TRUE(reporter.warnings.empty());
    EXPECT_TRUE(reporter.infos.empty());
  }
}

}  // namespace
