#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "core/armory_host.h"
#include "e2e/run_tool.h"
#include "platform/clock.h"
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

// The plan and what follows it: everything from the first separator on,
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

// The page's amounts, worn with haste -> mastery, are crit 60, haste 60 and
// mastery 40, which crit 100 -> mastery 40 would also give. The plan is
// made for the item worn: with mastery 2, crit 1.1 and haste 1 its best
// is the reforge worn now, 66 + 60 + 80 = 206 (crit -> mastery: 39.6 + 100
// + 48). Taken as crit 100 and haste 60 it would keep crit -> mastery.
TEST_F(EasyModeTest, WornReforgeIsTheOneThePageNames) {
  _character.slots = {{"/wow/ko/item/55", "두 갈래 두건", "i=55&amp;re=154"}};  // haste -> mastery
  Serve();
  _armory.Serve("/wow/ko/item/55", Utf8Page(armory_pages::ItemPage(
                                       "두 갈래 두건", "머리", {"치명타 <span>60</span>", "가속도 <span>100</span>"})));
  _dir.Write("setting/ep.txt",
             "STAT_WEIGHT_TYPE = ASSASSINATION\nSTAT_WEIGHT_MAS = 2\nSTAT_WEIGHT_HAS = 1\nSTAT_WEIGHT_CRI = 1.1\n");
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  // The caps are the armory's; the stats are the page's amounts as worn.
  const std::string after_plan = U8(
      "----------------------\n"
      "최대 EP : 206.00 ( 기존 206.00 +0.00, 적중 : 1300, 숙련 : 250 )\n"
      "----------------------\n"
      "능력치    상한      착용            계획\n"
      "적중                1300            1300\n"
      "스킬 상한 481       819 초과        819 초과\n"
      "독 상한   1332      32 부족         32 부족\n"
      "숙련                250             250\n"
      "숙련 상한 781       531 부족        531 부족\n"
      "정신                0               0\n"
      "회피                0               0\n"
      "무막                0               0\n"
      "치명                60              60\n"
      "가속                60              60\n"
      "특화                40              40\n"
      "----------------------\n"
      "바꾸는 수 최대 EP   늘어남\n"
      "0개       206.00    +0.00     지금 착용한 그대로 (위의 계획)\n");
  EXPECT_EQ(ReadToolFile(_dir.path() / "output.txt"), U8("머리      가속 -> 특화\n") + after_plan);
  EXPECT_EQ(PlanAndResult(run.output), U8("----------------------\n머리      가속 -> 특화\n") + after_plan);
}

// KEEP_ITEMS names items by the labels the plan shows, which easy mode
// takes from the item pages: the dagger, which the best plan moves to
// expertise -> mastery, keeps the expertise -> hit it wears; the head keeps
// its crit -> mastery either way; the other two are searched as before.
TEST_F(EasyModeTest, KeptItemsKeepWhatTheyWear) {
  const ToolRun free = Run();
  EXPECT_EQ(free.status, 0) << free.output;
  const std::string free_plan = U8("머리      치명 -> 특화\n목        재연마 안함\n단검      숙련 -> 특화\n");
  EXPECT_EQ(ReadToolFile(_dir.path() / "output.txt").substr(0, free_plan.size()), free_plan);
  _dir.Write("setting/advanced.txt", "USE_EASY_OPTION = 1\nSTAT_WEIGHT_MAS = 9\nKEEP_ITEMS = 머리, 단검\n");
  const ToolRun kept = Run();
  EXPECT_EQ(kept.status, 0) << kept.output;
  EXPECT_NE(kept.output.find(U8("재연마 경우의 수 : 169\n")), std::string::npos) << kept.output;
  const std::string plan = U8("머리      치명 -> 특화\n목        재연마 안함\n단검      숙련 -> 적중\n허리      치명 -> 특화\n");
  EXPECT_EQ(ReadToolFile(_dir.path() / "output.txt").substr(0, plan.size()), plan);
}

