#include <algorithm>
#include <string>
#include <string_view>

#include "armory/page_text.h"
#include "armory/scrape.h"
#include "core/reforge_calculator.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace {

using page_text::Contains;
using page_text::Find;
using page_text::kNotFound;
using page_text::Until;
using page_text::Window;

constexpr std::u16string_view kWeaponLabels[kWeaponKindCount] = {u"단검", u"도끼", u"장착 무기", u"둔기", u"도검"};

struct RaceWeapons {
  std::u16string_view race;
  WeaponKind kinds[2];
  int count;
};
constexpr RaceWeapons kRaceWeapons[] = {
    {u"인간", {WEAPON_SWORD, WEAPON_MACE}, 2},
    {u"드워프", {WEAPON_MACE, WEAPON_MACE}, 1},
    {u"노움", {WEAPON_DAGGER, WEAPON_SWORD}, 2},
    {u"오크", {WEAPON_AXE, WEAPON_FIST}, 2},
};

struct HitCaps {
  float yellow, spell, white;
};
constexpr HitCaps kHitCapsByPrecision[] = {{961, 1742, 3243}, {721, 1537, 3003}, {481, 1332, 2763}, {241, 1127, 2523}};

struct StatWord {
  std::u16string_view word;
  int32_t stat;
};
constexpr StatWord kStatWords[] = {
    {u"적중도", STAT_HIT}, {u"치명타", STAT_CRI}, {u"가속도", STAT_HAS}, {u"숙련도", STAT_EXP}, {u"특화도", STAT_MAS},
};

// Closes the client on every way out of ReadArmory.
class ClientCloser {
 public:
  explicit ClientCloser(platform::CHttpClientEx& client) : _client(client) {}
  ClientCloser(const ClientCloser&) = delete;
  ClientCloser& operator=(const ClientCloser&) = delete;
  ~ClientCloser() { _client.Close(); }

 private:
  platform::CHttpClientEx& _client;
};

int32_t TalentSpecOf(std::u16string_view name, int32_t unchanged) {
  if (name == u"특성 없음") return SPEC_NONE;
  if (name == u"암살") return SPEC_ASSASSINATION;
  if (name == u"전투") return SPEC_COMBAT;
  if (name == u"잠행") return SPEC_SUBTLETY;
  return unchanged;
}

}  // namespace

bool ReforgeCalculator::ReadArmory(std::string address) {
  // 1. Host and path.
  if (address.find("http://") != std::string::npos) address.erase(0, std::min<size_t>(7, address.size()));
  const size_t host_start = address.find_first_not_of('/');
  if (host_start == std::string::npos) return false;
  const size_t path_start = address.find('/', host_start);
  const std::string host = address.substr(host_start, path_start - host_start);
  const std::string path = path_start == std::string::npos ? "/" : address.substr(path_start);

  platform::CHttpClientEx client;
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
  ReadTalentGroups(page, address);

  // 6. Precision points from the talent page, and the hit caps.
  const size_t host_end = _talent_address.find('/');
  const std::string talent_path = host_end == std::string::npos ? std::string() : _talent_address.substr(host_end + 1);
  std::u16string talent_page;
  if (!client.GetPage(talent_path, talent_page)) {
    ReportError("전투정보실 요청 실패");
    return false;
  }
  ReadPrecision(talent_page);
  ReadCharacter(std::move(page));
  return ReadArmoryItems(client);
}

const char* CharacterPageProblem(std::u16string_view page) {
  if (Contains(page, u"캐릭터가 없습니다.")) return "전투정보실에 캐릭터가 없습니다.";
  if (Contains(page, u"페이지가 사라졌다")) return "전투정보실 주소가 올바르지 않습니다.";
  if (Contains(page, u"점검")) return "전투정보실이 점검 중입니다.";
  if (!Contains(page, u"도적")) return "도적이 아닙니다.";
  return nullptr;
}

