#include <gtest/gtest.h>

#include <functional>

#include "armory/armory_host.h"
#include "core/reforge_calculator.h"
#include "e2e/run_tool.h"
#include "platform/text.h"
#include "support/armory_pages.h"
#include "support/stand_in_armory.h"
#include "support/utf8_text.h"

namespace {

using armory_pages::Character;

const std::string kCharacterPath = "/wow/ko/character/realm/name/advanced";

const char* const kWeights =
    "STAT_WEIGHT_TYPE = ASSASSINATION\n"
    "STAT_WEIGHT_YELLOW_HIT = 2.1\nSTAT_WEIGHT_SPELL_HIT = 1.37\nSTAT_WEIGHT_WHITE_HIT = 0.61\n"
    "STAT_WEIGHT_MAS = 1.43\nSTAT_WEIGHT_HAS = 1.29\nSTAT_WEIGHT_EXP = 0.87\nSTAT_WEIGHT_CRI = 1.11\n"
    "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1\n";

// A human assassin with four items: three on item pages (two of them worn
// reforged) and one in the cache.
class EasyModeTest : public ::testing::Test {
 public:
  void SetUp() override {
    Character character;
    character.hit = "1300";
    character.expertise = "250";
    character.slots = {
        {"/wow/ko/item/11", "그림자 두건", "i=11&amp;re=147"},  // crit -> mastery
        {"/wow/ko/item/22", "바람의 목걸이", "i=22"},
        {"/wow/ko/item/33", "밤의 단검", "i=33&amp;e=1&amp;re=158"},  // expertise -> hit
        {"/wow/ko/item/44", "황혼 허리띠", "i=44&amp;r=-55"},
    };
    _character = character;
    Serve();
    _armory.Serve("/wow/ko/item/11",
                  Utf8Page(armory_pages::ItemPage("그림자 두건", "머리",
                                                  {"치명타 <span>200</span>", "가속도 <span>150</span>"})));
    _armory.Serve("/wow/ko/item/22",
                  Utf8Page(armory_pages::ItemPage("바람의 목걸이", "목",
                                                  {"적중도 <span>100</span>", "특화도 <span>120</span>"})));
    _armory.Serve("/wow/ko/item/33", Utf8Page(armory_pages::ItemPage(
                                         "밤의 단검", "단검", {"가속도 <span>90</span>", "숙련도 <span>60</span>"})));
    _armory.Serve(
        "/wow/ko/item/44",
        Utf8Page(armory_pages::ItemPage("황혼 허리띠", "허리", {"치명타 <span>80</span>", "가속도 <span>110</span>"})));
    _dir.Write("setting/advanced.txt", "USE_EASY_OPTION = 1\nSTAT_WEIGHT_MAS = 9\n");
    _dir.Write("setting/ep.txt", kWeights);
    _dir.Write("armory.txt", "http://" + std::string(kArmoryHost) + "/wow/ko/character/realm/name/simple\n");
  }

  void Serve() {
    _armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(_character)));
    _armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
  }
  ToolRun Run() { return RunTool(_dir.path(), _armory.ProxyUrl()); }

  TempDir _dir;
  StandInArmory _armory;
  Character _character;
};

// The plan and the result line: everything from the first separator on,
// less the time.
std::string PlanAndResult(const std::string& output) {
  const std::string separator = "----------------------\n";
  const size_t start = output.find(separator);
  const size_t time = output.find(U8("연산 시간"));
  if (start == std::string::npos || time == std::string::npos) return "no plan in: " + output;
  return output.substr(start, time - start);
}

TEST_F(EasyModeTest, FullRunEqualsTheSameEquipmentInAdvancedMode) {
  _dir.Write("setting/cache.txt",
             "ITEM_ID = 44\nRANDOM_ENCHANT = -55\nGEAR_TYPE = 허리\nSTAT_CRI = 80\nSTAT_HAS = 110\n");
  const ToolRun easy = Run();
  EXPECT_EQ(easy.status, 0) << easy.output;
  const std::vector<std::string> expected_lines = {
      U8("전투정보실 읽기 / 주소 : armory.korea.example/wow/ko/character/realm/name/advanced\n"),
      U8("현재 적중 : 1300 / 현재 숙련 : 250\n"),
      U8("캐싱된 아이템이 있습니다.\n"),
      U8("허리       / ID :     44 / 랜덤 인첸트 :   -55 / 치명 :   80 / 가속 :  110\n"),
      U8("특성 : 암살 / 정밀함 : 2 포인트 / 종족 무기 전문화 : 없음\n"),
      U8("최대 스킬 적중( Yellow hit ) : 481\n"),
      U8("최대 독  적중( Spell hit )   : 1332\n"),
      U8("최대 무기 적중( White hit )  : 2763\n"),
      U8("최대 숙련                    : 781\n"),
  };
  for (const std::string& line : expected_lines) EXPECT_NE(easy.output.find(line), std::string::npos) << line;
  // The cached item's page is never asked for.
  for (const std::string& request : _armory.Requests()) EXPECT_NE(request, "/wow/ko/item/44");

  TempDir advanced;
  advanced.Write("setting/cache.txt", "");
  advanced.Write("setting/advanced.txt",
                 std::string("USE_EASY_OPTION = 0\n") +
                     "STAT_WEIGHT_YELLOW_HIT = 2.1\nSTAT_WEIGHT_SPELL_HIT = 1.37\nSTAT_WEIGHT_WHITE_HIT = 0.61\n"
                     "STAT_WEIGHT_MAS = 1.43\nSTAT_WEIGHT_HAS = 1.29\nSTAT_WEIGHT_EXP = 0.87\nSTAT_WEIGHT_CRI = 1.11\n"
                     "CAP_YELLOW_HIT = 481\nCAP_SPELL_HIT = 1332\nCAP_WHITE_HIT = 2763\nCAP_EXP = 781\n"
                     "CURRENT_HIT = 1300\nCURRENT_EXP = 250\n"
                     "GEAR_TYPE = 머리\nSTAT_CRI = 120\nSTAT_HAS = 150\nSTAT_MAS = 80\nREFORGE = 1\n"
                     "GEAR_TYPE = 목\nSTAT_HIT = 100\nSTAT_MAS = 120\n"
                     "GEAR_TYPE = 단검\nSTAT_HIT = 24\nSTAT_HAS = 90\nSTAT_EXP = 36\nREFORGE = 1\n"
                     "GEAR_TYPE = 허리\nSTAT_CRI = 80\nSTAT_HAS = 110\n");
  const ToolRun same = RunTool(advanced.path());
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_EQ(PlanAndResult(easy.output), PlanAndResult(same.output));
  EXPECT_EQ(ReadToolFile(_dir.path() / "output.txt"), ReadToolFile(advanced.path() / "output.txt"));
}