TEST_F(EasyModeTest, WithoutCacheEveryItemPageIsRead) {
  // Held, so that the talent page asked for beside it has arrived before
  // any item page can be asked for (a request thread may start later than
  // the character page comes back).
  _armory.HoldAnswers(0.2, kCharacterPath);
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(U8("ERROR : setting/cache.txt 파일을 열 수 없습니다.\n")), std::string::npos);
  // The character page and the talent page first, the item pages after
  // them; those read several at a time, each once in whatever order they
  // reach the armory.
  std::vector<std::string> requests = _armory.Requests();
  ASSERT_EQ(requests.size(), 6u);
  std::sort(requests.begin(), requests.begin() + 2);
  std::sort(requests.begin() + 2, requests.end());
  EXPECT_EQ(requests,
            (std::vector<std::string>{kCharacterPath, "/wow/ko/character/realm/name/talent/primary", "/wow/ko/item/11",
                                      "/wow/ko/item/22", "/wow/ko/item/33", "/wow/ko/item/44"}));
#if !defined(REFORGE_TOOL_IS_WINDOWS)
  // At most one connection per request at a time, each kept for the next
  // page. (Under wine, WinINet opens a connection per request through a
  // proxy, on the one connect handle each of those uses.)
  EXPECT_LE(_armory.Connections(), 4);
#endif
}

// The primary group's talent page is fetched beside the character page;
// where the secondary group is active that page is not needed, and the run
// neither waits for it nor shows a trace of it: held 8 s, the run ends
// soon, without a crash on the way out, with the transcript of a run where
// it comes at once; never more than four requests at a time.
TEST_F(EasyModeTest, TalentPageFetchedAheadAndNotNeeded) {
  _character.primary_active = false;
  _character.secondary_active = true;
  _character.secondary = "전투";
  Serve();
  _armory.Serve("/wow/ko/character/realm/name/talent/secondary", Utf8Page(armory_pages::TalentPage("3")));
  _armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("0")));
  const ToolRun at_once = Run();
  EXPECT_EQ(at_once.status, 0) << at_once.output;
  _armory.HoldAnswers(0.1);
  _armory.HoldAnswers(8, "/wow/ko/character/realm/name/talent/primary");
  const uint32_t start = platform::MillisecondClock();
  const ToolRun held = Run();
  // Not a time goal: the held page would take 8 s.
  EXPECT_LT(platform::MillisecondClock() - start, 5000u);
  EXPECT_EQ(held.status, 0) << held.output;
  EXPECT_EQ(held.output.substr(0, held.output.find(U8("연산 시간"))),
            at_once.output.substr(0, at_once.output.find(U8("연산 시간"))));
  EXPECT_LE(_armory.MostAtOnce(), 4);
}

