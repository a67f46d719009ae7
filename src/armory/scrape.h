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

// The equipment slots a character has, shirt and tabard included: an item
// list longer than that is no character's.
constexpr size_t kEquipmentSlots = 19;

// What the armory says instead of a character: no such character or a gone
// page (anywhere in the page), or maintenance (the notice in a page that
// states no class: a character page that states one shows the armory at
// work, whatever its texts mention). Null when it says none of these. Also
// read from the body of an answer with an error status.
const char* ArmoryNotice(std::u16string_view page);

// The message of the first check of a character page that fires, or null:
// an armory notice; a page that cannot be read (not text decoded from
// UTF-8, as a compressed page or one in another encoding is not, or
// stating no class where a character page states it); a class other than
// the rogue; an item list longer than kEquipmentSlots.
const char* CharacterPageProblem(std::u16string_view page);

// The message for a talent page or an item page that cannot be read: not
// text, as above, or without any of the markers its kind has. Null when it
// can be read.
const char* TalentPageProblem(std::u16string_view talent_page);
const char* ItemPageProblem(std::u16string_view item_page);

// The path of a talent group's page on the armory's host:
// `character_path` (the character page's, ending in "/advanced") with its
// last nine characters replaced by the group's link, "/talent/primary" or
// "/talent/secondary".
std::string TalentPath(const std::string& character_path, bool secondary);

// The active talent group of a character page.
struct ActiveTalents {
  std::optional<std::string> talent_path;  // the group's TalentPath
  std::optional<int32_t> tree;             // a TalentSpec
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
  // In list order; the list is read no further than one item beyond
  // kEquipmentSlots.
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

// The stats of the equip-effect lines of an item page, in the order of
// their first lines: a stat on several lines counts with the sum of their
// amounts (left out when it is 0).
std::vector<StatValue> ItemPageEffects(std::u16string_view page);

#endif  // REFORGE_ARMORY_SCRAPE_H_
