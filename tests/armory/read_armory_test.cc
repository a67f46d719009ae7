#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "armory/armory_host.h"
#include "core/item.h"
#include "core/reforge_calculator.h"
#include "platform/text.h"
#include "support/armory_pages.h"
#include "support/error_sink.h"
#include "support/stand_in_armory.h"
#include "support/utf8_text.h"

namespace {

using armory_pages::Character;
using armory_pages::Slot;

const std::string kCharacterPath = "/wow/ko/character/realm/name/advanced";

class ReadArmoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Errors().clear();
    setenv("http_proxy", _armory.ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    _c._error_callback = RecordError;
    _c._cap_yellow_hit = 1;  // what setting/advanced.txt gave
    _c._cap_spell_hit = 2;
    _c._cap_white_hit = 3;
  }
  void TearDown() override { unsetenv("http_proxy"); }

  void ServeCharacter(const Character& character, const std::string& points = "2") {
    _armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    const StandInArmory::Page talent = Utf8Page(armory_pages::TalentPage(points));
    _armory.Serve("/wow/ko/character/realm/name/talent/primary", talent);
    _armory.Serve("/wow/ko/character/realm/name/talent/secondary", talent);
  }
  void ServeItem(const std::string& id, const std::string& name, const std::string& kind,
                 const std::vector<std::string>& effects) {
    _armory.Serve("/wow/ko/item/" + id, Utf8Page(armory_pages::ItemPage(name, kind, effects)));
  }
  bool Read() { return _c.ReadArmory(std::string(kArmoryHost) + kCharacterPath); }

  StandInArmory _armory;
  ReforgeCalculator _c;
};

TEST_F(ReadArmoryTest, PageChecksInOrder) {
  struct Case {
    const char* name;
    std::string class_name, extra, message;
  };
  const std::vector<Case> cases = {
      {"no character, also maintenance", "도적", "<p>캐릭터가 없습니다.</p><p>점검</p>",
       "전투정보실에 캐릭터가 없습니다."},
      {"gone page", "도적", "<p>페이지가 사라졌다</p>", "전투정보실 주소가 올바르지 않습니다."},
      {"maintenance anywhere", "도적", "<footer>서버 점검 안내</footer>", "전투정보실이 점검 중입니다."},
      {"another class", "전사", "", "도적이 아닙니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Errors().clear();
    Character character;
    character.class_name = c.class_name;
    character.extra = c.extra;
    ServeCharacter(character);
    EXPECT_FALSE(Read());
    EXPECT_EQ(Errors(), (std::vector<std::string>{c.message}));
  }
}

TEST_F(ReadArmoryTest, RequestAndConnectFailures) {
  // Nothing at the address: the armory's not-found page.
  EXPECT_FALSE(Read());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"전투정보실 주소가 올바르지 않습니다."}));
  Errors().clear();
  EXPECT_FALSE(_c.ReadArmory("bad host/wow/ko/character/realm/name/advanced"));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"인터넷 접속 실패"}));
  Errors().clear();
  EXPECT_FALSE(_c.ReadArmory("///"));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(_armory.Requests().size(), 1u);
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  EXPECT_FALSE(Read());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"전투정보실 요청 실패"}));
}

