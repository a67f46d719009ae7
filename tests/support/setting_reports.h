#ifndef REFORGE_TESTS_SUPPORT_SETTING_REPORTS_H_
#define REFORGE_TESTS_SUPPORT_SETTING_REPORTS_H_

#include <string>
#include <utility>
#include <vector>

// Collects the typed reports of a settings reader; the reader takes a plain
// function pointer, so the list is a process-wide one that each test clears.
inline std::vector<std::pair<int, std::string>>& SettingReports() {
  static std::vector<std::pair<int, std::string>> reports;
  return reports;
}

inline void RecordSettingReport(int32_t kind, std::string text) {
  SettingReports().emplace_back(kind, std::move(text));
}

#endif  // REFORGE_TESTS_SUPPORT_SETTING_REPORTS_H_
