#ifndef REFORGE_ARMORY_ARMORY_ITEM_H_
#define REFORGE_ARMORY_ARMORY_ITEM_H_

#include <cstdint>
#include <string>

// One equipped item as the armory's character page lists it.
struct ArmoryItem {
  std::u16string _name;
  std::u16string _link;
  int32_t _reforge_id = 0;
  int32_t _item_id = 0;
  int32_t _random_enchant = 0;
};

#endif  // REFORGE_ARMORY_ARMORY_ITEM_H_
