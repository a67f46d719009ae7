/*
 * Runs the armory page readers on short UTF-16 snippets and on whole pages built by armory_pages,
 * and checks the values, gaps and problem messages that come back. Built pages are CP949 bytes and
 * go through PageText first; snippets go straight to the reader. A value that cannot be read shows
 * up as an empty optional, a zero id or a shorter list, while the page-problem functions return
 * null for a readable page and a Korean message otherwise. The tests keep no state between them,
 * so they can run in any order.
 */
#include "armory/scrape.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "support/armory_pages.h"

namespace {

// A missing marker leaves the value out, so that ReadArmory keeps what the
// settings file gave.
TEST(ScrapeTest, MissingMarkersGiveNothing) {
  // The inventory marker is here, but no ratings, no middle marker and no item data, so the div
  // alone must not produce an item.
  const CharacterSheet sheet = ReadCharacter(u"<html>도적 summary-inventory <div data-id=\"1\"></div></html>");
  EXPECT_TRUE(sheet.racial_weapons.empty());
  EXPECT_FALSE(sheet.hit);
  EXPECT_FALSE(sheet.expertise);
  EXPECT_TRUE(sheet.items.empty());

  // The span lacks class="value", so its 2 is not taken as the points, and without points there
  // are no caps either.
  const Precision none = ReadPrecision(u"<div data-id=\"181\"><span>2</span></div>");
  EXPECT_FALSE(none.points);
  EXPECT_FALSE(none.caps);
  const Precision five = ReadPrecision(u"<div data-id=\"181\"><span class=\"value\">5</span></div>");
  EXPECT_EQ(five.points, 5);
  EXPECT_FALSE(five.caps);  // only 0 to 3 points give caps
}

// The readers take UTF-16, so the bytes are decoded in two steps, CP949 to UTF-8 to UTF-16.
std::u16string PageText(const std::string& cp949) { return platform::Utf8ToUtf16(platform::Cp949ToUtf8(cp949)); }

TEST(ScrapeTest, ItemListFromTheInventory) {
  armory_pages::Character character;
  // A slot is a link, a name and the item data, whose keys are joined by an escaped ampersand. In
  // that data i= gives the item id, re= the reforge id and r= the random enchant, which may be
  // negative.
  character.slots = {
      {"/wow/ko/item/101", "첫째", "i=101&amp;re=140&amp;r=-123"},
      {"/wow/ko/item/202", "둘째", ""},  // no item data: skipped
      {"/wow/ko/item/303", "셋째", "i=303&amp;r=55"},
      {"/wow/ko/item/404", "넷째", "i=404&amp;re=150"},  // its re= is not 303's
  };
  const std::vector<ArmoryItem> items = ReadCharacter(PageText(armory_pages::CharacterPage(character))).items;
  // An assertion, because the lines below index up to items[2] and a shorter list would be read
  // out of bounds.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].link, u"/wow/ko/item/101");
  EXPECT_EQ(items[0].name, u"첫째");
  EXPECT_EQ(items[0].item_id, 101);
  EXPECT_EQ(items[0].reforge_id, 140);
  EXPECT_EQ(items[0].random_enchant, -123);
  // The second slot was dropped without leaving a gap, so index 1 holds the third slot.
  EXPECT_EQ(items[1].item_id, 303);
  EXPECT_EQ(items[1].random_enchant, 55);
  // An absent key reads as 0, which ReforgeOfId maps to no reforge. A 150 here would mean that the
  // search for re= ran on into the next slot.
  EXPECT_EQ(items[1].reforge_id, 0);
  EXPECT_EQ(items[2].random_enchant, 0);
  EXPECT_EQ(items[2].reforge_id, 150);
}

// Ratings and items count only between the inventory marker and the
// middle marker; the same markers stand before and after it here.
TEST(ScrapeTest, OnlyTheInventoryStretchIsRead) {
  armory_pages::Character character;
  // These decoys use the same key names and slot markup as the real data, so nothing but their
  // position can rule them out.
  character.extra = "<script>var old = {\"hitRating\": 999, \"expertiseRating\": 888};</script>\n" +
                    armory_pages::SlotHtml("50", {"/wow/ko/item/50", "앞", "i=50&amp;re=120"});
  character.slots = {{"/wow/ko/item/1", "안", "i=1"}};
  character.trailer = armory_pages::SlotHtml("60", {"/wow/ko/item/60", "뒤", "i=60"});
  const CharacterSheet sheet = ReadCharacter(PageText(armory_pages::CharacterPage(character)));
  ASSERT_EQ(sheet.items.size(), 1u);
  EXPECT_EQ(sheet.items[0].item_id, 1);
  // 1329 and 301 are not set in this test; they are the ratings the page builder writes inside the
  // inventory stretch. Seeing 999 or 888 instead would mean the search started too early.
  EXPECT_EQ(sheet.hit, 1329.0f);
  EXPECT_EQ(sheet.expertise, 301.0f);
}

// Ratings and stats up to 10^7 are read; a larger one counts as absent.
TEST(ScrapeTest, NumbersUpToTheAmountLimit) {
  // The limit itself is included: 1e7 is kept and 1.1e7 is dropped. Exponent notation has to be
  // understood for both.
  const CharacterSheet sheet =
      ReadCharacter(u"summary-inventory \"hitRating\": 1e7, \"expertiseRating\": 1.1e7, summary-middle");
  EXPECT_EQ(sheet.hit, 1e7f);
  EXPECT_FALSE(sheet.expertise);

  // The limit applies to the size of the number, whatever its sign: -1e7 is kept. The 2e7 of the
  // middle effect drops that stat alone, so the third effect moves up to index 1.
  const std::vector<StatValue> stats = ItemPageEffects(
      u"착용 효과: 치명타 <span>1e7</span> 착용 효과: 가속도 <span>2e7</span> 착용 효과: 특화도 <span>-1e7</span>");
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].type, STAT_CRI);
  EXPECT_EQ(stats[0].value, 1e7f);
  EXPECT_EQ(stats[1].type, STAT_MAS);
  EXPECT_EQ(stats[1].value, -1e7f);
}