// An item page that fails after 0.3 s while the next, asked for with it,
// is held 8 s: the run ends with the failure soon, the held request
// stopped, and no crash on the way out.
TEST_F(EasyModeTest, FailureWhileAPageIsHeld) {
  _armory.Serve("/wow/ko/item/11", {302, "http://elsewhere.example/x", StandInArmory::REDIRECT});
  _armory.HoldAnswers(0.3, "/wow/ko/item/11");
  _armory.HoldAnswers(8, "/wow/ko/item/22");
  const uint32_t start = platform::MillisecondClock();
  const ToolRun run = Run();
  // Not a time goal: the held page would take 8 s.
  EXPECT_LT(platform::MillisecondClock() - start, 5000u);
  EXPECT_EQ(run.status, 255) << run.output;
  EXPECT_NE(run.output.find(U8("ERROR : 전투정보실 요청 실패\n")), std::string::npos) << run.output;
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
    // A file that cannot be opened: where it was looked for, under the
    // message.
    std::string looked_for = "";
  };
  const std::vector<Case> cases = {
      {"no armory.txt", [](EasyModeTest& t) { std::filesystem::remove(t._dir.path() / "armory.txt"); },
       U8("ERROR : armory.txt 파일을 열 수 없습니다.\n"), "armory.txt"},
      {"empty armory.txt", [](EasyModeTest& t) { t._dir.Write("armory.txt", "\nhttp://x\n"); },
       U8("ERROR : armory.txt에 전투정보실 주소가 없습니다.\n")},
      {"bad address",
       [](EasyModeTest& t) { t._dir.Write("armory.txt", "http://elsewhere.example/wow/ko/character/a/b\n"); },
       U8("ERROR : http://elsewhere.example/wow/ko/character/a/b / 잘못된 전투정보실 주소입니다.\n")},
      {"no ep.txt", [](EasyModeTest& t) { std::filesystem::remove(t._dir.path() / "setting/ep.txt"); },
       U8("ERROR : setting/ep.txt 파일을 열 수 없습니다.\n"), "setting/ep.txt"},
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
      {"kept label that no item has",
       [](EasyModeTest& t) {
         t._dir.Write("setting/advanced.txt", "USE_EASY_OPTION = 1\nSTAT_WEIGHT_MAS = 9\nKEEP_ITEMS = 머리, 반지\n");
       },
       U8("ERROR : KEEP_ITEMS의 반지: 그런 아이템이 없습니다.\n")},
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
    const std::string cache =
        U8("ERROR : setting/cache.txt 파일을 열 수 없습니다.\n") + LookedForLine(_dir.path() / "setting/cache.txt");
    const std::string message = c.message + (c.looked_for.empty() ? "" : LookedForLine(_dir.path() / c.looked_for));
    EXPECT_EQ(run.output.substr(0, title.size()), title);
    EXPECT_TRUE(run.output.size() >= message.size() &&
                run.output.compare(run.output.size() - message.size(), message.size(), message) == 0)
        << run.output;
    if (std::string(c.name).find("armory.txt") != std::string::npos) {
      EXPECT_EQ(run.output, title + cache + message);
    }
    EXPECT_EQ(run.output.find(U8("재연마 경우의 수")), std::string::npos);
  }
}

}  // namespace

