#ifndef REFORGE_REPORT_PLAN_H_
#define REFORGE_REPORT_PLAN_H_

#include <string>
#include <vector>

#include "core/item.h"
#include "optimizer/search.h"
#include "platform/console.h"

// One line of the plan: what to do with one item.
struct PlanLine {
  std::string label;
  // "재연마 안함", or "<source> -> <target>".
  std::string text;
  // The item keeps what it wears.
  bool kept = false;
};

// The plan of `result` for `items` (the items the search was made for), a
// line per item.
std::vector<PlanLine> PlanLines(const std::vector<Item>& items, const std::vector<PlannedItem>& plan);

// The lines as text: the label padded to ten bytes, then the text.
std::string PlanText(const std::vector<PlanLine>& lines);

// The lines on the console: rows alternately normal and bright white, the
// text of a kept item in cyan; the attribute normal afterwards.
void ShowPlan(platform::Console& console, const std::vector<PlanLine>& lines);

#endif  // REFORGE_REPORT_PLAN_H_
