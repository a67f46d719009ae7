#include <string>
#include <vector>

#include "armory/armory_host.h"
#include "core/reforge_calculator.h"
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

}  // namespace

bool ReforgeCalculator::LoadArmoryAddress(const std::string& file_name) {
  const SettingsFile file = ReadSettingsFile(file_name);
  if (file.status != SettingsFileStatus::kRead) {
    ReportError(file_name + (file.status == SettingsFileStatus::kTooLarge ? " 파일이 너무 큽니다."
                                                                          : " 파일을 열 수 없습니다."));
    return false;
  }
  // The address goes into the requests as the file means its bytes (UTF-8
  // for a UTF-8 or UTF-16 file); the console shows it as it was written.
  const std::string text = WithLfLineEnds(SettingsTextBytes(file.bytes));
  const std::string line = text.substr(0, text.find('\n'));
  _armory_address = line;
  if (line.empty()) {
    ReportError(file_name + "에 전투정보실 주소가 없습니다.");
    return false;
  }

  const std::string prefix = std::string(kArmoryHost) + "/wow/ko/character/";
  const size_t found = line.find(prefix);
  if (found == std::string::npos) {
    ReportError(SettingsTextForDisplay(_armory_address) + " / 잘못된 전투정보실 주소입니다.");
    _armory_address += " / 잘못된 전투정보실 주소입니다.";
    return false;
  }
  std::string address = line.substr(found);
  if (address.back() != '/') address += '/';
  // Segment 1 is the host; 7 is the page of the character, if any.
  const std::vector<size_t> starts = SegmentStarts(address);
  if (starts.size() >= 7) {
    const size_t page = starts[6];
    const size_t page_end = address.find('/', page);
    if (address.compare(page, page_end - page, "advanced") == 0) {
      address.erase(page_end);
    } else {
      address.erase(page);
      address += "advanced";
    }
  } else {
    address += "advanced";
  }
  _armory_address = address;
  _use_armory = true;
  return true;
}
