#include <algorithm>
#include <string>
#include <string_view>

#include "armory/scrape.h"
#include "core/item.h"
#include "core/reforge_calculator.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace {

// Closes the client on every way out of ReadArmory.
class ClientCloser {
 public:
  explicit ClientCloser(platform::HttpClient& client) : _client(client) {}
  ClientCloser(const ClientCloser&) = delete;
  ClientCloser& operator=(const ClientCloser&) = delete;
  ~ClientCloser() { _client.Close(); }

 private:
  platform::HttpClient& _client;
};

// Whether `label` (CP949) names a weapon kind that the race is good with.
bool IsRacialWeapon(const std::vector<bool>& racial_weapons, const std::string& label) {
  for (int kind = 0; kind < kWeaponKindCount; ++kind) {
    if (racial_weapons[static_cast<size_t>(kind)] && label == WeaponKindLabel(kind)) return true;
  }
  return false;
}

}  // namespace

bool ReforgeCalculator::ReadArmory(std::string address) {
  const ArmoryAddress split = SplitArmoryAddress(address);
  if (split.host.empty()) return false;
  const std::string& host = split.host;
  const std::string& path = split.path;

  platform::HttpClient client;
  const ClientCloser closer(client);
  if (!client.Connect(host, 80)) {
    ReportError("인터넷 접속 실패");
    return false;
  }
  std::u16string page;
  if (!client.GetPage(path, page)) {
    ReportError("전투정보실 요청 실패");
    return false;
  }

  const char* const problem = CharacterPageProblem(page);
  if (problem) {
    ReportError(problem);
    return false;
  }
  const ActiveTalents talents = ReadTalentGroups(page, address);
  if (talents.talent_address) _talent_address = *talents.talent_address;
  if (talents.tree) _talent_spec = *talents.tree;

  // Precision points from the talent page, and the hit caps.
  const size_t host_end = _talent_address.find('/');
  const std::string talent_path = host_end == std::string::npos ? std::string() : _talent_address.substr(host_end + 1);
  std::u16string talent_page;
  if (!client.GetPage(talent_path, talent_page)) {
    ReportError("전투정보실 요청 실패");
    return false;
  }
  const Precision precision = ReadPrecision(talent_page);
  if (precision.points) _precision_points = *precision.points;
  if (precision.caps) {
    _cap_yellow_hit = precision.caps->yellow;
    _cap_spell_hit = precision.caps->spell;
    _cap_white_hit = precision.caps->white;
  }

  const CharacterSheet sheet = ReadCharacter(page);
  for (const int32_t kind : sheet.racial_weapons) _racial_weapon_vect[static_cast<size_t>(kind)] = true;
  if (sheet.hit) _current_hit = *sheet.hit;
  if (sheet.expertise) _current_exp = *sheet.expertise;
  _armory_item_vect.insert(_armory_item_vect.end(), sheet.items.begin(), sheet.items.end());
  return ReadArmoryItems(client);
}

bool ReforgeCalculator::ReadArmoryItems(platform::HttpClient& client) {
  _equipment_vect.clear();
  std::u16string page;
  for (const ArmoryItem& armory_item : _armory_item_vect) {
    Equipment item;
    const CachedItem* cached = nullptr;
    if (_cache_loaded) {
      for (const CachedItem& candidate : _cached_item_vect) {
        if (candidate.item_id == armory_item._item_id &&
            (candidate.random_enchant == 0 || candidate.random_enchant == armory_item._random_enchant)) {
          cached = &candidate;
          break;
        }
      }
    }
    if (cached) {
      item._gear_type = cached->label;
      item._stat_vect = cached->stats;
      _used_cached_item_vect.push_back(*cached);
    } else {
      std::string path = platform::Utf16ToCp949(armory_item._link);
      if (path.size() > 1023) path.resize(1023);
      page.clear();
      if (!client.GetPage(path, page)) {
        ReportError("전투정보실 요청 실패");
        return false;
      }
      item._gear_type = platform::Utf16ToCp949(ItemPageLabel(page, armory_item._name));
      item._stat_vect = ItemPageEffects(page);
    }
    if (IsRacialWeapon(_racial_weapon_vect, item._gear_type)) _racial_weapon_equipped = true;
    const int32_t id = armory_item._reforge_id;
    if (id >= 113 && id <= 168) {
      const int32_t source = (id - 113) / 7;
      const int32_t k = (id - 113) % 7;
      const int32_t target = k < source ? k : k + 1;
      for (size_t pos = 0; pos < item._stat_vect.size(); ++pos) {
        if (item._stat_vect[pos].type != source) continue;
        item._src_pos = static_cast<int32_t>(pos);
        item._dst_type = target;
        break;
      }
    }
    if (!item._stat_vect.empty()) _equipment_vect.push_back(item);
  }

  // The worn reforges into the stats, in the form the settings file uses.
  for (Equipment& item : _equipment_vect) {
    if (item._src_pos == -1) continue;
    StatValue& source = item._stat_vect[static_cast<size_t>(item._src_pos)];
    const float moved = ReforgeAmount(source.value);
    source.value = source.value - moved;
    item._stat_vect.push_back(StatValue{item._dst_type, moved});
    item._src_pos = -1;
    item._dst_type = kNoStat;
    item._reforge = true;
  }
  _cap_exp = _racial_weapon_equipped ? 691.0f : 781.0f;
  return true;
}
