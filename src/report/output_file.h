#ifndef REFORGE_REPORT_OUTPUT_FILE_H_
#define REFORGE_REPORT_OUTPUT_FILE_H_

#include <string>

#include "core/reforge_calculator.h"

// Writes the plan (PrintPlan) to `file_name`, replacing the file, in the
// platform's text-file form. False, after reporting "<name> 쓰기 실패", when
// the file cannot be written whole.
bool WriteResult(const std::string& file_name, ReforgeCalculator& calculator);

#endif  // REFORGE_REPORT_OUTPUT_FILE_H_