void ReforgeCalculator::ReadTalentGroups(std::u16string_view page, const std::string& address) {
  // 5. The active talent group.
  for (const std::u16string_view marker :
       {std::u16string_view(u"/talent/primary"), std::u16string_view(u"/talent/secondary")}) {
    const size_t found = Find(page, marker);
    if (found == kNotFound) continue;
    const size_t after = found + marker.size();
    if (Window(page, after, 20).find(u"active") == kNotFound) continue;
    const std::string base = address.size() >= 9 ? address.substr(0, address.size() - 9) : std::string();
    _talent_address = base + platform::Utf16ToCp949(marker);
    const size_t name = Find(page, u"\"name\"", after);
    if (name != kNotFound) _talent_spec = TalentSpecOf(Until(page, name + 7, u'<'), _talent_spec);
  }
}

void ReforgeCalculator::ReadPrecision(std::u16string_view talent_page) {
  const size_t precision = Find(talent_page, u"data-id=\"181\"");
  const std::u16string_view value_marker = u"<span class=\"value\">";
  const size_t value = precision == kNotFound ? kNotFound : Find(talent_page, value_marker, precision);
  if (value != kNotFound) {
    _precision_points = page_text::ReadInt(Window(Until(talent_page, value + value_marker.size(), u'<'), 0, 4));
    if (_precision_points >= 0 && _precision_points <= 3) {
      const HitCaps& caps = kHitCapsByPrecision[_precision_points];
      _cap_yellow_hit = caps.yellow;
      _cap_spell_hit = caps.spell;
      _cap_white_hit = caps.white;
    }
  }
}

void ReforgeCalculator::ReadCharacter(std::u16string page) {
  // 7. Race and its weapon kinds.
  const size_t race = Find(page, u"\"race\"");
  if (race != kNotFound) {
    const std::u16string_view race_text = Until(page, race + 7, u'<');
    for (const RaceWeapons& entry : kRaceWeapons) {
      if (race_text != entry.race) continue;
      for (int k = 0; k < entry.count; ++k) _racial_weapon_vect[entry.kinds[k]] = true;
    }
  }

  // 8. The inventory stretch and the ratings.
  const size_t inventory = Find(page, u"summary-inventory");
  if (inventory != kNotFound) page.erase(0, inventory);
  const std::u16string_view hit_marker = u"\"hitRating\": ";
  const size_t hit = Find(page, hit_marker);
  if (hit != kNotFound) _current_hit = page_text::ReadFloat(Window(page, hit + hit_marker.size(), 5));
  const std::u16string_view exp_marker = u"\"expertiseRating\": ";
  const size_t exp = Find(page, exp_marker);
  if (exp != kNotFound) _current_exp = page_text::ReadFloat(Window(page, exp + exp_marker.size(), 5));
  const size_t middle = Find(page, u"summary-middle");
  if (middle != kNotFound) page.erase(middle);

  // 9. The item list.
  for (size_t cursor = 0;;) {
    const size_t slot = Find(page, u"data-id", cursor);
    if (slot == kNotFound) break;
    cursor = slot + 7;
    const size_t href = Find(page, u"href", cursor);
    if (href == kNotFound) continue;
    size_t link_start = href + 5;
    while (link_start < page.size() && page[link_start] == u'"') ++link_start;
    ArmoryItem item;
    item._link = std::u16string(Until(page, link_start, u'"'));
    const size_t last_slash = item._link.rfind(u'/');
    item._item_id =
        page_text::ReadInt(last_slash == std::u16string::npos ? std::u16string_view(item._link)
                                                              : std::u16string_view(item._link).substr(last_slash + 1));
    const size_t name = Find(page, u"name-shadow", link_start);
    if (name == kNotFound) continue;
    item._name = std::u16string(Until(page, name + 13, u'<'));
    const size_t next = Find(page, u"data-id", cursor);
    const size_t data = Find(page, u"data-item", cursor);
    if (data == kNotFound || data >= next) continue;
    const std::u16string_view item_data = Until(page, data, u'>');
    const size_t random = item_data.find(u"r=");
    if (random != kNotFound) item._random_enchant = page_text::ReadInt(Until(item_data, random + 2, u'&'));
    const size_t reforge = Find(page, u"re=", data);
    if (reforge != kNotFound && reforge < next) item._reforge_id = page_text::ReadInt(Window(page, reforge + 3, 4));
    _armory_item_vect.push_back(item);
  }
}

