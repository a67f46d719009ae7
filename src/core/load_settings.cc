// The calculator's loaders: each runs its settings stage and copies the
// values into the fields that the rest of the calculator reads.
#include <optional>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/reforge_calculator.h"
#include "core/reporter.h"
#include "settings/advanced_option.h"
#include "settings/armory_address.h"
#include "settings/cache_file.h"
#include "settings/setting_reader.h"
#include "settings/stat_lines.h"
#include "settings/weight_file.h"

namespace {

// The stages' errors through the calculator's sinks.
class CalculatorReporter : public Reporter {
 public:
  explicit CalculatorReporter(ReforgeCalculator& calculator) : _calculator(calculator) {}

  // Three levels go onto two sinks: a warning and an info line both reach ReportInfo and differ in
  // wait_key alone, true for the warning.
  void Error(const std::string& text) override { _calculator.ReportError(text); }
  void Warning(const std::string& text) override { _calculator.ReportInfo(text, true); }
  void Info(const std::string& text) override { _calculator.ReportInfo(text, false); }

 private:
  ReforgeCalculator& _calculator;
};

// Drops every report, so that a second pass over a file can run without telling the user the same
// things twice.
class SilentReporter : public Reporter {
 public:
  void Error(const std::string&) override {}
  void Warning(const std::string&) override {}
  void Info(const std::string&) override {}
};

// The item blocks as written, the worn reforge still in the stats: the
// form that PrepareSearch undoes (and reports on). The file's reports came
// from ReadAdvancedOptions already.
std::vector<Equipment> ItemsAsWritten(const std::string& file_name) {
  SilentReporter silent;
  SettingReader reader(file_name, silent);
  std::vector<Equipment> items;
  reader.SetBlockKey("GEAR_TYPE");
  // The size is tested before an item is added, so the list can reach kMaxAdvancedItems + 1
  // entries but no more, however many blocks the file holds.
  while (items.size() <= kMaxAdvancedItems) {
    std::optional<std::string> label = reader.FindValue("GEAR_TYPE");
    if (!label) break;
    Equipment item;
    item._gear_type = std::move(*label);
    // A missing key leaves the item unreforged, with -1 for source and target; stat codes run from
    // 0 to 7, so -1 cannot be mistaken for one.
    item._reforge = reader.GetBool("REFORGE").value_or(false);
    item._reforge_src = reader.GetInt("REFORGE_SRC").value_or(-1);
    item._reforge_dst = reader.GetInt("REFORGE_DST").value_or(-1);
    item._stat_vect = ReadStatLines(reader);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

// Goes through the file twice: ReadAdvancedOptions gives the options and ItemsAsWritten the items.
// The items are replaced even when the first pass gives nothing; the other fields then keep their
// values.
bool ReforgeCalculator::LoadAdvancedOption(const std::string& file_name) {
  CalculatorReporter reporter(*this);
  const std::optional<Settings> settings = ReadAdvancedOptions(file_name, reporter);
  _equipment_vect = ItemsAsWritten(file_name);
  if (!settings) return false;
  // Load tests this flag right after the call, to decide whether the cache, the armory address and
  // the weight sets are read at all.
  _use_easy_option = settings->use_easy_option;
  _use_full_search = settings->use_full_search;
  // Copying from a fixed array leaves exactly kWeightCount entries in WeightIndex order. In an
  // armory run Load may later put the talent tree's own set in their place.
  _weight_vect.assign(settings->weights.begin(), settings->weights.end());
  _cap_yellow_hit = settings->caps.hit.yellow;
  _cap_spell_hit = settings->caps.hit.spell;
  _cap_white_hit = settings->caps.hit.white;
  _cap_exp = settings->caps.exp;
  _current_hit = settings->ratings.hit;
  _current_exp = settings->ratings.exp;
  return true;
}

bool ReforgeCalculator::LoadCache(const std::string& file_name) {
  CalculatorReporter reporter(*this);
  const std::optional<std::vector<CachedItem>> items = ReadCache(file_name, reporter);
  if (!items) return false;
  // Appends, so a second call adds to the entries of the first. On failure nothing is added, and
  // Load only notes the result in _cache_loaded and goes on.
  _cached_item_vect.insert(_cached_item_vect.end(), items->begin(), items->end());
  return true;
}

bool ReforgeCalculator::LoadWeight(const std::string& file_name) {
  CalculatorReporter reporter(*this);
  const std::optional<WeightSets> sets = ReadWeightSets(file_name, reporter);
  if (!sets) return false;
  // A set replaces an earlier one of the same name, and sets under other names stay. Load later
  // looks one up by the name that WeightSetName gives.
  for (const auto& [name, weights] : *sets) _weight_set_map[name].assign(weights.begin(), weights.end());
  return true;
}

bool ReforgeCalculator::LoadArmoryAddress(const std::string& file_name) {
  CalculatorReporter reporter(*this);
  const std::optional<std::string> address = ReadArmoryAddress(file_name, reporter);
  if (!address) return false;
  _armory_address = *address;
  // Set only once an address has been stored, since Load takes this flag as leave to read the
  // armory page at _armory_address.
  _use_armory = true;
  return true;
}
