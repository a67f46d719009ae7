// What a user who slips in a settings file sees, on both builds: every
// problem of the file with the file, the line and what was expected; the
// run stops (255) without a plan or an output.txt; slips that still give
// a plan are warned of.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/armory_host.h"
#include "e2e/run_tool.h"
#include "platform/text.h"
#include "support/utf8_text.h"

namespace {

const std::string& Title() {
  static const std::string title = U8("Tamsel의 도적 재연마 계산기 v0.8\n");
  return title;
}

// Weights and totals that give a plan and no warning for the items below
// (no hit, no expertise on them).
const std::string kFlat = "STAT_WEIGHT_MAS = 1.3\nSTAT_WEIGHT_HAS = 1.4\nSTAT_WEIGHT_CRI = 1.2\n";

struct StopCase {
  const char* name;
  std::string items;  // after kFlat's three lines, so from line 4
  std::string shown;  // everything after the title
};

// A worn reforge that cannot be resolved is no plan: the run stops as a
// failed load does, and output.txt is not written.
TEST(SettingsErrorsTest, AWornReforgeThatCannotBeResolvedStopsTheRun) {
  const std::vector<StopCase> cases = {
      // Counted from 1 on a three-stat item: the last position is 2.
      {"positions counted from 1",
       "GEAR_TYPE = 목\nSTAT_CRI = 100\nSTAT_HAS = 60\nSTAT_MAS = 40\nREFORGE_SRC = 1\nREFORGE_DST = 3\n",
       U8("ERROR : 유효한 목적 스텟이 아닙니다. / type : 목\n"
          "        setting/advanced.txt 9번째 줄: \"REFORGE_DST = 3\" / 위치는 0부터 2까지 (능력치 코드 순서): 0 "
          "STAT_CRI, 1 STAT_HAS, 2 STAT_MAS\n")},
      {"amounts that fit no pair", "GEAR_TYPE = 목\nSTAT_CRI = 100\nSTAT_HAS = 60\nREFORGE = 1\n",
       U8("ERROR : 유효한 재연마 스텟이 아닙니다. / type : 목\n"
          "        setting/advanced.txt 7번째 줄: \"REFORGE = 1\" / 값으로 맞는 두 능력치가 없습니다. REFORGE_FROM, "
          "REFORGE_TO로 적어 주세요\n")},
      {"a stat the item lacks", "GEAR_TYPE = 목\nSTAT_CRI = 100\nSTAT_HAS = 60\nREFORGE_FROM = STAT_MAS\nREFORGE_TO = STAT_HAS\n",
       U8("ERROR : 유효한 대상 스텟이 아닙니다. / type : 목\n"
          "        setting/advanced.txt 7번째 줄: \"REFORGE_FROM = STAT_MAS\" / 이 아이템의 능력치: STAT_CRI, STAT_HAS\n")},
      {"two declarations", "GEAR_TYPE = 목\nSTAT_CRI = 100\nSTAT_HAS = 40\nREFORGE = 1\nREFORGE_FROM = STAT_CRI\nREFORGE_TO = STAT_HAS\n",
       U8("ERROR : 재연마를 여러 방법으로 적었습니다. / type : 목\n"
          "        setting/advanced.txt 8번째 줄: \"REFORGE_FROM = STAT_CRI\" / REFORGE_FROM, REFORGE_TO를 쓰면 REFORGE = "
          "1과 REFORGE_SRC, REFORGE_DST는 지워 주세요\n")},
      {"every item's problem, in item order",
       "GEAR_TYPE = 목\nSTAT_CRI = 100\nREFORGE_TO = STAT_HAS\nGEAR_TYPE = 등\nSTAT_CRI = 100\nSTAT_HAS = 40\n"
       "REFORGE_SRC = -2\nREFORGE_DST = 1\n",
       U8("ERROR : 유효한 대상 스텟이 아닙니다. / type : 목\n"
          "        setting/advanced.txt 6번째 줄: \"REFORGE_TO = STAT_HAS\" / REFORGE_TO와 함께 REFORGE_FROM을 적어 주세요\n"
          "ERROR : 유효한 대상 스텟이 아닙니다. / type : 등\n"
          "        setting/advanced.txt 10번째 줄: \"REFORGE_SRC = -2\" / 위치는 0부터 1까지 (능력치 코드 순서): 0 "
          "STAT_CRI, 1 STAT_HAS\n")},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("setting/advanced.txt", kFlat + c.items);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, Title() + c.shown);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt"));
  }
}

