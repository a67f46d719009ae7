#include "armory/read_armory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/armory_host.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/armory_pages.h"
#include "support/recording_reporter.h"
#include "support/stand_in_armory.h"
#include "support/utf8_text.h"

namespace {

using PageCharacter = armory_pages::Character;

const std::string kCharacterPath = "/wow/ko/character/realm/name/advanced";
const std::string kAddress = std::string(kArmoryHost) + kCharacterPath;

// What setting/advanced.txt gave.
const Caps kSettingsCaps{{1, 2, 3}, 4};

using Weapons = std::array<bool, kWeaponKindCount>;

class ReadArmoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("http_proxy", _armory.ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
  }
  void TearDown() override { unsetenv("http_proxy"); }

  void ServeCharacter(const PageCharacter& character, const std::string& points = "2") {
    _armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    const StandInArmory::Page talent = Utf8Page(armory_pages::TalentPage(points));
    _armory.Serve("/wow/ko/character/realm/name/talent/primary", talent);
    _armory.Serve("/wow/ko/character/realm/name/talent/secondary", talent);
  }
  void ServeItem(const std::string& id, const std::string& name, const std::string& kind,
                 const std::vector<std::string>& effects) {
    _armory.Serve("/wow/ko/item/" + id, Utf8Page(armory_pages::ItemPage(name, kind, effects)));
  }
  std::optional<Character> Read(const std::string& address = kAddress, const std::vector<CachedItem>* cache = nullptr,
                                const Ratings& ratings = {}, const PageReading& reading = {}) {
    return ReadArmory(address, cache, kSettingsCaps, ratings, _reporter, reading);
  }

  StandInArmory _armory;
  RecordingReporter _reporter;
};

