#ifndef REFORGE_REPORT_CHANGE_LINES_H_
#define REFORGE_REPORT_CHANGE_LINES_H_

#include <string>

#include "optimizer/change_table.h"
#include "platform/console.h"

// The table as text, nothing for an empty table: a heading, then per row
// a line with its count of changes, its EP and its gain over the EP worn
// now (row 0 says it is what is worn, the plan's row says it is the plan
// above), followed by one line per changed item: its label padded to ten
// bytes (CP949) after two spaces, then what to do, with the amounts the
// reforges move: "새로 <reforge>", "<worn> 대신 <reforge>" or "<worn>
// 되돌리기". A row that buys nothing over the one before says so instead
// of its items.
std::string ChangeTableText(const ChangeTable& table);

// The same lines on the console, the plan's row in bright green; the
// attribute normal afterwards. Nothing for an empty table.
void ShowChangeTable(platform::Console& console, const ChangeTable& table);

#endif  // REFORGE_REPORT_CHANGE_LINES_H_