// Positions of a gear set's worn reforges rewritten as stat names: the
// same plan, on the console and in output.txt.
std::string WithStatNames(const std::string& advanced) {
  std::istringstream lines(advanced);
  std::string line, result, block;
  const auto flush = [&] {
    std::vector<std::string> present;
    for (const char* key : {"STAT_SPI", "STAT_DOD", "STAT_PAR", "STAT_HIT", "STAT_CRI", "STAT_HAS", "STAT_EXP", "STAT_MAS"}) {
      if (block.find(std::string("\n") + key + " ") != std::string::npos) present.push_back(key);
    }
    std::istringstream block_lines(block);
    std::string l;
    while (std::getline(block_lines, l)) {
      for (const auto& [from, to] : {std::pair{"REFORGE_SRC = ", "REFORGE_FROM = "}, std::pair{"REFORGE_DST = ", "REFORGE_TO = "}}) {
        if (l.rfind(from, 0) == 0) l = to + present.at(static_cast<size_t>(std::stoi(l.substr(std::string(from).size()))));
      }
      result += l + "\n";
    }
    block.clear();
  };
  while (std::getline(lines, line)) {
    if (line.rfind("GEAR_TYPE", 0) == 0) flush();
    block += line + "\n";
  }
  flush();
  return result;
}

TEST(SettingsErrorsTest, StatNamesGiveThePlanThePositionsGive) {
  const std::filesystem::path data = std::filesystem::path(REFORGE_E2E_DATA) / "assassination_preraid";
  const std::string advanced = WithStatNames(ReadFile(data / "setting/advanced.txt"));
  ASSERT_NE(advanced.find("REFORGE_FROM = STAT_"), std::string::npos);
  ASSERT_EQ(advanced.find("\nREFORGE_SRC"), std::string::npos);
  TempDir dir;
  dir.Write("setting/advanced.txt", advanced);
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string expected = ReadFile(data / "expected_console.txt");
  // The plan and its totals, as the positions gave them.
  const std::string plan = expected.substr(expected.find("----"), expected.find(U8("연산 시간")) - expected.find("----"));
  EXPECT_NE(run.output.find(plan), std::string::npos) << run.output;
  EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ReadFile(data / "expected_output.txt"));
}

// Every problem of the file in one run, each with its line, in reading
// order (flat keys, then unknown keys in file order).
TEST(SettingsErrorsTest, SeveralErrorsOfAFileInOneRun) {
  // The same file as Windows editors save it (CP949: this source's narrow
  // literals) and as UTF-8.
  const std::string cp949 = "// 오타 여럿\nCAP_EXP = 7,81\nSTAT_WEIGHT_MAS = １.２\nCURRENT_HIT　= 5\nCAP_YELOW_HIT = 961\n"
                            "GEAR_TYPE = 머리\nSTAT_CRI = 10\n";
  const std::string utf8 = U8("// 오타 여럿\nCAP_EXP = 7,81\nSTAT_WEIGHT_MAS = １.２\nCURRENT_HIT　= 5\nCAP_YELOW_HIT = 961\n"
                              "GEAR_TYPE = 머리\nSTAT_CRI = 10\n");
  for (const std::string& text : {cp949, utf8}) {
  SCOPED_TRACE(&text == &cp949 ? "CP949" : "UTF-8");
  TempDir dir;
  dir.Write("setting/advanced.txt", text);
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output,
            Title() + U8("ERROR : STAT_WEIGHT_MAS 구문에 잘못된 값이 설정되어 있습니다.\n"
                         "        setting/advanced.txt 3번째 줄: \"STAT_WEIGHT_MAS = １.２\" / 반각 문자로 적어 주세요: "
                         "'１' 대신 '1'\n"
                         "ERROR : CAP_EXP 구문에 잘못된 값이 설정되어 있습니다.\n"
                         "        setting/advanced.txt 2번째 줄: \"CAP_EXP = 7,81\" / 소수점은 . 으로 적어 주세요\n"
                         "ERROR : CURRENT_HIT　 잘못된 구문 설정입니다.\n"
                         "        setting/advanced.txt 4번째 줄: \"CURRENT_HIT　= 5\" / 전각 공백이 있습니다. 반각 "
                         "공백(스페이스)으로 적어 주세요\n"
                         "ERROR : CAP_YELOW_HIT 잘못된 구문 설정입니다.\n"
                         "        setting/advanced.txt 5번째 줄: \"CAP_YELOW_HIT = 961\" / 비슷한 키: CAP_YELLOW_HIT (키는 "
                         "대소문자를 가립니다)\n"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "output.txt"));
  }
}