// The checks themselves are CharacterPageProblem's (scrape_test.cc); an
// empty message: the page is read.
TEST_F(ReadArmoryTest, PageChecksInOrder) {
  struct Case {
    const char* name;
    std::string class_name, extra, message;
  };
  const std::vector<Case> cases = {
      {"no character, also maintenance", "도적", "<p>캐릭터가 없습니다.</p><p>점검</p>",
       "전투정보실에 캐릭터가 없습니다."},
      {"gone page", "도적", "<p>페이지가 사라졌다</p>", "전투정보실 주소가 올바르지 않습니다."},
      // A page that states the class is the armory at work, whatever a
      // notice in it announces.
      {"a maintenance notice in a rogue's page", "도적", "<footer>서버 점검 안내</footer>", ""},
      {"another class", "전사", "", "도적이 아닙니다."},
      {"another class, the rogue mentioned elsewhere", "전사", "<p>도적</p>", "도적이 아닙니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _reporter.errors.clear();
    PageCharacter character;
    character.class_name = c.class_name;
    character.extra = c.extra;
    ServeCharacter(character);
    EXPECT_EQ(Read().has_value(), c.message.empty());
    EXPECT_EQ(_reporter.errors, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

// An answer other than 200 fails with its status; only the character
// page's error answer may instead be one of the armory's notices.
TEST_F(ReadArmoryTest, ErrorAnswers) {
  PageCharacter character;
  character.slots = {{"/wow/ko/item/1", "투구", "i=1"}};
  const std::string talents = "/wow/ko/character/realm/name/talent/primary";
  const std::string gone = "<p>페이지가 사라졌다</p>";
  struct Case {
    const char* name;
    std::string path;
    int status;
    std::string body, message;
  };
  const std::vector<Case> cases = {
      {"character page 500", kCharacterPath, 500, "<p>error</p>", "전투정보실 요청 실패 (HTTP 500)"},
      {"character page 404, no such character", kCharacterPath, 404, "<p>캐릭터가 없습니다.</p>",
       "전투정보실에 캐릭터가 없습니다."},
      {"character page 503, maintenance", kCharacterPath, 503, "<p>점검</p>", "전투정보실이 점검 중입니다."},
      {"talent page 404 of the armory's own", talents, 404, gone, "전투정보실 요청 실패 (HTTP 404)"},
      {"item page 503", "/wow/ko/item/1", 503, gone, "전투정보실 요청 실패 (HTTP 503)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _reporter.errors.clear();
    ServeCharacter(character);
    ServeItem("1", "투구", "머리", {"치명타 <span>10</span>"});
    _armory.Serve(c.path, {c.status, platform::Cp949ToUtf8(c.body), StandInArmory::COMPLETE});
    EXPECT_FALSE(Read());
    EXPECT_EQ(_reporter.errors, (std::vector<std::string>{c.message}));
  }
}

TEST_F(ReadArmoryTest, RequestAndConnectFailures) {
  // Nothing at the address: the armory's not-found page.
  EXPECT_FALSE(Read());
  EXPECT_EQ(_reporter.errors, (std::vector<std::string>{"전투정보실 주소가 올바르지 않습니다."}));
  _reporter.errors.clear();
  EXPECT_FALSE(Read("bad host/wow/ko/character/realm/name/advanced"));
  EXPECT_EQ(_reporter.errors, (std::vector<std::string>{"인터넷 접속 실패"}));
  _reporter.errors.clear();
  EXPECT_FALSE(Read("///"));
  EXPECT_TRUE(_reporter.errors.empty());
  // Only the first reading asked for anything: its character page, and
  // perhaps the talent page fetched beside it.
  std::vector<std::string> requests = _armory.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), kCharacterPath), 1);
  std::erase(requests, kCharacterPath);
  std::erase(requests, "/wow/ko/character/realm/name/talent/primary");
  EXPECT_TRUE(requests.empty());
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  EXPECT_FALSE(Read());
  EXPECT_EQ(_reporter.errors, (std::vector<std::string>{"전투정보실 요청 실패"}));
  EXPECT_TRUE(_reporter.warnings.empty());
  EXPECT_TRUE(_reporter.infos.empty());
}

// The talent page is the active group's, on the character page's host;
// without one the host's root stands for it. Each group's page gives a
// precision of its own, which tells whose was read.
TEST_F(ReadArmoryTest, ActiveTalentGroup) {
  const std::string primary = "/wow/ko/character/realm/name/talent/primary";
  const std::string secondary = "/wow/ko/character/realm/name/talent/secondary";
  struct Case {
    const char* name;
    bool primary, secondary;
    int32_t tree;
    int32_t precision;  // 1 on the primary group's page, 3 on the secondary's
  };
  const std::vector<Case> cases = {
      {"primary", true, false, SPEC_ASSASSINATION, 1},
      {"secondary", false, true, SPEC_COMBAT, 3},
      {"both: the secondary wins", true, true, SPEC_COMBAT, 3},
      // No talent page read: the settings' caps.
      {"none", false, false, SPEC_NONE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInArmory armory;
    setenv("http_proxy", armory.ProxyUrl().c_str(), 1);
    PageCharacter character;
    character.primary_active = c.primary;
    character.secondary_active = c.secondary;
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve(primary, Utf8Page(armory_pages::TalentPage("1")));
    armory.Serve(secondary, Utf8Page(armory_pages::TalentPage("3")));
    const std::optional<Character> read = Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->talent_tree, c.tree);
    EXPECT_EQ(read->precision_points, c.precision);
    const std::vector<std::string> requests = armory.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), secondary), c.precision == 3 ? 1 : 0);
    EXPECT_LE(std::count(requests.begin(), requests.end(), primary), 1);
    for (const std::string& host : armory.Hosts()) EXPECT_EQ(host, kArmoryHost);
  }
  // The talent path comes from the parsed address, whatever stood before
  // the host.
  setenv("http_proxy", _armory.ProxyUrl().c_str(), 1);
  ServeCharacter(PageCharacter{}, "1");
  const std::optional<Character> read = Read("http://" + kAddress);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->precision_points, 1);
  const std::vector<std::string> requests = _armory.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), primary), 1);
}

TEST_F(ReadArmoryTest, ActiveCountsWithinTwentyCharacters) {
  for (const auto& [gap, active] :
       std::vector<std::pair<std::string, bool>>{{"12345678901234", true}, {"123456789012345", false}}) {
    SCOPED_TRACE(gap.size());
    PageCharacter character;
    character.talent_html = "<a href=\"/talent/primary" + gap + "active\"><span class=\"name\">잠행</span></a>";
    ServeCharacter(character);
    const std::optional<Character> read = Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->talent_tree, active ? SPEC_SUBTLETY : SPEC_NONE);
  }
}

TEST_F(ReadArmoryTest, PrecisionSetsTheHitCaps) {
  struct Case {
    std::string points;
    int32_t read;
    float yellow, spell, white;
  };
  const std::vector<Case> cases = {{"0", 0, 961, 1742, 3243},
                                   {"1", 1, 721, 1537, 3003},
                                   {"2", 2, 481, 1332, 2763},
                                   {"3", 3, 241, 1127, 2523},
                                   {"5", 5, 1, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    ServeCharacter(PageCharacter{}, c.points);
    const std::optional<Character> read = Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->precision_points, c.read);
    EXPECT_EQ(read->caps.hit.yellow, c.yellow);
    EXPECT_EQ(read->caps.hit.spell, c.spell);
    EXPECT_EQ(read->caps.hit.white, c.white);
  }
}

