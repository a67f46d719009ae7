#ifndef REFORGE_SETTINGS_ADVANCED_OPTION_H_
#define REFORGE_SETTINGS_ADVANCED_OPTION_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/item.h"
#include "core/reporter.h"
#include "core/stat.h"

// Far more item blocks than any character wears; a file with more is
// refused before it is read on.
inline constexpr size_t kMaxAdvancedItems = 1000;

// What setting/advanced.txt says. Values the file leaves out keep these
// defaults.
struct Settings {
  bool use_easy_option = false;
  // Every reforge of every item unless the file asks for the pruned lists.
  bool use_full_search = true;
  // The most items the plan may change from what they wear (MAX_CHANGES);
  // none: as many as the best plan needs.
  std::optional<uint32_t> max_changes;
  // Labels of the items that keep what they wear (KEEP_ITEMS), as written;
  // they are matched against the items once those are known (in easy mode
  // only after the armory is read).
  std::vector<std::string> keep_items;
  Weights weights{};
  Caps caps;
  Ratings ratings;
  // In file order, each with its worn reforge resolved (ResolveWornReforge).
  std::vector<Item> items;
  // The messages of the items' unusable worn reforges, in item order, each
  // with its place under it (at most kMaxShownProblems, then one that
  // counts the rest); not reported here: only a run that searches these
  // items shows them, and then stops.
  std::vector<std::string> item_problems;
};

// Reads the file: USE_EASY_OPTION, USE_FULL_SEARCH, MAX_CHANGES,
// KEEP_ITEMS, the weights, the caps, CURRENT_HIT, CURRENT_EXP, then the
// GEAR_TYPE blocks, in that order, so that the reports come in that order. None, after the reports, when the
// file cannot be read, holds a bad value or an unknown key, or has more
// than kMaxAdvancedItems items. In advanced mode it warns (and goes on)
// when CURRENT_HIT or CURRENT_EXP is below what the items carry, or every
// weight is 0.
std::optional<Settings> ReadAdvancedOptions(const std::string& file_name, Reporter& reporter);

#endif  // REFORGE_SETTINGS_ADVANCED_OPTION_H_
