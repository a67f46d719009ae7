#include "armory/scrape.h"

#include <gtest/gtest.h>

namespace {

// A missing marker leaves the value out, so that ReadArmory keeps what the
// settings file gave.
TEST(ScrapeTest, MissingMarkersGiveNothing) {
  const CharacterSheet sheet = ReadCharacter(u"<html>도적 summary-inventory <div data-id=\"1\"></div></html>");
  EXPECT_TRUE(sheet.racial_weapons.empty());
  EXPECT_FALSE(sheet.hit);
  EXPECT_FALSE(sheet.expertise);
  EXPECT_TRUE(sheet.items.empty());

  const Precision none = ReadPrecision(u"<div data-id=\"181\"><span>2</span></div>");
  EXPECT_FALSE(none.points);
  EXPECT_FALSE(none.caps);
  const Precision five = ReadPrecision(u"<div data-id=\"181\"><span class=\"value\">5</span></div>");
  EXPECT_EQ(five.points, 5);
  EXPECT_FALSE(five.caps);  // only 0 to 3 points give caps
}

TEST(ScrapeTest, TalentGroups) {
  const std::string address = "host/wow/ko/character/realm/name/advanced";
  struct Case {
    const char* name;
    std::u16string page;
    std::optional<std::string> talent_address;
    std::optional<int32_t> tree;
  };
  const std::vector<Case> cases = {
      {"none active", u"<a href=\"/talent/primary\"><span class=\"name\">암살</span></a>", std::nullopt, std::nullopt},
      {"active, unknown name", u"<a href=\"/talent/primary\" class=\"active\"><span class=\"name\">무엇</span></a>",
       "host/wow/ko/character/realm/name/talent/primary", std::nullopt},
      {"active without a name", u"<a href=\"/talent/secondary\" class=\"active\"></a>",
       "host/wow/ko/character/realm/name/talent/secondary", std::nullopt},
      {"both active: the secondary's link, the primary's tree when the secondary's is unknown",
       u"<a href=\"/talent/primary\" class=\"active\"><span class=\"name\">잠행</span></a>"
       u"<a href=\"/talent/secondary\" class=\"active\"><span class=\"name\">?</span></a>",
       "host/wow/ko/character/realm/name/talent/secondary", SPEC_SUBTLETY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ActiveTalents talents = ReadTalentGroups(c.page, address);
    EXPECT_EQ(talents.talent_address, c.talent_address);
    EXPECT_EQ(talents.tree, c.tree);
  }
}

}  // namespace