TEST_F(ReadArmoryTest, RaceWeaponKindsAndRatings) {
  struct Case {
    std::string race, hit, expertise;
    Weapons weapons;
    float read_hit, read_exp;
  };
  const std::vector<Case> cases = {
      {"인간", "1234,", "301", {false, false, false, true, true}, 1234, 301},
      {"드워프", "123456", "7", {false, false, false, true, false}, 12345, 7},
      {"노움", "961", "780.5", {true, false, false, false, true}, 961, 780.5f},
      {"오크", "0", "0", {false, true, true, false, false}, 0, 0},
      {"트롤", "1", "2", {false, false, false, false, false}, 1, 2},
      // Ratings too large to be real stand for none: the settings' stay.
      {"인간", "9e99", "9e99", {false, false, false, true, true}, 70, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.race + " " + c.hit);
    PageCharacter character;
    character.race = c.race;
    character.hit = c.hit;
    character.expertise = c.expertise;
    ServeCharacter(character);
    const std::optional<Character> read = Read(kAddress, nullptr, Ratings{70, 80});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->racial_weapons, c.weapons);
    EXPECT_EQ(read->ratings.hit, c.read_hit);
    EXPECT_EQ(read->ratings.exp, c.read_exp);
  }
}

// The listed items' pages are asked for, each once, and started in list
// order (which shows one request at a time); what the list says of each
// slot is read by ReadCharacter (scrape_test.cc).
TEST_F(ReadArmoryTest, ItemListFromTheInventory) {
  PageCharacter character;
  character.slots = {
      {"/wow/ko/item/101", "첫째", "i=101&amp;re=140&amp;r=-123"},
      {"/wow/ko/item/202", "둘째", ""},  // no item data: skipped
      {"/wow/ko/item/303", "셋째", "i=303&amp;r=55"},
      {"/wow/ko/item/404", "넷째", "i=404&amp;re=150"},
  };
  const std::vector<std::string> item_pages = {"/wow/ko/item/101", "/wow/ko/item/303", "/wow/ko/item/404"};
  std::vector<std::string> after_the_character = {"/wow/ko/character/realm/name/talent/primary"};
  after_the_character.insert(after_the_character.end(), item_pages.begin(), item_pages.end());
  PageReading one_at_a_time;
  one_at_a_time.max_requests = 1;
  for (const PageReading& reading : {PageReading{}, one_at_a_time}) {
    SCOPED_TRACE(reading.max_requests);
    StandInArmory armory;
    setenv("http_proxy", armory.ProxyUrl().c_str(), 1);
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
    for (const std::string& path : item_pages) armory.Serve(path, Utf8Page(armory_pages::ItemPage("x", "머리", {})));
    // Held, so that the talent page asked for beside it has arrived before
    // any item page can be asked for (under the sanitizers a request
    // thread may start later than the character page comes back).
    armory.HoldAnswers(0.2, kCharacterPath);
    const std::optional<Character> read = Read(kAddress, nullptr, {}, reading);
    ASSERT_TRUE(read);
    const std::vector<std::string> requests = armory.Requests();
    ASSERT_EQ(requests.size(), 5u);
    if (reading.max_requests > 1) {
      // The talent page is fetched beside the character page, the items
      // after both.
      std::vector<std::string> first(requests.begin(), requests.begin() + 2);
      std::sort(first.begin(), first.end());
      EXPECT_EQ(first, (std::vector<std::string>{kCharacterPath, after_the_character[0]}));
      std::vector<std::string> rest(requests.begin() + 2, requests.end());
      std::sort(rest.begin(), rest.end());
      EXPECT_EQ(rest, item_pages);
    } else {
      EXPECT_EQ(requests[0], kCharacterPath);
      EXPECT_EQ(std::vector<std::string>(requests.begin() + 1, requests.end()), after_the_character);
    }
    // Items without stats are dropped from the equipment.
    EXPECT_TRUE(read->items.empty());
    EXPECT_EQ(read->caps.exp, 781.0f);
  }
}

