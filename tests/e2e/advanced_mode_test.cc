#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <cctype>
#include <future>
#include <sstream>

#include "e2e/run_tool.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/utf8_text.h"

namespace {

// The settings folder of one of the end-to-end gear sets, into `folder`.
void CopyGearSet(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::copy(std::filesystem::path(REFORGE_E2E_DATA) / name / "setting", folder / "setting",
                        std::filesystem::copy_options::recursive);
}

struct ErrorCase {
  const char* name;
  std::string advanced;  // contents of setting/advanced.txt; empty: no file
  std::string message;
  std::string place;  // the line under it; empty: where the file was looked for
};

TEST(AdvancedModeTest, SettingsErrorsShowOneMessageAndFail) {
  const std::vector<ErrorCase> cases = {
      {"missing file", "", U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n"), ""},
      {"malformed statement", "CAP_EXP = 781 782\n", U8("ERROR : CAP_EXP 구문에 잘못된 값이 설정되어 있습니다.\n"),
       U8("        setting/advanced.txt 1번째 줄: \"CAP_EXP = 781 782\" / 값은 낱말 하나입니다 (주석은 // 뒤에)\n")},
      {"unexpected key", "CAP_EXP = 781\nCAP_EXPERTISE = 781\n", U8("ERROR : CAP_EXPERTISE 잘못된 구문 설정입니다.\n"),
       U8("        setting/advanced.txt 2번째 줄: \"CAP_EXPERTISE = 781\"\n")},
      {"negative change limit", "MAX_CHANGES = -1\n", U8("ERROR : MAX_CHANGES 구문에 잘못된 값이 설정되어 있습니다.\n"),
       U8("        setting/advanced.txt 1번째 줄: \"MAX_CHANGES = -1\" / 0 이상의 정수\n")},
      {"fractional change limit", "MAX_CHANGES = 2.5\n", U8("ERROR : MAX_CHANGES 구문에 잘못된 값이 설정되어 있습니다.\n"),
       U8("        setting/advanced.txt 1번째 줄: \"MAX_CHANGES = 2.5\" / 0 이상의 정수\n")},
      {"change limit in words", "MAX_CHANGES = two\n", U8("ERROR : MAX_CHANGES 구문에 잘못된 값이 설정되어 있습니다.\n"),
       U8("        setting/advanced.txt 1번째 줄: \"MAX_CHANGES = two\" / 0 이상의 정수\n")},
      {"empty kept item", "KEEP_ITEMS = 머리,\n", U8("ERROR : KEEP_ITEMS 구문에 잘못된 값이 설정되어 있습니다.\n"),
       U8("        setting/advanced.txt 1번째 줄: \"KEEP_ITEMS = 머리,\" / 쉼표로 나눈 아이템 이름표 (빈 이름표 없이)\n")},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.advanced.empty()) dir.Write("setting/advanced.txt", c.advanced);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255);
    const std::string place = c.place.empty() ? LookedForLine(dir.path() / "setting/advanced.txt") : c.place;
    EXPECT_EQ(run.output, U8("Tamsel의 도적 재연마 계산기 v0.8\n") + c.message + place);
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
  CopyGearSet(dir.path(), GetParam());
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Normalise(run.output), ReadFile(data / "expected_console.txt"));
  EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ReadFile(data / "expected_output.txt"));
}

INSTANTIATE_TEST_SUITE_P(GearSets, GearSetTest,
                         ::testing::Values("assassination_phase1", "assassination_phase4", "assassination_preraid"));

#if !defined(REFORGE_TOOL_IS_WINDOWS)
// Without terminals nobody can answer a key wait: the run reads nothing of
// its input. Standard input is a file here that the tool and a following
// `cat` share, so what `cat` prints is what the tool left unread.
TEST(AdvancedModeTest, WithoutTerminalsNoKeyIsRead) {
  TempDir dir;
  CopyGearSet(dir.path(), "assassination_phase1");
  dir.Write("keys", "xyz");
  const std::string command = "cd '" + dir.path().string() + "' && { timeout 300 " REFORGE_TOOL_COMMAND
                              " >/dev/null 2>&1; cat; } <keys >left 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.path() / "left"), "xyz");
}

