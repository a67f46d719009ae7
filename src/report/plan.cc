/*
 * Turns the planned reforges into one line per item and prints the lines plain or in colour. Both
 * outputs pad with PaddedLabel, so their text starts in the same column.
 */
#include "report/plan.h"

namespace {

// The label column: ten bytes (CP949), longer labels run into the text.
constexpr size_t kLabelWidth = 10;

std::string PaddedLabel(const std::string& label) {
  return label.size() >= kLabelWidth ? label : label + std::string(kLabelWidth - label.size(), ' ');
}

std::string ReforgeText(const std::optional<Reforge>& reforge) {
  if (!reforge) return "재연마 안함";
  return std::string(StatName(reforge->source)) + " -> " + StatName(reforge->target);
}

}  // namespace

std::vector<PlanLine> PlanLines(const std::vector<Item>& items, const std::vector<PlannedItem>& plan) {
  std::vector<PlanLine> lines;
  // Lines follow the plan's order and take the label at the same index, so `items` must be at
  // least as long as `plan`.
  for (size_t i = 0; i < plan.size(); ++i) lines.push_back(PlanLine{items[i].label, ReforgeText(plan[i].reforge), plan[i].kept});
  return lines;
}

std::string PlanText(const std::vector<PlanLine>& lines) {
  std::string text;
  for (const PlanLine& line : lines) text += PaddedLabel(line.label) + line.text + "\n";
  return text;
}

void ShowPlan(platform::Console& console, const std::vector<PlanLine>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    console.SetAttribute(i % 2 == 1 ? platform::ATTR_BRIGHT_WHITE : platform::ATTR_NORMAL);
    console.Write(PaddedLabel(lines[i].label));
    // Only the text turns cyan; the next row's attribute, or the reset after the loop, ends it.
    if (lines[i].kept) console.SetAttribute(platform::ATTR_CYAN);
    console.Write(lines[i].text + "\n");
  }
  console.SetAttribute(platform::ATTR_NORMAL);
}
