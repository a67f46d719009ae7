// The guide's sample run is the tool's: the example folder, run as the
// guide says, prints what the guide shows.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "e2e/run_tool.h"
#include "support/utf8_text.h"

namespace {

// The code block that follows `heading` in the guide (UTF-8).
std::string BlockAfter(const std::string& guide, const std::string& heading) {
  const size_t section = guide.find(heading);
  if (section == std::string::npos) return "";
  const size_t begin = guide.find("```\n", section);
  const size_t end = guide.find("```\n", begin + 4);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return guide.substr(begin + 4, end - begin - 4);
}

// What differs between machines and runs, masked: the progress lines
// (the guide abridges them), the processor count, the seconds.
std::string Comparable(const std::string& output) {
  std::istringstream lines(output);
  std::string line, result;
  const std::string processors = U8("프로세서(CPU)의 개수 : ");
  const std::string seconds = U8("연산 시간 : ");
  while (std::getline(lines, line)) {
    if (line.rfind(U8("진행율 : "), 0) == 0 || line == "...") continue;
    if (line.rfind(processors, 0) == 0) {
      size_t digits = processors.size();
      while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
      line = processors + "#" + line.substr(digits);
    }
    if (line.rfind(seconds, 0) == 0) line = seconds + "#";
    result += line + "\n";
  }
  return result;
}

// What output.txt holds of a run: from the plan rows, after the first
// rule, to the seconds, which it leaves out.
std::string OutputFileText(const std::string& output) {
  const std::string rule = "----------------------\n";
  const size_t begin = output.find(rule);
  const size_t end = output.find(U8("연산 시간 : "), begin);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return output.substr(begin + rule.size(), end - begin - rule.size());
}

TEST(GuideSampleTest, TheExampleFolderPrintsTheGuidesSample) {
  const std::filesystem::path root = REFORGE_SOURCE_ROOT;
  const std::string sample = BlockAfter(ReadFile(root / "docs/guide.md"), U8("## 결과 읽기"));
  ASSERT_NE(sample.find(U8("목        특화 -> 적중")), std::string::npos) << sample;
  TempDir dir;
  std::filesystem::copy(root / "example", dir.path(), std::filesystem::copy_options::recursive);
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Comparable(run.output), Comparable(sample));
  // output.txt holds the same rows and sections.
  EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), OutputFileText(sample));
}

}  // namespace
