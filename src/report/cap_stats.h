#ifndef REFORGE_REPORT_CAP_STATS_H_
#define REFORGE_REPORT_CAP_STATS_H_

#include <array>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/item.h"
#include "core/stat.h"
#include "optimizer/search.h"
#include "platform/console.h"

// The stats as worn and under the plan, the way a player checks a plan:
// hit against the yellow and the spell cap, expertise against its cap,
// and every other stat's total.
struct CapStats {
  Caps caps;
  // Hit and expertise from every source (the items, gems, enchants and
  // the rest), as worn and under the plan.
  Ratings worn;
  Ratings planned;
  // By stat code: the items' own totals, as worn and under the plan.
  std::array<float, kStatCount> worn_items{};
  std::array<float, kStatCount> planned_items{};
};

// The stats of `items` as worn and under `plan` (a planned item per
// item); `worn` and `planned` are the ratings the search scored them with.
CapStats MakeCapStats(const std::vector<Item>& items, const std::vector<PlannedItem>& plan, const Caps& caps,
                      const Ratings& worn, const Ratings& planned);

// The stats as text: a heading, then hit and the two hit caps, expertise
// and its cap, then the other stats in stat-code order; a cap row says by
// how much the rating lies over or under it. Columns as in the plan: the
// label padded to ten bytes (CP949), then the cap, the worn and the
// planned value.
std::string CapStatsText(const CapStats& stats);

// The same lines on the console, rows alternately normal and bright
// white like the plan's; the attribute normal afterwards.
void ShowCapStats(platform::Console& console, const CapStats& stats);

#endif  // REFORGE_REPORT_CAP_STATS_H_