// On a terminal (a pseudo-terminal from script(1)) the run ends waiting
// for one new key: keys typed before the wait do not answer it, no key
// typed is echoed, and the run, ended by a key or an interrupt at the
// wait, leaves the terminal as it was.
TEST(AdvancedModeTest, KeyWaitsOnATerminal) {
  const auto run = [](const std::string& keys, const std::string& after, bool settings = true) {
    TempDir dir;
    if (settings) {
      CopyGearSet(dir.path(), "assassination_phase4");
    }
    // script(1) runs its command with $SHELL; a nested shell without the
    // trap would die of the interrupt and turn the exit status into 130.
    const std::string command = "cd '" + dir.path().string() + "' && (" + keys +
                                ") | SHELL=/bin/sh timeout 60 script -qec \"trap : INT; s=\\$(date +%s%N); " REFORGE_TOOL_COMMAND
                                "; echo status \\$?; echo ms \\$(( (\\$(date +%s%N) - s) / 1000000 )); " +
                                after + "\" /dev/null >out 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string out = ReadFile(dir.path() / "out");
    const size_t ms = out.find("ms ");
    return std::make_pair(out, ms == std::string::npos ? -1 : std::atoi(out.c_str() + ms + 3));
  };
  // The runs at once, each on a terminal and in a folder of its own.
  const auto start = [&run](const std::string& keys, const std::string& after, bool settings) {
    return std::async(std::launch::async, run, keys, after, settings);
  };
  auto ahead_run = start("printf ab; sleep 2; printf c", "true", true);
  auto error_run = start("printf ab; sleep 2; printf c", "true", false);
  auto normal_run = start("sleep 2; printf '~'", "stty -a", true);
  auto interrupted_run = start("sleep 2; printf '\\003'", "stty -a", true);
  // Typed ahead: "ab" at once, then nothing for two seconds, then "c": the
  // run (which takes some milliseconds) ends only with the "c".
  const auto [ahead, ahead_ms] = ahead_run.get();
  EXPECT_NE(ahead.find("status 0"), std::string::npos) << ahead;
  EXPECT_GE(ahead_ms, 1500) << ahead;
  // The same at an error's wait (no settings file), which then ends the run.
  const auto [error, error_ms] = error_run.get();
  EXPECT_NE(error.find("status 255"), std::string::npos) << error;
  EXPECT_GE(error_ms, 1500) << error;
  // A key at the final wait, after a normal run: not echoed during the run,
  // echo and line editing back on after it.
  const auto [normal, normal_ms] = normal_run.get();
  EXPECT_NE(normal.find("status 0"), std::string::npos) << normal;
  EXPECT_EQ(normal.substr(0, normal.find("status 0")).find('~'), std::string::npos) << normal;
  EXPECT_NE(normal.find(" icanon"), std::string::npos) << normal;
  EXPECT_NE(normal.find(" echo "), std::string::npos) << normal;
  // Ctrl-C at the final wait: status 130, echo and line editing back on.
  const auto [interrupted, unused_ms] = interrupted_run.get();
  EXPECT_NE(interrupted.find("status 130"), std::string::npos) << interrupted;
  EXPECT_NE(interrupted.find(" icanon"), std::string::npos) << interrupted;
  EXPECT_NE(interrupted.find(" echo "), std::string::npos) << interrupted;
}