// A stat's value stands in a span that starts at most nine characters
// after the stat's word.
TEST(ScrapeTest, EffectValueSpanCloseToItsWord) {
  for (size_t gap = 0; gap <= 12; ++gap) {
    SCOPED_TRACE(gap);
    // The word, then `gap` characters: the span starts at 3 + gap.
    const std::u16string page = u"착용 효과: 치명타" + std::u16string(gap, u'x') + u"<span>25</span>";
    const std::vector<StatValue> stats = ItemPageEffects(page);
    // The distance is counted from the start of the three-character word. A gap of 6 puts the span
    // at 9 and is accepted; a gap of 7 puts it at 10 and the stat is lost.
    EXPECT_EQ(stats.size(), gap <= 6 ? 1u : 0u);
  }
}

TEST(ScrapeTest, ReforgeIds) {
  struct Case {
    int32_t id;
    std::optional<Reforge> reforge;
  };
  // The cases fit eight sources with seven targets each, ids 113 to 168, in the order SPI, DOD,
  // PAR, HIT, CRI, HAS, EXP, MAS, with the source left out of its own targets. For 140, 140 - 113
  // = 27 = 3 * 7 + 6: source 3 is HIT, and target 6 moves up to 7, MAS, because it lies past the
  // source. The ids on both sides of the range give nothing.
  const std::vector<Case> cases = {
      {0, std::nullopt},
      {112, std::nullopt},
      {113, Reforge{STAT_SPI, STAT_DOD}},  // the first source's first target
      {119, Reforge{STAT_SPI, STAT_MAS}},
      {120, Reforge{STAT_DOD, STAT_SPI}},  // a target below the source
      {121, Reforge{STAT_DOD, STAT_PAR}},  // ... and the next one above it
      {140, Reforge{STAT_HIT, STAT_MAS}},
      {147, Reforge{STAT_CRI, STAT_MAS}},
      {154, Reforge{STAT_HAS, STAT_MAS}},
      {158, Reforge{STAT_EXP, STAT_HIT}},
      {168, Reforge{STAT_MAS, STAT_EXP}},
      {169, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ReforgeOfId(c.id), c.reforge);
  }
}

