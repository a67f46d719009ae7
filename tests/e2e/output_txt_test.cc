// output.txt holds the plan of the last run that wrote one, whole: a run
// that fails, a full disk or a kill leave the old file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/run_tool.h"
#include "support/utf8_text.h"

namespace {

const char* const kOldPlan = "an earlier run's plan\nmore of it\n";

std::filesystem::path GearSet() { return std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4"; }

void CopyGearSet(const std::filesystem::path& folder) {
  std::filesystem::copy(GearSet() / "setting", folder / "setting", std::filesystem::copy_options::recursive);
}

std::string ExpectedPlan() { return ReadFile(GearSet() / "expected_output.txt"); }

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The environment that preloads the write stand-in with `fault`. The
// sanitizer builds' runtime must otherwise come first in the list.
std::string WithWriteFault(const std::string& fault) {
  return "LD_PRELOAD='" REFORGE_WRITE_FAULT "' REFORGE_WRITE_FAULT=" + fault + " ASAN_OPTIONS=verify_asan_link_order=0";
}

const std::string kNotUpdated = U8("output.txt는 바뀌지 않았습니다. 들어 있는 것은 이전 실행의 계획입니다.\n");

// A run that fails before its plan leaves an earlier output.txt alone and
// says last that the file is not this run's.
TEST(OutputTxtTest, FailedRunLeavesTheOldFileAndSaysSo) {
  const struct {
    const char* name;
    std::string advanced;  // empty: no setting/advanced.txt
    std::string error;
  } cases[] = {
      {"no settings file", "", U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n")},
      {"a bad value", "CAP_EXP = 781 782\n", U8("ERROR : CAP_EXP 구문에 잘못된 값이 설정되어 있습니다.\n")},
      {"no items", "STAT_WEIGHT_CRI = 1\n", U8("ERROR : 장비 정보가 없습니다.\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.advanced.empty()) dir.Write("setting/advanced.txt", c.advanced);
    dir.Write("output.txt", kOldPlan);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255);
    // The error (and the line under it, where it has one), then the note.
    const size_t error = run.output.find(c.error);
    ASSERT_NE(error, std::string::npos) << run.output;
    EXPECT_TRUE(EndsWith(run.output, kNotUpdated)) << run.output;
    EXPECT_EQ(run.output.find(kNotUpdated), run.output.size() - kNotUpdated.size());
    EXPECT_EQ(ReadFile(dir.path() / "output.txt"), kOldPlan);
  }
}

// A run that ends well replaces the old file, also over a temporary file
// that a killed run left, and leaves no temporary file of its own.
TEST(OutputTxtTest, PlanReplacesTheOldFile) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  } cases[] = {
      {"an old plan", {{"output.txt", kOldPlan}}},
      {"an old plan and a killed run's half", {{"output.txt", kOldPlan}, {"output.txt.tmp", "half of a pl"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CopyGearSet(dir.path());
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(kNotUpdated), std::string::npos) << run.output;
    EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ExpectedPlan());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt.tmp"));
  }
}

// A full disk while the plan is written, or a kill at that moment, leaves
// the old file whole; the next run writes the new one.
TEST(OutputTxtTest, AFailedOrKilledWriteLeavesTheOldFile) {
  const struct {
    const char* name;
    const char* fault;
    bool old_file;
    int status;
  } cases[] = {
      {"a full disk", "full", true, 255},
      {"a full disk, no old file", "full", false, 255},
      {"killed", "kill", true, 128 + 9},
      {"killed, no old file", "kill", false, 128 + 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CopyGearSet(dir.path());
    if (c.old_file) dir.Write("output.txt", kOldPlan);
    const ToolRun run = RunToolWith(dir.path(), WithWriteFault(c.fault));
    EXPECT_EQ(run.status, c.status) << run.output;
    // The plan was shown before the file was written.
    EXPECT_NE(run.output.find(U8("최대 EP : 10968.66 (")), std::string::npos) << run.output;
    if (c.status == 255) {
      EXPECT_TRUE(EndsWith(run.output, U8("ERROR : output.txt 쓰기 실패\n"))) << run.output;
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt.tmp"));
    }
    if (c.old_file) {
      EXPECT_EQ(ReadFile(dir.path() / "output.txt"), kOldPlan);
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt"));
    }
    const ToolRun next = RunTool(dir.path());
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ExpectedPlan());
  }
}

// An output.txt that is no regular file is not opened (a pipe would block
// the run for ever): the write fails with its message after the plan, and
// the thing stays as it was.
TEST(OutputTxtTest, OutputFileThatIsNoRegularFileIsNotOpened) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::filesystem::file_type type;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
       std::filesystem::file_type::directory},
#if !defined(REFORGE_TOOL_IS_WINDOWS)
      // Windows has neither in a folder of files.
      {"a named pipe", [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       std::filesystem::file_type::fifo},
      {"a link to a device",
       [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/null", file); },
       std::filesystem::file_type::symlink},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CopyGearSet(dir.path());
    const std::filesystem::path file = dir.path() / "output.txt";
    c.make(file);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find(U8("최대 EP : 10968.66 (")), std::string::npos) << run.output;
    EXPECT_TRUE(EndsWith(run.output, U8("ERROR : output.txt 쓰기 실패\n"))) << run.output;
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), c.type);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt.tmp"));
  }
}

}  // namespace
