/*
 * Joins the plan and the result sections into one text, and writes a text by dropping its
 * controls, giving it the file form and then replacing the file, in that order.
 */
#include "report/output_file.h"

#include "core/text_format.h"
#include "platform/file_replace.h"
#include "platform/text.h"

std::string OutputText(const std::vector<PlanLine>& plan, const ResultSections& sections) {
  return PlanText(plan) + ResultSectionsText(sections);
}

bool WriteOutputFile(const std::string& file_name, const std::string& text, Reporter& reporter) {
  if (platform::ReplaceFileContents(file_name, platform::ToFileText(platform::WithoutControls(text)))) {
    return true;
  }
  reporter.Error(Format("%s 쓰기 실패", file_name.c_str()));
  return false;
}
