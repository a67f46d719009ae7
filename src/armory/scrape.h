#ifndef REFORGE_ARMORY_SCRAPE_H_
#define REFORGE_ARMORY_SCRAPE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "armory/armory_item.h"
#include "core/character.h"
#include "core/item.h"
#include "core/stat.h"

// Readers of armory pages that need no connection and change nothing: each
// returns what it found. Pages are untrusted: every search stays inside the
// text, and a marker that is missing leaves its value out (an empty
// optional: the caller keeps what it had).

// The host and the path of the character page's address (the normalised
// address of armory.txt, with or without a leading "http://"). Empty host:
// none.
struct ArmoryAddress {
  std::string host;
  std::string path;
};
ArmoryAddress SplitArmoryAddress(std::string address);

// The message of the first check of a character page that fires (no such
// character, a gone page, maintenance, not a rogue), or null.
const char* CharacterPageProblem(std::u16string_view page);

// The active talent group of a character page.
struct ActiveTalents {
  // The talent page's path on the armory's host: `character_path` (the
  // character page's, ending in "/advanced") with its last nine characters
  // replaced by the group's link.
  std::optional<std::string> talent_path;
  std::optional<int32_t> tree;  // a TalentSpec
};
ActiveTalents ReadTalentGroups(std::u16string_view page, const std::string& character_path);

// The precision talent of a talent page and the hit caps it gives (for 0
// to 3 points).
struct Precision {
  std::optional<int32_t> points;
  std::optional<HitCaps> caps;
};
Precision ReadPrecision(std::u16string_view talent_page);

// What a character page says about the character and its items.
struct CharacterSheet {
  std::vector<int32_t> racial_weapons;  // WeaponKind codes of the race
  std::optional<float> hit;
  std::optional<float> expertise;
  std::vector<ArmoryItem> items;
};
CharacterSheet ReadCharacter(std::u16string_view page);

// The reforge that a reforge id of the item list names: ids 113 to 168,
// seven per source stat in code order, each towards one of the seven other
// stats in code order. Empty for any other id (0: the item wears none).
std::optional<Reforge> ReforgeOfId(int32_t reforge_id);

// The item's label on its item page: the text of the link that stands
// before the second occurrence of its name, without line breaks. Empty
// when the page does not have that shape.
std::u16string ItemPageLabel(std::u16string_view page, std::u16string_view name);

// The stats of the equip-effect lines of an item page, in page order.
std::vector<StatValue> ItemPageEffects(std::u16string_view page);

#endif  // REFORGE_ARMORY_SCRAPE_H_