namespace {

// A hostile armory behind the proxy: every case ends with a message and
// 255, or with a plan, and every request the stand-in saw named the
// armory's host.
struct HostileCase {
  const char* name;
  std::string path;  // where `page` stands; empty: every page is honest
  StandInArmory::Page page;
  int status;
  std::string shown;
  std::string hit = "1300";  // the character page's hit rating
};

// The Host header of a request to the armory: its name, with the https
// port for the tunnel that WinINet asks a proxy for.
bool IsArmoryHost(const std::string& host) {
  return host == "armory.korea.example" || host == "armory.korea.example:443";
}

TEST_F(EasyModeTest, HostileArmory) {
  const std::string failed = U8("ERROR : 전투정보실 요청 실패\n");
  // Built one by one: GCC 12 warns wrongly about the strings of a braced
  // list of these.
  std::vector<HostileCase> cases;
  const auto add = [&cases](const char* name, const std::string& path, StandInArmory::Page page, int status,
                            const std::string& shown, const std::string& hit = "1300") {
    cases.push_back(HostileCase{name, path, std::move(page), status, shown, hit});
  };
  const auto redirect = [](int status, const std::string& location) {
    return StandInArmory::Page{status, location, StandInArmory::REDIRECT};
  };
  const std::string item_page = armory_pages::ItemPage("x", "머리", {"치명타 <span>10</span>"});
  const auto shaped = [](StandInArmory::Behaviour behaviour, const std::string& cp949) {
    return StandInArmory::Page{200, platform::Cp949ToUtf8(cp949), behaviour};
  };
  const auto answered = [](int status, const std::string& cp949) {
    return StandInArmory::Page{status, platform::Cp949ToUtf8(cp949), StandInArmory::COMPLETE};
  };
  const auto with_status = [](int status) {
    return U8("ERROR : 전투정보실 요청 실패 (HTTP ") + std::to_string(status) + ")\n";
  };
  const std::string talents = "/wow/ko/character/realm/name/talent/primary";
  add("redirect to another host", "/wow/ko/item/22", redirect(302, "http://evil.example.net/x"), 255, failed);
  add("redirect to another port", "/wow/ko/item/22", redirect(301, "http://armory.korea.example:8080/x"), 255, failed);
  add("redirect loop", "/wow/ko/item/22", redirect(302, "/wow/ko/item/22"), 255, failed);
  add("redirect to a host of its own", "/wow/ko/item/22", redirect(302, "//evil.example.net/x"), 255, failed);
  add("a 300 redirect on the armory", "/wow/ko/item/22", redirect(300, "/wow/ko/item/11"), 0,
      U8("재연마 경우의 수 : 4096\n"));  // all four items with their stats
  // Followed, to the armory itself: libcurl goes there directly (no
  // https_proxy is set), where the name does not resolve; WinINet asks the
  // proxy for a tunnel, which the stand-in does not give. Either way the
  // page fails.
  add("redirect to https", "/wow/ko/item/22", redirect(302, "https://armory.korea.example/x"), -1, "");
  // Cut at the limit, the page is what came first. The Windows client
  // refuses any chunked answer (see http_client.h).
#if defined(REFORGE_TOOL_IS_WINDOWS)
  add("endless chunked body", "/wow/ko/item/22", shaped(StandInArmory::ENDLESS_CHUNKS, item_page), 255, failed);
#else
  add("endless chunked body", "/wow/ko/item/22", shaped(StandInArmory::ENDLESS_CHUNKS, item_page), 0, "");
#endif
  add("100 MB body", "/wow/ko/item/22", shaped(StandInArmory::HUGE_BODY, item_page), 0, "");
  add("a rating of 9e99", "", {}, 0, U8("현재 적중 : 0 /"), "9e99");
  add("a label with escape sequences", "/wow/ko/item/22",
      Utf8Page(armory_pages::ItemPage("바람의 목걸이", "\x1b]0;owned\x07\x1b[2J목", {"적중도 <span>100</span>"})), 0,
      U8("\n]0;owned[2J목"));  // the printable rest of the sequences stays
  // Answers that are not the page they claim to be: each fails the run,
  // where taken as pages they would leave the caps or an item out.
  add("talent page answered 500", talents, answered(500, armory_pages::TalentPage("2")), 255, with_status(500));
  add("item page answered 500", "/wow/ko/item/22", answered(500, item_page), 255, with_status(500));
  add("character page answered 404, not the armory's own", kCharacterPath, answered(404, "<html>Not Found</html>"), 255,
      with_status(404));
  add("a proxy that wants a password", kCharacterPath, answered(407, "<html>Proxy Authentication Required</html>"), 255,
      with_status(407));
  add("the armory's maintenance notice answered 503", kCharacterPath, answered(503, "<p>서버 점검 중</p>"), 255,
      U8("ERROR : 전투정보실이 점검 중입니다.\n"));
  add("talent page shorter than its length", talents, shaped(StandInArmory::SHORT_BODY, armory_pages::TalentPage("2")),
      255, failed);
  add("item page shorter than its length", "/wow/ko/item/22", shaped(StandInArmory::SHORT_BODY, item_page), 255,
      failed);
  add("talent page with a chunk of -5", talents, shaped(StandInArmory::BAD_CHUNK, armory_pages::TalentPage("2")), 255,
      failed);
  add("item page with a chunk of -5", "/wow/ko/item/22", shaped(StandInArmory::BAD_CHUNK, item_page), 255, failed);
  Character warrior = _character;
  warrior.class_name = "전사";
  warrior.slots[1].name = "도적의 목걸이";
  add("another class whose page mentions the rogue", kCharacterPath, Utf8Page(armory_pages::CharacterPage(warrior)),
      255, U8("ERROR : 도적이 아닙니다.\n"));
  Character checked = _character;
  checked.slots[1].name = "점검관의 목걸이";
  add("a rogue with the maintenance word in an item name", kCharacterPath,
      Utf8Page(armory_pages::CharacterPage(checked)), 0, U8("최대 EP : "));
  const std::string unreadable = U8("ERROR : 전투정보실의 캐릭터 페이지를 읽을 수 없습니다.\n");
  add("a compressed character page", kCharacterPath,
      {200, std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xed\x5b\xdb\x72\xdb\xc8", 16),
       StandInArmory::COMPLETE},
      255, unreadable);
  add("a character page in CP949", kCharacterPath,
      {200, armory_pages::CharacterPage(_character), StandInArmory::COMPLETE}, 255, unreadable);
  add("a page with no marker of a character page", kCharacterPath, Utf8Page("<html><body>도적</body></html>"), 255,
      unreadable);
  add("a talent page with no marker of one", talents, Utf8Page("<html><body>도적 정밀함</body></html>"), 255,
      U8("ERROR : 전투정보실의 특성 페이지를 읽을 수 없습니다.\n"));
  add("an item page with no marker of one", "/wow/ko/item/22", Utf8Page("<html><body>x 머리</body></html>"), 255,
      U8("ERROR : 전투정보실의 아이템 페이지를 읽을 수 없습니다. (ID : 22)\n"));

  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandInArmory armory;
    Character character = _character;
    character.hit = c.hit;
    for (const std::string& path : {std::string("/wow/ko/item/11"), std::string("/wow/ko/item/22"),
                                    std::string("/wow/ko/item/33"), std::string("/wow/ko/item/44")}) {
      armory.Serve(path, Utf8Page(armory_pages::ItemPage("x", "머리", {"치명타 <span>10</span>"})));
    }
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
    if (!c.path.empty()) armory.Serve(c.path, c.page);
    const ToolRun run = RunTool(_dir.path(), armory.ProxyUrl());
    if (c.status >= 0) {
      EXPECT_EQ(run.status, c.status) << run.output;
    }
    EXPECT_TRUE(run.status == 0 || run.status == 255) << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.output.find('\x07'), std::string::npos);
    EXPECT_EQ(ReadToolFile(_dir.path() / "output.txt").find('\x1b'), std::string::npos);
    for (const std::string& host : armory.Hosts()) EXPECT_TRUE(IsArmoryHost(host)) << host;
  }
}

