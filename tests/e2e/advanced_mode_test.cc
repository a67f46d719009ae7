#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "e2e/run_tool.h"
#include "support/utf8_text.h"

namespace {

struct ErrorCase {
  const char* name;
  std::string advanced;  // contents of setting/advanced.txt; empty: no file
  std::string message;
};

TEST(AdvancedModeTest, SettingsErrorsShowOneMessageAndFail) {
  const std::vector<ErrorCase> cases = {
      {"missing file", "", U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n")},
      {"malformed statement", "CAP_EXP = 781 782\n", U8("ERROR : CAP_EXP 구문에 잘못된 값이 설정되어 있습니다.\n")},
      {"unexpected key", "CAP_EXP = 781\nCAP_EXPERTISE = 781\n", U8("ERROR : CAP_EXPERTISE 잘못된 구문 설정입니다.\n")},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.advanced.empty()) dir.Write("setting/advanced.txt", c.advanced);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, U8("Tamsel의 도적 재연마 계산기 v0.8\n") + c.message);
  }
}

// Replaces the number that follows `prefix` at the start of `line` by "#".
void MaskNumberAfter(std::string& line, const std::string& prefix) {
  if (line.rfind(prefix, 0) != 0) return;
  size_t end = prefix.size();
  while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '.')) ++end;
  line = prefix + "#" + line.substr(end);
}

// Progress lines differ between runs (workers race to report); they must
// rise and end at 100 %. The processor count and the time are masked.
std::string Normalise(const std::string& output) {
  std::istringstream lines(output);
  std::string line, result;
  int last = -1;
  const std::string progress = U8("진행율 : ");
  while (std::getline(lines, line)) {
    if (line.rfind(progress, 0) == 0) {
      const int percent = std::stoi(line.substr(progress.size()));
      EXPECT_GT(percent, last) << line;
      last = percent;
      continue;
    }
    MaskNumberAfter(line, U8("프로세서(CPU)의 개수 : "));
    const std::string time = U8("연산 시간 : ");
    if (line.rfind(time, 0) == 0) {
      // Seconds with three decimals: the milliseconds the search took.
      const std::string seconds = line.substr(time.size());
      const size_t point = seconds.find('.');
      EXPECT_TRUE(point != std::string::npos && point > 0 && seconds.substr(point + 4) == U8(" 초") &&
                  std::all_of(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(point + 4),
                              [&](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }))
          << line;
    }
    MaskNumberAfter(line, time);
    result += line + "\n";
  }
  EXPECT_EQ(last, 100);
  return result;
}

class GearSetTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GearSetTest, PlanOnConsoleAndInOutputFile) {
  const std::filesystem::path data = std::filesystem::path(REFORGE_E2E_DATA) / GetParam();
  TempDir dir;
  std::filesystem::copy(data / "setting", dir.path() / "setting", std::filesystem::copy_options::recursive);
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Normalise(run.output), ReadFile(data / "expected_console.txt"));
  EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ReadFile(data / "expected_output.txt"));
}

INSTANTIATE_TEST_SUITE_P(GearSets, GearSetTest,
                         ::testing::Values("assassination_phase1", "assassination_phase4", "assassination_preraid"));

#if !defined(REFORGE_TOOL_IS_WINDOWS)
// The run ends waiting for one key (this gear set has its cache, so no
// error waits before). Standard input is a file here that the
// tool and a following `cat` share, so what `cat` prints is what the tool
// left unread.
TEST(AdvancedModeTest, RunEndsWaitingForOneKey) {
  TempDir dir;
  std::filesystem::copy(std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase1" / "setting",
                        dir.path() / "setting", std::filesystem::copy_options::recursive);
  dir.Write("keys", "xyz");
  const std::string command = "cd '" + dir.path().string() + "' && { timeout 300 " REFORGE_TOOL_COMMAND
                              " >/dev/null 2>&1; cat; } <keys >left 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.path() / "left"), "yz");
}
#endif

TEST(AdvancedModeTest, UnwritableOutputFileFailsAfterTheSearch) {
  TempDir dir;
  std::filesystem::copy(std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4" / "setting",
                        dir.path() / "setting", std::filesystem::copy_options::recursive);
  std::filesystem::create_directory(dir.path() / "output.txt");
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 255);
  const std::string tail = U8("ERROR : output.txt 쓰기 실패\n");
  ASSERT_GE(run.output.size(), tail.size());
  EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
  EXPECT_NE(run.output.find(U8("재연마 경우의 수 : 2359296\n")), std::string::npos);
  EXPECT_EQ(run.output.find(U8("최대 EP")), std::string::npos);
}

}  // namespace
