/*
 * Reads the advanced options file into Settings: first the flat values, then a block per item,
 * then checks over the whole. ReadItem and AddItemProblems turn each block into an item and its
 * problem messages; the warnings come last, when the items can be added up. The reader remembers
 * the place of its latest lookup, so LastPlace has to be called before the next lookup. A file
 * that does not open, too many items, a failed key check or a bad value gives no settings, while
 * item problems are handed back inside them.
 */
#include "settings/advanced_option.h"

#include <algorithm>

#include "core/text_format.h"
#include "settings/setting_reader.h"
#include "settings/stat_lines.h"
#include "settings/worn_reforge.h"

namespace {

// Sets `value` where the file has the key; reports happen in the reader.
template <typename T>
void Assign(const std::optional<T>& found, T& value) {
  if (found) value = *found;
}

// Where CURRENT_HIT and CURRENT_EXP stand, for the warnings about them.
struct RatingPlaces {
  SettingPlace hit;
  SettingPlace exp;
};

RatingPlaces ReadFlatValues(SettingReader& reader, Settings& settings) {
  Assign(reader.GetBool("USE_EASY_OPTION"), settings.use_easy_option);
  Assign(reader.GetBool("USE_FULL_SEARCH"), settings.use_full_search);
  // Stored directly and not through Assign, so the result of a missing key also replaces what
  // Settings started with.
  settings.max_changes = reader.GetUint("MAX_CHANGES");
  Assign(reader.GetList("KEEP_ITEMS"), settings.keep_items);
  // Keys and weights share their order; moving an entry in one of them would give weights to the
  // wrong stats.
  for (size_t position = 0; position < settings.weights.size(); ++position) {
    Assign(reader.GetFloat(kWeightKeys[position], kWeightLimit), settings.weights[position]);
  }
  Assign(reader.GetFloat("CAP_YELLOW_HIT"), settings.caps.hit.yellow);
  Assign(reader.GetFloat("CAP_SPELL_HIT"), settings.caps.hit.spell);
  Assign(reader.GetFloat("CAP_WHITE_HIT"), settings.caps.hit.white);
  Assign(reader.GetFloat("CAP_EXP"), settings.caps.exp);
  RatingPlaces places;
  Assign(reader.GetFloat("CURRENT_HIT"), settings.ratings.hit);
  // Taken before CURRENT_EXP is looked up, which would overwrite it.
  places.hit = reader.LastPlace();
  Assign(reader.GetFloat("CURRENT_EXP"), settings.ratings.exp);
  places.exp = reader.LastPlace();
  return places;
}

// The places of an item block's reforge lines, by WornReforgeLine.
using ReforgePlaces = std::array<SettingPlace, 5>;

// The rest of the current block, after its GEAR_TYPE.
ResolvedItem ReadItem(SettingReader& reader, std::string label, ReforgePlaces& places) {
  WornReforgeLines lines;
  Assign(reader.GetBool("REFORGE"), lines.by_value);
  // The enum value is the index, so a further WornReforgeLine needs a larger ReforgePlaces.
  places[static_cast<size_t>(WornReforgeLine::kByValue)] = reader.LastPlace();
  Assign(reader.GetInt("REFORGE_SRC"), lines.source);
  places[static_cast<size_t>(WornReforgeLine::kSource)] = reader.LastPlace();
  Assign(reader.GetInt("REFORGE_DST"), lines.target);
  places[static_cast<size_t>(WornReforgeLine::kTarget)] = reader.LastPlace();
  // Unlike the two numbers above, these stay text here; ResolveWornReforge gets both forms and
  // settles which reforge is meant.
  Assign(reader.FindValue("REFORGE_FROM"), lines.from);
  places[static_cast<size_t>(WornReforgeLine::kFrom)] = reader.LastPlace();
  Assign(reader.FindValue("REFORGE_TO"), lines.to);
  places[static_cast<size_t>(WornReforgeLine::kTo)] = reader.LastPlace();
  std::vector<StatValue> stats = ReadStatLines(reader);
  return ResolveWornReforge(std::move(label), std::move(stats), lines);
}

// The item's problems as messages with their place under them; the block's
// own line where the line they are about is absent.
void AddItemProblems(const ResolvedItem& item, const ReforgePlaces& places, const SettingPlace& block,
                     std::vector<std::string>& problems, size_t& hidden) {
  for (const WornReforgeProblem& problem : item.problems) {
    // The list is shared by all items, so the limit holds for the whole file; what goes beyond it
    // is only counted.
    if (problems.size() == kMaxShownProblems) {
      ++hidden;
      continue;
    }
    SettingPlace place = places[static_cast<size_t>(problem.line)];
    if (place.line == 0) place = block;
    // `place` is a copy, so a second problem about the same line does not inherit this hint.
    place.hint = problem.hint;
    problems.push_back(problem.message + "\n" + SettingPlaceText(place));
  }
}

std::string Amount(float value) { return Format("%g", static_cast<double>(value)); }

// CURRENT_HIT and CURRENT_EXP are totals: items, gems, enchants. Below the
// items' own amounts they cannot be, and the caps would be met too early.
void WarnOfLowRatings(const Settings& settings, const RatingPlaces& places, const std::string& file_name,
                      Reporter& reporter) {
  float hit = 0, exp = 0;
  for (const Item& item : settings.items) {
    // Summed with the worn reforges applied, because the ratings compared with them describe the
    // character as worn.
    const std::array<float, kStatCount> worn = ReforgedStats(item.stats, item.worn);
    hit += worn[STAT_HIT];
    exp += worn[STAT_EXP];
  }
  const auto warn = [&](const char* key, float rating, float items, SettingPlace place) {
    // Equal passes, as gems and enchants may add nothing: 620 against items of 620 is fine, 500
    // gets the warning.
    if (rating >= items) return;
    if (place.line == 0) place = SettingPlace{file_name, 0, "", std::string(key) + " 줄이 없어 0으로 셉니다"};
    reporter.Warning(Format("%s = %s: 아이템에 있는 것만의 합계 %s보다 작습니다. 보석, 마법부여까지 더한 합계를 적어 주세요.",
                            key, Amount(rating).c_str(), Amount(items).c_str()) +
                     "\n" + SettingPlaceText(place));
  };
  warn("CURRENT_HIT", settings.ratings.hit, hit, places.hit);
  warn("CURRENT_EXP", settings.ratings.exp, exp, places.exp);
}

void WarnOfZeroWeights(const Weights& weights, const std::string& file_name, Reporter& reporter) {
  // One weight other than zero is enough to tell reforges apart.
  if (std::any_of(weights.begin(), weights.end(), [](float weight) { return weight != 0; })) return;
  reporter.Warning("가중치가 모두 0입니다. 어느 재연마나 EP가 같아 계산한 재연마에 뜻이 없습니다.\n" +
                   SettingPlaceText(SettingPlace{file_name, 0, "", "STAT_WEIGHT_... 줄에 가중치를 적어 주세요"}));
}

}  // namespace

