/*
 * Loads gear-set folders for the benchmarks: a folder's settings file becomes a character with
 * weights, and that becomes a search space. Failure at either stage comes back as an empty
 * optional, and its messages are dropped by the silent reporter.
 */
#include "bench/gear_set.h"

#include <algorithm>

#include "optimizer/prepare_search.h"
#include "settings/advanced_option.h"

std::vector<std::filesystem::path> GearSetFolders(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  // With `error` passed, a root that cannot be opened yields the end iterator, so the result is an
  // empty list.
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (std::filesystem::exists(entry.path() / "setting" / "advanced.txt")) folders.push_back(entry.path());
  }
  // Directory iteration order is unspecified; sorting keeps the benchmarks' order the same between
  // runs.
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::optional<GearSet> ReadGearSet(const std::filesystem::path& folder) {
  SilentReporter reporter;
  const std::optional<Settings> settings = ReadAdvancedOptions((folder / "setting" / "advanced.txt").string(), reporter);
  if (!settings) return std::nullopt;
  GearSet gear;
  gear.character.caps = settings->caps;
  gear.character.ratings = settings->ratings;
  gear.character.items = settings->items;
  gear.weights = settings->weights;
  return gear;
}

std::optional<SearchSpace> PrepareGearSet(const GearSet& gear, bool full) {
  SilentReporter reporter;
  return PrepareSearch(gear.character, gear.weights, full, reporter);
}

std::optional<SearchSpace> PrepareGearSet(const std::filesystem::path& folder, bool full) {
  const std::optional<GearSet> gear = ReadGearSet(folder);
  if (!gear) return std::nullopt;
  return PrepareGearSet(*gear, full);
}

std::filesystem::path DefaultGearRoot() { return std::filesystem::path(REFORGE_SOURCE_DIR) / ".." / "shared" / "gear"; }
