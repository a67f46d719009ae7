#ifndef REFORGE_ARMORY_ARMORY_ITEM_H_
#define REFORGE_ARMORY_ARMORY_ITEM_H_

#include <cstdint>
#include <string>

// One equipped item as the armory's character page lists it.
struct ArmoryItem {
  std::u16string name;
  std::u16string link;  // the item page's path
  int32_t reforge_id = 0;
  int32_t item_id = 0;
  int32_t random_enchant = 0;
};

#endif  // REFORGE_ARMORY_ARMORY_ITEM_H_
