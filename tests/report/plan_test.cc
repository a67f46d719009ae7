#include "report/plan.h"

#include <gtest/gtest.h>

#include "support/plan_fixture.h"

namespace {

using PlanTest = PlanFixture;

std::vector<std::string> Attributes(const std::vector<std::string>& events) {
  std::vector<std::string> attributes;
  for (const std::string& e : events) {
    if (e.rfind("attr:", 0) == 0) attributes.push_back(e);
  }
  return attributes;
}

TEST_F(PlanTest, LinesAndColours) {
  EXPECT_EQ(PlanText(Lines()), kPlanText);
  ShowPlan(_console, Lines());
  EXPECT_EQ(_console.Text(), kPlanText);
  // Rows alternate 07 / 0F; cyan after the label where the plan keeps the
  // worn reforge; the console is left at 07.
  EXPECT_EQ(Attributes(_console.events),
            (std::vector<std::string>{"attr:07", "attr:03", "attr:0F", "attr:07", "attr:03", "attr:07"}));
  // The colour changes come between the label and the text.
  EXPECT_EQ(_console.events[0], "attr:07");
  EXPECT_EQ(_console.events[1], "text:머리      ");
  EXPECT_EQ(_console.events[2], "attr:03");
  EXPECT_EQ(_console.events[3], "text:재연마 안함\n");
}

TEST_F(PlanTest, CyanOnlyWhereTheItemKeepsWhatItWears) {
  _plan[0].kept = false;
  _plan[2].kept = false;
  ShowPlan(_console, Lines());
  EXPECT_EQ(Attributes(_console.events), (std::vector<std::string>{"attr:07", "attr:0F", "attr:07", "attr:07"}));
}

TEST_F(PlanTest, EmptyPlanOnlyRestoresTheColour) {
  ShowPlan(_console, {});
  EXPECT_EQ(PlanText({}), "");
  EXPECT_EQ(_console.events, (std::vector<std::string>{"attr:07"}));
}

}  // namespace
