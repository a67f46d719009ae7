#ifndef REFORGE_TESTS_SUPPORT_PLAN_FIXTURE_H_
#define REFORGE_TESTS_SUPPORT_PLAN_FIXTURE_H_

#include <gtest/gtest.h>

#include "core/reforge_calculator.h"
#include "support/error_sink.h"
#include "support/recording_console.h"
#include "support/search_fixture.h"

// A calculator with a decided plan of three items and a recording console,
// and the plan's text.
class PlanFixture : public ::testing::Test {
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

inline const char* const kPlanText =
    "머리      재연마 안함\n"
    "허리      적중 -> 특화\n"
    "VERYLONGLABEL회피 -> 무막\n";

#endif  // REFORGE_TESTS_SUPPORT_PLAN_FIXTURE_H_
