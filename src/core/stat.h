#ifndef REFORGE_CORE_STAT_H_
#define REFORGE_CORE_STAT_H_

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The eight secondary stats, by the code every file, page and plan uses.
enum StatType : int32_t {
  STAT_SPI = 0,
  STAT_DOD = 1,
  STAT_PAR = 2,
  STAT_HIT = 3,
  STAT_CRI = 4,
  STAT_HAS = 5,
  STAT_EXP = 6,
  STAT_MAS = 7,
};
constexpr int kStatCount = 8;

// Positions of a weight set. Hit has three tiers, so these do not follow
// the stat codes.
enum WeightIndex : int32_t {
  WEIGHT_YELLOW_HIT = 0,
  WEIGHT_SPELL_HIT = 1,
  WEIGHT_WHITE_HIT = 2,
  WEIGHT_MAS = 3,
  WEIGHT_HAS = 4,
  WEIGHT_EXP = 5,
  WEIGHT_CRI = 6,
  WEIGHT_SPI = 7,
  WEIGHT_DOD = 8,
  WEIGHT_PAR = 9,
};
constexpr int kWeightCount = 10;

// A weight set, by WeightIndex.
using Weights = std::array<float, kWeightCount>;

// Settings keys of the eight stats, by stat code.
inline constexpr std::array<const char*, kStatCount> kStatKeys = {
    "STAT_SPI", "STAT_DOD", "STAT_PAR", "STAT_HIT", "STAT_CRI", "STAT_HAS", "STAT_EXP", "STAT_MAS",
};

enum TalentSpec : int32_t {
  SPEC_NONE = 0,
  SPEC_ASSASSINATION = 1,
  SPEC_COMBAT = 2,
  SPEC_SUBTLETY = 3,
};

enum WeaponKind : int32_t {
  WEAPON_DAGGER = 0,
  WEAPON_AXE = 1,
  WEAPON_FIST = 2,
  WEAPON_MACE = 3,
  WEAPON_SWORD = 4,
};
constexpr int kWeaponKindCount = 5;

struct StatValue {
  int32_t type = STAT_SPI;
  float value = 0.0f;
};

// Settings keys of the ten weight positions, in WeightIndex order.
extern const std::array<const char*, kWeightCount> kWeightKeys;

// The stat code that the weight at `position` applies to (0..2 all give hit).
int32_t StatOfWeight(int position);

// The weight position of a stat (hit: the yellow tier's). Inline: the
// search's preparation asks it for every stat of every choice.
inline int WeightOfStat(int32_t stat) {
  constexpr int kPositions[kStatCount] = {
      WEIGHT_SPI, WEIGHT_DOD, WEIGHT_PAR, WEIGHT_YELLOW_HIT, WEIGHT_CRI, WEIGHT_HAS, WEIGHT_EXP, WEIGHT_MAS,
  };
  return kPositions[stat];
}

// The stat's label in the plan ("정신" .. "특화"), CP949.
const char* StatName(int32_t stat);

// The weight set of a talent tree in setting/ep.txt ("ASSASSINATION" ..);
// null for SPEC_NONE and for codes that name no tree.
const char* WeightSetName(int32_t tree);

// The tree's text in the character summary ("없음 / " ..), CP949; empty for
// codes that name no tree.
const char* TalentSpecText(int32_t tree);

// Label of a weapon kind, CP949 ("단검" ..).
const char* WeaponKindLabel(int kind);

// The rating a reforge moves out of a source amount: 40 % (the float 0.4,
// multiplied in double) truncated toward zero.
inline float ReforgeAmount(float source) {
  return static_cast<float>(std::trunc(static_cast<double>(source) * static_cast<double>(0.4f)));
}

#endif  // REFORGE_CORE_STAT_H_