TEST_F(ReadArmoryTest, ActiveTalentGroup) {
  struct Case {
    const char* name;
    bool primary, secondary;
    int32_t tree;
    std::string address_end;
  };
  const std::vector<Case> cases = {
      {"primary", true, false, SPEC_ASSASSINATION, "/talent/primary"},
      {"secondary", false, true, SPEC_COMBAT, "/talent/secondary"},
      {"both: the secondary wins", true, true, SPEC_COMBAT, "/talent/secondary"},
      {"none", false, false, SPEC_NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReforgeCalculator calculator;
    Character character;
    character.primary_active = c.primary;
    character.secondary_active = c.secondary;
    ServeCharacter(character);
    ASSERT_TRUE(calculator.ReadArmory(std::string(kArmoryHost) + kCharacterPath));
    EXPECT_EQ(calculator._talent_spec, c.tree);
    EXPECT_EQ(calculator._talent_address,
              c.address_end.empty() ? "" : std::string(kArmoryHost) + "/wow/ko/character/realm/name" + c.address_end);
  }
}

TEST_F(ReadArmoryTest, ActiveCountsWithinTwentyCharacters) {
  for (const auto& [gap, active] :
       std::vector<std::pair<std::string, bool>>{{"12345678901234", true}, {"123456789012345", false}}) {
    SCOPED_TRACE(gap.size());
    ReforgeCalculator calculator;
    Character character;
    character.talent_html = "<a href=\"/talent/primary" + gap + "active\"><span class=\"name\">잠행</span></a>";
    ServeCharacter(character);
    ASSERT_TRUE(calculator.ReadArmory(std::string(kArmoryHost) + kCharacterPath));
    EXPECT_EQ(calculator._talent_spec, active ? SPEC_SUBTLETY : SPEC_NONE);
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
    ServeCharacter(Character{}, c.points);
    ReforgeCalculator calculator;
    calculator._cap_yellow_hit = 1, calculator._cap_spell_hit = 2, calculator._cap_white_hit = 3;
    ASSERT_TRUE(calculator.ReadArmory(std::string(kArmoryHost) + kCharacterPath));
    EXPECT_EQ(calculator._precision_points, c.read);
    EXPECT_EQ(calculator._cap_yellow_hit, c.yellow);
    EXPECT_EQ(calculator._cap_spell_hit, c.spell);
    EXPECT_EQ(calculator._cap_white_hit, c.white);
  }
}

TEST_F(ReadArmoryTest, RaceWeaponKindsAndRatings) {
  struct Case {
    std::string race, hit, expertise;
    std::vector<bool> weapons;
    float read_hit, read_exp;
  };
  const std::vector<Case> cases = {
      {"인간", "1234,", "301", {false, false, false, true, true}, 1234, 301},
      {"드워프", "123456", "7", {false, false, false, true, false}, 12345, 7},
      {"노움", "961", "780.5", {true, false, false, false, true}, 961, 780.5f},
      {"오크", "0", "0", {false, true, true, false, false}, 0, 0},
      {"트롤", "1", "2", {false, false, false, false, false}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.race);
    Character character;
    character.race = c.race;
    character.hit = c.hit;
    character.expertise = c.expertise;
    ServeCharacter(character);
    ReforgeCalculator calculator;
    ASSERT_TRUE(calculator.ReadArmory(std::string(kArmoryHost) + kCharacterPath));
    EXPECT_EQ(calculator._racial_weapon_vect, c.weapons);
    EXPECT_EQ(calculator._current_hit, c.read_hit);
    EXPECT_EQ(calculator._current_exp, c.read_exp);
  }
}

TEST_F(ReadArmoryTest, ItemListFromTheInventory) {
  Character character;
  character.slots = {
      {"/wow/ko/item/101", "첫째", "i=101&amp;re=140&amp;r=-123"},
      {"/wow/ko/item/202", "둘째", ""},  // no item data: skipped
      {"/wow/ko/item/303", "셋째", "i=303&amp;r=55"},
      {"/wow/ko/item/404", "넷째", "i=404&amp;re=150"},  // its re= is not 303's
  };
  ServeCharacter(character);
  for (const char* id : {"101", "303", "404"}) ServeItem(id, "x", "머리", {});
  ASSERT_TRUE(Read());
  const std::vector<ArmoryItem>& items = _c._armory_item_vect;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]._link, u"/wow/ko/item/101");
  EXPECT_EQ(items[0]._name, u"첫째");
  EXPECT_EQ(items[0]._item_id, 101);
  EXPECT_EQ(items[0]._reforge_id, 140);
  EXPECT_EQ(items[0]._random_enchant, -123);
  EXPECT_EQ(items[1]._item_id, 303);
  EXPECT_EQ(items[1]._random_enchant, 55);
  EXPECT_EQ(items[1]._reforge_id, 0);
  EXPECT_EQ(items[2]._random_enchant, 0);
  EXPECT_EQ(items[2]._reforge_id, 150);
  // Items without stats are dropped from the equipment.
  EXPECT_TRUE(_c._equipment_vect.empty());
  EXPECT_EQ(_c._cap_exp, 781.0f);
}

// Ratings and items count only between the inventory marker and the
// middle marker; the same markers stand before and after it here.
TEST_F(ReadArmoryTest, OnlyTheInventoryStretchIsRead) {
  Character character;
  character.extra = "<script>var old = {\"hitRating\": 999, \"expertiseRating\": 888};</script>\n" +
                    armory_pages::SlotHtml("50", {"/wow/ko/item/50", "앞", "i=50&amp;re=120"});
  character.slots = {{"/wow/ko/item/1", "안", "i=1"}};
  character.trailer = armory_pages::SlotHtml("60", {"/wow/ko/item/60", "뒤", "i=60"});
  ServeCharacter(character);
  ASSERT_TRUE(Read());
  ASSERT_EQ(_c._armory_item_vect.size(), 1u);
  EXPECT_EQ(_c._armory_item_vect[0]._item_id, 1);
  EXPECT_EQ(_c._current_hit, 1329.0f);
  EXPECT_EQ(_c._current_exp, 301.0f);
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
    std::string gear_type;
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
    Character character;  // human: swords and maces
    character.slots = {{"/wow/ko/item/4", "목걸이", "i=4&amp;r=-7"}};
    armory.Serve(kCharacterPath, Utf8Page(armory_pages::CharacterPage(character)));
    armory.Serve("/wow/ko/character/realm/name/talent/primary", Utf8Page(armory_pages::TalentPage("2")));
    armory.Serve("/wow/ko/item/4", Utf8Page(armory_pages::ItemPage("목걸이", "페이지", {"치명타 <span>30</span>"})));
    ReforgeCalculator calculator;
    calculator._cache_loaded = c.loaded;
    calculator._cached_item_vect = c.cache;
    ASSERT_TRUE(calculator.ReadArmory(std::string(kArmoryHost) + kCharacterPath));
    ASSERT_EQ(calculator._equipment_vect.size(), 1u);
    EXPECT_EQ(calculator._equipment_vect[0]._gear_type, c.gear_type);
    const std::vector<std::string> requests = armory.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/wow/ko/item/4"), c.page_requested ? 1 : 0);
    EXPECT_EQ(calculator._cap_exp, c.cap_exp);
  }
}

