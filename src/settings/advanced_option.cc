#include "settings/advanced_option.h"

#include "settings/setting_reader.h"
#include "settings/stat_lines.h"
#include "settings/worn_reforge.h"

namespace {

// Sets `value` where the file has the key; reports happen in the reader.
template <typename T>
void Assign(const std::optional<T>& found, T& value) {
  if (found) value = *found;
}

void ReadFlatValues(SettingReader& reader, Settings& settings) {
  Assign(reader.GetBool("USE_EASY_OPTION"), settings.use_easy_option);
  Assign(reader.GetBool("USE_FULL_SEARCH"), settings.use_full_search);
  settings.max_changes = reader.GetUint("MAX_CHANGES");
  Assign(reader.GetList("KEEP_ITEMS"), settings.keep_items);
  for (size_t position = 0; position < settings.weights.size(); ++position) {
    Assign(reader.GetFloat(kWeightKeys[position], kWeightLimit), settings.weights[position]);
  }
  Assign(reader.GetFloat("CAP_YELLOW_HIT"), settings.caps.hit.yellow);
  Assign(reader.GetFloat("CAP_SPELL_HIT"), settings.caps.hit.spell);
  Assign(reader.GetFloat("CAP_WHITE_HIT"), settings.caps.hit.white);
  Assign(reader.GetFloat("CAP_EXP"), settings.caps.exp);
  Assign(reader.GetFloat("CURRENT_HIT"), settings.ratings.hit);
  Assign(reader.GetFloat("CURRENT_EXP"), settings.ratings.exp);
}

// The rest of the current block, after its GEAR_TYPE.
ResolvedItem ReadItem(SettingReader& reader, std::string label) {
  WornReforgeLines lines;
  Assign(reader.GetBool("REFORGE"), lines.by_value);
  Assign(reader.GetInt("REFORGE_SRC"), lines.source);
  Assign(reader.GetInt("REFORGE_DST"), lines.target);
  std::vector<StatValue> stats = ReadStatLines(reader);
  return ResolveWornReforge(std::move(label), std::move(stats), lines);
}

}  // namespace

std::optional<Settings> ReadAdvancedOptions(const std::string& file_name, Reporter& reporter) {
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return std::nullopt;

  Settings settings;
  ReadFlatValues(reader, settings);
  reader.SetBlockKey("GEAR_TYPE");
  while (std::optional<std::string> label = reader.FindValue("GEAR_TYPE")) {
    if (settings.items.size() == kMaxAdvancedItems) {
      ReportSettingProblem(reporter, SettingProblem::kTooManyItems, file_name);
      return std::nullopt;
    }
    ResolvedItem item = ReadItem(reader, std::move(*label));
    settings.items.push_back(std::move(item.item));
    settings.item_problems.insert(settings.item_problems.end(), item.problems.begin(), item.problems.end());
  }
  reader.SetBlockKey("");
  if (!reader.CheckKeys() || reader.HasBadValue()) return std::nullopt;
  return settings;
}
