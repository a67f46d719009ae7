#include "optimizer/change_table.h"

#include <gtest/gtest.h>

#include "support/plan_fixture.h"

namespace {

using ChangeTableTest = PlanFixture;

// Changed: a reforge other than the worn one, a reforge where none is
// worn, a worn reforge removed; kept reforges and items left unreforged
// are not. Amounts are what each reforge moves: 40 % truncated.
TEST_F(ChangeTableTest, ChangesOfPlanAreTheItemsWhoseReforgeDiffers) {
  _items.push_back(Item{"손", {{STAT_CRI, 77}, {STAT_HAS, 20}}, Reforge{STAT_CRI, STAT_MAS}});
  _items.push_back(Item{"발", {{STAT_EXP, 55}}, std::nullopt});
  _plan.push_back(PlannedItem{std::nullopt, false});
  _plan.push_back(PlannedItem{Reforge{STAT_EXP, STAT_HIT}, false});
  const std::vector<ItemChange> changes = ChangesOfPlan(_items, _plan);
  EXPECT_EQ(changes, (std::vector<ItemChange>{
                         {1, "허리", Reforge{STAT_CRI, STAT_HAS}, Reforge{STAT_HIT, STAT_MAS}, 4.0f, 4.0f},
                         {3, "손", Reforge{STAT_CRI, STAT_MAS}, std::nullopt, 30.0f, 0.0f},
                         {4, "발", std::nullopt, Reforge{STAT_EXP, STAT_HIT}, 0.0f, 22.0f},
                     }));
}

TEST_F(ChangeTableTest, WornPlanChangesNothing) {
  for (size_t i = 0; i < _items.size(); ++i) _plan[i] = PlannedItem{_items[i].worn, true};
  EXPECT_TRUE(ChangesOfPlan(_items, _plan).empty());
}

}  // namespace
