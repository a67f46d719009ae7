#ifndef REFORGE_REPORT_OUTPUT_FILE_H_
#define REFORGE_REPORT_OUTPUT_FILE_H_

#include <string>
#include <vector>

#include "core/reporter.h"
#include "report/plan.h"

// Writes the plan's text to `file_name` (CP949), replacing the file, in
// the platform's text-file form (control characters dropped). The file
// changes only once the new one is complete (platform::ReplaceFileContents):
// a failure or a kill leaves the plan of the run before. False, after
// reporting "<name> 쓰기 실패", when the file cannot be written whole, and
// when `file_name` is a folder, a pipe or a device, which is not opened.
bool WriteOutputFile(const std::string& file_name, const std::vector<PlanLine>& lines, Reporter& reporter);

#endif  // REFORGE_REPORT_OUTPUT_FILE_H_
