/*
 * Turns a character and stat weights into the space the search walks: target stats in rank order,
 * a list of reforge codes per item, and scoring parameters whose base ratings exclude the items.
 * The ranking comes first, because a code names its target by slot in that order. The code lists
 * follow, and their lengths multiply into the combination count, which is checked before the space
 * is assembled. An unknown kept label or too large a count is reported and yields no space.
 */
#include <algorithm>
#include <limits>
#include <utility>

#include "optimizer/prepare_search.h"

#include "core/text_format.h"
#include "optimizer/evaluate.h"
#include "optimizer/reforge_code.h"

namespace {

using RankedWeights = std::vector<std::pair<int, float>>;

bool IsHitWeight(int position) {
  return position == WEIGHT_YELLOW_HIT || position == WEIGHT_SPELL_HIT || position == WEIGHT_WHITE_HIT;
}

// For these two a high rank does not settle the choice, so BuildOptionList neither prunes them as
// sources nor stops at them as targets.
bool IsCappedStat(uint32_t stat) { return stat == STAT_HIT || stat == STAT_EXP; }

void RemovePosition(RankedWeights& ranked, int position) {
  ranked.erase(
      std::remove_if(ranked.begin(), ranked.end(), [position](const auto& pair) { return pair.first == position; }),
      ranked.end());
}

// The weights ranked best first, with one hit tier left: the best-ranked
// one that the item hit can still reach.
RankedWeights RankWeights(const Weights& weights, float item_hit, float cap_yellow_hit,
                          float cap_spell_hit) {
  RankedWeights ranked;
  for (int position = 0; position < kWeightCount; ++position) ranked.emplace_back(position, weights[position]);
  // Stable, so equal weights keep their position order and the slot numbering is reproducible.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

  // Reforging hit away is taken to leave 60% of it. With 1000 item hit 600 stays, so a cap of 500
  // counts as met and its tier is dropped.
  const double left = static_cast<double>(item_hit) - static_cast<double>(item_hit) * static_cast<double>(0.4f);
  if (cap_yellow_hit < left) RemovePosition(ranked, WEIGHT_YELLOW_HIT);
  if (cap_spell_hit < left) RemovePosition(ranked, WEIGHT_SPELL_HIT);
  // Drops the worst-ranked hit tier until the slots fit. This ends only if the weights other than
  // hit number at most kTargetSlotCount.
  while (ranked.size() > kTargetSlotCount) {
    for (auto it = ranked.end(); it != ranked.begin();) {
      --it;
      if (IsHitWeight(it->first)) {
        ranked.erase(it);
        break;
      }
    }
  }
  return ranked;
}

// The item's amount of `stat` as worn, entry by entry in its order: the
// source entry less what its reforge moved, the target the moved amount.
float WornAmount(const Item& item, int32_t stat) {
  float amount = 0.0f;
  // Names the single entry that gave up stats, so another entry of the same type still counts in
  // full; -1 when the item wears no reforge.
  const int32_t source = item.worn ? SourcePosition(item.stats, item.worn->source) : -1;
  for (size_t k = 0; k < item.stats.size(); ++k) {
    const StatValue& entry = item.stats[k];
    if (entry.type != stat) continue;
    amount += static_cast<int32_t>(k) == source ? entry.value - ReforgeAmount(entry.value) : entry.value;
  }
  if (source != -1 && item.worn->target == stat) amount += ReforgeAmount(item.stats[static_cast<size_t>(source)].value);
  return amount;
}

// The codes one item may take: sources pruned by weighted value, each
// towards the best stat the item lacks and past hit and expertise (whose
// value stops at a cap) to the next ones.
std::vector<uint32_t> BuildOptionList(const Item& item, const std::vector<uint32_t>& targets, const RankedWeights& ranked) {
  std::vector<uint32_t> options;
  std::vector<uint32_t> lacking;
  for (const uint32_t stat : targets) {
    const bool own = std::any_of(item.stats.begin(), item.stats.end(),
                                 [stat](const StatValue& e) { return static_cast<uint32_t>(e.type) == stat; });
    if (!own) lacking.push_back(stat);
  }
  // Also true for an item without stats. When it holds, every move would drain a top stat, so code
  // 0 is offered beside the moves.
  const bool all_among_best_three =
      std::all_of(item.stats.begin(), item.stats.end(),
                  [&](const StatValue& e) { return SlotOf(targets, static_cast<uint32_t>(e.type)) < 3; });
  if (item.stats.empty() || lacking.empty() || all_among_best_three) options.push_back(0);
  if (lacking.empty()) return options;

  for (size_t k = 0; k < item.stats.size(); ++k) {
    const uint32_t stat = static_cast<uint32_t>(item.stats[k].type);
    const float amount = item.stats[k].value;
    if (!IsCappedStat(stat)) {
      const uint32_t rank = SlotOf(targets, stat);
      // Rejects a source when a lower-ranked entry is worth no more: 100 at weight 2 (200) is
      // rejected beside 150 at weight 1 (150), but kept beside 300 at weight 1. The lowest-ranked
      // entry has nothing below it to reject it, so the list does not end up empty.
      const bool rejected = std::any_of(item.stats.begin(), item.stats.end(), [&](const StatValue& e) {
        const uint32_t other = static_cast<uint32_t>(e.type);
        if (other == stat) return false;
        const uint32_t other_rank = SlotOf(targets, other);
        return rank < other_rank && static_cast<float>(e.value * ranked[other_rank].second) <=
                                        static_cast<float>(ranked[rank].second * amount);
      });
      if (rejected) continue;
    }
    const uint32_t position = static_cast<uint32_t>(k);
    options.push_back(ReforgeCode(position, SlotOf(targets, lacking[0])));
    // Lacking hit, expertise and a third stat in that order, the source gets all three as targets;
    // with the third stat first it gets that one alone.
    for (size_t i = 0; IsCappedStat(lacking[i]) && i + 1 < lacking.size(); ++i) {
      options.push_back(ReforgeCode(position, SlotOf(targets, lacking[i + 1])));
    }
  }
  return options;
}

// Every reforge of the item: unreforged, then each entry into each target
// slot whose stat the item lacks, in slot order.
std::vector<uint32_t> BuildFullOptionList(const Item& item, const std::vector<uint32_t>& targets) {
  std::vector<uint32_t> options;
  options.push_back(0);
  for (size_t k = 0; k < item.stats.size(); ++k) {
    // An item with two different target stats lacks six of the eight, which makes 1 + 2 * 6 = 13
    // codes.
    for (uint32_t slot = 0; slot < targets.size(); ++slot) {
      const uint32_t stat = targets[slot];
      const bool own = std::any_of(item.stats.begin(), item.stats.end(),
                                   [stat](const StatValue& e) { return static_cast<uint32_t>(e.type) == stat; });
      if (!own) options.push_back(ReforgeCode(static_cast<uint32_t>(k), slot));
    }
  }
  return options;
}

// [item]: whether one of `labels` is its label; none, after reporting
// every label that is no item's.
std::optional<std::vector<bool>> KeptItems(const std::vector<Item>& items, const std::vector<std::string>& labels,
                                           Reporter& reporter) {
  std::vector<bool> kept(items.size(), false);
  bool all_found = true;
  for (const std::string& label : labels) {
    bool found = false;
    for (size_t i = 0; i < items.size(); ++i) {
      // The scan goes on after a match, because several items may share a label and all of them
      // are kept.
      if (items[i].label != label) continue;
      kept[i] = true;
      found = true;
    }
    if (!found) reporter.Error(Format("KEEP_ITEMS의 %s: 그런 아이템이 없습니다.", label.c_str()));
    all_found = all_found && found;
  }
  if (!all_found) return std::nullopt;
  return kept;
}

}  // namespace

