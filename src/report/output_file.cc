#include "report/output_file.h"

#include "core/text_format.h"
#include "platform/file_replace.h"
#include "platform/text.h"

bool WriteOutputFile(const std::string& file_name, const std::vector<PlanLine>& lines, Reporter& reporter) {
  if (platform::ReplaceFileContents(file_name, platform::ToFileText(platform::WithoutControls(PlanText(lines))))) {
    return true;
  }
  reporter.Error(Format("%s 쓰기 실패", file_name.c_str()));
  return false;
}
