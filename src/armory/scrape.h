#ifndef REFORGE_ARMORY_SCRAPE_H_
#define REFORGE_ARMORY_SCRAPE_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/stat.h"

// Readers of armory pages that need no connection. Pages are untrusted:
// every search stays inside the text, and a marker that is missing leaves
// its value out.

// The message of the first check of a character page that fires (no such
// character, a gone page, maintenance, not a rogue), or null.
const char* CharacterPageProblem(std::u16string_view page);

// The item's label on its item page: the text of the link that stands
// before the second occurrence of its name, without line breaks. Empty
// when the page does not have that shape.
std::u16string ItemPageLabel(std::u16string_view page, std::u16string_view name);

// The stats of the equip-effect lines of an item page, in page order.
std::vector<StatValue> ItemPageEffects(std::u16string page);

#endif  // REFORGE_ARMORY_SCRAPE_H_
