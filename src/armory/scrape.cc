/*
 * Picks a character, its talents and the stats of its items out of the armory's pages by searching
 * for fixed marker texts, without parsing the markup. The functions that name a page's problem
 * decide whether it is of the expected kind and give the message to report. The readers make no
 * such check and leave empty what they do not find, so the caller asks for the problem first and
 * reads afterwards. The character page comes first, as it yields the talent page's path and the
 * item links. No state is kept between calls.
 */
#include "armory/scrape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "armory/page_text.h"
#include "platform/text.h"

namespace {

using page_text::Contains;
using page_text::Find;
using page_text::kNotFound;
using page_text::Until;
using page_text::Window;

// A race as the character page writes it, with its weapon kinds. ReadCharacter compares the whole
// text, and a race that is not listed gets no kinds.
struct RaceWeapons {
  std::u16string_view race;
  std::vector<int32_t> kinds;
};
const RaceWeapons kRaceWeapons[] = {
    {u"인간", {WEAPON_SWORD, WEAPON_MACE}},
    {u"드워프", {WEAPON_MACE}},
    {u"노움", {WEAPON_DAGGER, WEAPON_SWORD}},
    {u"오크", {WEAPON_AXE, WEAPON_FIST}},
};

// Far beyond any class's name.
constexpr size_t kClassNameLimit = 64;

// Indexed by precision points, 0 to 3, each row in the order yellow, spell, white. A point lowers
// yellow and white by 240 and spell by 205.
constexpr HitCaps kHitCapsByPrecision[] = {{961, 1742, 3243}, {721, 1537, 3003}, {481, 1332, 2763}, {241, 1127, 2523}};

struct StatWord {
  std::u16string_view word;
  int32_t stat;
};
// ItemPageEffects compares exactly three characters, so a word of another length would never
// match.
constexpr StatWord kStatWords[] = {
    {u"적중도", STAT_HIT}, {u"치명타", STAT_CRI}, {u"가속도", STAT_HAS}, {u"숙련도", STAT_EXP}, {u"특화도", STAT_MAS},
};

// A number as big as no character has ("9e99") counts as absent: it would
// make an EP or a total infinite.
std::optional<float> Bounded(float value) {
  // The negated form makes a NaN count as absent too, since its comparison is false.
  if (!(std::fabs(value) <= 1e7f)) return std::nullopt;
  return value;
}

// "No talents" is an answer of its own: in ReadTalentGroups it replaces the tree of an earlier
// group, while an unknown name leaves that tree standing.
std::optional<int32_t> TalentSpecOf(std::u16string_view name) {
  if (name == u"특성 없음") return SPEC_NONE;
  if (name == u"암살") return SPEC_ASSASSINATION;
  if (name == u"전투") return SPEC_COMBAT;
  if (name == u"잠행") return SPEC_SUBTLETY;
  return std::nullopt;
}

// The next occurrence of one marker at or after positions that never go
// back: each stretch of the page is searched once, however many slots ask.
class MarkerFinder {
 public:
  MarkerFinder(std::u16string_view page, std::u16string_view marker) : _page(page), _marker(marker) {}
  size_t From(size_t position) {
    // With an occurrence at 500, calls from 100 and from 300 both answer 500 without a search.
    // Once nothing is found the answer stays kNotFound, which holds only because positions never
    // go back.
    if (!_searched || (position > _found && _found != kNotFound)) {
      _found = Find(_page, _marker, position);
      _searched = true;
    }
    return _found;
  }

