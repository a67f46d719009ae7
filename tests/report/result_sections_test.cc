/*
 * Checks the sections that follow the plan: the result line, the cap stats and, once there are
 * rows, the table of changes. One ResultSections value goes both to the text builder and to the
 * console, and both must give the same characters, while the console also receives colour changes.
 */
#include "report/result_sections.h"

#include <gtest/gtest.h>

#include "report/cap_stats.h"
#include "report/change_lines.h"
#include "report/output_file.h"
#include "support/plan_fixture.h"
#include "support/temp_dir.h"

namespace {

class ResultSectionsTest : public PlanFixture {
 protected:
  // Builds sections without a change table. The worn hit of 1327 and the planned 1337 go into the
  // stats, and the result line repeats the planned 1337 and 740, so the parts describe the same
  // plan.
  ResultSections Sections() const {
    Caps caps;
    caps.hit = {481, 1332, 2763};
    caps.exp = 781;
    ResultSections sections;
    sections.result = ResultLine{10968.66f, 10968.36f, 1337.0f, 740.0f};
    sections.stats = MakeCapStats(_items, _plan, caps, Ratings{1327, 740}, Ratings{1337, 740});
    return sections;
  }
};

// The gain is 10968.66 - 10968.36 = 0.30. Floats of this size are about 0.001 apart, so the two
// decimals still come out as +0.30.
const char* const kResultLine = "최대 EP : 10968.66 ( 기존 10968.36 +0.30, 적중 : 1337, 숙련 : 740 )\n";

TEST_F(ResultSectionsTest, ResultLineThenTheStats) {
  const ResultSections sections = Sections();
  EXPECT_EQ(ResultLineText(sections.result), kResultLine);
  // The first piece must be a std::string, since two character pointers cannot be added.
  const std::string text = std::string("----------------------\n") + kResultLine + "----------------------\n" +
                           CapStatsText(sections.stats);
  EXPECT_EQ(ResultSectionsText(sections), text);
  ShowResultSections(_console, sections);
  EXPECT_EQ(_console.Text(), text);
  // The worn EP in dark yellow, the gain in bright green, as before.
  EXPECT_EQ(_console.events[1], "text:최대 EP : 10968.66 ( ");
  EXPECT_EQ(_console.events[2], "attr:06");
  EXPECT_EQ(_console.events[3], "text:기존 10968.36");
  EXPECT_EQ(_console.events[4], "attr:0A");
  EXPECT_EQ(_console.events[5], "text: +0.30");
  EXPECT_EQ(_console.events[6], "attr:07");
  EXPECT_EQ(_console.events.back(), "attr:07");
}

// The table follows the stats once it has rows.
TEST_F(ResultSectionsTest, TableAfterTheStats) {
  ResultSections sections = Sections();
  sections.changes.worn_ep = 10968.36f;
  sections.changes.rows = {ChangeRow{BestRecord{10968.36f, 3, 0, 0, 1327.0f, 740.0f}, {}},
                           ChangeRow{BestRecord{10968.66f, 2, 0, 7, 1337.0f, 740.0f},
                                     {ChangeOfItem(_items, 0, Reforge{STAT_CRI, STAT_HIT})}}};
  // Index 1 is the row whose EP and ratings equal those of the result line; row 0 holds the worn
  // state and has no changes.
  sections.changes.plan_row = 1;
  const std::string text = std::string("----------------------\n") + kResultLine + "----------------------\n" +
                           CapStatsText(sections.stats) + "----------------------\n" +
                           ChangeTableText(sections.changes);
  EXPECT_EQ(ResultSectionsText(sections), text);
  ShowResultSections(_console, sections);
  EXPECT_EQ(_console.Text(), text);
}

// output.txt: the plan's lines exactly as before, then the sections.
TEST_F(ResultSectionsTest, OutputTextKeepsThePlanLinesFirst) {
  const ResultSections sections = Sections();
  EXPECT_EQ(OutputText(Lines(), sections), kPlanText + ResultSectionsText(sections));
}

}  // namespace
