#include "report/output_file.h"

#include <fstream>
#include <sstream>

#include "core/text_format.h"
#include "platform/text.h"

bool WriteResult(const std::string& file_name, ReforgeCalculator& calculator) {
  std::ofstream file(file_name, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    calculator.ReportError(Format("%s 쓰기 실패", file_name.c_str()));
    return false;
  }
  std::ostringstream plan;
  calculator.PrintPlan(plan);
  file << platform::ToFileText(platform::WithoutControls(plan.str()));
  file.close();
  if (file.fail()) {
    calculator.ReportError(Format("%s 쓰기 실패", file_name.c_str()));
    return false;
  }
  return true;
}