 private:
  std::u16string_view _page, _marker;
  size_t _found = kNotFound;
  // Tells a _found that was never searched for from a marker that has run out.
  bool _searched = false;
};

// The class where a character page states it, without the white space
// around it; empty when the page states none.
std::optional<std::u16string_view> StatedClass(std::u16string_view page) {
  const std::u16string_view marker = u"\"class\">";
  const size_t found = Find(page, marker);
  if (found == kNotFound) return std::nullopt;
  // The window comes first, so a page without a closing "<" is not scanned to its end. A name that
  // is empty after trimming still counts as stated.
  std::u16string_view name = Until(Window(page, found + marker.size(), kClassNameLimit), 0, u'<');
  while (!name.empty() && page_text::IsSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && page_text::IsSpace(name.back())) name.remove_suffix(1);
  return name;
}

// Whether the page is text: the decoder stands U+FFFD for bytes that are
// not UTF-8, which the armory's pages never hold.
bool IsText(std::u16string_view page) { return page.find(u'\uFFFD') == kNotFound; }

bool HasAnyMarker(std::u16string_view page, std::initializer_list<std::u16string_view> markers) {
  return std::any_of(markers.begin(), markers.end(), [page](std::u16string_view m) { return Contains(page, m); });
}

// How far a slot's link, name or item data may reach: far beyond any real
// one, and short enough that a page of markers is read in linear time.
constexpr size_t kSlotFieldLimit = 256;

// The slots of the item list. `page` is the stretch between the inventory
// marker and the middle marker.
std::vector<ArmoryItem> ReadItemList(std::u16string_view page) {
  std::vector<ArmoryItem> items;
  MarkerFinder slots(page, u"data-id"), hrefs(page, u"href"), names(page, u"name-shadow");
  MarkerFinder item_data(page, u"data-item"), reforges(page, u"re=");
  // Goes on to one item more than there are equipment slots, so that CharacterPageProblem can tell
  // a list that is too long from a full one.
  for (size_t cursor = 0; items.size() <= kEquipmentSlots;) {
    const size_t slot = slots.From(cursor);
    if (slot == kNotFound) break;
    cursor = slot + 7;
    const size_t href = hrefs.From(cursor);
    if (href == kNotFound) continue;
    // Skips "href" and its equals sign; the loop then passes the opening quotes.
    size_t link_start = href + 5;
    for (size_t quotes = 0; link_start < page.size() && page[link_start] == u'"' && quotes < kSlotFieldLimit;
         ++quotes) {
      ++link_start;
    }
    const size_t name = names.From(link_start);
    if (name == kNotFound) continue;
    ArmoryItem item;
    item.link = std::u16string(Until(Window(page, link_start, kSlotFieldLimit), 0, u'"'));
    const size_t last_slash = item.link.rfind(u'/');
    // The item number is what follows the last slash: a link ending in "/77949" gives 77949, and
    // reading stops at the first character that is no digit.
    item.item_id =
        page_text::ReadInt(last_slash == std::u16string::npos ? std::u16string_view(item.link)
                                                              : std::u16string_view(item.link).substr(last_slash + 1));
    // 13 is the length of "name-shadow" plus the two characters that close the tag.
    item.name = std::u16string(Until(Window(page, name + 13, kSlotFieldLimit), 0, u'<'));
    const size_t next = slots.From(cursor);
    const size_t data = item_data.From(cursor);
    // A slot without item data may have picked up the link and name of a later slot by now; asking
    // for the data before the next slot drops it. For the last slot `next` is kNotFound, the
    // largest size_t, so the comparison still holds.
    if (data == kNotFound || data >= next) continue;
    const std::u16string_view data_text = Until(Window(page, data, kSlotFieldLimit), 0, u'>');
    const size_t random = data_text.find(u"r=");
    if (random != kNotFound) item.random_enchant = page_text::ReadInt(Until(data_text, random + 2, u'&'));
    const size_t reforge = reforges.From(data);
    // The marker may lie beyond the end of the item's tag but not in the next slot, whose reforge
    // would otherwise be taken for this one's.
    if (reforge != kNotFound && reforge < next) item.reforge_id = page_text::ReadInt(Window(page, reforge + 3, 4));
    items.push_back(item);
  }
  return items;
}

}  // namespace

ArmoryAddress SplitArmoryAddress(std::string address) {
  // Only a leading scheme goes: one inside the realm or the name is part of
  // the path.
  if (address.rfind("http://", 0) == 0) address.erase(0, 7);
  ArmoryAddress split;
  const size_t host_start = address.find_first_not_of('/');
  if (host_start == std::string::npos) return split;
  // Without a slash after the host this is npos: the host then runs to the end of the text and the
  // path becomes "/".
  const size_t path_start = address.find('/', host_start);
  split.host = address.substr(host_start, path_start - host_start);
  split.path = path_start == std::string::npos ? "/" : address.substr(path_start);
  return split;
}

const char* ArmoryNotice(std::u16string_view page) {
  if (Contains(page, u"캐릭터가 없습니다.")) return "전투정보실에 캐릭터가 없습니다.";
  if (Contains(page, u"페이지가 사라졌다")) return "전투정보실 주소가 올바르지 않습니다.";
  // The maintenance word counts only where no class is stated, since a character's own page may
  // contain it as ordinary text.
  if (!StatedClass(page) && Contains(page, u"점검")) return "전투정보실이 점검 중입니다.";
  return nullptr;
}

