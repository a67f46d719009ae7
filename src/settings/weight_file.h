#ifndef REFORGE_SETTINGS_WEIGHT_FILE_H_
#define REFORGE_SETTINGS_WEIGHT_FILE_H_

#include <map>
#include <optional>
#include <string>

#include "core/reporter.h"
#include "core/stat.h"

// Weight sets by name (STAT_WEIGHT_TYPE, as written: a talent tree's
// WeightSetName, or any other).
using WeightSets = std::map<std::string, Weights>;

// The STAT_WEIGHT_TYPE blocks of setting/ep.txt; weights a block leaves
// out are 0, and a later block of a name replaces an earlier one. None,
// after the reports, when the file cannot be read, or holds a bad value or
// an unknown key.
std::optional<WeightSets> ReadWeightSets(const std::string& file_name, Reporter& reporter);

#endif  // REFORGE_SETTINGS_WEIGHT_FILE_H_