TEST_F(EasyModeTest, WithoutCacheEveryItemPageIsRead) {
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(U8("ERROR : setting/cache.txt 파일을 열 수 없습니다.\n")), std::string::npos);
  const std::vector<std::string> requests = _armory.Requests();
  EXPECT_EQ(requests,
            (std::vector<std::string>{kCharacterPath, "/wow/ko/character/realm/name/talent/primary", "/wow/ko/item/11",
                                      "/wow/ko/item/22", "/wow/ko/item/33", "/wow/ko/item/44"}));
#if !defined(REFORGE_TOOL_IS_WINDOWS)
  // One connection for all pages. (Under wine, WinINet opens a connection
  // per request through a proxy, on the one connect handle the tool uses.)
  EXPECT_EQ(_armory.Connections(), 1);
#endif
}

TEST_F(EasyModeTest, MissingWeightSetKeepsTheAdvancedWeights) {
  _character.primary = "전투";
  Serve();
  _dir.Write("setting/ep.txt", "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_HAS = 1\n");
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(
      run.output.find(U8("setting/ep.txt에 COMBAT 특성의 가중치가 없어 setting/advanced.txt의 가중치를 사용합니다.\n")),
      std::string::npos)
      << run.output;
}

TEST_F(EasyModeTest, Failures) {
  struct Case {
    const char* name;
    std::function<void(EasyModeTest&)> arrange;
    std::string message;  // empty: nothing after the title
  };
  const std::vector<Case> cases = {
      {"no armory.txt", [](EasyModeTest& t) { std::filesystem::remove(t._dir.path() / "armory.txt"); }, ""},
      {"bad address",
       [](EasyModeTest& t) { t._dir.Write("armory.txt", "http://elsewhere.example/wow/ko/character/a/b\n"); },
       U8("ERROR : http://elsewhere.example/wow/ko/character/a/b / 잘못된 전투정보실 주소입니다.\n")},
      {"no ep.txt", [](EasyModeTest& t) { std::filesystem::remove(t._dir.path() / "setting/ep.txt"); },
       U8("ERROR : setting/ep.txt 파일을 열 수 없습니다.\n")},
      {"no such character",
       [](EasyModeTest& t) {
         t._character.extra = "<p>캐릭터가 없습니다.</p>";
         t.Serve();
       },
       U8("ERROR : 전투정보실에 캐릭터가 없습니다.\n")},
      {"gone page", [](EasyModeTest& t) { t._armory.Serve(kCharacterPath, Utf8Page("<p>페이지가 사라졌다</p>")); },
       U8("ERROR : 전투정보실 주소가 올바르지 않습니다.\n")},
      {"maintenance", [](EasyModeTest& t) { t._armory.Serve(kCharacterPath, Utf8Page("<p>도적 점검</p>")); },
       U8("ERROR : 전투정보실이 점검 중입니다.\n")},
      {"not a rogue",
       [](EasyModeTest& t) {
         t._character.class_name = "마법사";
         t.Serve();
       },
       U8("ERROR : 도적이 아닙니다.\n")},
      {"no active tree",
       [](EasyModeTest& t) {
         t._character.primary_active = false;
         t.Serve();
       },
       U8("ERROR : 활성화된 주 특성이 없습니다.\n")},
      {"item page never ends",
       [](EasyModeTest& t) {
         t._armory.Serve("/wow/ko/item/22", {200, "<html>", StandInArmory::NEVER_FINISHES});
       },
       U8("ERROR : 전투정보실 요청 실패\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EasyModeTest::SetUp();
    c.arrange(*this);
    const ToolRun run = Run();
    EXPECT_EQ(run.status, 255);
    const std::string title = U8("Tamsel의 도적 재연마 계산기 v0.8\n");
    const std::string cache = U8("ERROR : setting/cache.txt 파일을 열 수 없습니다.\n");
    EXPECT_EQ(run.output.substr(0, title.size()), title);
    EXPECT_TRUE(run.output.size() >= c.message.size() &&
                run.output.compare(run.output.size() - c.message.size(), c.message.size(), c.message) == 0)
        << run.output;
    if (c.message.empty()) {
      EXPECT_EQ(run.output, title + cache);
    }
    EXPECT_EQ(run.output.find(U8("재연마 경우의 수")), std::string::npos);
  }
}

}  // namespace
