#ifndef REFORGE_CORE_CHARACTER_H_
#define REFORGE_CORE_CHARACTER_H_

#include <array>
#include <cstdint>
#include <vector>

#include "core/item.h"
#include "core/stat.h"

// The three hit caps: yellow (skills), spell (poisons), white (weapons).
struct HitCaps {
  float yellow = 0.0f;
  float spell = 0.0f;
  float white = 0.0f;
};

// The caps the EP's capped stats stop at.
struct Caps {
  HitCaps hit;
  float exp = 0.0f;
};

// Hit and expertise as worn now: items, gems, enchants and the rest
// (CURRENT_HIT, CURRENT_EXP, or the character page).
struct Ratings {
  float hit = 0.0f;
  float exp = 0.0f;
};

// The character a plan is made for: from the settings file in advanced
// mode, from the armory (with the settings' values where a page says
// nothing) in easy mode.
struct Character {
  int32_t talent_tree = SPEC_NONE;  // a TalentSpec
  int32_t precision_points = 0;
  // By WeaponKind: the weapon kinds the race is good with.
  std::array<bool, kWeaponKindCount> racial_weapons{};
  bool racial_weapon_equipped = false;
  Caps caps;
  Ratings ratings;
  std::vector<Item> items;
  // The entries of setting/cache.txt that stood in for item pages, in item
  // order (easy mode).
  std::vector<CachedItem> used_cached_items;
};

#endif  // REFORGE_CORE_CHARACTER_H_