// Ratings and items count only between the inventory marker and the
// middle marker; the same markers stand before and after it here.
TEST_F(ReadArmoryTest, OnlyTheInventoryStretchIsRead) {
  PageCharacter character;
  character.extra = "<script>var old = {\"hitRating\": 999, \"expertiseRating\": 888};</script>\n" +
                    armory_pages::SlotHtml("50", {"/wow/ko/item/50", "앞", "i=50&amp;re=120"});
  character.slots = {{"/wow/ko/item/1", "안", "i=1"}};
  character.trailer = armory_pages::SlotHtml("60", {"/wow/ko/item/60", "뒤", "i=60"});
  ServeCharacter(character);
  ServeItem("1", "안", "머리", {});
  const std::optional<Character> read = Read();
  ASSERT_TRUE(read);
  const std::vector<std::string> requests = _armory.Requests();
  ASSERT_EQ(requests.size(), 3u);  // with the character and talent pages
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/wow/ko/item/1"), 1);
  EXPECT_EQ(read->ratings.hit, 1329.0f);
  EXPECT_EQ(read->ratings.exp, 301.0f);
}

// What the cache decides: an entry without a random enchantment fits every
// one, the first entry that fits wins, a cached label counts for the racial
// weapon (and so for the expertise cap), and a cache that did not load is
// not looked at.
TEST_F(ReadArmoryTest, CacheEntries) {
  struct Case {
    const char* name;
    bool loaded;
    std::vector<CachedItem> cache;
    std::string label;
    bool page_requested;
    float cap_exp;
  };
  const std::vector<Case> cases = {
      {"no random enchantment fits any", true, {{4, 0, "목", {{STAT_MAS, 10}}}}, "목", false, 781},
      {"another enchantment does not fit", true, {{4, 8, "목", {{STAT_MAS, 10}}}}, "페이지", true, 781},
      {"the first that fits wins",
       true,
       {{4, -7, "첫째", {{STAT_MAS, 10}}}, {4, 0, "둘째", {{STAT_MAS, 10}}}},
       "첫째",
       false,
       781},
      {"a cached racial weapon", true, {{4, -7, "도검", {{STAT_MAS, 10}}}}, "도검", false, 691},
      {"a cached weapon of another kind", true, {{4, -7, "단검", {{STAT_MAS, 10}}}}, "단검", false, 781},
      {"a cache that did not load", false, {{4, 0, "목", {{STAT_MAS, 10}}}}, "페이지", true, 781},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInArmory armory;
    setenv("http_proxy", armory.ProxyUrl().c_str(), 1);
    PageCharacter character;  // human: swords and maces
    character.slots = {{"/wow/ko/item/4", "목걸이", "i=4&amp;r=-7"}};
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
    armory.Serve("/wow/ko/item/4", Utf8Page(armory_pages::ItemPage("목걸이", "페이지", {"치명타 <span>30</span>"})));
    const std::optional<Character> read = Read(kAddress, c.loaded ? &c.cache : nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->items[0].label, c.label);
    EXPECT_EQ(read->used_cached_items.size(), c.page_requested ? 0u : 1u);
    const std::vector<std::string> requests = armory.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/wow/ko/item/4"), c.page_requested ? 1 : 0);
    EXPECT_EQ(read->caps.exp, c.cap_exp);
  }
}

