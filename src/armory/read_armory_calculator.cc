// The calculator's ReadArmory over the stage of armory/read_armory.h: the
// character it returns copied into the calculator's fields.
#include "armory/read_armory.h"
#include "core/reforge_calculator.h"

namespace {

// The stage's reports into the calculator's sinks.
class CalculatorReporter final : public Reporter {
 public:
  explicit CalculatorReporter(ReforgeCalculator& calculator) : _calculator(calculator) {}

  void Error(const std::string& text) override { _calculator.ReportError(text); }
  void Warning(const std::string& text) override { _calculator.ReportInfo(text, true); }
  void Info(const std::string& text) override { _calculator.ReportInfo(text, false); }

 private:
  ReforgeCalculator& _calculator;
};

// An item in the form the settings file gives one with REFORGE_SRC and
// REFORGE_DST: the worn reforge applied into its stats, the moved amount
// as a new last entry, both named by position. The preparation undoes it
// by those positions, which gives back the stats as read.
Equipment ToEquipment(const Item& item) {
  Equipment equipment;
  equipment._gear_type = item.label;
  equipment._stat_vect = item.stats;
  if (item.worn) {
    const int32_t source = SourcePosition(equipment._stat_vect, item.worn->source);
    StatValue& entry = equipment._stat_vect[static_cast<size_t>(source)];
    const float moved = ReforgeAmount(entry.value);
    entry.value = entry.value - moved;
    equipment._stat_vect.push_back(StatValue{item.worn->target, moved});
    equipment._reforge_src = source;
    equipment._reforge_dst = static_cast<int32_t>(equipment._stat_vect.size() - 1);
  }
  return equipment;
}

}  // namespace

bool ReforgeCalculator::ReadArmory(std::string address) {
  CalculatorReporter reporter(*this);
  const Caps caps{{_cap_yellow_hit, _cap_spell_hit, _cap_white_hit}, _cap_exp};
  const std::optional<Character> character = ::ReadArmory(address, _cache_loaded ? &_cached_item_vect : nullptr, caps,
                                                          Ratings{_current_hit, _current_exp}, reporter);
  if (!character) return false;
  _talent_spec = character->talent_tree;
  _precision_points = character->precision_points;
  _racial_weapon_vect.assign(character->racial_weapons.begin(), character->racial_weapons.end());
  _racial_weapon_equipped = character->racial_weapon_equipped;
  _cap_yellow_hit = character->caps.hit.yellow;
  _cap_spell_hit = character->caps.hit.spell;
  _cap_white_hit = character->caps.hit.white;
  _cap_exp = character->caps.exp;
  _current_hit = character->ratings.hit;
  _current_exp = character->ratings.exp;
  _equipment_vect.clear();
  for (const Item& item : character->items) _equipment_vect.push_back(ToEquipment(item));
  _used_cached_item_vect = character->used_cached_items;
  return true;
}