// "http://" inside the realm or the name is part of the path: every
// request still goes to the armory's host.
TEST_F(EasyModeTest, SchemeInsideTheAddressStaysInThePath) {
  _dir.Write("armory.txt", std::string(kArmoryHost) + "/wow/ko/character/http://evil.example.net/name\n");
  // The normalised address: the page segment is the name's place.
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 255) << run.output;
  ASSERT_FALSE(_armory.Hosts().empty());
  for (const std::string& host : _armory.Hosts()) EXPECT_EQ(host, "armory.korea.example");
  const std::vector<std::string> requests = _armory.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/wow/ko/character/http://evil.example.net/advanced"), 1);
}

// A UTF-8 armory.txt with a Korean realm: the address line shows it as
// written, and the request carries its UTF-8 bytes.
TEST_F(EasyModeTest, AddressIsShownAsWritten) {
  _dir.Write("armory.txt", U8("http://") + std::string(kArmoryHost) + U8("/wow/ko/character/서버/이름/simple\n"));
  _armory.Serve("/wow/ko/character/%EC%84%9C%EB%B2%84/%EC%9D%B4%EB%A6%84/advanced",
                Utf8Page(armory_pages::CharacterPage(_character)));
  const ToolRun run = Run();
  EXPECT_NE(run.output.find(U8("전투정보실 읽기 / 주소 : armory.korea.example/wow/ko/character/서버/이름/advanced\n")),
            std::string::npos)
      << run.output;
  const std::vector<std::string> requests = _armory.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(),
                       "/wow/ko/character/%EC%84%9C%EB%B2%84/%EC%9D%B4%EB%A6%84/advanced"),
            1);
}

TEST_F(EasyModeTest, NoItemsOnThePageIsAFailure) {
  _character.slots.clear();
  Serve();
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 255) << run.output;
  EXPECT_NE(run.output.find(U8("ERROR : 장비 정보가 없습니다.\n")), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(U8("최대 EP")), std::string::npos);
}

