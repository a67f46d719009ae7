#include "report/output_file.h"

#include <fstream>

#include "core/text_format.h"
#include "platform/text.h"

bool WriteOutputFile(const std::string& file_name, const std::vector<PlanLine>& lines, Reporter& reporter) {
  std::ofstream file(file_name, std::ios::out | std::ios::trunc);
  if (file.is_open()) {
    file << platform::ToFileText(platform::WithoutControls(PlanText(lines)));
    file.close();
    if (!file.fail()) return true;
  }
  reporter.Error(Format("%s 쓰기 실패", file_name.c_str()));
  return false;
}
