#ifndef REFORGE_OPTIMIZER_CHANGE_TABLE_H_
#define REFORGE_OPTIMIZER_CHANGE_TABLE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/item.h"
#include "optimizer/best_record.h"
#include "optimizer/search.h"

// What each count of changed items buys. An item is changed where its
// planned reforge differs from the one it wears, removing a worn reforge
// included; an item that keeps what it wears is not.

// One changed item and what to do with it: a reforge where none is worn,
// another reforge instead of the worn one, or the worn one removed.
struct ItemChange {
  // Index into the items the search was made for, and its label.
  size_t item = 0;
  std::string label;
  std::optional<Reforge> worn;
  // None: the worn reforge is removed.
  std::optional<Reforge> planned;
  // The rating each reforge moves into its target; 0 where there is none.
  float worn_amount = 0.0f;
  float planned_amount = 0.0f;

  bool operator==(const ItemChange&) const = default;
};

// Row k of the table: the best record, by the search's order of records,
// among the combinations that change at most k items from what they wear
// (row 0: the worn reforges), and the items it changes.
struct ChangeRow {
  BestRecord record;
  // In item order; at most k of them.
  std::vector<ItemChange> changes;

  bool operator==(const ChangeRow&) const = default;
};

// Rows for k = 0, 1, ... up to the number of items the plan changes, each
// the exact best for its k (the best plans for successive k need not
// contain one another). A row whose EP is that of the row before buys
// nothing over it. Empty until a search fills it; an empty table is not
// shown.
struct ChangeTable {
  // [k]: the row of at most k changed items.
  std::vector<ChangeRow> rows;
  // The row that is the plan itself (its count of changes).
  size_t plan_row = 0;
  // The EP worn now, which each row's gain is measured from.
  float worn_ep = 0.0f;
};

// What `planned` makes of item `index` of `items`. REQUIRES: a reforge of
// that item (its source among the item's stats, its target not).
inline ItemChange ChangeOfItem(const std::vector<Item>& items, size_t index, const std::optional<Reforge>& planned) {
  const Item& item = items[index];
  const auto moved = [&item](const std::optional<Reforge>& reforge) {
    return reforge ? ReforgedStats(item.stats, reforge)[static_cast<size_t>(reforge->target)] : 0.0f;
  };
  return ItemChange{index, item.label, item.worn, planned, moved(item.worn), moved(planned)};
}

// The items `plan` changes, in item order. REQUIRES: a planned item per
// item.
inline std::vector<ItemChange> ChangesOfPlan(const std::vector<Item>& items, const std::vector<PlannedItem>& plan) {
  std::vector<ItemChange> changes;
  for (size_t i = 0; i < items.size(); ++i) {
    if (plan[i].reforge != items[i].worn) changes.push_back(ChangeOfItem(items, i, plan[i].reforge));
  }
  return changes;
}

#endif  // REFORGE_OPTIMIZER_CHANGE_TABLE_H_
