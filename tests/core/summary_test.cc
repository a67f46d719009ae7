/*
 * Checks the text and colour changes that PrintSummary emits for hand-set calculator fields. Each
 * test points g_console and the calculator's _console at one local recorder, then prints. The
 * first test compares the whole event sequence, the second only searches the text.
 */
#include <gtest/gtest.h>

#include "core/item.h"
#include "core/reforge_calculator.h"
#include "support/recording_console.h"

namespace {

// The summary's lines go through the info sink and its colours to the
// console; both land on one recorder, so their order shows.
RecordingConsole* g_console = nullptr;
// The newline added here is why the expected text events end in one.
void InfoToRecorder(std::string text, bool) { g_console->Write(text + "\n"); }

// Parentheses matter: braces would build the two-character string "O=" from 79 and '='.
const std::string kSeparator(79, '=');

TEST(SummaryTest, LinesAndColours) {
  RecordingConsole console;
  // Must be set before PrintSummary, since InfoToRecorder dereferences it; the recorder dies with
  // its test, so each test sets it again.
  g_console = &console;
  ReforgeCalculator c;
  c._console = &console;
  c._info_callback = InfoToRecorder;
  // Expected as 1329, without the fraction.
  c._current_hit = 1329.4f;
  c._current_exp = 301;
  c._cache_loaded = true;
  c._used_cached_item_vect = {CachedItem{58181, -55, "허리", {{STAT_CRI, 80}, {STAT_HAS, 110}}}};
  c._talent_spec = SPEC_COMBAT;
  c._precision_points = 3;
  // Flags 0 and 4 account for the two weapon names expected, 단검 and 도검.
  c._racial_weapon_vect = {true, false, false, false, true};
  c._racial_weapon_equipped = true;
  c._cap_yellow_hit = 241, c._cap_spell_hit = 1127, c._cap_white_hit = 2523, c._cap_exp = 691;
  c.PrintSummary();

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

TEST(SummaryTest, NoCacheAndNoRacialWeapon) {
  RecordingConsole console;
  g_console = &console;
  ReforgeCalculator c;
  c._console = &console;
  c._info_callback = InfoToRecorder;
  c._cache_loaded = false;
  // One item is present, so only the false _cache_loaded can keep the cache heading out.
  c._used_cached_item_vect = {CachedItem{}};
  c._talent_spec = SPEC_NONE;
  // All five flags are on, yet 없음 is expected because _racial_weapon_equipped is not set here.
  c._racial_weapon_vect = {true, true, true, true, true};
  c.PrintSummary();
  const std::string text = console.Text();
  EXPECT_EQ(text.find("캐싱된 아이템"), std::string::npos);
  EXPECT_NE(text.find("특성 : 없음 / 정밀함 : 0 포인트 / 종족 무기 전문화 : 없음\n"), std::string::npos);
}

}  // namespace
