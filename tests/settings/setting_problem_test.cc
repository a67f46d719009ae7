/*
 * Checks how a setting problem becomes text: which kinds are shown at all, how the message reads,
 * and how the place line under it is put together from file, line number, line text and hint. One
 * table of cases feeds two tests, the first going through ConsoleReporter to the printed console
 * text, the second through ReportSettingProblem to a recording reporter. The remaining tests cover
 * the place line alone and what is filled in for a problem given without a place.
 */
#include "settings/setting_problem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/console_reporter.h"
#include "support/recording_console.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

struct MessageCase {
  SettingProblem problem;
  std::string shown;  // on the console; empty: nothing
};

// Both tests pass K as the text, so a message has to begin with it right after the "ERROR : "
// prefix.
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
    // An error does not wait: the run's end does.
    EXPECT_EQ(std::count(console.events.begin(), console.events.end(), "key"), 0);
  }
}

TEST(SettingProblemTest, ReportsShownKindsAsOneError) {
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.shown);
    RecordingReporter reporter;
    ReportSettingProblem(reporter, c.problem, "K");
    // Cuts the console form back to the bare message: "ERROR : " is 8 characters and the line end
    // 1, so 8 are skipped and 9 fewer are kept.
    const std::vector<std::string> expected =
        c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown.substr(8, c.shown.size() - 9)};
    EXPECT_EQ(reporter.errors, expected);
    EXPECT_TRUE(reporter.warnings.empty());
    EXPECT_TRUE(reporter.infos.empty());
  }
}

TEST(SettingProblemTest, PlaceLines) {
  EXPECT_EQ(SettingPlaceText({"f.txt", 3, "A = 1", "hint"}), "f.txt 3번째 줄: \"A = 1\" / hint");
  EXPECT_EQ(SettingPlaceText({"f.txt", 3, "A = 1", ""}), "f.txt 3번째 줄: \"A = 1\"");
  // With line number 0 and no text, only the file and the hint remain.
  EXPECT_EQ(SettingPlaceText({"f.txt", 0, "", "hint"}), "f.txt / hint");
  RecordingReporter reporter;
  ReportSettingProblem(reporter, SettingProblem::kBadValue, "A", {"f.txt", 3, "A = x", "숫자"});
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{"A 구문에 잘못된 값이 설정되어 있습니다."}));
  EXPECT_EQ(reporter.error_places, (std::vector<std::string>{"f.txt 3번째 줄: \"A = x\" / 숫자"}));
}

// A file that cannot be opened: where it was looked for, from the working
// folder; started inside setting/, the folder above is meant.
TEST(SettingProblemTest, MissingFilesSayWhereTheyWereLookedFor) {
  // The working folder belongs to the whole process, so it is put back right after each report,
  // before the temporary folder goes away and before other tests run.
  const std::filesystem::path before = std::filesystem::current_path();
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "setting");
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside setting/" : "in the working folder");
    const std::filesystem::path folder = inside ? dir.path() / "setting" : dir.path();
    std::filesystem::current_path(folder);
    RecordingReporter reporter;
    ReportSettingProblem(reporter, SettingProblem::kOpen, "setting/advanced.txt");
    std::filesystem::current_path(before);
    EXPECT_EQ(reporter.errors, (std::vector<std::string>{"setting/advanced.txt 파일을 열 수 없습니다."}));
    // Run inside setting/, the relative name is joined to that folder, so the place looked in is
    // setting/setting/advanced.txt, and the hint about the folder above follows it.
    const std::string looked = "찾은 곳: " + (folder / "setting/advanced.txt").make_preferred().string();
    EXPECT_EQ(reporter.error_places,
              (std::vector<std::string>{inside ? looked + " / setting 폴더 안에서 실행했습니다. 그 위의 작업 폴더에서 실행해 주세요"
                                               : looked}));
  }
  RecordingReporter reporter;
  ReportSettingProblem(reporter, SettingProblem::kTooLarge, "f.txt");
  EXPECT_EQ(reporter.error_places, (std::vector<std::string>{"f.txt / 16 MiB까지 읽습니다"}));
}

}  // namespace
