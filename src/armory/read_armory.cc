#include "armory/read_armory.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "armory/page_fetch.h"
#include "armory/scrape.h"
#include "core/text_format.h"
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

// Page `number` of `fetch`. Empty when it did not come, after reporting
// why: as what the armory says when the body of an error answer is one of
// its notices and `notices` is set, else with the status.
std::optional<std::u16string> FetchedPage(PageFetch& fetch, int number, const PageReading& reading,
                                          Reporter& reporter, bool notices = false) {
  std::u16string page;
  int32_t status = 0;
  switch (fetch.Wait(number, page, status)) {
    case PageFetch::Outcome::kPage:
      return page;
    case PageFetch::Outcome::kFailed: {
      const char* const notice = notices && status != 0 ? ArmoryNotice(page) : nullptr;
      reporter.Error(notice ? std::string(notice) : RequestFailure(status));
      break;
    }
    case PageFetch::Outcome::kTimeUp:
      reporter.Error(Format("전투정보실 요청 실패 : 전투정보실이 %u초 안에 응답하지 않았습니다.",
                            static_cast<unsigned>(reading.time_limit_ms / 1000)));
      break;
  }
  return std::nullopt;
}

// What the reading reports, after the progress line has ended.
class ProgressEndsFirst final : public Reporter {
 public:
  ProgressEndsFirst(Reporter& reporter, ReadingProgress* progress) : _reporter(reporter), _progress(progress) {}

  void Error(const std::string& text) override {
    End();
    _reporter.Error(text);
  }
  void Warning(const std::string& text) override {
    End();
    _reporter.Warning(text);
  }
  void Info(const std::string& text) override {
    End();
    _reporter.Info(text);
  }
  // Tells the progress once that the reading is over, if it was told
  // anything before.
  void End() {
    if (_progress && _progress_shown) _progress->End();
    _progress_shown = false;
  }
  // What the fetch tells the progress.
  std::function<void(int, int)> ProgressSink() {
    if (!_progress) return nullptr;
    return [this](int read, int asked) {
      _progress_shown = true;
      _progress->Pages(read, asked);
    };
  }

