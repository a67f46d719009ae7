#include "report/output_file.h"

#include <fstream>

#include "core/text_format.h"
#include "platform/text.h"

std::string OutputText(const std::vector<PlanLine>& plan, const ResultSections& sections) {
  return PlanText(plan) + ResultSectionsText(sections);
}

bool WriteOutputFile(const std::string& file_name, const std::string& text, Reporter& reporter) {
  std::ofstream file(file_name, std::ios::out | std::ios::trunc);
  if (file.is_open()) {
    file << platform::ToFileText(platform::WithoutControls(text));
    file.close();
    if (!file.fail()) return true;
  }
  reporter.Error(Format("%s 쓰기 실패", file_name.c_str()));
  return false;
}
