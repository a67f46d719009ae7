// The working folder as users give it: typed in a Korean console, or
// dropped on the .exe, which passes its full path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/run_tool.h"
#include "support/utf8_text.h"

namespace {

const std::string kTitle = U8("Tamsel의 도적 재연마 계산기 v0.8\n");

std::filesystem::path GearSet() { return std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4"; }

// The environment of a Korean system: under wine, the Windows build's
// ANSI code page is then CP949 (as on a Korean Windows), and its `argv`
// holds Hangul as CP949 bytes, which the C++ library does not take for a
// file name. The locale is made in a folder of the test's own (LOCPATH),
// so that the machine needs none installed; without localedef the runs
// keep the C locale, whose code page lacks Hangul altogether, which fails
// the same way.
const std::string& KoreanLocale() {
  static const TempDir folder;
  static const std::string environment = [] {
    const std::filesystem::path locale = folder.path() / "ko_KR.UTF-8";
    const std::string command = "localedef -i ko_KR -f UTF-8 '" + locale.string() + "' >/dev/null 2>&1";
    std::system(command.c_str());
    if (!std::filesystem::exists(locale / "LC_CTYPE")) {
      std::fprintf(stderr, "localedef could not make ko_KR.UTF-8; the runs keep the C locale\n");
      return std::string();
    }
    return "LOCPATH='" + folder.path().string() + "' LC_ALL=ko_KR.UTF-8";
  }();
  return environment;
}

// `path` as the tool's own system writes it: the Windows build sees the
// root of the Unix tree as drive Z:.
std::string NativePath(const std::filesystem::path& path) {
#if defined(REFORGE_TOOL_IS_WINDOWS)
  std::string windows = "Z:" + path.string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
#else
  return path.string();
#endif
}

TEST(CommandLineTest, HangulWorkingFolder) {
  TempDir dir;
  const std::filesystem::path work = dir.path() / U8("재연마 작업");
  std::filesystem::create_directories(work);
  std::filesystem::copy(GearSet() / "setting", work / "setting", std::filesystem::copy_options::recursive);
  dir.Write(U8("설정.txt"), "not a folder\n");
  const struct {
    const char* name;
    std::string argument;
    int status;
    std::string starts;
  } cases[] = {
      {"typed", U8("재연마 작업"), 0, kTitle},
      {"dropped: the full path", NativePath(work), 0, kTitle},
      {"a folder that is not there", U8("없는 폴더"), 2,
       U8("없는 폴더: 그런 폴더가 없습니다. (reforge --help: 사용법)\n")},
      {"a file", U8("설정.txt"), 2, U8("설정.txt: 폴더가 아니라 파일입니다. (reforge --help: 사용법)\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(work / "output.txt");
    const ToolRun run = RunToolWith(dir.path(), KoreanLocale(), "'" + c.argument + "'");
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(c.starts, 0), 0u) << run.output;
    EXPECT_EQ(std::filesystem::exists(work / "output.txt"), c.status == 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt"));
    if (c.status == 0) {
      EXPECT_EQ(ReadToolFile(work / "output.txt"), ReadFile(GearSet() / "expected_output.txt"));
    }
  }
}

// A file dropped on the .exe opens a console window of its own, which
// closes with the run: the message waits for a key there. A console shared
// with a command prompt or a terminal, which stays, does not wait. The key
// comes six seconds after the start (on a pseudo-terminal from script(1);
// wine gives a process started on one a console of its own).
TEST(CommandLineTest, BadArgumentWaitsForAKeyOnlyInAWindowOfItsOwn) {
  const struct {
    const char* name;
    std::string tool;
    bool waits;
  } cases[] = {
#if defined(REFORGE_TOOL_IS_WINDOWS)
      {"a console of its own", REFORGE_TOOL_COMMAND, true},
      {"started by a command prompt", REFORGE_TOOL_FROM_A_PROMPT, false},
#else
      {"a terminal", REFORGE_TOOL_COMMAND, false},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("plan.txt", "not a folder\n");
    const std::string command = "cd '" + dir.path().string() +
                                "' && (sleep 6; printf k) | SHELL=/bin/sh timeout 60 script -qec "
                                "\"s=\\$(date +%s%N); " +
                                c.tool +
                                " plan.txt; echo status \\$?; echo ms \\$(( (\\$(date +%s%N) - s) / 1000000 ))\" "
                                "/dev/null >out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = ReadFile(dir.path() / "out");
    EXPECT_NE(out.find("status 2"), std::string::npos) << out;
    const size_t ms = out.find("ms ");
    ASSERT_NE(ms, std::string::npos) << out;
    EXPECT_EQ(std::atoi(out.c_str() + ms + 3) >= 5000, c.waits) << out;
  }
}

}  // namespace
