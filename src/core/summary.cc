/*
 * Prints the calculator's state as text blocks through ReportInfo: current hit and expertise, the
 * cached items in use, then talents, racial weapon kinds and the computed caps. It only reads
 * members, so they must be filled in before the call. Highlighting is console state, not part of
 * the text: each bright line is followed by a switch back to normal, without which the lines after
 * it would stay bright.
 */
#include "core/item.h"
#include "core/reforge_calculator.h"
#include "core/text_format.h"

namespace {

const char* const kSeparator = "===============================================================================";

}  // namespace

void ReforgeCalculator::PrintSummary() {
  ReportInfo(kSeparator, false);
  _console->SetAttribute(platform::ATTR_BRIGHT_WHITE);
  ReportInfo(Format("현재 적중 : %.0f / 현재 숙련 : %.0f", _current_hit, _current_exp), false);
  _console->SetAttribute(platform::ATTR_NORMAL);
  ReportInfo(kSeparator, false);

  // The whole block, separators included, is skipped unless a cache was loaded and at least one of
  // its items is in use.
  if (_cache_loaded && !_used_cached_item_vect.empty()) {
    ReportInfo(kSeparator, false);
    ReportInfo("캐싱된 아이템이 있습니다.", false);
    for (const CachedItem& item : _used_cached_item_vect) {
      // A std::string cannot pass through printf-style arguments, hence c_str().
      std::string line = Format("%-10s / ", item.label.c_str()) + Format("ID : %6d / ", item.item_id) +
                         Format("랜덤 인첸트 : %5d", item.random_enchant);
      for (const StatValue& stat : item.stats) {
        line += " / ";
        line += Format("%s : %4.0f", StatName(stat.type), stat.value);
      }
      _console->SetAttribute(platform::ATTR_BRIGHT_WHITE);
      ReportInfo(line, false);
      _console->SetAttribute(platform::ATTR_NORMAL);
    }
    ReportInfo(kSeparator, false);
  }

  ReportInfo(kSeparator, false);
  ReportInfo("전투정보실로부터 산출된 스텟 최대치", false);
  std::string tree = std::string("특성 : ") + TalentSpecText(_talent_spec) +
                     "정밀함 : " + Format("%d 포인트 / ", _precision_points) + "종족 무기 전문화 : ";
  if (_racial_weapon_equipped) {
    bool first = true;
    for (int kind = 0; kind < kWeaponKindCount; ++kind) {
      if (!_racial_weapon_vect[kind]) continue;
      // The comma goes before each label but the first: with only kinds 1 and 3 set, the text is
      // label 1, ", ", label 3.
      if (!first) tree += ", ";
      tree += WeaponKindLabel(kind);
      first = false;
    }
  } else {
    tree += "없음";
  }
  _console->SetAttribute(platform::ATTR_BRIGHT_WHITE);
  ReportInfo(tree, false);
  _console->SetAttribute(platform::ATTR_NORMAL);
  ReportInfo(Format("최대 스킬 적중( Yellow hit ) : %.0f", _cap_yellow_hit), false);
  _console->SetAttribute(platform::ATTR_BRIGHT_WHITE);
  ReportInfo(Format("최대 독  적중( Spell hit )   : %.0f", _cap_spell_hit), false);
  _console->SetAttribute(platform::ATTR_NORMAL);
  ReportInfo(Format("최대 무기 적중( White hit )  : %.0f", _cap_white_hit), false);
  _console->SetAttribute(platform::ATTR_BRIGHT_WHITE);
  ReportInfo(Format("최대 숙련                    : %.0f", _cap_exp), false);
  _console->SetAttribute(platform::ATTR_NORMAL);
  ReportInfo(kSeparator, false);
}