std::u16string ItemPageLabel(std::u16string_view page, std::u16string_view name) {
  const size_t first = Find(page, name);
  if (first == kNotFound) return {};
  const size_t second = Find(page, name, first + name.size());
  if (second == kNotFound) return {};
  const size_t link_end = page.rfind(u"</a>", second);
  if (link_end == kNotFound) return {};
  const size_t tag_end = page.rfind(u'>', link_end);
  if (tag_end == kNotFound) return {};
  std::u16string label(page.substr(tag_end + 1, link_end - tag_end - 1));
  label.erase(std::remove_if(label.begin(), label.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
              label.end());
  return label;
}

std::vector<StatValue> ItemPageEffects(std::u16string page) {
  std::vector<StatValue> stats;
  for (size_t found; (found = page.find(u"착용 효과")) != std::u16string::npos;) {
    page.erase(0, std::min(found + 7, page.size()));
    const std::u16string_view word = std::u16string_view(page).substr(0, 3);
    const auto stat = std::find_if(std::begin(kStatWords), std::end(kStatWords),
                                   [word](const StatWord& entry) { return entry.word == word; });
    if (stat == std::end(kStatWords)) continue;
    const size_t span = page.find(u"<span>");
    if (span == std::u16string::npos || span >= 10) continue;
    const float value = page_text::ReadFloat(Window(Until(page, span + 6, u'<'), 0, 4));
    if (value != 0.0f) stats.push_back(StatValue{stat->stat, value});
  }
  return stats;
}

bool ReforgeCalculator::ReadArmoryItems(platform::CHttpClientEx& client) {
  _equipment_vect.clear();
  std::u16string page;
  for (const ArmoryItem& armory_item : _armory_item_vect) {
    Equipment item;
    const CachedItem* cached = nullptr;
    if (_cache_loaded) {
      for (const CachedItem& candidate : _cached_item_vect) {
        if (candidate._item_id == armory_item._item_id &&
            (candidate._random_enchant == 0 || candidate._random_enchant == armory_item._random_enchant)) {
          cached = &candidate;
          break;
        }
      }
    }
    if (cached) {
      item._gear_type = cached->_gear_type;
      item._stat_vect = cached->_stat_vect;
      _used_cached_item_vect.push_back(*cached);
      for (int kind = 0; kind < kWeaponKindCount; ++kind) {
        if (_racial_weapon_vect[kind] && item._gear_type == WeaponKindLabel(kind)) _racial_weapon_equipped = true;
      }
    } else {
      std::string path = platform::Utf16ToCp949(armory_item._link);
      if (path.size() > 1023) path.resize(1023);
      page.clear();
      if (!client.GetPage(path, page)) {
        ReportError("전투정보실 요청 실패");
        return false;
      }
      const std::u16string label = ItemPageLabel(page, armory_item._name);
      for (int kind = 0; kind < kWeaponKindCount; ++kind) {
        if (_racial_weapon_vect[kind] && label == kWeaponLabels[kind]) _racial_weapon_equipped = true;
      }
      item._gear_type = platform::Utf16ToCp949(label);
      item._stat_vect = ItemPageEffects(page);
    }
    const int32_t id = armory_item._reforge_id;
    if (id >= 113 && id <= 168) {
      const int32_t source = (id - 113) / 7;
      const int32_t k = (id - 113) % 7;
      const int32_t target = k < source ? k : k + 1;
      for (size_t pos = 0; pos < item._stat_vect.size(); ++pos) {
        if (item._stat_vect[pos]._type != source) continue;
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
    const float moved = ReforgeAmount(source._value);
    source._value = source._value - moved;
    item._stat_vect.push_back(StatValue{item._dst_type, moved});
    item._src_pos = -1;
    item._dst_type = kNoStat;
    item._reforge = true;
  }
  _cap_exp = _racial_weapon_equipped ? 691.0f : 781.0f;
  return true;
}