// Stats stay as the page or the cache gives them; the worn reforge is the
// one the list names, where the item has its source.
TEST_F(ReadArmoryTest, ItemPagesCacheAndWornReforges) {
  PageCharacter character;  // human: swords and maces
  character.slots = {
      {"/wow/ko/item/1", "투구", "i=1&amp;re=140"},             // hit -> mastery
      {"/wow/ko/item/2", "허리띠", "i=2&amp;re=140"},           // no hit: stays unreforged
      {"/wow/ko/item/3", "칼", "i=3&amp;re=169"},               // out of range
      {"/wow/ko/item/4", "목걸이", "i=4&amp;r=-7&amp;re=113"},  // from the cache
      {"/wow/ko/item/5", "망치", "i=5&amp;re=112"},
      {"/wow/ko/item/6", "반지", "i=6&amp;re=168"},  // mastery -> expertise
      {"/wow/ko/item/7", "망토", "i=7&amp;re=112"},  // below the range, on spirit
  };
  ServeCharacter(character);
  ServeItem("1", "투구", "머리", {"적중도 <span>99</span> 증가", "체력 <span>5</span>", "치명타 <span>0</span>"});
  ServeItem("2", "허리띠", "허리", {"가속도 +<span>10</span>", "특화도 1234567<span>8</span>"});
  ServeItem("3", "칼", "도검", {"숙련도 <span>50</span>"});
  ServeItem("5", "망치", "둔기", {"가속도 <span>77</span>", "가속도 <span>11</span>"});
  ServeItem("6", "반지", "손가락", {"특화도 12345<span>50</span>"});  // "<span>" at 9: still read
  const CachedItem other{4, 8, "목", {{STAT_MAS, 1}}};
  const CachedItem necklace{4, -7, "목", {{STAT_SPI, 100}, {STAT_CRI, 30}}};
  const CachedItem cloak{7, 0, "등", {{STAT_SPI, 50}, {STAT_CRI, 20}}};
  const std::vector<CachedItem> cache = {other, necklace, cloak};
  const std::optional<Character> read = Read(kAddress, &cache);
  ASSERT_TRUE(read);

  ASSERT_EQ(read->items.size(), 7u);
  const Item& helm = read->items[0];
  EXPECT_EQ(helm.label, "머리");
  ASSERT_EQ(helm.stats.size(), 1u);  // hit 99, worn as hit 60 and mastery 39
  EXPECT_EQ(helm.stats[0].value, 99.0f);
  EXPECT_EQ(helm.worn, (Reforge{STAT_HIT, STAT_MAS}));
  EXPECT_EQ(ReforgedStats(helm.stats, helm.worn)[STAT_HIT], 60.0f);
  EXPECT_EQ(ReforgedStats(helm.stats, helm.worn)[STAT_MAS], 39.0f);
  const Item& belt = read->items[1];
  ASSERT_EQ(belt.stats.size(), 1u);  // "<span>" ten characters on gives nothing
  EXPECT_FALSE(belt.worn);
  EXPECT_EQ(read->items[2].label, "도검");
  EXPECT_FALSE(read->items[2].worn);
  const Item& necklace_worn = read->items[3];
  EXPECT_EQ(necklace_worn.label, "목");
  ASSERT_EQ(necklace_worn.stats.size(), 2u);  // spirit 100, worn as spirit 60 and dodge 40
  EXPECT_EQ(necklace_worn.stats[0].value, 100.0f);
  EXPECT_EQ(necklace_worn.worn, (Reforge{STAT_SPI, STAT_DOD}));
  EXPECT_EQ(ReforgedStats(necklace_worn.stats, necklace_worn.worn)[STAT_DOD], 40.0f);
  ASSERT_EQ(read->items[4].stats.size(), 1u);  // two lines of one stat add up
  EXPECT_EQ(read->items[4].stats[0].value, 88.0f);
  EXPECT_FALSE(read->items[4].worn);
  const Item& ring = read->items[5];
  ASSERT_EQ(ring.stats.size(), 1u);
  EXPECT_EQ(ring.stats[0].value, 50.0f);
  EXPECT_EQ(ring.worn, (Reforge{STAT_MAS, STAT_EXP}));
  EXPECT_EQ(ReforgedStats(ring.stats, ring.worn)[STAT_MAS], 30.0f);
  EXPECT_EQ(ReforgedStats(ring.stats, ring.worn)[STAT_EXP], 20.0f);
  const Item& cloak_worn = read->items[6];
  ASSERT_EQ(cloak_worn.stats.size(), 2u);
  EXPECT_EQ(cloak_worn.stats[0].value, 50.0f);
  EXPECT_FALSE(cloak_worn.worn);
  ASSERT_EQ(read->used_cached_items.size(), 2u);
  EXPECT_EQ(read->used_cached_items[0].random_enchant, -7);
  EXPECT_EQ(read->used_cached_items[1].item_id, 7);
  EXPECT_TRUE(read->racial_weapon_equipped);  // the sword, or the mace
  EXPECT_EQ(read->caps.exp, 691.0f);
  for (const std::string& request : _armory.Requests()) EXPECT_NE(request, "/wow/ko/item/4");
}

TEST_F(ReadArmoryTest, WeaponLabelMustMatchExactly) {
  PageCharacter character;
  character.race = "노움";  // daggers and swords
  character.slots = {{"/wow/ko/item/9", "단검이름", "i=9"}};
  ServeCharacter(character);
  ServeItem("9", "단검이름", "한손 단검", {"치명타 <span>40</span>"});
  const std::optional<Character> read = Read();
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->racial_weapon_equipped);
  EXPECT_EQ(read->caps.exp, 781.0f);
}

