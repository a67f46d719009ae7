#include "report/change_lines.h"

#include <gtest/gtest.h>

#include "support/plan_fixture.h"

namespace {

class ChangeLinesTest : public PlanFixture {
 protected:
  static BestRecord RecordOf(float ep) { return BestRecord{ep, 0, 0, 0, 0.0f, 0.0f}; }

  // Worn EP 100. One change buys 4.5; a second buys nothing more; three
  // buy 10.25, which is the plan: a reforge on the unreforged head, the
  // belt's worn reforge removed (where one change put another one), the
  // last item's worn reforge swapped for another.
  ChangeTable FixtureTable() const {
    ChangeTable table;
    table.worn_ep = 100.0f;
    const std::vector<ItemChange> one = {ChangeOfItem(_items, 1, Reforge{STAT_HIT, STAT_MAS})};
    const std::vector<ItemChange> three = {ChangeOfItem(_items, 0, Reforge{STAT_CRI, STAT_MAS}),
                                           ChangeOfItem(_items, 1, std::nullopt),
                                           ChangeOfItem(_items, 2, Reforge{STAT_SPI, STAT_HIT})};
    table.rows = {ChangeRow{RecordOf(100.0f), {}}, ChangeRow{RecordOf(104.5f), one},
                  ChangeRow{RecordOf(104.5f), one}, ChangeRow{RecordOf(110.25f), three}};
    table.plan_row = 3;
    return table;
  }
};

TEST_F(ChangeLinesTest, RowsWithWhatToDo) {
  const std::string text =
      "바꾸는 수 최대 EP   늘어남\n"
      "0개       100.00    +0.00     지금 착용한 그대로\n"
      "1개       104.50    +4.50\n"
      "  허리      치명 -> 가속 (4) 대신 적중 -> 특화 (4)\n"
      "2개       1개보다 더 얻는 EP가 없습니다.\n"
      "3개       110.25    +10.25    위의 계획\n"
      "  머리      새로 치명 -> 특화 (40)\n"
      "  허리      치명 -> 가속 (4) 되돌리기\n"
      "  VERYLONGLABEL 회피 -> 무막 (3) 대신 정신 -> 적중 (1)\n";
  EXPECT_EQ(ChangeTableText(FixtureTable()), text);
  ShowChangeTable(_console, FixtureTable());
  EXPECT_EQ(_console.Text(), text);
  // Only the plan's row in bright green.
  EXPECT_EQ(_console.events[5], "attr:0A");
  EXPECT_EQ(_console.events[6], "text:3개       110.25    +10.25    위의 계획\n");
  EXPECT_EQ(_console.events[7], "attr:07");
  EXPECT_EQ(_console.events.size(), 11u);
}

// A plan that changes nothing is row 0 alone.
TEST_F(ChangeLinesTest, WornPlanIsRowZero) {
  ChangeTable table;
  table.worn_ep = 50.0f;
  table.rows = {ChangeRow{RecordOf(50.0f), {}}};
  EXPECT_EQ(ChangeTableText(table), "바꾸는 수 최대 EP   늘어남\n0개       50.00     +0.00     지금 착용한 그대로 (위의 계획)\n");
}

// Until a search fills it the table shows nothing at all.
TEST_F(ChangeLinesTest, EmptyTableShowsNothing) {
  EXPECT_EQ(ChangeTableText(ChangeTable{}), "");
  ShowChangeTable(_console, ChangeTable{});
  EXPECT_TRUE(_console.events.empty());
}

}  // namespace
