#include "bench/gear_set.h"

#include <algorithm>

std::vector<std::filesystem::path> GearSetFolders(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (std::filesystem::exists(entry.path() / "setting" / "advanced.txt")) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::unique_ptr<ReforgeCalculator> PrepareGearSet(const std::filesystem::path& folder, bool full) {
  auto calculator = std::make_unique<ReforgeCalculator>();
  if (!calculator->LoadAdvancedOption((folder / "setting" / "advanced.txt").string())) return nullptr;
  if (full) calculator->_use_full_search = true;
  if (!calculator->PrepareSearch()) return nullptr;
  return calculator;
}

std::filesystem::path DefaultGearRoot() { return std::filesystem::path(REFORGE_SOURCE_DIR) / ".." / "shared" / "gear"; }