TEST_F(ReadArmoryTest, ItemPageRequestFailure) {
  PageCharacter character;
  character.slots = {{"/wow/ko/item/1", "투구", "i=1"}};
  ServeCharacter(character);
  // A request that fails at once (a redirect off the armory host); the
  // client's own failures, time-outs among them, are its tests'.
  _armory.Serve("/wow/ko/item/1", {302, "http://elsewhere.example/item/1", StandInArmory::REDIRECT});
  EXPECT_FALSE(Read());
  EXPECT_EQ(_reporter.errors, (std::vector<std::string>{"전투정보실 요청 실패"}));
}

}  // namespace

namespace {

// Eight items whose answers come later the earlier the item stands: the
// pages are read several at a time, never more than four at once nor on
// more than four connections, and the items stay in list order.
TEST_F(ReadArmoryTest, PagesReadFourAtATimeAndTakenInListOrder) {
  PageCharacter character;
  for (int i = 1; i <= 8; ++i) {
    const std::string id = std::to_string(i);
    character.slots.push_back({"/wow/ko/item/" + id, "이름" + id, "i=" + id});
  }
  ServeCharacter(character);
  for (int i = 1; i <= 8; ++i) {
    const std::string id = std::to_string(i);
    ServeItem(id, "이름" + id, "종류" + id, {"치명타 <span>" + id + "</span>"});
    _armory.HoldAnswers(0.1 * (9 - i), "/wow/ko/item/" + id);
  }
  const std::optional<Character> read = Read();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->items.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(read->items[i].label, "종류" + std::to_string(i + 1));
    ASSERT_EQ(read->items[i].stats.size(), 1u);
    EXPECT_EQ(read->items[i].stats[0].value, static_cast<float>(i + 1));
  }
  EXPECT_LE(_armory.MostAtOnce(), 4);
  EXPECT_GE(_armory.MostAtOnce(), 2);
  EXPECT_LE(_armory.Connections(), 4);
  EXPECT_EQ(_armory.Requests().size(), 10u);
}

// Pages that fail or do not come in time among others: what is reported is
// what reading one page after another would report first, however the
// answers come, and no request starts once a failure is in.
TEST_F(ReadArmoryTest, FirstFailureInReadingOrderIsReported) {
  const std::string failed = "전투정보실 요청 실패";
  const std::string too_late = "전투정보실 요청 실패 : 전투정보실이 2초 안에 응답하지 않았습니다.";
  const StandInArmory::Page elsewhere{302, "http://elsewhere.example/x", StandInArmory::REDIRECT};
  struct Case {
    const char* name;
    std::function<void(StandInArmory&)> arrange;
    std::string error;
    std::vector<std::string> never_asked;
  };
  const std::vector<Case> cases = {
      {"too late before a quick failure",
       [&](StandInArmory& a) {
         a.HoldAnswers(20, "/wow/ko/item/1");
         a.Serve("/wow/ko/item/3", elsewhere);
       },
       too_late,
       {}},
      {"a quick failure before one too late",
       [&](StandInArmory& a) {
         a.Serve("/wow/ko/item/1", elsewhere);
         a.HoldAnswers(20, "/wow/ko/item/3");
       },
       failed,
       {}},
      {"the talent page too late before an item that fails",
       [&](StandInArmory& a) {
         a.HoldAnswers(20, "/wow/ko/character/realm/name/talent/primary");
         a.Serve("/wow/ko/item/2", elsewhere);
       },
       too_late,
       {}},
      {"a stalled character page", [&](StandInArmory& a) { a.HoldAnswers(20, kCharacterPath); }, too_late, {}},
      // Four at a time: the talent page went with the character page, so
      // items 1 to 4 are asked for while every answer is held (item 4
      // perhaps once the talent page is in); item 1 fails at once, so none
      // after 4.
      {"nothing starts after a failure",
       [&](StandInArmory& a) {
         a.HoldAnswers(0.5);
         a.HoldAnswers(0, "/wow/ko/item/1");
         a.Serve("/wow/ko/item/1", elsewhere);
       },
       failed,
       {"/wow/ko/item/5", "/wow/ko/item/6", "/wow/ko/item/7", "/wow/ko/item/8"}},
  };
  PageCharacter character;
  for (int i = 1; i <= 8; ++i) {
    const std::string id = std::to_string(i);
    character.slots.push_back({"/wow/ko/item/" + id, "이름", "i=" + id});
  }
  PageReading reading;
  reading.time_limit_ms = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInArmory armory;
    setenv("http_proxy", armory.ProxyUrl().c_str(), 1);
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
    for (int i = 1; i <= 8; ++i) {
      armory.Serve("/wow/ko/item/" + std::to_string(i),
                   Utf8Page(armory_pages::ItemPage("이름", "머리", {"치명타 <span>10</span>"})));
    }
    c.arrange(armory);
    _reporter.errors.clear();
    const uint32_t start = platform::MillisecondClock();
    EXPECT_FALSE(Read(kAddress, nullptr, {}, reading));
    // Not a time goal: the held page would have taken 20 s.
    EXPECT_LT(platform::MillisecondClock() - start, 5000u);
    EXPECT_EQ(_reporter.errors, (std::vector<std::string>{c.error}));
    const std::vector<std::string> requests = armory.Requests();
    for (const std::string& path : c.never_asked) {
      EXPECT_EQ(std::count(requests.begin(), requests.end(), path), 0) << path;
    }
  }
}

