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

std::optional<std::u16string> FetchPage(platform::HttpClient& client, const std::string& path, Reporter& reporter) {
  std::u16string page;
  if (client.GetPage(path, page)) return page;
  reporter.Error("전투정보실 요청 실패");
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
  const std::optional<std::u16string> page = FetchPage(client, split.path, reporter);
  if (!page) return std::nullopt;
  if (const char* const problem = CharacterPageProblem(*page)) {
    reporter.Error(problem);
    return std::nullopt;
  }

  Character character;
  const ActiveTalents talents = ReadTalentGroups(*page, split.path);
  character.talent_tree = talents.tree.value_or(SPEC_NONE);
  // Without an active group the host's root is asked instead; like any page
  // without the precision talent, it leaves the settings' caps.
  const std::optional<std::u16string> talent_page = FetchPage(client, talents.talent_path.value_or(""), reporter);
  if (!talent_page) return std::nullopt;
  const Precision precision = ReadPrecision(*talent_page);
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