// The tool on a terminal (a pseudo-terminal from script(1)) in easy mode,
// every answer of the stand-in held `hold` seconds, `keys` typed into it;
// what the terminal got, with the exit status and the milliseconds of the
// run after it, then the terminal's settings.
std::string RunOnATerminal(const TempDir& dir, const StandInArmory& armory, const std::string& keys) {
  // script(1) runs its command with $SHELL; a nested shell without the
  // trap would die of an interrupt and turn the exit status into 130.
  const std::string command = "cd '" + dir.path().string() + "' && (" + keys +
                              ") | SHELL=/bin/sh TERM=xterm http_proxy='" + armory.ProxyUrl() +
                              "' no_proxy= timeout 60 script -qec \"trap : INT; s=\\$(date +%s%N); " REFORGE_TOOL_COMMAND
                              "; echo status \\$?; echo ms \\$(( (\\$(date +%s%N) - s) / 1000000 )); stty -a\" /dev/null "
                              ">out 2>&1";
  std::system(command.c_str());
  return ReadFile(dir.path() / "out");
}

// On a terminal the reading shows how far it got on one line, which what
// follows replaces; redirected, the transcript has none of it.
TEST_F(EasyModeTest, ReadingProgressOnATerminalOnly) {
  _armory.HoldAnswers(0.2);
  const std::string screen =
      RunOnATerminal(_dir, _armory, "for i in $(seq 60); do sleep 0.5; printf k; done");
  EXPECT_NE(screen.find("status 0"), std::string::npos) << screen;
  const std::string last = U8("전투정보실 읽기 : 6/6");
  const size_t shown = screen.find(last);
  ASSERT_NE(shown, std::string::npos) << screen;
  EXPECT_NE(screen.find(U8("전투정보실 읽기 : 0/1")), std::string::npos) << screen;
#if !defined(REFORGE_TOOL_IS_WINDOWS)
  // Blanked, the cursor back at its start, and the summary's first line
  // over it.
  const std::string blank(std::string("전투정보실 읽기 : 6/6").size(), ' ');  // one per CP949 byte
  const size_t blanked = screen.find(blank, shown);
  ASSERT_NE(blanked, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(screen.find("\r", blanked) + 1, 4), "====") << screen;
#endif

  const ToolRun redirected = Run();
  EXPECT_EQ(redirected.status, 0) << redirected.output;
  EXPECT_EQ(redirected.output.find(U8("전투정보실 읽기 : ")), std::string::npos) << redirected.output;
}

// Ctrl-C while a page is held ends the run at once (with 130 on Linux),
// the terminal as it was before.
TEST_F(EasyModeTest, InterruptWhilePagesAreRead) {
  _armory.HoldAnswers(8, "/wow/ko/item/22");
  const std::string screen = RunOnATerminal(_dir, _armory, "sleep 1.5; printf '\\003'");
#if defined(REFORGE_TOOL_IS_WINDOWS)
  EXPECT_EQ(screen.find(U8("최대 EP")), std::string::npos) << screen;
#else
  EXPECT_NE(screen.find("status 130"), std::string::npos) << screen;
#endif
  const size_t ms = screen.find("ms ");
  ASSERT_NE(ms, std::string::npos) << screen;
  EXPECT_LT(std::atoi(screen.c_str() + ms + 3), 6000) << screen;  // the held page would take 8 s
  EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" echo "), std::string::npos) << screen;
}