// The progress is told as pages come, and that the reading is over before
// anything is reported; without a progress the reading reads all the same.
TEST_F(ReadArmoryTest, ProgressEndsBeforeAnyReport) {
  // Progress and reports in one log.
  struct Log : ReadingProgress, Reporter {
    void Pages(int read, int asked) override { lines.push_back(std::to_string(read) + "/" + std::to_string(asked)); }
    void End() override { lines.push_back("end"); }
    void Error(const std::string& text) override { lines.push_back("error " + text); }
    void Warning(const std::string& text) override { lines.push_back("warning " + text); }
    void Info(const std::string& text) override { lines.push_back("info " + text); }
    std::vector<std::string> lines;
  };
  PageCharacter character;
  character.slots = {{"/wow/ko/item/1", "투구", "i=1"}, {"/wow/ko/item/2", "반지", "i=2"}};
  ServeCharacter(character);
  ServeItem("1", "투구", "머리", {"치명타 <span>10</span>"});
  ServeItem("2", "반지", "손가락", {"치명타 <span>10</span>"});
  Log log;
  PageReading reading;
  reading.progress = &log;
  ASSERT_TRUE(ReadArmory(kAddress, nullptr, kSettingsCaps, {}, log, reading));
  ASSERT_GE(log.lines.size(), 4u);
  EXPECT_EQ(log.lines.front(), "0/1");
  EXPECT_EQ(log.lines[log.lines.size() - 2], "4/4");
  EXPECT_EQ(log.lines.back(), "end");
  for (size_t i = 1; i + 1 < log.lines.size(); ++i) {
    const int read = std::atoi(log.lines[i].c_str()), before = std::atoi(log.lines[i - 1].c_str());
    EXPECT_GE(read, before) << log.lines[i];
  }

  character.class_name = "전사";
  ServeCharacter(character);
  log.lines.clear();
  EXPECT_FALSE(ReadArmory(kAddress, nullptr, kSettingsCaps, {}, log, reading));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"0/1", "1/1", "end", "error 도적이 아닙니다."}));

  // Failures before the first page tell the progress nothing.
  log.lines.clear();
  EXPECT_FALSE(ReadArmory("bad host/wow/ko/character/realm/name/advanced", nullptr, kSettingsCaps, {}, log, reading));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"error 인터넷 접속 실패"}));
}

}  // namespace

