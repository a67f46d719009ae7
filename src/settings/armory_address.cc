#include "settings/armory_address.h"

#include <vector>

#include "core/armory_host.h"
#include "settings/setting_problem.h"
#include "settings/settings_file.h"
#include "settings/text_encoding.h"

namespace {

// Where each "/"-separated piece of `text` starts, empty pieces skipped.
std::vector<size_t> SegmentStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/' && (i == 0 || text[i - 1] == '/')) starts.push_back(i);
  }
  return starts;
}

// `address` (from the host on) ending in its "advanced" page.
std::string AdvancedPage(std::string address) {
  if (address.back() != '/') address += '/';
  // Segment 1 is the host; 7 is the page of the character, if any.
  const std::vector<size_t> starts = SegmentStarts(address);
  if (starts.size() >= 7) {
    const size_t page = starts[6];
    const size_t page_end = address.find('/', page);
    if (address.compare(page, page_end - page, "advanced") == 0) {
      address.erase(page_end);
      return address;
    }
    address.erase(page);
  }
  return address + "advanced";
}

}  // namespace

std::optional<std::string> ReadArmoryAddress(const std::string& file_name, Reporter& reporter) {
  const SettingsFile file = ReadSettingsFile(file_name);
  if (file.status != SettingsFileStatus::kRead) {
    ReportSettingProblem(
        reporter, file.status == SettingsFileStatus::kTooLarge ? SettingProblem::kTooLarge : SettingProblem::kOpen,
        file_name);
    return std::nullopt;
  }
  // The address goes into the requests as the file means its bytes (UTF-8
  // for a UTF-8 or UTF-16 file); the console shows it as it was written.
  const std::string text = WithLfLineEnds(SettingsTextBytes(file.bytes));
  const std::string line = text.substr(0, text.find('\n'));
  if (line.empty()) {
    reporter.Error(file_name + "에 전투정보실 주소가 없습니다.");
    return std::nullopt;
  }
  const size_t found = line.find(std::string(kArmoryHost) + "/wow/ko/character/");
  if (found == std::string::npos) {
    reporter.Error(SettingsTextForDisplay(line) + " / 잘못된 전투정보실 주소입니다.");
    return std::nullopt;
  }
  return AdvancedPage(line.substr(found));
}
