#include "settings/setting_problem.h"

std::optional<std::string> SettingProblemMessage(SettingProblem problem, const std::string& text) {
  switch (problem) {
    case SettingProblem::kOpen:
      return text + " 파일을 열 수 없습니다.";
    case SettingProblem::kBadValue:
      return text + " 구문에 잘못된 값이 설정되어 있습니다.";
    case SettingProblem::kUnexpectedKey:
      return text + " 잘못된 구문 설정입니다.";
    case SettingProblem::kEncoding:
      return text + " 파일에 CP949로 나타낼 수 없는 글자가 있습니다.";
    case SettingProblem::kTooLarge:
      return text + " 파일이 너무 큽니다.";
    case SettingProblem::kTooManyItems:
      return text + " 파일에 아이템이 너무 많습니다.";
    case SettingProblem::kTooManyWeightSets:
      return text + " 파일에 가중치 설정이 너무 많습니다.";
    case SettingProblem::kNotFound:
    case SettingProblem::kNotInBlock:
      break;
  }
  return std::nullopt;
}

void ReportSettingProblem(Reporter& reporter, SettingProblem problem, const std::string& text) {
  if (const std::optional<std::string> message = SettingProblemMessage(problem, text)) reporter.Error(*message);
}
