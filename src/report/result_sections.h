#ifndef REFORGE_REPORT_RESULT_SECTIONS_H_
#define REFORGE_REPORT_RESULT_SECTIONS_H_

#include <string>

#include "optimizer/change_table.h"
#include "platform/console.h"
#include "report/cap_stats.h"

// The result line under the plan: the plan's EP, the EP worn now, and the
// plan's hit and expertise.
struct ResultLine {
  float ep = 0.0f;
  float worn_ep = 0.0f;
  float hit = 0.0f;
  float exp = 0.0f;
};

// What a run shows after the plan's lines, the same on the console and in
// output.txt.
struct ResultSections {
  ResultLine result;
  CapStats stats;
  // Shown only where it has rows.
  ChangeTable changes;
};

// "최대 EP : <ep> ( 기존 <worn> +<gain>, 적중 : <hit>, 숙련 : <exp> )".
std::string ResultLineText(const ResultLine& line);

// The sections as text: a separator line, the result line, a separator
// and the stats (CapStatsText), then, where the table has rows, a
// separator and the table (ChangeTableText).
std::string ResultSectionsText(const ResultSections& sections);

// The same on the console, the EP worn now in dark yellow and the gain in
// bright green; the attribute normal afterwards.
void ShowResultSections(platform::Console& console, const ResultSections& sections);

#endif  // REFORGE_REPORT_RESULT_SECTIONS_H_
