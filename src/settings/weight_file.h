#ifndef REFORGE_SETTINGS_WEIGHT_FILE_H_
#define REFORGE_SETTINGS_WEIGHT_FILE_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "core/reporter.h"
#include "core/stat.h"

// Weight sets by name (STAT_WEIGHT_TYPE, as written: a talent tree's
// WeightSetName, or any other).
using WeightSets = std::map<std::string, Weights>;

// Far more sets than there are talent trees; a file with more is refused
// before it is read on.
inline constexpr size_t kMaxWeightSets = 1000;

// The STAT_WEIGHT_TYPE blocks of setting/ep.txt; weights a block leaves
// out are 0, and a later block of a name replaces an earlier one. None,
// after the reports, when the file cannot be read, holds a bad value or an
// unknown key, or has more than kMaxWeightSets blocks.
std::optional<WeightSets> ReadWeightSets(const std::string& file_name, Reporter& reporter);

#endif  // REFORGE_SETTINGS_WEIGHT_FILE_H_