// A character has 19 equipment slots: a list of 19 is read, item by item;
// one of 3,000 is refused before a single item page is asked for.
TEST_F(EasyModeTest, ItemListNoLongerThanTheEquipmentSlots) {
  _armory.Serve("/wow/ko/item/99", Utf8Page(armory_pages::ItemPage("셔츠", "속옷", {})));
  const std::vector<armory_pages::Slot> worn = _character.slots;
  for (const size_t slots : {size_t{19}, size_t{20}, size_t{3000}}) {
    SCOPED_TRACE(slots);
    _character.slots = worn;
    _character.slots.resize(slots, {"/wow/ko/item/99", "셔츠", "i=99"});
    Serve();
    const size_t before = _armory.Requests().size();
    const ToolRun run = Run();
    const std::vector<std::string> all = _armory.Requests();
    const std::vector<std::string> requests(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const auto item_pages = std::count_if(requests.begin(), requests.end(),
                                          [](const std::string& path) { return path.rfind("/wow/ko/item/", 0) == 0; });
    if (slots == 19) {
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_EQ(requests.size(), 2 + slots);
      EXPECT_EQ(static_cast<size_t>(item_pages), slots);
    } else {
      EXPECT_EQ(run.status, 255) << run.output;
      EXPECT_NE(run.output.find(U8("ERROR : 전투정보실의 캐릭터 페이지에 장비가 19개보다 많습니다.\n")),
                std::string::npos)
          << run.output;
      EXPECT_EQ(item_pages, 0);
      EXPECT_EQ(std::count(requests.begin(), requests.end(), kCharacterPath), 1);
    }
  }
}

// Crit on two lines, 100 and 50, is crit 150: with mastery worth 2 and
// crit 1, crit -> mastery moves 60 for 90 + 120 = 210 (the last line alone
// would give 30 + 40 = 70).
TEST_F(EasyModeTest, StatOnTwoLinesOfAnItemPageAddsUp) {
  _character.slots = {{"/wow/ko/item/66", "겹친 두건", "i=66"}};
  Serve();
  _armory.Serve("/wow/ko/item/66", Utf8Page(armory_pages::ItemPage(
                                       "겹친 두건", "머리", {"치명타 <span>100</span>", "치명타 <span>50</span>"})));
  _dir.Write("setting/ep.txt", "STAT_WEIGHT_TYPE = ASSASSINATION\nSTAT_WEIGHT_MAS = 2\nSTAT_WEIGHT_CRI = 1\n");
  const ToolRun run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string plan = U8("----------------------\n머리      치명 -> 특화\n----------------------\n"
                               "최대 EP : 210.00 ( 기존 150.00 +60.00, 적중 : 1300, 숙련 : 250 )\n");
  EXPECT_EQ(PlanAndResult(run.output).substr(0, plan.size()), plan);
}

#if !defined(REFORGE_TOOL_IS_WINDOWS)
// The HTTP library is loaded when easy mode first needs it. Where it cannot
// be (hidden here behind an empty file in a mount namespace of the run's
// own), easy mode names it and fails; advanced mode never needs it.
TEST_F(EasyModeTest, WithoutTheHttpLibraryOnlyEasyModeFailsAndSaysWhy) {
  if (std::system("unshare --mount true >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs a mount namespace (root)";
  const auto run_hidden = [this](const std::string& proxy) {
    _dir.Write("hidden.sh",
               "for f in /usr/lib/*/libcurl.so.4 /lib/*/libcurl.so.4; do\n"
               "  [ -e \"$f\" ] && mount --bind /dev/null \"$f\"\n"
               "done\n"
               "exec env http_proxy='" + proxy + "' no_proxy= timeout 60 " REFORGE_TOOL_COMMAND " </dev/null\n");
    const std::string command = "cd '" + _dir.path().string() + "' && unshare --mount sh hidden.sh >.stdout 2>&1";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadFile(_dir.path() / ".stdout");
    return run;
  };
  const ToolRun easy = run_hidden(_armory.ProxyUrl());
  EXPECT_EQ(easy.status, 255) << easy.output;
  EXPECT_NE(easy.output.find(U8("ERROR : HTTP 라이브러리 libcurl.so.4를 불러올 수 없습니다. libcurl4 꾸러미를 설치해 주세요.\n")),
            std::string::npos)
      << easy.output;
  EXPECT_TRUE(_armory.Requests().empty());

  _dir.Write("setting/advanced.txt", "USE_EASY_OPTION = 0\nSTAT_WEIGHT_MAS = 1\nGEAR_TYPE = 머리\nSTAT_CRI = 100\n");
  const ToolRun advanced = run_hidden("");
  EXPECT_EQ(advanced.status, 0) << advanced.output;
  EXPECT_NE(advanced.output.find(U8("치명 -> 특화")), std::string::npos) << advanced.output;
}
#endif

}  // namespace

namespace {

// An item page at two bytes a second would take minutes: the page ends at
// its 30-second limit, and the run with the request failure. The two runs
// at once, each in a folder and on a stand-in of its own.
TEST_F(EasyModeTest, SlowPageEndsAtItsTimeLimit) {
  struct Case {
    StandInArmory::Behaviour behaviour;
    TempDir dir;
    StandInArmory armory;
    ToolRun run;
    uint32_t ms = 0;
  };
  Case cases[2];
  cases[0].behaviour = StandInArmory::SLOW_BODY;
  cases[1].behaviour = StandInArmory::TRICKLING_HEADS;
  std::vector<std::thread> runs;
  for (Case& c : cases) {
    std::filesystem::copy(_dir.path(), c.dir.path(), std::filesystem::copy_options::recursive);
    c.armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(_character)));
    c.armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
    c.armory.Serve("/wow/ko/item/11", {200, std::string(400, 'b'), c.behaviour});
    runs.emplace_back([&c] {
      const uint32_t start = platform::MillisecondClock();
      c.run = RunTool(c.dir.path(), c.armory.ProxyUrl());
      c.ms = platform::MillisecondClock() - start;
    });
  }
  for (std::thread& run : runs) run.join();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    EXPECT_LT(c.ms, 60000u);
    EXPECT_EQ(c.run.status, 255) << c.run.output;
    EXPECT_NE(c.run.output.find(U8("ERROR : 전투정보실 요청 실패\n")), std::string::npos) << c.run.output;
  }
}

