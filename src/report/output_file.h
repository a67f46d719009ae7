#ifndef REFORGE_REPORT_OUTPUT_FILE_H_
#define REFORGE_REPORT_OUTPUT_FILE_H_

#include <string>
#include <vector>

#include "core/reporter.h"
#include "report/plan.h"
#include "report/result_sections.h"

// What output.txt holds: the plan's lines (PlanText), then the sections
// after them as the console shows them (ResultSectionsText).
std::string OutputText(const std::vector<PlanLine>& plan, const ResultSections& sections);

// Writes `text` (CP949) to `file_name`, replacing the file, in the
// platform's text-file form (control characters dropped). The file
// changes only once the new one is complete (platform::ReplaceFileContents):
// a failure or a kill leaves the file of the run before. False, after
// reporting "<name> 쓰기 실패", when the file cannot be written whole, and
// when `file_name` is a folder, a pipe or a device, which is not opened.
bool WriteOutputFile(const std::string& file_name, const std::string& text, Reporter& reporter);

#endif  // REFORGE_REPORT_OUTPUT_FILE_H_
