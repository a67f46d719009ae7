#ifndef REFORGE_BENCH_GEAR_SET_H_
#define REFORGE_BENCH_GEAR_SET_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/reforge_calculator.h"

// The gear-set folders below `root` (each holding setting/advanced.txt),
// sorted by name.
std::vector<std::filesystem::path> GearSetFolders(const std::filesystem::path& root);

// A calculator loaded from one gear set and prepared for the search, with
// no message sinks; `full`: over every reforge (USE_FULL_SEARCH). Null when
// the folder does not load.
std::unique_ptr<ReforgeCalculator> PrepareGearSet(const std::filesystem::path& folder, bool full = false);

// The default folder of gear sets, relative to the repository.
std::filesystem::path DefaultGearRoot();

#endif  // REFORGE_BENCH_GEAR_SET_H_
