/*
 * Lays out the table of best EP per number of changes. RowText writes the line of one row, Lines
 * puts the heading before the rows and the changed items under them, and both outputs print what
 * Lines returns. Each Line carries a flag for the plan's row, which the console turns into colour
 * and the text output ignores.
 */
#include "report/change_lines.h"

#include <vector>

#include "core/text_format.h"

namespace {

// Column widths in CP949 bytes: the count (like the plan's label), the EP,
// the gain; a longer text keeps one space before the next column.
constexpr size_t kCountWidth = 10;
constexpr size_t kEpWidth = 10;
constexpr size_t kGainWidth = 10;
constexpr size_t kLabelWidth = 10;

std::string Cell(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string ReforgeText(const Reforge& reforge, float amount) {
  return std::string(StatName(reforge.source)) + " -> " + StatName(reforge.target) +
         Format(" (%.0f)", static_cast<double>(amount));
}

// A change must have a worn or a planned reforge: without a worn one, the planned one is read
// unchecked.
std::string ActionText(const ItemChange& change) {
  if (!change.worn) return "새로 " + ReforgeText(*change.planned, change.planned_amount);
  const std::string worn = ReforgeText(*change.worn, change.worn_amount);
  if (!change.planned) return worn + " 되돌리기";
  return worn + " 대신 " + ReforgeText(*change.planned, change.planned_amount);
}

struct Line {
  std::string text;
  bool plan = false;
};

std::string RowText(const ChangeTable& table, size_t k) {
  const ChangeRow& row = table.rows[k];
  const std::string count = Cell(std::to_string(k) + "개", kCountWidth);
  // Row 0 has no row before it, hence the test of k first.
  if (k > 0 && row.record.ep == table.rows[k - 1].record.ep) {
    return count + std::to_string(k - 1) + "개보다 더 얻는 EP가 없습니다.";
  }
  std::string text = count + Cell(Format("%.2f", static_cast<double>(row.record.ep)), kEpWidth);
  std::string note;
  if (k == 0) note = "지금 착용한 그대로";
  // Row 0 can be the plan as well, and then reads "지금 착용한 그대로 (위의 계획)".
  if (k == table.plan_row) note += note.empty() ? "위의 계획" : " (위의 계획)";
  const std::string gain = Format("+%.2f", static_cast<double>(row.record.ep - table.worn_ep));
  // The gain is padded only when a note follows, so a line without one has no trailing spaces.
  return note.empty() ? text + gain : text + Cell(gain, kGainWidth) + note;
}

std::vector<Line> Lines(const ChangeTable& table) {
  std::vector<Line> lines;
  if (table.rows.empty()) return lines;
  // Spaced by hand to the column widths: nine bytes and one space, then seven and three. A change
  // of kCountWidth or kEpWidth must be repeated here.
  lines.push_back({"바꾸는 수 최대 EP   늘어남"});
  for (size_t k = 0; k < table.rows.size(); ++k) {
    const std::string row = RowText(table, k);
    lines.push_back({row, k == table.plan_row});
    // The same test as in RowText; the two must agree, or a row said to gain nothing would still
    // list its changes.
    if (k > 0 && table.rows[k].record.ep == table.rows[k - 1].record.ep) continue;
    for (const ItemChange& change : table.rows[k].changes) {
      lines.push_back({"  " + Cell(change.label, kLabelWidth) + ActionText(change)});
    }
  }
  return lines;
}

}  // namespace

std::string ChangeTableText(const ChangeTable& table) {
  std::string text;
  for (const Line& line : Lines(table)) text += line.text + "\n";
  return text;
}

void ShowChangeTable(platform::Console& console, const ChangeTable& table) {
  for (const Line& line : Lines(table)) {
    if (line.plan) console.SetAttribute(platform::ATTR_BRIGHT_GREEN);
    console.Write(line.text + "\n");
    if (line.plan) console.SetAttribute(platform::ATTR_NORMAL);
  }
}