const char* CharacterPageProblem(std::u16string_view page) {
  // Notices are looked for first: a notice page states no class and would otherwise be reported as
  // unreadable.
  if (const char* const notice = ArmoryNotice(page)) return notice;
  const std::optional<std::u16string_view> class_name = StatedClass(page);
  if (!IsText(page) || !class_name) return "전투정보실의 캐릭터 페이지를 읽을 수 없습니다.";
  if (*class_name != u"도적") return "도적이 아닙니다.";
  static_assert(kEquipmentSlots == 19, "the message names the count");
  if (ReadCharacter(page).items.size() > kEquipmentSlots) {
    return "전투정보실의 캐릭터 페이지에 장비가 19개보다 많습니다.";
  }
  return nullptr;
}

// One marker is enough. A talent page without talent 181 passes, and ReadPrecision then finds
// nothing, which leaves the settings' hit caps in place.
const char* TalentPageProblem(std::u16string_view talent_page) {
  if (IsText(talent_page) && HasAnyMarker(talent_page, {u"talent-tree", u"class=\"talent\"", u"data-id=\"181\""})) {
    return nullptr;
  }
  return "전투정보실의 특성 페이지를 읽을 수 없습니다.";
}

// An item without equip effects passes by the first marker and simply yields no stats.
const char* ItemPageProblem(std::u16string_view item_page) {
  if (IsText(item_page) && HasAnyMarker(item_page, {u"item-detail", u"착용 효과"})) return nullptr;
  return "전투정보실의 아이템 페이지를 읽을 수 없습니다.";
}

std::string TalentPath(const std::string& character_path, bool secondary) {
  const std::string base =
      character_path.size() >= 9 ? character_path.substr(0, character_path.size() - 9) : std::string();
  return base + (secondary ? "/talent/secondary" : "/talent/primary");
}

ActiveTalents ReadTalentGroups(std::u16string_view page, const std::string& character_path) {
  // A group is active when "active" follows its link closely; the later
  // group wins.
  ActiveTalents talents;
  for (const bool secondary : {false, true}) {
    const std::u16string_view marker = secondary ? u"/talent/secondary" : u"/talent/primary";
    const size_t found = Find(page, marker);
    if (found == kNotFound) continue;
    const size_t after = found + marker.size();
    if (Window(page, after, 20).find(u"active") == kNotFound) continue;
    // Set before the name is looked for, so an active group with a missing or unknown name still
    // has its talent page fetched.
    talents.talent_path = TalentPath(character_path, secondary);
    const size_t name = Find(page, u"\"name\"", after);
    if (name == kNotFound) continue;
    if (const std::optional<int32_t> tree = TalentSpecOf(Until(page, name + 7, u'<'))) talents.tree = tree;
  }
  return talents;
}

Precision ReadPrecision(std::u16string_view talent_page) {
  Precision precision;
  const size_t talent = Find(talent_page, u"data-id=\"181\"");
  const std::u16string_view value_marker = u"<span class=\"value\">";
  const size_t value = talent == kNotFound ? kNotFound : Find(talent_page, value_marker, talent);
  if (value == kNotFound) return precision;
  // Reads the leading number of the value: "2/3" gives 2 points and with them the caps 481, 1332
  // and 2763. An empty value reads as 0 points.
  const int32_t points = page_text::ReadInt(Window(Until(talent_page, value + value_marker.size(), u'<'), 0, 4));
  precision.points = points;
  // The range check guards the table index. Points outside it are still returned, but without
  // caps.
  if (points >= 0 && points <= 3) precision.caps = kHitCapsByPrecision[points];
  return precision;
}