 private:
  Reporter& _reporter;
  ReadingProgress* const _progress;
  bool _progress_shown = false;
};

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
// item page. REQUIRES: `page` when `cached` is null.
Item ReadItem(const ArmoryItem& listed, const CachedItem* cached, const std::u16string* page) {
  Item item;
  if (cached) {
    item.label = cached->label;
    item.stats = cached->stats;
  } else {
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

// A listed item with its cache entry, or else the number of its page in
// the fetch.
struct ListedItem {
  const ArmoryItem* listed;
  const CachedItem* cached;
  int page_number;  // -1 with a cache entry
};

// The listed items in list order, their pages added to `fetch` in that
// order.
std::vector<ListedItem> AskForItemPages(PageFetch& fetch, const std::vector<ArmoryItem>& listed_items,
                                        const std::vector<CachedItem>* cache) {
  std::vector<ListedItem> asked;
  for (const ArmoryItem& listed : listed_items) {
    const CachedItem* const cached = CacheEntryFor(cache, listed);
    asked.push_back({&listed, cached, cached ? -1 : fetch.Add(platform::Utf16ToCp949(listed.link))});
  }
  return asked;
}

// Empty when an item page did not come (reported).
std::optional<WornItems> ReadItems(PageFetch& fetch, const std::vector<ListedItem>& asked,
                                   const std::array<bool, kWeaponKindCount>& racial_weapons,
                                   const PageReading& reading, Reporter& reporter) {
  WornItems worn;
  for (const ListedItem& listed : asked) {
    std::optional<std::u16string> page;
    if (!listed.cached) {
      page = FetchedPage(fetch, listed.page_number, reading, reporter);
      if (!page) return std::nullopt;
      if (const char* const problem = ItemPageProblem(*page)) {
        // The number tells which item the cache could stand in for.
        reporter.Error(std::string(problem) + " (ID : " + std::to_string(listed.listed->item_id) + ")");
        return std::nullopt;
      }
    }
    Item item = ReadItem(*listed.listed, listed.cached, page ? &*page : nullptr);
    if (listed.cached) worn.used_cached_items.push_back(*listed.cached);
    if (IsRacialWeapon(racial_weapons, item.label)) worn.racial_weapon_equipped = true;
    if (!item.stats.empty()) worn.items.push_back(std::move(item));
  }
  return worn;
}

// ReadArmory, with the pages from `fetch` and every report through
// `reporter`.
std::optional<Character> ReadPages(PageFetch& fetch, const std::string& character_path,
                                   const std::vector<CachedItem>* cache, const Caps& caps, const Ratings& ratings,
                                   const PageReading& reading, Reporter& reporter) {
  const int character_number = fetch.Add(character_path);
  // The talent page's path is the character page's with one of two ends,
  // and the primary group is the one usually active: its page is fetched
  // beside the character page rather than a turn after it. Where the
  // character page names another group (or none), it is left unread.
  const std::string likely_talent_path = TalentPath(character_path, false);
  const int likely_talent_number = reading.max_requests > 1 ? fetch.AddAhead(likely_talent_path) : -1;
  const std::optional<std::u16string> page = FetchedPage(fetch, character_number, reading, reporter, true);
  if (!page) return std::nullopt;
  if (const char* const problem = CharacterPageProblem(*page)) {
    reporter.Error(problem);
    return std::nullopt;
  }

  // The character page names every other page: all are asked for now, in
  // the order they are read below.
  Character character;
  const ActiveTalents talents = ReadTalentGroups(*page, character_path);
  character.talent_tree = talents.tree.value_or(SPEC_NONE);
  // Without an active group there is no talent page to ask for; like a
  // talent page without the precision talent, that leaves the settings'
  // caps.
  int talent_number = -1;
  if (talents.talent_path && likely_talent_number >= 0 && *talents.talent_path == likely_talent_path) {
    fetch.Want(likely_talent_number);
    talent_number = likely_talent_number;
  } else if (talents.talent_path) {
    talent_number = fetch.Add(*talents.talent_path);
  }
  const CharacterSheet sheet = ReadCharacter(*page);
  const std::vector<ListedItem> asked = AskForItemPages(fetch, sheet.items, cache);

  Precision precision;
  if (talent_number >= 0) {
    const std::optional<std::u16string> talent_page = FetchedPage(fetch, talent_number, reading, reporter);
    if (!talent_page) return std::nullopt;
    if (const char* const problem = TalentPageProblem(*talent_page)) {
      reporter.Error(problem);
      return std::nullopt;
    }
    precision = ReadPrecision(*talent_page);
  }
  character.precision_points = precision.points.value_or(0);
  character.caps.hit = precision.caps.value_or(caps.hit);

  for (const int32_t kind : sheet.racial_weapons) character.racial_weapons[static_cast<size_t>(kind)] = true;
  character.ratings.hit = sheet.hit.value_or(ratings.hit);
  character.ratings.exp = sheet.expertise.value_or(ratings.exp);
  std::optional<WornItems> worn = ReadItems(fetch, asked, character.racial_weapons, reading, reporter);
  if (!worn) return std::nullopt;
  character.items = std::move(worn->items);
  character.used_cached_items = std::move(worn->used_cached_items);
  character.racial_weapon_equipped = worn->racial_weapon_equipped;
  character.caps.exp = character.racial_weapon_equipped ? kExpertiseCapWithRacialWeapon : kExpertiseCap;
  return character;
}

}  // namespace

std::optional<Character> ReadArmory(const std::string& address, const std::vector<CachedItem>* cache, const Caps& caps,
                                    const Ratings& ratings, Reporter& reporter, const PageReading& reading) {
  const ArmoryAddress split = SplitArmoryAddress(address);
  if (split.host.empty()) return std::nullopt;
  if (const std::optional<std::string> problem = platform::HttpClient::Unavailable()) {
    reporter.Error(*problem);
    return std::nullopt;
  }
  auto client = std::make_unique<platform::HttpClient>();
  if (!client->Connect(split.host, kHttpPort)) {
    reporter.Error("인터넷 접속 실패");
    return std::nullopt;
  }
  ProgressEndsFirst after_progress(reporter, reading.progress);
  std::optional<Character> character;
  {
    PageFetch fetch(std::move(client), split.host, kHttpPort, reading.max_requests, reading.time_limit_ms,
                    after_progress.ProgressSink());
    character = ReadPages(fetch, split.path, cache, caps, ratings, reading, after_progress);
  }
  after_progress.End();
  return character;
}