TEST(ScrapeTest, TalentGroups) {
  const std::string path = "/wow/ko/character/realm/name/advanced";
  struct Case {
    const char* name;
    std::u16string page;
    std::optional<std::string> talent_path;
    std::optional<int32_t> tree;
  };
  // The link and the tree are found independently: an active group with an unknown or missing name
  // still gives its link. The link replaces the last segment of `path`, so ".../name/advanced"
  // becomes ".../name/talent/primary".
  const std::vector<Case> cases = {
      {"none active", u"<a href=\"/talent/primary\"><span class=\"name\">암살</span></a>", std::nullopt, std::nullopt},
      {"active, unknown name", u"<a href=\"/talent/primary\" class=\"active\"><span class=\"name\">무엇</span></a>",
       "/wow/ko/character/realm/name/talent/primary", std::nullopt},
      {"active without a name", u"<a href=\"/talent/secondary\" class=\"active\"></a>",
       "/wow/ko/character/realm/name/talent/secondary", std::nullopt},
      {"both active: the secondary's link, the primary's tree when the secondary's is unknown",
       u"<a href=\"/talent/primary\" class=\"active\"><span class=\"name\">잠행</span></a>"
       u"<a href=\"/talent/secondary\" class=\"active\"><span class=\"name\">?</span></a>",
       "/wow/ko/character/realm/name/talent/secondary", SPEC_SUBTLETY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ActiveTalents talents = ReadTalentGroups(c.page, path);
    EXPECT_EQ(talents.talent_path, c.talent_path);
    EXPECT_EQ(talents.tree, c.tree);
  }
}

}  // namespace