TEST_F(ReadArmoryTest, ItemPagesCacheAndWornReforges) {
  Character character;  // human: swords and maces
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
  _c._cache_loaded = true;
  CachedItem other{4, 8, "목", {{STAT_MAS, 1}}};
  CachedItem necklace{4, -7, "목", {{STAT_SPI, 100}, {STAT_CRI, 30}}};
  CachedItem cloak{7, 0, "등", {{STAT_SPI, 50}, {STAT_CRI, 20}}};
  _c._cached_item_vect = {other, necklace, cloak};
  ASSERT_TRUE(Read());

  ASSERT_EQ(_c._equipment_vect.size(), 7u);
  const Equipment& helm = _c._equipment_vect[0];
  EXPECT_EQ(helm._gear_type, "머리");
  ASSERT_EQ(helm._stat_vect.size(), 2u);  // hit 99 -> 60, mastery 39 added
  EXPECT_EQ(helm._stat_vect[0].value, 60.0f);
  EXPECT_EQ(helm._stat_vect[1].type, STAT_MAS);
  EXPECT_EQ(helm._stat_vect[1].value, 39.0f);
  EXPECT_TRUE(helm._reforge);
  EXPECT_EQ(helm._src_pos, -1);
  const Equipment& belt = _c._equipment_vect[1];
  ASSERT_EQ(belt._stat_vect.size(), 1u);  // "<span>" ten characters on gives nothing
  EXPECT_FALSE(belt._reforge);
  EXPECT_EQ(_c._equipment_vect[2]._gear_type, "도검");
  EXPECT_FALSE(_c._equipment_vect[2]._reforge);
  const Equipment& necklace_worn = _c._equipment_vect[3];
  EXPECT_EQ(necklace_worn._gear_type, "목");
  ASSERT_EQ(necklace_worn._stat_vect.size(), 3u);  // spirit 100 -> 60, dodge 40
  EXPECT_EQ(necklace_worn._stat_vect[2].type, STAT_DOD);
  EXPECT_EQ(_c._equipment_vect[4]._stat_vect.size(), 2u);  // two lines of one stat
  const Equipment& ring = _c._equipment_vect[5];
  ASSERT_EQ(ring._stat_vect.size(), 2u);
  EXPECT_EQ(ring._stat_vect[0].value, 30.0f);
  EXPECT_EQ(ring._stat_vect[1].type, STAT_EXP);
  EXPECT_EQ(ring._stat_vect[1].value, 20.0f);
  const Equipment& cloak_worn = _c._equipment_vect[6];
  ASSERT_EQ(cloak_worn._stat_vect.size(), 2u);
  EXPECT_EQ(cloak_worn._stat_vect[0].value, 50.0f);
  EXPECT_FALSE(cloak_worn._reforge);
  EXPECT_EQ(_c._used_cached_item_vect.size(), 2u);
  EXPECT_EQ(_c._used_cached_item_vect[0].random_enchant, -7);
  EXPECT_TRUE(_c._racial_weapon_equipped);  // the sword, or the mace
  EXPECT_EQ(_c._cap_exp, 691.0f);
  for (const std::string& request : _armory.Requests()) EXPECT_NE(request, "/wow/ko/item/4");
}

TEST_F(ReadArmoryTest, WeaponLabelMustMatchExactly) {
  Character character;
  character.race = "노움";  // daggers and swords
  character.slots = {{"/wow/ko/item/9", "단검이름", "i=9"}};
  ServeCharacter(character);
  ServeItem("9", "단검이름", "한손 단검", {"치명타 <span>40</span>"});
  ASSERT_TRUE(Read());
  EXPECT_FALSE(_c._racial_weapon_equipped);
  EXPECT_EQ(_c._cap_exp, 781.0f);
}

TEST_F(ReadArmoryTest, ItemPageRequestFailure) {
  Character character;
  character.slots = {{"/wow/ko/item/1", "투구", "i=1"}};
  ServeCharacter(character);
  _armory.Serve("/wow/ko/item/1", {200, "part", StandInArmory::NEVER_FINISHES});
  EXPECT_FALSE(Read());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"전투정보실 요청 실패"}));
}

}  // namespace
