/*
 * Puts together what follows the plan: the result line, the cap stats and, if it has rows, the
 * change table. The text and the console version are written separately, so a section added or
 * moved in one must be changed in the other too.
 */
#include "report/result_sections.h"

#include "core/text_format.h"
#include "report/change_lines.h"

namespace {

const char* const kSeparator = "----------------------\n";

// The result line in the pieces that take their own colours.
struct ResultPieces {
  std::string head, worn, gain, tail;
};

// An EP of 1050.5 over a worn 1000 gives "기존 1000.00" and " +50.50". The spaces and the line end
// are inside the pieces, so they are joined with nothing between.
ResultPieces PiecesOf(const ResultLine& line) {
  return {Format("최대 EP : %.2f ( ", static_cast<double>(line.ep)),
          Format("기존 %.2f", static_cast<double>(line.worn_ep)),
          Format(" +%.2f", static_cast<double>(line.ep - line.worn_ep)),
          Format(", 적중 : %.0f, 숙련 : %.0f )\n", static_cast<double>(line.hit), static_cast<double>(line.exp))};
}

}  // namespace

std::string ResultLineText(const ResultLine& line) {
  const ResultPieces pieces = PiecesOf(line);
  return pieces.head + pieces.worn + pieces.gain + pieces.tail;
}

std::string ResultSectionsText(const ResultSections& sections) {
  std::string text = kSeparator + ResultLineText(sections.result) + kSeparator + CapStatsText(sections.stats);
  if (!sections.changes.rows.empty()) text += kSeparator + ChangeTableText(sections.changes);
  return text;
}

void ShowResultSections(platform::Console& console, const ResultSections& sections) {
  const ResultPieces pieces = PiecesOf(sections.result);
  console.Write(kSeparator);
  console.Write(pieces.head);
  console.SetAttribute(platform::ATTR_DARK_YELLOW);
  console.Write(pieces.worn);
  console.SetAttribute(platform::ATTR_BRIGHT_GREEN);
  console.Write(pieces.gain);
  console.SetAttribute(platform::ATTR_NORMAL);
  console.Write(pieces.tail);
  console.Write(kSeparator);
  ShowCapStats(console, sections.stats);
  // Returning here leaves the attribute normal, as ShowCapStats resets it after its last row.
  if (sections.changes.rows.empty()) return;
  console.Write(kSeparator);
  ShowChangeTable(console, sections.changes);
}