namespace {

std::u16string CharacterPageText(const armory_pages::Character& character) {
  return PageText(armory_pages::CharacterPage(character));
}

// `page` with what the decoder stands for bytes that are not UTF-8.
std::u16string NotUtf8(std::u16string page) {
  // One character is added and none removed, so the replacement character is the sole difference
  // from the page passed in, which is a copy.
  page.insert(page.size() / 2, 1, u'\uFFFD');
  return page;
}

// The class and the maintenance notice count where the page states them;
// a page that is not text, or states no class, cannot be read at all.
TEST(ScrapeTest, CharacterPageProblems) {
  const char* const unreadable = "전투정보실의 캐릭터 페이지를 읽을 수 없습니다.";
  const char* const maintenance = "전투정보실이 점검 중입니다.";
  const char* const not_a_rogue = "도적이 아닙니다.";
  armory_pages::Character rogue;
  // The item name contains the maintenance word, which must not make a working page look like a
  // maintenance page.
  rogue.slots = {{"/wow/ko/item/1", "점검관의 단검", "i=1"}};
  armory_pages::Character warrior = rogue;
  warrior.class_name = "전사";
  // The rogue's class name now stands in an item name, so a search of the whole page for it would
  // wrongly accept this warrior.
  warrior.slots[0].name = "도적의 단검";
  armory_pages::Character spaced = rogue;
  spaced.class_name = "\n  도적 ";
  armory_pages::Character nameless = rogue;
  nameless.class_name = "";
  armory_pages::Character full = rogue;
  // Keeps the first slot and fills up to the limit with copies of the ring.
  full.slots.resize(kEquipmentSlots, {"/wow/ko/item/2", "반지", "i=2"});
  armory_pages::Character overfull = full;
  overfull.slots.push_back({"/wow/ko/item/3", "반지", "i=3"});
  struct Case {
    const char* name;
    std::u16string page;
    const char* problem;
  };
  // An empty class still counts as stated, so it gives the wrong-class message and not the
  // unreadable one. The maintenance page states no class either, yet its notice wins over
  // "unreadable".
  const std::vector<Case> cases = {
      {"a rogue, the maintenance word in an item name", CharacterPageText(rogue), nullptr},
      {"the class with white space around it", CharacterPageText(spaced), nullptr},
      {"another class, the rogue in an item name", CharacterPageText(warrior), not_a_rogue},
      {"an empty class", CharacterPageText(nameless), not_a_rogue},
      {"a maintenance page", u"<html><p>도적 점검</p></html>", maintenance},
      {"no class stated", u"<html>도적 summary-inventory summary-middle</html>", unreadable},
      {"bytes that are not UTF-8", NotUtf8(CharacterPageText(rogue)), unreadable},
      {"an empty page", u"", unreadable},
      {"as many items as slots", CharacterPageText(full), nullptr},
      {"one item more", CharacterPageText(overfull), "전투정보실의 캐릭터 페이지에 장비가 19개보다 많습니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* const problem = CharacterPageProblem(c.page);
    // A std::string must not be built from a null pointer, so null becomes "(none)"; this also
    // compares the text and not the addresses.
    EXPECT_EQ(problem ? std::string(problem) : "(none)", c.problem ? std::string(c.problem) : "(none)");
  }
}

// However long the list, it is read one item beyond the slots.
TEST(ScrapeTest, ItemListEndsOneBeyondTheSlots) {
  armory_pages::Character character;
  // Default slots must carry item data, or they would be skipped. One item beyond the limit is
  // enough for CharacterPageProblem to tell an overfull page from a full one.
  character.slots.resize(3000);
  EXPECT_EQ(ReadCharacter(CharacterPageText(character)).items.size(), kEquipmentSlots + 1);
}

TEST(ScrapeTest, TalentAndItemPageProblems) {
  const char* const talent = "전투정보실의 특성 페이지를 읽을 수 없습니다.";
  const char* const item = "전투정보실의 아이템 페이지를 읽을 수 없습니다.";
  struct Case {
    const char* name;
    std::u16string page;
    const char* talent_problem;
    const char* item_problem;
  };
  // Each page goes through both checks, so a page of one kind must be refused by the other. One
  // marker is enough to be recognised, but it has to be the markup or the effect label: the bare
  // words and the number 181 in the last case do not count.
  const std::vector<Case> cases = {
      {"a talent page", PageText(armory_pages::TalentPage("2")), nullptr, item},
      {"only the precision talent", u"<div data-id=\"181\"></div>", nullptr, item},
      {"an item page", PageText(armory_pages::ItemPage("칼", "도검", {})), talent, nullptr},
      {"only an equip effect", u"<li>착용 효과: 치명타 <span>3</span></li>", talent, nullptr},
      {"a talent page not UTF-8", NotUtf8(PageText(armory_pages::TalentPage("2"))), talent, item},
      {"an item page not UTF-8", NotUtf8(PageText(armory_pages::ItemPage("칼", "도검", {}))), talent, item},
      {"no marker", u"<html><body>정밀함 도검 181</body></html>", talent, item},
  };
  const auto text = [](const char* message) { return message ? std::string(message) : "(none)"; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(TalentPageProblem(c.page)), text(c.talent_problem));
    EXPECT_EQ(text(ItemPageProblem(c.page)), text(c.item_problem));
  }
}

// A stat on several lines counts once, with the sum, where it first stands.
TEST(ScrapeTest, StatOnSeveralLinesAddsUp) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<int32_t, float>> stats;
  };
  // In the second case 1 + 3 = 4 stays in front of the critical stat because haste came first. In
  // the third, 10 - 10 = 0 removes the stat altogether, leaving mastery alone.
  const std::vector<Case> cases = {
      {"twice", {"가속도 <span>77</span>", "가속도 <span>11</span>"}, {{STAT_HAS, 88}}},
      {"around another",
       {"가속도 <span>1</span>", "치명타 <span>2</span>", "가속도 <span>3</span>"},
       {{STAT_HAS, 4}, {STAT_CRI, 2}}},
      {"adding up to nothing",
       {"치명타 <span>10</span>", "치명타 <span>-10</span>", "특화도 <span>5</span>"},
       {{STAT_MAS, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int32_t, float>> stats;
    for (const StatValue& stat : ItemPageEffects(PageText(armory_pages::ItemPage("칼", "도검", c.lines)))) {
      stats.emplace_back(stat.type, stat.value);
    }
    EXPECT_EQ(stats, c.stats);
  }
}

}  // namespace