// Standard output to a file with a terminal on input: no wait.
TEST(AdvancedModeTest, OutputToAFileDoesNotWait) {
  TempDir dir;
  CopyGearSet(dir.path(), "assassination_phase4");
  const std::string command = "cd '" + dir.path().string() + "' && SHELL=/bin/sh timeout 20 script -qec \"" +
                              REFORGE_TOOL_COMMAND + " >log.txt; echo status \\$?\" /dev/null </dev/null >out 2>&1";
  const uint32_t start = platform::MillisecondClock();
  std::system(command.c_str());
  EXPECT_LT(platform::MillisecondClock() - start, 15000u);
  EXPECT_NE(ReadFile(dir.path() / "out").find("status 0"), std::string::npos);
  EXPECT_NE(ReadFile(dir.path() / "log.txt").find(U8("최대 EP : 10968.66")), std::string::npos);
}
#endif

// The line that starts with `prefix`, without it; empty when there is none.
std::string LineAfter(const std::string& output, const std::string& prefix) {
  const size_t start = output.find(prefix);
  if (start == std::string::npos) return "";
  const size_t end = output.find('\n', start);
  return output.substr(start + prefix.size(), end - start - prefix.size());
}

// Every reforge is searched unless USE_FULL_SEARCH = 0 asks for the
// pruned lists: on this gear set a plan better than their best exists.
TEST(AdvancedModeTest, FullSearchFindsThePlanThePrunedListsMiss) {
  const std::string advanced = ReadFile(std::filesystem::path(REFORGE_E2E_DATA) / "subtlety_phase1/setting/advanced.txt");
  const struct {
    std::string key;
    std::string count, result;
  } cases[] = {
      {"", "51185893014090757", "7648.47 ( "},
      {"USE_FULL_SEARCH = 0\n", "94478400", "7642.21 ( "},
      {"USE_FULL_SEARCH = 1\n", "51185893014090757", "7648.47 ( "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TempDir dir;
    dir.Write("setting/advanced.txt", c.key + advanced);
    dir.Write("setting/cache.txt", "");
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LineAfter(run.output, U8("재연마 경우의 수 : ")), c.count);
    EXPECT_EQ(LineAfter(run.output, U8("최대 EP : ")).substr(0, c.result.size()), c.result);
  }
}

// Items without stats have one choice and change nothing: the example's
// fifteen items with 985 empty ones after them (1,000, the most a file may
// hold) give the example's own result, on both builds, however deep the
// search would go with one level per item.
TEST(AdvancedModeTest, EmptyItemsUpToTheLimitLeaveTheResult) {
  TempDir dir;
  const std::filesystem::path example = std::filesystem::path(REFORGE_SOURCE_ROOT) / "example";
  std::filesystem::copy(example, dir.path(), std::filesystem::copy_options::recursive);
  std::string advanced = ReadFile(dir.path() / "setting/advanced.txt") + "\n";
  for (int i = 0; i < 985; ++i) advanced += "GEAR_TYPE = EMPTY" + std::to_string(i) + "\n";
  dir.Write("setting/advanced.txt", advanced);
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
  EXPECT_EQ(LineAfter(run.output, U8("최대 EP : ")), U8("8518.27 ( 기존 8344.17 +174.10, 적중 : 1127, 숙련 : 781 )"));
}

