/*
 * Lookup tables that turn the codes of core/stat.h into settings keys and display text. Each table
 * is indexed directly by its enum's value, so its rows must stay in that enum's order. The two
 * talent tree lookups share one table and one range check.
 */
#include "core/stat.h"

const std::array<const char*, kWeightCount> kWeightKeys = {
    "STAT_WEIGHT_YELLOW_HIT", "STAT_WEIGHT_SPELL_HIT", "STAT_WEIGHT_WHITE_HIT", "STAT_WEIGHT_MAS", "STAT_WEIGHT_HAS",
    "STAT_WEIGHT_EXP",        "STAT_WEIGHT_CRI",       "STAT_WEIGHT_SPI",       "STAT_WEIGHT_DOD", "STAT_WEIGHT_PAR",
};

int32_t StatOfWeight(int position) {
  static constexpr int32_t kStats[kWeightCount] = {
      STAT_HIT, STAT_HIT, STAT_HIT, STAT_MAS, STAT_HAS, STAT_EXP, STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR,
  };
  // REQUIRES: `position` in 0..9; it is not checked here. Position 2 gives STAT_HIT, but
  // WeightOfStat(STAT_HIT) gives 0, so the two do not invert each other for hit.
  return kStats[position];
}

const char* StatName(int32_t stat) {
  static const char* const kNames[kStatCount] = {
      "정신", "회피", "무막", "적중", "치명", "가속", "숙련", "특화",
  };
  return (stat >= 0 && stat < kStatCount) ? kNames[stat] : "";
}

namespace {

struct TalentTree {
  const char* weight_set;
  const char* summary;
};

// By TalentSpec code.
const TalentTree kTalentTrees[] = {
    {nullptr, "없음 / "},
    {"ASSASSINATION", "암살 / "},
    {"COMBAT", "전투 / "},
    {"SUBTLETY", "잠행 / "},
};

const TalentTree* TalentTreeOf(int32_t tree) {
  // SPEC_SUBTLETY must stay the last code: a tree added after it needs a row and a new bound here,
  // or it reads as unknown, as 4 does now.
  return (tree >= SPEC_NONE && tree <= SPEC_SUBTLETY) ? &kTalentTrees[tree] : nullptr;
}

}  // namespace

const char* WeightSetName(int32_t tree) {
  const TalentTree* const entry = TalentTreeOf(tree);
  // Null has two sources: an unknown code, and the SPEC_NONE row, whose set is itself null.
  return entry ? entry->weight_set : nullptr;
}

const char* TalentSpecText(int32_t tree) {
  const TalentTree* const entry = TalentTreeOf(tree);
  return entry ? entry->summary : "";
}

const char* WeaponKindLabel(int kind) {
  static const char* const kLabels[kWeaponKindCount] = {
      "단검", "도끼", "장착 무기", "둔기", "도검",
  };
  return (kind >= 0 && kind < kWeaponKindCount) ? kLabels[kind] : "";
}