CharacterSheet ReadCharacter(std::u16string_view page) {
  CharacterSheet sheet;
  // Race and its weapon kinds.
  const size_t race = Find(page, u"\"race\"");
  if (race != kNotFound) {
    // Seven passes the quoted marker and the ">" behind it.
    const std::u16string_view race_text = Until(page, race + 7, u'<');
    for (const RaceWeapons& entry : kRaceWeapons) {
      if (race_text == entry.race) sheet.racial_weapons = entry.kinds;
    }
  }

  // The inventory stretch and the ratings.
  const size_t inventory = Find(page, u"summary-inventory");
  // The race is read before this cut because it is searched for in the whole page; positions found
  // from here on count from the inventory marker.
  if (inventory != kNotFound) page.remove_prefix(inventory);
  const std::u16string_view hit_marker = u"\"hitRating\": ";
  const size_t hit = Find(page, hit_marker);
  // Only five characters are read, so "1234.5" gives 1234.
  if (hit != kNotFound) sheet.hit = Bounded(page_text::ReadFloat(Window(page, hit + hit_marker.size(), 5)));
  const std::u16string_view exp_marker = u"\"expertiseRating\": ";
  const size_t exp = Find(page, exp_marker);
  if (exp != kNotFound) sheet.expertise = Bounded(page_text::ReadFloat(Window(page, exp + exp_marker.size(), 5)));
  const size_t middle = Find(page, u"summary-middle");
  // Cut only after the ratings are read, as they may stand behind the middle marker. Slots behind
  // it are not part of the item list.
  if (middle != kNotFound) page = page.substr(0, middle);

  sheet.items = ReadItemList(page);
  return sheet;
}

std::optional<Reforge> ReforgeOfId(int32_t reforge_id) {
  constexpr int32_t kFirst = 113;
  constexpr int32_t kTargetsPerSource = kStatCount - 1;
  if (reforge_id < kFirst || reforge_id >= kFirst + kStatCount * kTargetsPerSource) return std::nullopt;
  const int32_t source = (reforge_id - kFirst) / kTargetsPerSource;
  const int32_t k = (reforge_id - kFirst) % kTargetsPerSource;
  // Numbers run through the targets of source 0, then those of source 1 and so on, leaving out the
  // source itself. Number 113 is source 0 with k 0, which moves up to target 1; the first number
  // of source 1 also has k 0, which stays target 0.
  return Reforge{source, k < source ? k : k + 1};
}

std::u16string ItemPageLabel(std::u16string_view page, std::u16string_view name) {
  const size_t first = Find(page, name);
  if (first == kNotFound) return {};
  // The label is the text of the last link that closes before the second occurrence of the name.
  // With fewer than two occurrences the label is empty.
  const size_t second = Find(page, name, first + name.size());
  if (second == kNotFound) return {};
  const size_t link_end = page.rfind(u"</a>", second);
  if (link_end == kNotFound) return {};
  const size_t tag_end = page.rfind(u'>', link_end);
  if (tag_end == kNotFound) return {};
  std::u16string label(page.substr(tag_end + 1, link_end - tag_end - 1));
  // Only line breaks go, spaces stay: the label is later compared whole with the names of the
  // weapon kinds.
  label.erase(std::remove_if(label.begin(), label.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
              label.end());
  return label;
}

std::vector<StatValue> ItemPageEffects(std::u16string_view page) {
  std::vector<StatValue> stats;
  for (size_t from = 0;;) {
    const size_t found = Find(page, u"착용 효과", from);
    if (found == kNotFound) break;
    // What follows the marker's text and the two characters after it.
    from = std::min(found + 7, page.size());
    // The position was clipped to the page's size because substr throws beyond it, as it would for
    // a marker at the very end.
    const std::u16string_view rest = page.substr(from);
    const std::u16string_view word = rest.substr(0, 3);
    const auto stat = std::find_if(std::begin(kStatWords), std::end(kStatWords),
                                   [word](const StatWord& entry) { return entry.word == word; });
    if (stat == std::end(kStatWords)) continue;
    // The value's "<span>" starts within ten characters of the word: a
    // window of 15 holds no later one.
    const size_t span = Window(rest, 0, 15).find(u"<span>");
    if (span == kNotFound) continue;
    // At most four characters are read, ending early at the next tag.
    const std::optional<float> value = Bounded(page_text::ReadFloat(Until(Window(rest, span + 6, 4), 0, u'<')));
    if (!value) continue;
    const auto same =
        std::find_if(stats.begin(), stats.end(), [stat](const StatValue& listed) { return listed.type == stat->stat; });
    // A stat named twice keeps the place of its first mention and adds up: 100 and 50 give one
    // entry of 150.
    if (same == stats.end()) {
      stats.push_back(StatValue{stat->stat, *value});
    } else {
      same->value += *value;
    }
  }
  // Done after the loop so that amounts which cancel out go as well. An item left without stats is
  // then not listed among the character's items.
  std::erase_if(stats, [](const StatValue& listed) { return listed.value == 0.0f; });
  return stats;
}