namespace {

// The primary group's talent page is fetched beside the character page,
// before the character page says which group is active. What that changes
// is only when it is asked for: a failure of it is reported in the talent
// page's place in the reading order when the page is needed, and never
// when it is not; the character page's failure always comes first.
TEST_F(ReadArmoryTest, TalentPageFetchedAhead) {
  const std::string primary = "/wow/ko/character/realm/name/talent/primary";
  const std::string secondary = "/wow/ko/character/realm/name/talent/secondary";
  const StandInArmory::Page answered_500{500, "<p>error</p>", StandInArmory::COMPLETE};
  const StandInArmory::Page elsewhere{302, "http://elsewhere.example/x", StandInArmory::REDIRECT};
  struct Case {
    const char* name;
    bool secondary_active;
    std::function<void(StandInArmory&)> arrange;
    std::string error;  // empty: the character is read
    int32_t precision;  // when read: 1 from the primary group's page, 3 from the secondary's
    std::vector<std::string> never_asked;
  };
  const std::vector<Case> cases = {
      // Its failure is in before the character page: the items it names
      // are never asked for.
      {"needed and failing",
       false,
       [&](StandInArmory& a) {
         a.Serve(primary, answered_500);
         a.HoldAnswers(0.3, kCharacterPath);
       },
       "전투정보실 요청 실패 (HTTP 500)",
       0,
       {"/wow/ko/item/1", "/wow/ko/item/2"}},
      {"needed and failing, the character page of another class",
       false,
       [&](StandInArmory& a) {
         a.Serve(primary, answered_500);
         a.HoldAnswers(0.3, kCharacterPath);
         PageCharacter warrior;
         warrior.class_name = "전사";
         a.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(warrior)));
       },
       "도적이 아닙니다.",
       0,
       {}},
      {"needed and failing late, an item failing at once",
       false,
       [&](StandInArmory& a) {
         a.Serve(primary, answered_500);
         a.HoldAnswers(0.5, primary);
         a.Serve("/wow/ko/item/1", elsewhere);
       },
       "전투정보실 요청 실패 (HTTP 500)",
       0,
       {}},
      {"not needed and failing", true, [&](StandInArmory& a) { a.Serve(primary, answered_500); }, "", 3, {}},
      {"not needed and held", true, [&](StandInArmory& a) { a.HoldAnswers(20, primary); }, "", 3, {}},
      {"the character page failing while it is held",
       false,
       [&](StandInArmory& a) {
         a.HoldAnswers(20, primary);
         a.Serve(kCharacterPath, answered_500);
       },
       "전투정보실 요청 실패 (HTTP 500)",
       0,
       {"/wow/ko/item/1"}},
      {"the character page too late, it failing",
       false,
       [&](StandInArmory& a) {
         a.Serve(primary, answered_500);
         a.HoldAnswers(20, kCharacterPath);
       },
       "전투정보실 요청 실패 : 전투정보실이 2초 안에 응답하지 않았습니다.",
       0,
       {"/wow/ko/item/1"}},
  };
  PageReading reading;
  reading.time_limit_ms = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInArmory armory;
    setenv("http_proxy", armory.ProxyUrl().c_str(), 1);
    PageCharacter character;
    character.secondary_active = c.secondary_active;
    character.slots = {{"/wow/ko/item/1", "투구", "i=1"}, {"/wow/ko/item/2", "반지", "i=2"}};
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve(primary, Utf8Page(armory_pages::TalentPage("1")));
    armory.Serve(secondary, Utf8Page(armory_pages::TalentPage("3")));
    armory.Serve("/wow/ko/item/1", Utf8Page(armory_pages::ItemPage("투구", "머리", {"치명타 <span>10</span>"})));
    armory.Serve("/wow/ko/item/2", Utf8Page(armory_pages::ItemPage("반지", "손가락", {"치명타 <span>20</span>"})));
    c.arrange(armory);
    _reporter.errors.clear();
    const uint32_t start = platform::MillisecondClock();
    const std::optional<Character> read = Read(kAddress, nullptr, {}, reading);
    // Not a time goal: a held page would take 20 s.
    EXPECT_LT(platform::MillisecondClock() - start, 5000u);
    EXPECT_EQ(_reporter.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_EQ(read.has_value(), c.error.empty());
    if (read) {
      EXPECT_EQ(read->precision_points, c.precision);
      EXPECT_EQ(read->items.size(), 2u);
    }
    const std::vector<std::string> requests = armory.Requests();
    for (const std::string& path : c.never_asked) {
      EXPECT_EQ(std::count(requests.begin(), requests.end(), path), 0) << path;
    }
  }
}

// The talent page fetched ahead and held while the secondary group's page
// and eight item pages are read: it is one of the four requests at a time.
TEST_F(ReadArmoryTest, TalentPageFetchedAheadIsOneOfTheFour) {
  PageCharacter character;
  character.secondary_active = true;
  for (int i = 1; i <= 8; ++i) {
    const std::string id = std::to_string(i);
    character.slots.push_back({"/wow/ko/item/" + id, "이름" + id, "i=" + id});
    ServeItem(id, "이름" + id, "종류" + id, {"치명타 <span>" + id + "</span>"});
  }
  ServeCharacter(character);
  _armory.HoldAnswers(0.2);
  _armory.HoldAnswers(1.5, "/wow/ko/character/realm/name/talent/primary");
  const std::optional<Character> read = Read();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->items.size(), 8u);
  EXPECT_EQ(read->talent_tree, SPEC_COMBAT);
  EXPECT_LE(_armory.MostAtOnce(), 4);
  EXPECT_GE(_armory.MostAtOnce(), 3);
}

}  // namespace