// KEEP_ITEMS leaves those items as they are worn: here the legs keep crit
// -> hit and the ranged weapon crit -> expertise, which the best plan
// would change; the rest is searched as before (the same plan as that of
// the file without those two items). A label that is no item's stops
// the run before any search.
TEST(AdvancedModeTest, KeptItemsKeepWhatTheyWear) {
  const std::string advanced = ReadFile(std::filesystem::path(REFORGE_E2E_DATA) / "subtlety_phase1/setting/advanced.txt");
  const std::string plan = U8(
      "머리      적중 -> 가속\n목        치명 -> 숙련\n어깨      치명 -> 숙련\n등        치명 -> 숙련\n"
      "가슴      재연마 안함\n손목      특화 -> 가속\n손        적중 -> 숙련\n허리      특화 -> 가속\n"
      "다리      치명 -> 적중\n발        특화 -> 숙련\n반지1     치명 -> 숙련\n반지2     적중 -> 가속\n"
      "주무기    특화 -> 가속\n보조무기  치명 -> 숙련\n원거리    치명 -> 숙련\n");
  {
    TempDir dir;
    dir.Write("setting/advanced.txt", std::string("KEEP_ITEMS = 다리, 원거리\n") + advanced);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LineAfter(run.output, U8("재연마 경우의 수 : ")), "302875106592253");
    const std::string result = U8("7633.79 ( 기존 7607.93 +25.86,");
    EXPECT_EQ(LineAfter(run.output, U8("최대 EP : ")).substr(0, result.size()), result);
    EXPECT_EQ(ReadToolFile(dir.path() / "output.txt").substr(0, plan.size()), plan);
  }
  {
    TempDir dir;
    dir.Write("setting/advanced.txt", std::string("KEEP_ITEMS = 다리, 장신구, 원거리,목\n") + advanced);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, U8("Tamsel의 도적 재연마 계산기 v0.8\nERROR : KEEP_ITEMS의 장신구: 그런 아이템이 없습니다.\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt"));
  }
}

// MAX_CHANGES caps the items the plan changes: 0 gives the worn plan, 1
// the best single change (the feet's haste -> hit in place of mastery ->
// hit, which the table's row of one change names), a cap above the plan's
// three changes the plan itself. The result line and output.txt are the
// capped plan's.
TEST(AdvancedModeTest, MaxChangesCapsTheItemsThePlanChanges) {
  const std::filesystem::path data = std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase1";
  const std::string advanced = ReadFile(data / "setting/advanced.txt");
  const auto run_with = [&advanced](const std::string& key, const TempDir& dir) {
    dir.Write("setting/advanced.txt", advanced + key);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    return run;
  };
  const auto plan_lines = [](const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line) && line.rfind("---", 0) != 0;) lines.push_back(line);
    return lines;
  };
  const auto result_starts = [](const ToolRun& run, const std::string& expected) {
    EXPECT_EQ(LineAfter(run.output, U8("최대 EP : ")).substr(0, expected.size()), expected);
  };
  TempDir worn_dir;
  const ToolRun worn = run_with("MAX_CHANGES = 0\n", worn_dir);
  result_starts(worn, U8("8156.18 ( 기존 8156.18 +0.00,"));
  const std::string worn_text = ReadToolFile(worn_dir.path() / "output.txt");
  EXPECT_NE(worn_text.find(U8("바꾸는 수 최대 EP   늘어남\n0개       8156.18   +0.00     지금 착용한 그대로 (위의 계획)\n")),
            std::string::npos)
      << worn_text;

  TempDir one_dir;
  const ToolRun one = run_with("MAX_CHANGES = 1\n", one_dir);
  result_starts(one, U8("8158.10 ( 기존 8156.18 +1.92,"));
  const std::vector<std::string> worn_plan = plan_lines(worn_text);
  const std::vector<std::string> one_plan = plan_lines(ReadToolFile(one_dir.path() / "output.txt"));
  ASSERT_EQ(one_plan.size(), worn_plan.size());
  for (size_t i = 0; i < one_plan.size(); ++i) {
    EXPECT_EQ(one_plan[i], worn_plan[i].rfind(U8("발 "), 0) == 0 ? U8("발        가속 -> 적중") : worn_plan[i]);
  }

  TempDir above_dir;
  run_with("MAX_CHANGES = 4\n", above_dir);
  EXPECT_EQ(ReadToolFile(above_dir.path() / "output.txt"), ReadFile(data / "expected_output.txt"));
}

