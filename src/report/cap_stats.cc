/*
 * Adds up the items' stats as worn and as planned, and lays them out beside the hit and expertise
 * caps. MakeCapStats fills the totals, Lines turns them into finished rows, and both the text and
 * the console output take their rows from Lines, so the two cannot differ in wording.
 */
#include "report/cap_stats.h"

#include "core/text_format.h"

namespace {

// Column widths in CP949 bytes: label, cap, worn; the planned value ends
// the line. A longer text keeps one space before the next column.
constexpr size_t kLabelWidth = 10;
constexpr size_t kCapWidth = 10;
constexpr size_t kWornWidth = 16;

// The width counts bytes, and a Hangul syllable has two in CP949: "스킬 상한" is nine bytes and gets
// one space in a column of ten.
std::string Cell(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Row(const std::string& label, const std::string& cap, const std::string& worn,
                const std::string& planned) {
  return Cell(label, kLabelWidth) + Cell(cap, kCapWidth) + Cell(worn, kWornWidth) + planned + "\n";
}

std::string Amount(float value) { return Format("%.0f", static_cast<double>(value)); }

// Where `rating` lies against `cap`.
std::string AgainstCap(float rating, float cap) {
  // The sign picks the word: 2550 against a cap of 2570 gives -20 and prints "20 부족". Only exact
  // equality prints "딱 맞음"; an excess of 0.3 prints "0 초과".
  const double over = static_cast<double>(rating) - static_cast<double>(cap);
  if (over > 0) return Format("%.0f 초과", over);
  if (over < 0) return Format("%.0f 부족", -over);
  return "딱 맞음";
}

std::vector<std::string> Lines(const CapStats& s) {
  std::vector<std::string> lines;
  lines.push_back(Row("능력치", "상한", "착용", "계획"));
  lines.push_back(Row(StatName(STAT_HIT), "", Amount(s.worn.hit), Amount(s.planned.hit)));
  lines.push_back(Row("스킬 상한", Amount(s.caps.hit.yellow), AgainstCap(s.worn.hit, s.caps.hit.yellow),
                      AgainstCap(s.planned.hit, s.caps.hit.yellow)));
  lines.push_back(Row("독 상한", Amount(s.caps.hit.spell), AgainstCap(s.worn.hit, s.caps.hit.spell),
                      AgainstCap(s.planned.hit, s.caps.hit.spell)));
  lines.push_back(Row(StatName(STAT_EXP), "", Amount(s.worn.exp), Amount(s.planned.exp)));
  lines.push_back(Row("숙련 상한", Amount(s.caps.exp), AgainstCap(s.worn.exp, s.caps.exp),
                      AgainstCap(s.planned.exp, s.caps.exp)));
  for (int32_t stat = 0; stat < kStatCount; ++stat) {
    // These two have their rows above, taken from the full ratings; the rows below count the items
    // alone.
    if (stat == STAT_HIT || stat == STAT_EXP) continue;
    const size_t at = static_cast<size_t>(stat);
    lines.push_back(Row(StatName(stat), "", Amount(s.worn_items[at]), Amount(s.planned_items[at])));
  }
  return lines;
}

}  // namespace

CapStats MakeCapStats(const std::vector<Item>& items, const std::vector<PlannedItem>& plan, const Caps& caps,
                      const Ratings& worn, const Ratings& planned) {
  // The totals must start at zero, because the loop only adds to them.
  CapStats stats{caps, worn, planned, {}, {}};
  // Items and plan are matched by index, so the plan needs an entry for each item.
  for (size_t i = 0; i < items.size(); ++i) {
    const std::array<float, kStatCount> as_worn = ReforgedStats(items[i].stats, items[i].worn);
    const std::array<float, kStatCount> as_planned = ReforgedStats(items[i].stats, plan[i].reforge);
    for (size_t stat = 0; stat < kStatCount; ++stat) {
      stats.worn_items[stat] += as_worn[stat];
      stats.planned_items[stat] += as_planned[stat];
    }
  }
  return stats;
}

std::string CapStatsText(const CapStats& stats) {
  std::string text;
  for (const std::string& line : Lines(stats)) text += line;
  return text;
}

void ShowCapStats(platform::Console& console, const CapStats& stats) {
  const std::vector<std::string> lines = Lines(stats);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Row 0 is the heading and stays normal; the hit row after it is the first bright one.
    console.SetAttribute(i % 2 == 1 ? platform::ATTR_BRIGHT_WHITE : platform::ATTR_NORMAL);
    console.Write(lines[i]);
  }
  console.SetAttribute(platform::ATTR_NORMAL);
}
