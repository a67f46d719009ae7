#include "armory/read_armory.h"

#include <array>
#include <string_view>
#include <utility>

#include "armory/scrape.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace {

constexpr uint16_t kHttpPort = 80;
constexpr float kExpertiseCapWithRacialWeapon = 691.0f;
constexpr float kExpertiseCap = 781.0f;

// The message of a failed request: with the status of an answer that
// came, when it was not 200.
std::string RequestFailure(int32_t status) {
  const std::string failed = "전투정보실 요청 실패";
  return status == 0 ? failed : failed + " (HTTP " + std::to_string(status) + ")";
}

// The page at `path`. Empty when the request failed, after reporting it:
// as what the armory says when the body of an error answer is one of its
// notices and `notices` is set, else with the status.
std::optional<std::u16string> FetchPage(platform::HttpClient& client, const std::string& path, Reporter& reporter,
                                        bool notices = false) {
  std::u16string page;
  int32_t status = 0;
  if (client.GetPage(path, page, status)) return page;
  const char* const notice = notices && status != 0 ? ArmoryNotice(page) : nullptr;
  reporter.Error(notice ? std::string(notice) : RequestFailure(status));
  return std::nullopt;
}

// The first entry that stands in for the listed item; an entry without a
// random enchantment fits every one.
const CachedItem* CacheEntryFor(const std::vector<CachedItem>* cache, const ArmoryItem& listed) {
  if (!cache) return nullptr;
  for (const CachedItem& entry : *cache) {
    if (entry.item_id == listed.item_id && (entry.random_enchant == 0 || entry.random_enchant == listed.random_enchant))
      return &entry;
  }
  return nullptr;
}

// The listed item with its label and stats from `cached`, or else from its
// item page. Empty when that page's request failed (reported).
std::optional<Item> ReadItem(platform::HttpClient& client, const ArmoryItem& listed, const CachedItem* cached,
                             Reporter& reporter) {
  Item item;
  if (cached) {
    item.label = cached->label;
    item.stats = cached->stats;
  } else {
    const std::optional<std::u16string> page = FetchPage(client, platform::Utf16ToCp949(listed.link), reporter);
    if (!page) return std::nullopt;
    if (const char* const problem = ItemPageProblem(*page)) {
      // The number tells which item the cache could stand in for.
      reporter.Error(std::string(problem) + " (ID : " + std::to_string(listed.item_id) + ")");
      return std::nullopt;
    }
    item.label = platform::Utf16ToCp949(ItemPageLabel(*page, listed.name));
    item.stats = ItemPageEffects(*page);
  }
  const std::optional<Reforge> reforge = ReforgeOfId(listed.reforge_id);
  if (reforge && SourcePosition(item.stats, reforge->source) != -1) item.worn = reforge;
  return item;
}

// Whether `label` (CP949) names a weapon kind that the race is good with.
bool IsRacialWeapon(const std::array<bool, kWeaponKindCount>& racial_weapons, const std::string& label) {
  for (int kind = 0; kind < kWeaponKindCount; ++kind) {
    if (racial_weapons[static_cast<size_t>(kind)] && label == WeaponKindLabel(kind)) return true;
  }
  return false;
}

// What the item pass makes of the listed items, in list order.
struct WornItems {
  std::vector<Item> items;  // those with at least one stat
  std::vector<CachedItem> used_cached_items;
  bool racial_weapon_equipped = false;
};

// Empty when an item page's request failed (reported).
std::optional<WornItems> ReadItems(platform::HttpClient& client, const std::vector<ArmoryItem>& listed_items,
                                   const std::vector<CachedItem>* cache,
                                   const std::array<bool, kWeaponKindCount>& racial_weapons, Reporter& reporter) {
  WornItems worn;
  for (const ArmoryItem& listed : listed_items) {
    const CachedItem* const cached = CacheEntryFor(cache, listed);
    std::optional<Item> item = ReadItem(client, listed, cached, reporter);
    if (!item) return std::nullopt;
    if (cached) worn.used_cached_items.push_back(*cached);
    if (IsRacialWeapon(racial_weapons, item->label)) worn.racial_weapon_equipped = true;
    if (!item->stats.empty()) worn.items.push_back(std::move(*item));
  }
  return worn;
}

}  // namespace

std::optional<Character> ReadArmory(const std::string& address, const std::vector<CachedItem>* cache, const Caps& caps,
                                    const Ratings& ratings, Reporter& reporter) {
  const ArmoryAddress split = SplitArmoryAddress(address);
  if (split.host.empty()) return std::nullopt;
  if (const std::optional<std::string> problem = platform::HttpClient::Unavailable()) {
    reporter.Error(*problem);
    return std::nullopt;
  }
  platform::HttpClient client;
  if (!client.Connect(split.host, kHttpPort)) {
    reporter.Error("인터넷 접속 실패");
    return std::nullopt;
  }
  const std::optional<std::u16string> page = FetchPage(client, split.path, reporter, true);
  if (!page) return std::nullopt;
  if (const char* const problem = CharacterPageProblem(*page)) {
    reporter.Error(problem);
    return std::nullopt;
  }

  Character character;
  const ActiveTalents talents = ReadTalentGroups(*page, split.path);
  character.talent_tree = talents.tree.value_or(SPEC_NONE);
  // Without an active group there is no talent page to ask for; like a
  // talent page without the precision talent, that leaves the settings'
  // caps.
  Precision precision;
  if (talents.talent_path) {
    const std::optional<std::u16string> talent_page = FetchPage(client, *talents.talent_path, reporter);
    if (!talent_page) return std::nullopt;
    if (const char* const problem = TalentPageProblem(*talent_page)) {
      reporter.Error(problem);
      return std::nullopt;
    }
    precision = ReadPrecision(*talent_page);
  }
  character.precision_points = precision.points.value_or(0);
  character.caps.hit = precision.caps.value_or(caps.hit);

  const CharacterSheet sheet = ReadCharacter(*page);
  for (const int32_t kind : sheet.racial_weapons) character.racial_weapons[static_cast<size_t>(kind)] = true;
  character.ratings.hit = sheet.hit.value_or(ratings.hit);
  character.ratings.exp = sheet.expertise.value_or(ratings.exp);
  std::optional<WornItems> worn = ReadItems(client, sheet.items, cache, character.racial_weapons, reporter);
  if (!worn) return std::nullopt;
  character.items = std::move(worn->items);
  character.used_cached_items = std::move(worn->used_cached_items);
  character.racial_weapon_equipped = worn->racial_weapon_equipped;
  character.caps.exp = character.racial_weapon_equipped ? kExpertiseCapWithRacialWeapon : kExpertiseCap;
  return character;
}