TEST(AdvancedModeTest, FullSearchCountsBeyondSixtyFourBits) {
  // Seventeen items of three stats: 1 + 3 * 5 = 16 reforges each, 2^68
  // combinations.
  std::string advanced = "USE_FULL_SEARCH = 1\nSTAT_WEIGHT_YELLOW_HIT = 2\nSTAT_WEIGHT_SPELL_HIT = 1\n"
                         "STAT_WEIGHT_WHITE_HIT = 0.5\nSTAT_WEIGHT_MAS = 1.3\nSTAT_WEIGHT_HAS = 1.4\nSTAT_WEIGHT_EXP = 1.6\n"
                         "STAT_WEIGHT_CRI = 1.2\nCAP_YELLOW_HIT = 961\nCAP_SPELL_HIT = 1742\nCAP_EXP = 781\n";
  for (int i = 0; i < 17; ++i) {
    advanced += "GEAR_TYPE = item" + std::to_string(i) + "\nSTAT_CRI = " + std::to_string(100 + 7 * i) +
                "\nSTAT_HAS = " + std::to_string(90 + 5 * i) + "\nSTAT_MAS = " + std::to_string(60 + 3 * i) + "\n";
  }
  TempDir dir;
  dir.Write("setting/advanced.txt", advanced);
  dir.Write("setting/cache.txt", "");
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(LineAfter(run.output, U8("재연마 경우의 수 : ")), "295147905179352825856");
  EXPECT_NE(LineAfter(run.output, U8("최대 EP : ")), "");
}

TEST(AdvancedModeTest, FullSearchKeyTakesABool) {
  TempDir dir;
  dir.Write("setting/advanced.txt", "USE_FULL_SEARCH = 2\nCAP_EXP = 781\n");
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output, U8("Tamsel의 도적 재연마 계산기 v0.8\nERROR : USE_FULL_SEARCH 구문에 잘못된 값이 설정되어 있습니다.\n"
                           "        setting/advanced.txt 1번째 줄: \"USE_FULL_SEARCH = 2\" / 0 또는 1\n"));
}

