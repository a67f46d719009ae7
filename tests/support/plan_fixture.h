#ifndef REFORGE_TESTS_SUPPORT_PLAN_FIXTURE_H_
#define REFORGE_TESTS_SUPPORT_PLAN_FIXTURE_H_

#include <gtest/gtest.h>

#include "report/plan.h"
#include "support/recording_console.h"
#include "support/recording_reporter.h"

// A decided plan of three items and a recording console, and the plan's
// text.
class PlanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Worn: item 0 unreforged, item 1 crit -> haste, item 2 dodge -> parry.
    _items = {Item{"머리", {{STAT_CRI, 100}, {STAT_MAS, 50}}, std::nullopt},
              Item{"허리", {{STAT_HIT, 10}, {STAT_CRI, 10}}, Reforge{STAT_CRI, STAT_HAS}},
              Item{"VERYLONGLABEL", {{STAT_SPI, 3}, {STAT_DOD, 9}}, Reforge{STAT_DOD, STAT_PAR}}};
    // Item 0 stays as worn, item 1 changes to hit -> mastery, item 2 keeps
    // its reforge.
    _plan = {PlannedItem{std::nullopt, true}, PlannedItem{Reforge{STAT_HIT, STAT_MAS}, false},
             PlannedItem{Reforge{STAT_DOD, STAT_PAR}, true}};
  }
  std::vector<PlanLine> Lines() const { return PlanLines(_items, _plan); }

  RecordingConsole _console;
  RecordingReporter _reporter;
  std::vector<Item> _items;
  std::vector<PlannedItem> _plan;
};

inline const char* const kPlanText =
    "머리      재연마 안함\n"
    "허리      적중 -> 특화\n"
    "VERYLONGLABEL회피 -> 무막\n";

#endif  // REFORGE_TESTS_SUPPORT_PLAN_FIXTURE_H_