// Pages that each keep within their own limits but not, all together,
// within the whole reading's: the character page held 5 s, then eight item
// pages of 29 s each (two bytes a second), four at a time, would end after
// 63 s. The run ends at 60 s with the message that says so.
TEST_F(EasyModeTest, SlowPagesEndAtTheWholeReadingsLimit) {
  StandInArmory armory;
  Character character = _character;
  character.slots.clear();
  for (int i = 1; i <= 8; ++i) {
    const std::string path = "/wow/ko/item/" + std::to_string(i);
    character.slots.push_back({path, "이름", "i=" + std::to_string(i)});
    // An item page by its marker alone, 58 bytes at two a second.
    armory.Serve(path, {200, "item-detail" + std::string(47, 'b'), StandInArmory::SLOW_BODY});
  }
  armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
  armory.HoldAnswers(5, kCharacterPath);
  armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
  const ToolRun run = RunTool(_dir.path(), armory.ProxyUrl());
  EXPECT_EQ(run.status, 255) << run.output;
  const std::string message = U8("ERROR : 전투정보실 요청 실패 : 전투정보실이 60초 안에 응답하지 않았습니다.\n");
  EXPECT_TRUE(run.output.size() >= message.size() &&
              run.output.compare(run.output.size() - message.size(), message.size(), message) == 0)
      << run.output;
}

// A character page of nothing but item-list markers is read at once.
TEST_F(EasyModeTest, PageOfMarkers) {
  std::string page = "<html><span class=\"class\">도적</span> summary-inventory ";
  for (int i = 0; i < 80000; ++i) page += "data-id href ";
  _armory.Serve(kCharacterPath, Utf8Page(page));
  const uint32_t start = platform::MillisecondClock();
  const ToolRun run = Run();
  EXPECT_LT(platform::MillisecondClock() - start, 20000u);
  EXPECT_EQ(run.status, 255) << run.output;
  // Read whole, it names no active talent tree either.
  EXPECT_NE(run.output.find(U8("ERROR : 활성화된 주 특성이 없습니다.\n")), std::string::npos) << run.output;
}

}  // namespace
