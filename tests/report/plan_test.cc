#include <gtest/gtest.h>

#include <sstream>

#include "core/reforge_calculator.h"
#include "support/error_sink.h"
#include "support/recording_console.h"
#include "support/search_fixture.h"

namespace {

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Errors().clear();
    _c._console = &_console;
    _c._error_callback = RecordError;
    // Worn: item 0 unreforged, item 1 crit -> haste, item 2 dodge -> parry.
    Equipment head = Item({{STAT_CRI, 100}, {STAT_MAS, 50}});
    head._gear_type = "머리";
    Equipment belt = Item({{STAT_HIT, 10}, {STAT_CRI, 10}}, 1, STAT_HAS);
    belt._gear_type = "허리";
    Equipment cloak = Item({{STAT_SPI, 3}, {STAT_DOD, 9}}, 1, STAT_PAR);
    cloak._gear_type = "VERYLONGLABEL";
    _c._equipment_vect = {head, belt, cloak};
    _c._best_equipment_vect = _c._equipment_vect;
    _c._best_equipment_vect[0]._src_pos = -1;  // stays as worn
    _c._best_equipment_vect[1]._src_pos = 0;   // changes: hit -> mastery
    _c._best_equipment_vect[1]._dst_type = STAT_MAS;
  }

  RecordingConsole _console;
  ReforgeCalculator _c;
};

const char* const kPlanText =
    "머리      재연마 안함\n"
    "허리      적중 -> 특화\n"
    "VERYLONGLABEL회피 -> 무막\n";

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
