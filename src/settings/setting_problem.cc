/*
 * Builds the messages for settings problems and hands them to the Reporter as one error: the
 * message, then the place under it. The short ReportSettingProblem makes up a place for the file
 * as a whole and passes it to the long one, which drops a problem that has no message.
 */
#include "settings/setting_problem.h"

#include <filesystem>
#include <system_error>

#include "platform/text.h"
#include "settings/settings_file.h"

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
    // Listed instead of a default label, so that a compiler that checks switches can point out a
    // new kind without a message.
    case SettingProblem::kNotFound:
    case SettingProblem::kNotInBlock:
      break;
  }
  return std::nullopt;
}

std::string SettingPlaceText(const SettingPlace& place) {
  std::string text = place.file;
  if (place.line != 0) {
    text.append(" ").append(std::to_string(place.line)).append("번째 줄");
    if (!place.text.empty()) text.append(": \"").append(place.text).append("\"");
  }
  if (!place.hint.empty()) text.append(" / ").append(place.hint);
  return text;
}

void ReportSettingProblem(Reporter& reporter, SettingProblem problem, const std::string& text,
                          const SettingPlace& place) {
  if (const std::optional<std::string> message = SettingProblemMessage(problem, text)) {
    reporter.Error(*message + "\n" + SettingPlaceText(place));
  }
}

namespace {

std::string PathForDisplay(const std::filesystem::path& path) {
  // Neither build's narrow path is CP949 for sure (UTF-8 on Linux, the
  // ANSI code page on Windows); UTF-16 is what both can give.
  try {
    return platform::Utf16ToCp949(path.u16string());
  } catch (const std::exception&) {
    // Stands for the whole path: a failed conversion must not stop the report it belongs to.
    return "?";
  }
}

// Why a file may be missing though the user sees it: the tool was started
// inside the folder that holds it.
std::string OpenHint(const std::filesystem::path& folder) {
  // Names such as setting/cache.txt are relative, so from inside that folder the search goes to
  // setting/setting/cache.txt.
  if (folder.filename() == "setting") return "setting 폴더 안에서 실행했습니다. 그 위의 작업 폴더에서 실행해 주세요";
  return "";
}

}  // namespace

std::string LookedForPath(const std::string& file_name) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return file_name;
  // An absolute file_name replaces the folder in this join.
  return PathForDisplay((folder / file_name).make_preferred());
}

void ReportSettingProblem(Reporter& reporter, SettingProblem problem, const std::string& text) {
  SettingPlace place;
  switch (problem) {
    case SettingProblem::kOpen: {
      place.file = "찾은 곳: " + LookedForPath(text);
      std::error_code error;
      // If the folder cannot be found out, the path is empty and gives no hint.
      place.hint = OpenHint(std::filesystem::current_path(error));
      break;
    }
    case SettingProblem::kTooLarge:
      place.file = text;
      // The shift turns bytes into whole MiB and rounds down, so a limit that is no multiple of 1
      // MiB would show too small.
      place.hint = std::to_string(kMaxSettingsFileBytes >> 20) + " MiB까지 읽습니다";
      break;
    default:
      place.file = text;
      break;
  }
  ReportSettingProblem(reporter, problem, text, place);
}
