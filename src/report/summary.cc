/*
 * Prints the character's ratings, the cached items used, the talents and the caps as blocks
 * between separator lines. Everything goes through Line, which sets a colour for one line and
 * takes it back, so no block depends on the attribute the one before it left.
 */
#include "report/summary.h"

#include <string>

#include "core/text_format.h"

namespace {

const char* const kSeparator = "===============================================================================";

// A line, in `attribute`; the attribute is normal afterwards.
void Line(platform::Console& console, const std::string& text, uint16_t attribute = platform::ATTR_NORMAL) {
  if (attribute != platform::ATTR_NORMAL) console.SetAttribute(attribute);
  console.Write(text + "\n");
  if (attribute != platform::ATTR_NORMAL) console.SetAttribute(platform::ATTR_NORMAL);
}

void ShowCachedItems(platform::Console& console, const std::vector<CachedItem>& items) {
  Line(console, kSeparator);
  Line(console, "캐싱된 아이템이 있습니다.");
  for (const CachedItem& item : items) {
    // The label is padded by bytes and the numbers have minimum widths, so the columns line up
    // from item to item unless a value is wider.
    std::string line = Format("%-10s / ", item.label.c_str()) + Format("ID : %6d / ", item.item_id) +
                       Format("랜덤 인첸트 : %5d", item.random_enchant);
    for (const StatValue& stat : item.stats) {
      line += " / ";
      line += Format("%s : %4.0f", StatName(stat.type), stat.value);
    }
    Line(console, line, platform::ATTR_BRIGHT_WHITE);
  }
  Line(console, kSeparator);
}

std::string TalentLine(const Character& character) {
  // Nothing is put between the talent text and the next label, so any separator there has to come
  // from TalentSpecText.
  std::string line = std::string("특성 : ") + TalentSpecText(character.talent_tree) +
                     "정밀함 : " + Format("%d 포인트 / ", character.precision_points) + "종족 무기 전문화 : ";
  if (!character.racial_weapon_equipped) return line + "없음";
  bool first = true;
  for (int kind = 0; kind < kWeaponKindCount; ++kind) {
    if (!character.racial_weapons[static_cast<size_t>(kind)]) continue;
    // The comma goes before each kind but the first one found, which need not be kind 0.
    if (!first) line += ", ";
    line += WeaponKindLabel(kind);
    first = false;
  }
  return line;
}

}  // namespace

void ShowSummary(platform::Console& console, const Character& character) {
  Line(console, kSeparator);
  Line(console, Format("현재 적중 : %.0f / 현재 숙련 : %.0f", character.ratings.hit, character.ratings.exp),
       platform::ATTR_BRIGHT_WHITE);
  Line(console, kSeparator);

  // The block brings its own two separators, so leaving it out leaves no gap.
  if (!character.used_cached_items.empty()) ShowCachedItems(console, character.used_cached_items);

  const Caps& caps = character.caps;
  Line(console, kSeparator);
  Line(console, "전투정보실로부터 산출된 스텟 최대치");
  Line(console, TalentLine(character), platform::ATTR_BRIGHT_WHITE);
  // The four labels are spaced by hand to put each colon after 29 bytes of CP949; a changed label
  // needs its spaces counted again.
  Line(console, Format("최대 스킬 적중( Yellow hit ) : %.0f", caps.hit.yellow));
  Line(console, Format("최대 독  적중( Spell hit )   : %.0f", caps.hit.spell), platform::ATTR_BRIGHT_WHITE);
  Line(console, Format("최대 무기 적중( White hit )  : %.0f", caps.hit.white));
  Line(console, Format("최대 숙련                    : %.0f", caps.exp), platform::ATTR_BRIGHT_WHITE);
  Line(console, kSeparator);
}