std::optional<SearchSpace> PrepareSearch(const Character& character, const Weights& weights, bool full_search,
                                         Reporter& reporter, const std::vector<std::string>& kept_labels) {
  const std::optional<std::vector<bool>> kept = KeptItems(character.items, kept_labels, reporter);
  if (!kept) return std::nullopt;
  float item_hit = 0.0f;
  float item_exp = 0.0f;
  for (const Item& item : character.items) {
    item_hit += WornAmount(item, STAT_HIT);
    item_exp += WornAmount(item, STAT_EXP);
  }
  const Ratings base{character.ratings.hit - item_hit, character.ratings.exp - item_exp};

  const RankedWeights ranked = RankWeights(weights, item_hit, character.caps.hit.yellow, character.caps.hit.spell);
  std::vector<uint32_t> targets;
  // Slot s here must stay ranked[s], because BuildOptionList looks up a slot's weight in `ranked`
  // by the same number.
  for (const auto& [position, weight] : ranked) targets.push_back(static_cast<uint32_t>(StatOfWeight(position)));

  // The pruned space is searched index by index where the exact search
  // cannot be used, so its count must fit 64 bits; the full one only ever
  // goes to the exact search.
  const CombinationIndex limit = full_search ? ~CombinationIndex{0} : std::numeric_limits<uint64_t>::max();
  CombinationIndex count = 1;
  bool overflow = false;
  std::vector<std::vector<uint32_t>> codes;
  for (size_t i = 0; i < character.items.size(); ++i) {
    const Item& item = character.items[i];
    if ((*kept)[i]) {
      // A single code makes this item's factor in the count 1.
      codes.push_back({WornCode(item, targets)});
    } else {
      codes.push_back(full_search ? BuildFullOptionList(item, targets) : BuildOptionList(item, targets, ranked));
    }
    const uint64_t length = codes.back().size();
    // Dividing tests the product before it can wrap. The flag stays set, since a wrapped count may
    // look small again at later items.
    if (count > limit / length) overflow = true;
    count *= length;
  }
  if (overflow) {
    reporter.Error("재연마 경우의 수가 너무 많아 계산할 수 없습니다.");
    return std::nullopt;
  }
  SearchSpace space = MakeSearchSpace(character.items, std::move(targets), std::move(codes),
                                      MakeScoreParams(character.caps, base, weights));
  space.full_search = full_search;
  return space;
}

SearchSpace MakeSearchSpace(std::vector<Item> items, std::vector<uint32_t> targets,
                            std::vector<std::vector<uint32_t>> codes, const ScoreParams& score) {
  SearchSpace space;
  space.items = std::move(items);
  space.targets = std::move(targets);
  space.score = score;
  for (std::vector<uint32_t>& list : codes) space.options.push_back(OptionList{std::move(list), 1});
  // Runs from the last item back, so each place value is the count of the items behind it. Lengths
  // 3, 4, 5 give place values 20, 5, 1 and a count of 60; index 47 then has digits 2, 1, 2.
  for (auto it = space.options.rbegin(); it != space.options.rend(); ++it) {
    it->place_value = space.count;
    space.count *= it->codes.size();
  }
  // Comes last: WornCode needs the targets in their final order, and ScoreCodes is handed the
  // space with its items, options and score already filled in.
  for (const Item& item : space.items) space.worn_codes.push_back(WornCode(item, space.targets));
  space.worn = ScoreCodes(space, space.worn_codes);
  return space;
}