struct PlaceCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::string shown;  // a stretch of the output
};

// The file and the line in each kind of message, in whichever file the
// problem is: easy mode's files name themselves too.
TEST(SettingsErrorsTest, EachKindOfMessageNamesItsFileAndLine) {
  std::string many;
  for (int i = 0; i <= 1000; ++i) many.append("GEAR_TYPE = I").append(std::to_string(i)).append("\nSTAT_CRI = 1\n");
  const std::string easy = "USE_EASY_OPTION = 1\n";
  const std::string armory = "http://" + std::string(kArmoryHost) + "/wow/ko/character/realm/name/simple\n";
  const std::vector<PlaceCase> cases = {
      {"a character CP949 lacks", {{"setting/advanced.txt", "// x\nSTAT_WEIGHT_MAS = 1\nGEAR_TYPE = \xE1\x84\x80\n"}},
       U8("ERROR : setting/advanced.txt 파일에 CP949로 나타낼 수 없는 글자가 있습니다.\n"
          "        setting/advanced.txt 3번째 줄: \"GEAR_TYPE = ?\" / 한국어 Windows(CP949)에 있는 글자만 값에 쓸 수 "
          "있습니다\n")},
      {"too many items", {{"setting/advanced.txt", many}},
       U8("ERROR : setting/advanced.txt 파일에 아이템이 너무 많습니다.\n"
          "        setting/advanced.txt 2001번째 줄: \"GEAR_TYPE = I1000\" / 아이템은 1000개까지 읽습니다\n")},
      {"a bad weight in ep.txt", {{"setting/advanced.txt", easy}, {"armory.txt", armory},
                                  {"setting/ep.txt", "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1.2.3\n"}},
       U8("ERROR : STAT_WEIGHT_HAS 구문에 잘못된 값이 설정되어 있습니다.\n"
          "        setting/ep.txt 2번째 줄: \"STAT_WEIGHT_HAS = 1.2.3\" / 숫자 (예: 1.5)\n")},
      {"an unknown key in cache.txt", {{"setting/advanced.txt", easy}, {"setting/cache.txt", "ITEM_ID = 5\nSTAT_HAST = 3\n"}},
       U8("ERROR : STAT_HAST 잘못된 구문 설정입니다.\n"
          "        setting/cache.txt 2번째 줄: \"STAT_HAST = 3\" / 비슷한 키: STAT_HAS, STAT_HIT, STAT_MAS (키는 대소문자를 가립니다)\n")},
      {"a file too large", {{"setting/advanced.txt", "// " + std::string(17u << 20, 'x') + "\n"}},
       U8("ERROR : setting/advanced.txt 파일이 너무 큽니다.\n        setting/advanced.txt / 16 MiB까지 읽습니다\n")},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, text] : c.files) dir.Write(name, text);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
  }
}

// Started inside setting/, the file is looked for one level too deep; the
// message says where, and what is meant.
TEST(SettingsErrorsTest, StartedInsideTheSettingsFolder) {
  TempDir dir;
  dir.Write("setting/advanced.txt", kFlat);
  const ToolRun run = RunTool(dir.path() / "setting");
  EXPECT_EQ(run.status, 255);
  const std::string looked = LookedForLine(dir.path() / "setting/setting/advanced.txt");
  EXPECT_EQ(run.output, Title() + U8("ERROR : setting/advanced.txt 파일을 열 수 없습니다.\n") +
                            looked.substr(0, looked.size() - 1) +
                            U8(" / setting 폴더 안에서 실행했습니다. 그 위의 작업 폴더에서 실행해 주세요\n"));
}

