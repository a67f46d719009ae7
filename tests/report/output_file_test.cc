/*
 * Checks that plan text reaches a file with control characters removed, old contents replaced and
 * the platform's encoding applied. Plan lines come from the shared fixture, pass through PlanText
 * into WriteOutputFile, and are read back from a temporary folder. Failures must come back as
 * false together with one message naming the file.
 */
#include "report/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text.h"
#include "support/plan_fixture.h"
#include "support/temp_dir.h"

namespace {

using OutputFileTest = PlanFixture;

TEST_F(OutputFileTest, LabelsLoseTheirControlCharacters) {
  TempDir dir;
  _items[0].label = "\x1b]0;x\x07머리";
  const std::string file = (dir.path() / "output.txt").string();
  ASSERT_TRUE(WriteOutputFile(file, PlanText(Lines()), _reporter));
  EXPECT_EQ(ReadFile(file).find('\x1b'), std::string::npos);
  EXPECT_NE(ReadFile(file).find(platform::ToFileText("]0;x머리")), std::string::npos);
}

TEST_F(OutputFileTest, WritingReplacesTheFile) {
  TempDir dir;
  const std::string file = (dir.path() / "output.txt").string();
  dir.Write("output.txt", "old contents that are longer than the new plan, line 1\nline 2\nline 3\nline 4\n");
  ASSERT_TRUE(WriteOutputFile(file, PlanText(Lines()), _reporter));
  // The second write tells replacing from appending: the file must hold the plan once, with
  // neither the longer old text nor the first write left over.
  ASSERT_TRUE(WriteOutputFile(file, PlanText(Lines()), _reporter));
#if defined(_WIN32)
  // CP949 with the platform's line ends.
  std::string expected;
  // Going byte by byte is sound in CP949, because no trail byte has the value of a line feed.
  for (const char c : std::string(kPlanText)) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
#else
  const std::string expected = platform::Cp949ToUtf8(kPlanText);
#endif
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_TRUE(_reporter.errors.empty());
}

TEST_F(OutputFileTest, WriteFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "output.txt");
  const std::vector<std::string> names = {
      (dir.path() / "output.txt").string(),              // a folder of that name
      (dir.path() / "missing" / "output.txt").string(),  // no such folder
      "/dev/full",                                       // every write fails (Linux)
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
#if defined(_WIN32)
    if (name == "/dev/full") continue;
#else
    // Without this device the path could be created as an ordinary file or fail for another
    // reason, so the case is left out.
    if (name == "/dev/full" && !std::filesystem::exists(name)) continue;
#endif
    // A new reporter for each name keeps the comparison below to exactly one message per failed
    // write.
    RecordingReporter reporter;
    EXPECT_FALSE(WriteOutputFile(name, PlanText(Lines()), reporter));
    EXPECT_EQ(reporter.errors, (std::vector<std::string>{name + " 쓰기 실패"}));
  }
}

}  // namespace