// Files as an attacker or an accident leaves them. Each ends at once with
// one message and 255, or with the plan.
TEST(AdvancedModeTest, HostileSettingsFiles) {
  const std::string title = U8("Tamsel의 도적 재연마 계산기 v0.8\n");
  const std::string gear = "GEAR_TYPE = 머리\nSTAT_CRI = 100\nSTAT_HAS = 50\n";
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    int status;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"advanced.txt is a folder", [](const TempDir& d) { std::filesystem::create_directories(d.path() / "setting/advanced.txt"); },
       255, U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n")},
      {"cache.txt is a folder, which advanced mode does not read",
       [&](const TempDir& d) {
         d.Write("setting/advanced.txt", "STAT_WEIGHT_CRI = 1\n" + gear);
         std::filesystem::create_directories(d.path() / "setting/cache.txt");
       },
       0, U8("최대 EP : 100.00 (")},
      {"an empty file", [](const TempDir& d) { d.Write("setting/advanced.txt", ""); }, 255,
       U8("ERROR : 장비 정보가 없습니다.\n")},
      {"no item blocks", [](const TempDir& d) { d.Write("setting/advanced.txt", "STAT_WEIGHT_CRI = 1\n"); }, 255,
       U8("ERROR : 장비 정보가 없습니다.\n")},
      {"CR line ends",
       [&](const TempDir& d) {
         d.Write("setting/advanced.txt", "STAT_WEIGHT_CRI = 1\rSTAT_WEIGHT_HIT_X = 2\r" + gear);
       },
       255, U8("ERROR : STAT_WEIGHT_HIT_X 잘못된 구문 설정입니다.\n")},
      {"CR line ends, a plan",
       [&](const TempDir& d) {
         std::string text = "STAT_WEIGHT_CRI = 1\nSTAT_WEIGHT_HAS = 2\n" + gear;
         std::replace(text.begin(), text.end(), '\n', '\r');
         d.Write("setting/advanced.txt", text);
       },
       0, U8("최대 EP : 200.00 (")},
      {"an amount no character has", [&](const TempDir& d) { d.Write("setting/advanced.txt", gear + "STAT_MAS = 3.4028235e38\n"); },
       255, U8("ERROR : STAT_MAS 구문에 잘못된 값이 설정되어 있습니다.\n")},
      {"a weight no tree has", [&](const TempDir& d) { d.Write("setting/advanced.txt", "STAT_WEIGHT_CRI = 20000\n" + gear); },
       255, U8("ERROR : STAT_WEIGHT_CRI 구문에 잘못된 값이 설정되어 있습니다.\n")},
      {"a file over 16 MiB",
       [&](const TempDir& d) {
         d.Write("setting/advanced.txt", gear + "// " + std::string(17u << 20, 'x') + "\n");
       },
       255, U8("ERROR : setting/advanced.txt 파일이 너무 큽니다.\n")},
#if !defined(REFORGE_TOOL_IS_WINDOWS)
      {"advanced.txt is a FIFO",
       [&](const TempDir& d) {
         std::filesystem::create_directories(d.path() / "setting");
         ASSERT_EQ(mkfifo((d.path() / "setting/advanced.txt").c_str(), 0600), 0);
       },
       255, U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n")},
      {"advanced.txt links to /dev/zero",
       [](const TempDir& d) {
         std::filesystem::create_directories(d.path() / "setting");
         std::filesystem::create_symlink("/dev/zero", d.path() / "setting/advanced.txt");
       },
       255, U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n")},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(title, 0), 0u) << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
  }
}

#if !defined(REFORGE_TOOL_IS_WINDOWS)
// A closed pipe on standard output does not end the run before output.txt.
TEST(AdvancedModeTest, ClosedOutputPipeStillWritesThePlan) {
  TempDir dir;
  CopyGearSet(dir.path(), "assassination_phase4");
  dir.Write("setting/cache.txt", "");
  const std::string command = "cd '" + dir.path().string() + "' && { timeout 300 " REFORGE_TOOL_COMMAND
                              " </dev/null; echo $? >status; } | head -c 10 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.path() / "status"), "0\n");
  EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"),
            ReadFile(std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4" / "expected_output.txt"));
}
#endif

// Without arguments the tool runs in the working folder; the other forms
// touch no file and wait for no key.
TEST(AdvancedModeTest, CommandLine) {
  const std::filesystem::path data = std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4";
  const struct {
    std::string arguments;
    int status;
    std::string starts;
  } cases[] = {
      {"--help", 0, U8("사용법: reforge [작업 폴더]\n")},
      {"-h", 0, U8("사용법: reforge [작업 폴더]\n")},
      {"/?", 0, U8("사용법: reforge [작업 폴더]\n")},
      {"--version", 0, U8("Tamsel의 도적 재연마 계산기 v0.8\n")},
      {"work", 0, U8("Tamsel의 도적 재연마 계산기 v0.8\n")},
      {"no-such-folder", 2, U8("no-such-folder: 그런 폴더가 없습니다. (reforge --help: 사용법)\n")},
      {"--frobnicate", 2, U8("--frobnicate: 그런 폴더가 없습니다. (reforge --help: 사용법)\n")},
      {"work/setting/advanced.txt", 2, U8("work/setting/advanced.txt: 폴더가 아니라 파일입니다. (reforge --help: 사용법)\n")},
      {"work work", 2, U8("인수가 너무 많습니다. (reforge --help: 사용법)\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "work");
    CopyGearSet(dir.path() / "work", "assassination_phase4");
    dir.Write("keys", "k");
    const std::string command = "cd '" + dir.path().string() + "' && timeout 300 " REFORGE_TOOL_COMMAND " " +
                                c.arguments + " <keys >out 2>&1; echo $? >status";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir.path() / "status"), std::to_string(c.status) + "\n");
    const std::string output = ToolText(ReadFile(dir.path() / "out"));
    EXPECT_EQ(output.rfind(c.starts, 0), 0u) << output;
    const bool ran = c.arguments == "work";
    EXPECT_EQ(std::filesystem::exists(dir.path() / "work" / "output.txt"), ran);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt"));
    if (ran) {
      EXPECT_EQ(ReadToolFile(dir.path() / "work" / "output.txt"), ReadFile(data / "expected_output.txt"));
    }
  }
}

#if !defined(REFORGE_TOOL_IS_WINDOWS)
// The tool on a terminal (a pseudo-terminal from script(1)): colours and
// cursor moves by default, bright white as bold; NO_COLOR leaves the
// colours out, TERM=dumb every escape sequence.
TEST(AdvancedModeTest, TerminalConventions) {
  const struct {
    std::string environment;
    bool colours, moves;
  } cases[] = {
      {"TERM=xterm", true, true},
      {"TERM=xterm NO_COLOR=1", false, true},
      {"TERM=dumb", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    TempDir dir;
    CopyGearSet(dir.path(), "assassination_phase4");
    // A key every half second until the run ends: keys typed before its
    // final wait do not count.
    const std::string command = "cd '" + dir.path().string() +
                                "' && (for i in $(seq 60); do sleep 0.5; printf k; done) | timeout 60 env " +
                                c.environment + " script -qec " REFORGE_TOOL_COMMAND " /dev/null >out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string output = ReadFile(dir.path() / "out");
    EXPECT_EQ(output.find(U8("\x1b[0;1mTamsel의 도적 재연마 계산기 v0.8")) != std::string::npos, c.colours);
    EXPECT_EQ(output.find("\x1b[0;33m") != std::string::npos, c.colours);  // the EP worn now
    EXPECT_EQ(output.find("\x1b[1A") != std::string::npos, c.moves);
    if (!c.colours && !c.moves) {
      EXPECT_EQ(output.find('\x1b'), std::string::npos);
    }
    EXPECT_NE(output.find(U8("최대 EP : 10968.66")), std::string::npos) << output;
  }
}
#endif

// The processors the run may use, as taskset leaves them (wine hands the
// affinity on to the Windows process).
TEST(AdvancedModeTest, ProcessorCountFollowsTheAffinity) {
  TempDir dir;
  CopyGearSet(dir.path(), "assassination_phase4");
  const std::string command = "cd '" + dir.path().string() + "' && taskset -c 0 " REFORGE_TOOL_COMMAND
                              " </dev/null >out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(ToolText(ReadFile(dir.path() / "out")).find(U8("프로세서(CPU)의 개수 : 1 / ")), std::string::npos);
}

// The same settings file as editors save it gives the same plan.
TEST(AdvancedModeTest, SettingsFileEncodings) {
  const std::filesystem::path data = std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4";
  const std::string cp949 = ReadFile(data / "setting/advanced.txt");
  const std::string utf8 = platform::Cp949ToUtf8(cp949);
  const auto utf16 = [&utf8](bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : platform::Utf8ToUtf16(utf8)) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += big_endian ? high : low;
      bytes += big_endian ? low : high;
    }
    return bytes;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CP949", cp949},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-8 with arrows and an emoji in comments", U8("// 재연마 → 계획 😀\n") + utf8},
      {"UTF-16 LE", utf16(false)},
      {"UTF-16 BE", utf16(true)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.Write("setting/advanced.txt", bytes);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ReadFile(data / "expected_output.txt"));
  }
}

TEST(AdvancedModeTest, UnwritableOutputFileFailsAfterTheSearch) {
  TempDir dir;
  CopyGearSet(dir.path(), "assassination_phase4");
  std::filesystem::create_directory(dir.path() / "output.txt");
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 255);
  const std::string tail = U8("ERROR : output.txt 쓰기 실패\n");
  ASSERT_GE(run.output.size(), tail.size());
  EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
  EXPECT_NE(run.output.find(U8("재연마 경우의 수 : 77536027287616768\n")), std::string::npos);
  // The plan and the result line are still shown, before the failure.
  EXPECT_NE(run.output.find(U8("최대 EP : 10968.66 (")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(U8("머리      ")), std::string::npos) << run.output;
}

}  // namespace