std::optional<Settings> ReadAdvancedOptions(const std::string& file_name, Reporter& reporter) {
  SettingReader reader(file_name, reporter);
  if (!reader.IsOpen()) return std::nullopt;

  Settings settings;
  const RatingPlaces rating_places = ReadFlatValues(reader, settings);
  // The flat keys are looked up before the block key is set, the items' keys after it.
  reader.SetBlockKey("GEAR_TYPE");
  size_t hidden_problems = 0;
  for (;;) {
    std::optional<std::string> label = reader.FindValue("GEAR_TYPE");
    // A malformed GEAR_TYPE line still opens its block: the blocks after
    // it are read and checked, though the run will stop.
    if (!label && !reader.InBlock()) break;
    // Kept now, because the lookups in ReadItem move the last place on.
    const SettingPlace block = reader.LastPlace();
    // Tested before the block is read: exactly kMaxAdvancedItems blocks are accepted, and one more
    // ends the reading with an error instead of being dropped silently.
    if (settings.items.size() == kMaxAdvancedItems) {
      ReportSettingProblem(reporter, SettingProblem::kTooManyItems, file_name,
                           SettingPlace{file_name, block.line, block.text,
                                        "아이템은 " + std::to_string(kMaxAdvancedItems) + "개까지 읽습니다"});
      return std::nullopt;
    }
    ReforgePlaces places;
    // A block with a malformed GEAR_TYPE gets an empty label, which serves only to check the rest
    // of it.
    ResolvedItem item = ReadItem(reader, label.value_or(""), places);
    AddItemProblems(item, places, block, settings.item_problems, hidden_problems);
    settings.items.push_back(std::move(item.item));
  }
  // Added past the limit on purpose, so the list can hold one entry more than kMaxShownProblems.
  if (hidden_problems != 0) {
    settings.item_problems.push_back(Format("%s 파일의 재연마 문제 %s개는 보이지 않았습니다. 위의 것을 고친 뒤 다시 실행해 주세요.",
                                            file_name.c_str(), std::to_string(hidden_problems).c_str()));
  }
  reader.SetBlockKey("");
  // Asked only after the last block, so a bad value early in the file does not keep the later
  // lines from being checked in the same run.
  if (!reader.CheckKeys() || reader.HasBadValue()) return std::nullopt;
  // Both warnings are about values typed into this file, and are left out when the easy option is
  // on.
  if (!settings.use_easy_option) {
    if (!settings.items.empty()) WarnOfLowRatings(settings, rating_places, file_name, reporter);
    WarnOfZeroWeights(settings.weights, file_name, reporter);
  }
  return settings;
}
