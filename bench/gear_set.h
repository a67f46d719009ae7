#ifndef REFORGE_BENCH_GEAR_SET_H_
#define REFORGE_BENCH_GEAR_SET_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/reporter.h"
#include "optimizer/search_space.h"

// A reporter that drops everything.
class SilentReporter final : public Reporter {
 public:
  void Error(const std::string&) override {}
  void Warning(const std::string&) override {}
  void Info(const std::string&) override {}
};

// The gear-set folders below `root` (each holding setting/advanced.txt),
// sorted by name.
std::vector<std::filesystem::path> GearSetFolders(const std::filesystem::path& root);

// What a gear set's settings file says: the character and its weights.
struct GearSet {
  Character character;
  Weights weights{};
};
// Empty when the folder does not load.
std::optional<GearSet> ReadGearSet(const std::filesystem::path& folder);

// A gear set prepared for the search; `full`: over every reforge
// (USE_FULL_SEARCH). Empty when it does not load or prepare.
std::optional<SearchSpace> PrepareGearSet(const GearSet& gear, bool full);
std::optional<SearchSpace> PrepareGearSet(const std::filesystem::path& folder, bool full = false);

// The default folder of gear sets, relative to the repository.
std::filesystem::path DefaultGearRoot();

#endif  // REFORGE_BENCH_GEAR_SET_H_