// Slips that still give a plan: each warned of with its place, the plan
// follows, status 0.
TEST(SettingsErrorsTest, WarningsAndThePlanStill) {
  TempDir dir;
  dir.Write("setting/advanced.txt",
            "STAT_HAS = 50\n"
            "STAT_WEIGHT_MAS = 1.3\nSTAT_WEIGHT_CRI = 1.2\nSTAT_WEIGHT_YELLOW_HIT = 2\n"
            "CAP_YELLOW_HIT = 961\nCURRENT_HIT = 100\n"
            "GEAR_TYPE = 머리\nSTAT_CRI = 100\nSTAT_HIT = 150\nSTAT_CRI = 300\n"
            "CAP_YELLOW_HIT = 100\n");
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  for (const std::string& shown : {
           U8("CAP_YELLOW_HIT 키가 다시 나옵니다. 처음 것(5번째 줄)을 쓰고 이 줄은 읽지 않습니다.\n"
              "    setting/advanced.txt 11번째 줄: \"CAP_YELLOW_HIT = 100\"\n"),
           U8("STAT_CRI 키가 다시 나옵니다. 처음 것(8번째 줄)을 쓰고 이 줄은 읽지 않습니다.\n"
              "    setting/advanced.txt 10번째 줄: \"STAT_CRI = 300\"\n"),
           U8("STAT_HAS 줄이 첫 GEAR_TYPE 줄보다 앞에 있어 읽지 않습니다.\n"
              "    setting/advanced.txt 1번째 줄: \"STAT_HAS = 50\" / 첫 GEAR_TYPE 줄은 7번째 줄\n"),
           U8("CURRENT_HIT = 100: 아이템에 있는 것만의 합계 150보다 작습니다. 보석, 마법부여까지 더한 합계를 적어 주세요.\n"
              "    setting/advanced.txt 6번째 줄: \"CURRENT_HIT = 100\"\n"),
           // The first crit counts: 40 of its 100 to mastery, +4.00 (of
           // 300, +12.00).
           U8("머리      치명 -> 특화\n"),
           U8("최대 EP : 424.00 ( 기존 420.00 +4.00"),
       }) {
    EXPECT_NE(run.output.find(shown), std::string::npos) << shown << run.output;
  }
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}

TEST(SettingsErrorsTest, EveryWeightZeroIsWarnedOf) {
  TempDir dir;
  dir.Write("setting/advanced.txt", "STAT_WEIGHT_MAS = 0\nGEAR_TYPE = 머리\nSTAT_CRI = 100\nSTAT_HAS = 60\n");
  const ToolRun run = RunTool(dir.path());
  EXPECT_NE(run.output.find(U8("가중치가 모두 0입니다. 어느 재연마나 EP가 같아 계산한 재연마에 뜻이 없습니다.\n"
                               "    setting/advanced.txt / STAT_WEIGHT_... 줄에 가중치를 적어 주세요\n")),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
}

// Notepad's "유니코드" without its mark, and full-width digits in a
// comment only: the gear set's plan as ever.
TEST(SettingsErrorsTest, Utf16WithoutAMarkIsRead) {
  const std::filesystem::path data = std::filesystem::path(REFORGE_E2E_DATA) / "assassination_phase4";
  const std::string text = platform::Cp949ToUtf8(ReadFile(data / "setting/advanced.txt")) + U8("// 메모: １２３\n");
  const std::u16string units = platform::Utf8ToUtf16(text);
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "BE" : "LE");
    std::string bytes;
    for (const char16_t unit : units) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += big_endian ? high : low;
      bytes += big_endian ? low : high;
    }
    TempDir dir;
    dir.Write("setting/advanced.txt", bytes);
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadToolFile(dir.path() / "output.txt"), ReadFile(data / "expected_output.txt"));
  }
}

}  // namespace
