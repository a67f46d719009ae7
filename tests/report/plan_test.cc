#include <gtest/gtest.h>

#include <sstream>

#include "core/reforge_calculator.h"
#include "support/plan_fixture.h"

namespace {

using PlanTest = PlanFixture;

TEST_F(PlanTest, LinesAndColours) {
  std::ostringstream stream;
  _c.PrintPlan(stream);
  EXPECT_EQ(stream.str(), kPlanText);
  // Rows alternate 07 / 0F; cyan after the label where the plan keeps the
  // worn reforge; the console is left at 07.
  EXPECT_EQ(_console.events,
            (std::vector<std::string>{"attr:07", "attr:03", "attr:0F", "attr:07", "attr:03", "attr:07"}));
}

TEST_F(PlanTest, CyanOnlyWhenSourceAndTargetBothMatchTheWornReforge) {
  _c._best_equipment_vect[1]._src_pos = 1;  // the worn source, another target
  _c._best_equipment_vect[1]._dst_type = STAT_MAS;
  _c._best_equipment_vect[2]._src_pos = 0;  // another source, the worn target
  std::ostringstream stream;
  _c.PrintPlan(stream);
  EXPECT_EQ(_console.events, (std::vector<std::string>{"attr:07", "attr:03", "attr:0F", "attr:07", "attr:07"}));
}

TEST_F(PlanTest, EmptyPlanOnlyRestoresTheColour) {
  _c._best_equipment_vect.clear();
  std::ostringstream stream;
  _c.PrintPlan(stream);
  EXPECT_EQ(stream.str(), "");
  EXPECT_EQ(_console.events, (std::vector<std::string>{"attr:07"}));
}

}  // namespace
