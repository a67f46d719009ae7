/*
 * Checks the character summary printed to the console: current ratings, cached items, then talents
 * and caps. A Character is filled by hand, and the recorded console events are compared, in one
 * test event by event and in the other by searching the joined text.
 */
#include "report/summary.h"

#include <gtest/gtest.h>

#include "support/recording_console.h"

namespace {

const std::string kSeparator(79, '=');

TEST(SummaryTest, LinesAndColours) {
  RecordingConsole console;
  Character c;
  // The fraction shows the rounding: 1329.4 is printed as 1329.
  c.ratings = Ratings{1329.4f, 301};
  c.used_cached_items = {CachedItem{58181, -55, "허리", {{STAT_CRI, 80}, {STAT_HAS, 110}}}};
  c.talent_tree = SPEC_COMBAT;
  c.precision_points = 3;
  // The first and last flags are set, and the expected line names exactly two weapon kinds, in
  // flag order.
  c.racial_weapons = {true, false, false, false, true};
  c.racial_weapon_equipped = true;
  c.caps = Caps{{241, 1127, 2523}, 691};
  ShowSummary(console, c);

  // Text and colour changes share one list, so a colour set on the wrong side of a line fails the
  // test even when the text is right.
  const std::vector<std::string> expected = {
      "text:" + kSeparator + "\n",
      "attr:0F",
      "text:현재 적중 : 1329 / 현재 숙련 : 301\n",
      "attr:07",
      "text:" + kSeparator + "\n",
      "text:" + kSeparator + "\n",
      "text:캐싱된 아이템이 있습니다.\n",
      "attr:0F",
      "text:허리       / ID :  58181 / 랜덤 인첸트 :   -55 / 치명 :   80 / 가속 :  110\n",
      "attr:07",
      "text:" + kSeparator + "\n",
      "text:" + kSeparator + "\n",
      "text:전투정보실로부터 산출된 스텟 최대치\n",
      "attr:0F",
      "text:특성 : 전투 / 정밀함 : 3 포인트 / 종족 무기 전문화 : 단검, 도검\n",
      "attr:07",
      "text:최대 스킬 적중( Yellow hit ) : 241\n",
      "attr:0F",
      "text:최대 독  적중( Spell hit )   : 1127\n",
      "attr:07",
      "text:최대 무기 적중( White hit )  : 2523\n",
      "attr:0F",
      "text:최대 숙련                    : 691\n",
      "attr:07",
      "text:" + kSeparator + "\n",
  };
  EXPECT_EQ(console.events, expected);
}

TEST(SummaryTest, NoCachedItemAndNoRacialWeapon) {
  RecordingConsole console;
  Character c;
  c.talent_tree = SPEC_NONE;
  // All five flags are set but racial_weapon_equipped is not, and the line must still say there is
  // none: the flags alone do not list a weapon.
  c.racial_weapons = {true, true, true, true, true};
  ShowSummary(console, c);
  const std::string text = console.Text();
  EXPECT_EQ(text.find("캐싱된 아이템"), std::string::npos);
  EXPECT_NE(text.find("특성 : 없음 / 정밀함 : 0 포인트 / 종족 무기 전문화 : 없음\n"), std::string::npos);
}

}  // namespace
