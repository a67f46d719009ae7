#include "optimizer/exact_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/large_memory.h"

// The vectors of the largest tables: a depth's nodes and their bounds, the
// slots that look them up, the memos (see platform/large_memory.h).
template <typename T>
using LargeVector = std::vector<T, platform::LargeAllocator<T>>;

namespace {

constexpr double kFloatUnit = 0x1p-24;   // float rounding, relative
constexpr double kFloatExactLimit = 0x1p24;
// Slots of a worker's memo of totals (64 bytes each): where it is full,
// the search meets more nodes, no other result.
constexpr size_t kMemoLimit = size_t{1} << 19;
// A run of lookups after which a memo that left out fewer than one node in
// kMemoWorth of them is given up.
constexpr uint64_t kMemoTrial = 1 << 12;
constexpr uint64_t kMemoWorth = 32;
// Slots a memo (and LinearBest) starts with, growing from there: a table
// over tiny lists notes a few dozen nodes, and 1,024 slots (88 KiB for
// the two) were fresh pages that each such search faulted in and
// cleared. On the sweep's pruned lists 532 of 2,400 tables took over
// twice their plan's time with them, 306 with 64.
constexpr size_t kMemoFirstSlots = 64;
// The first made-up record of the search by totals lies this part of the
// way from the root's bound down to the record it was given.
constexpr double kTargetSteps = 16;
// Pairs of choices the polish of a dive (see PolishedDive) weighs at most,
// and half of the choices and pairs it weighs in all: some milliseconds.
constexpr uint64_t kPolishWork = uint64_t{1} << 22;
// Work counted by a worker before it adds it to the shared counts.
constexpr uint64_t kWorkBatch = 1024;

// Prices between two neighbouring slopes.
constexpr int kPricesBetween = 7;
// Sorted, without repeats, and with points between neighbours: at a kink
// of the EP the best price lies between the slopes on either side.
void Densify(std::vector<double>& prices) {
  std::sort(prices.begin(), prices.end());
  prices.erase(std::unique(prices.begin(), prices.end()), prices.end());
  const std::vector<double> ends = prices;
  for (size_t i = 0; i + 1 < ends.size(); ++i) {
    for (int k = 1; k <= kPricesBetween; ++k) prices.push_back(ends[i] + (ends[i + 1] - ends[i]) * k / (kPricesBetween + 1));
  }
  std::sort(prices.begin(), prices.end());
}

// The relative error of a float sum of n terms in order: 1.01 n u while n
// u is small, n u / (1 - n u) past that, and no bound from n u = 1/2 on.
double SumRounding(size_t n) {
  const double nu = static_cast<double>(n) * kFloatUnit;
  if (nu < 0.001) return 1.01 * nu;
  if (nu < 0.5) return nu / (1 - nu);
  return std::numeric_limits<double>::infinity();
}

// The most that rounding a value of magnitude at most `size` to float can
// change it: half the float step below 2^(e+1) where 2^e <= size.
double HalfFloatStep(double size) {
  if (!(size > 0.0)) return 0.0;
  int exponent = 0;
  std::frexp(size, &exponent);  // 2^(exponent - 1) <= size < 2^exponent
  return std::ldexp(1.0, std::max(exponent - 25, -150));
}

bool IsWhole(double x) { return std::isfinite(x) && x == std::trunc(x); }

// Bits of the odd integer m where w = m * 2^e; e goes to `exponent`.
int SignificantBits(float w, int& exponent) {
  int e = 0;
  double m = std::frexp(static_cast<double>(w), &e);  // w = m * 2^e, 0.5 <= |m| < 1
  m = std::fabs(m);
  int bits = 0;
  while (m != std::trunc(m)) {
    m *= 2;
    --e;
    ++bits;
  }
  // m is now an integer; drop its trailing zero bits.
  while (m >= 2 && std::fmod(m, 2.0) == 0) {
    m /= 2;
    ++e;
    --bits;
  }
  exponent = e;
  int count = 0;
  for (double v = m; v >= 1; v = std::floor(v / 2)) ++count;
  return count;
}

// Of a node's key (ExactSearch::Key) at a depth.
template <typename Key>
uint64_t HashOfKey(const Key& key, uint64_t depth) {
  uint64_t hash = 0x9e3779b97f4a7c15u * (depth + 1);
  for (const uint32_t bits : key.bits) hash = (hash ^ bits) * 0xff51afd7ed558ccdu;
  return hash ^ (hash >> 29);
}

// The highest linear EP met with each hit and expertise at each depth,
// with the match count of the node that had it. A node whose linear EP
// lies more than twice the margin below it is outdone: with every
// completion the other has the higher float EP, the same hit and
// expertise, and (where the match counts) no more changes.
class LinearBest {
 public:
  // Slots past which nothing more is noted (0: no limit). `on_trial`:
  // given up where it leaves out next to nothing, as the memo is (until
  // Clear).
  LinearBest(size_t limit, bool on_trial) : _limit(limit), _on_trial(on_trial) {}

  // Whether a node met at `depth` with these hit and expertise bits
  // outdoes one with `linear` and `match` (`match` counts only where
  // `match_counts`). If not, notes `linear` where it is the highest met.
  bool Outdone(uint32_t depth, uint32_t hit, uint32_t exp, double linear, uint32_t match, double gap,
               bool match_counts) {
    if (_off) return false;
    // Where weights tie plans exactly nothing is outdone, and the lookups
    // only cost.
    if (_on_trial && ++_lookups % kMemoTrial == 0) {
      _off = _outdone * kMemoWorth < kMemoTrial;
      _outdone = 0;
    }
    if (_slots.empty()) _slots.resize(kMemoFirstSlots);
    for (;;) {
      Entry* const entry = Find(depth, hit, exp);
      if (entry->depth != 0) {
        if (entry->linear - linear > gap && (!match_counts || entry->match >= match)) return ++_outdone, true;
        if (linear > entry->linear) {
          entry->linear = linear;
          entry->match = match;
        }
        return false;
      }
      if (2 * (_used + 1) <= _slots.size()) {
        *entry = Entry{depth + 1, hit, exp, match, linear};
        ++_used;
        return false;
      }
      if (_limit != 0 && _slots.size() >= _limit) return false;
      Grow();
    }
  }
  // Given up on trial: nothing is then Outdone.
  bool Off() const { return _off; }
  // Outdone, without noting anything.
  bool Beaten(uint32_t depth, uint32_t hit, uint32_t exp, double linear, uint32_t match, double gap,
              bool match_counts) {
    if (_off || _slots.empty()) return false;
    const Entry* const entry = Find(depth, hit, exp);
    return entry->depth != 0 && entry->linear - linear > gap && (!match_counts || entry->match >= match);
  }
  // Forgets every entry, and where on trial starts the trial afresh.
  void Clear() {
    std::fill(_slots.begin(), _slots.end(), Entry{});
    _used = 0;
    _off = false;
    _lookups = _outdone = 0;
  }

 private:
  struct Entry {
    uint32_t depth;  // 0: an empty slot; else depth + 1
    uint32_t hit, exp, match;
    double linear;
  };
  static uint64_t Hash(uint32_t depth, uint32_t hit, uint32_t exp) {
    uint64_t hash = 0x9e3779b97f4a7c15u * (depth + 1);
    hash = (hash ^ hit) * 0xff51afd7ed558ccdu;
    hash = (hash ^ exp) * 0xff51afd7ed558ccdu;
    return hash ^ (hash >> 29);
  }
  // The slot of (depth, hit, exp), or the empty one where it would go.
  Entry* Find(uint32_t depth, uint32_t hit, uint32_t exp) {
    const size_t mask = _slots.size() - 1;
    for (size_t slot = Hash(depth, hit, exp) & mask;; slot = (slot + 1) & mask) {
      Entry& entry = _slots[slot];
      if (entry.depth == 0 || (entry.depth == depth + 1 && entry.hit == hit && entry.exp == exp)) return &entry;
    }
  }
  void Grow() {
    LargeVector<Entry> old(_slots.size() * 2);
    old.swap(_slots);
    for (const Entry& entry : old) {
      if (entry.depth != 0) *Find(entry.depth - 1, entry.hit, entry.exp) = entry;
    }
  }

  size_t _limit;
  bool _on_trial;
  LargeVector<Entry> _slots;
  size_t _used = 0;
  uint64_t _lookups = 0;
  uint64_t _outdone = 0;  // in the current run of lookups
  bool _off = false;
};

int BitsOf(double bound) {
  int count = 0;
  for (double v = std::ceil(bound); v >= 1; v = std::floor(v / 2)) ++count;
  return count;
}

}  // namespace

// What the search knows of a space before it searches: its items with
// their choices (in the order branched on), the single-choice items'
// root, the prices and what every item and suffix of items can add at
// each, and the margin. Made once and never changed, so that every search
// over the space reads the same one: the plan's and the table's, and their
// workers at once. Its state is the search's to read (a friend), so that
// the search's steps read it as they read their own.
class SearchModel {
 public:
  explicit SearchModel(const SearchSpace& space);
  SearchModel(const SearchModel&) = delete;
  SearchModel& operator=(const SearchModel&) = delete;

  // Which choices a search may leave out as dominated (Choice::dominated).
  static constexpr size_t kAnyChoice = 0;
  static constexpr size_t kKeepingWorn = 1;

 private:
  friend class ExactSearch;
  using Choice = ExactSearch::Choice;
  using Item = ExactSearch::Item;
  using Node = ExactSearch::Node;

  // Item `position` of `space` with every choice of its list.
  Item MakeItem(const SearchSpace& space, size_t position) const;
  void OrderItems();
  void PrepareBounds();
  // `all`: every item of the equipment, single-choice ones included.
  void ComputeMargin(const std::vector<Item>& all);
  // Adds the counts, priced (see _match_ep), to every choice's linear EP
  // and the root's, and prepares the bounds again.
  void PriceCountsIntoBounds();
  double CountsEp(uint32_t match, uint32_t unreforged) const { return _match_ep * match + _unreforged_ep * unreforged; }
  // The margin from the scorer's roundings alone, where its inputs are
  // exact.
  double StepMargin(const std::vector<Item>& all, const double* sums, double hit_bound, double exp_bound,
                    double kq) const;
  // The scorer's eight partial sums in its order (spirit, dodge, parry,
  // hit, crit, haste, expertise, mastery), each of any plan of `all` at
  // most [k]; infinite where a term of the EP may be negative. See there.
  std::array<double, 8> PartialSumCaps(const std::vector<Item>& all, double exp_bound) const;
  // The root's bound (see ExactSearch::Bound) at its best pair of prices,
  // which Bound's descent only nears: no plan's exact EP is higher.
  // REQUIRES: PrepareBounds done.
  double MostEp() const;
  void MarkDominated();

  // In the order the search branches on them: the items whose choices
  // differ most first, so that bounds tighten early (or in equipment order
  // where sums are not exact in any order). Items with one choice are not
  // among them.
  std::vector<Item> _items;
  ScoreParams _params;
  Scorer _scorer;
  CapRooms _rooms;
  size_t _equipment_items;  // single-choice ones included
  // [stat]: whether its total changes the EP; the others are left out of
  // the keys.
  bool _counts[kStatCount] = {};
  bool _sums_exact = true;
  // Every float step exact: keys hold the linear stats' EP (see Key).
  bool _linear_by_ep = false;
  // Where every float step is exact, EPs differ by a whole step at least,
  // and the bounds (the linear EP of every choice and of the root) hold
  // each match and unreforged count at these prices, far below that step:
  // a bound then orders as the records do, counts included. 0: not so.
  double _match_ep = 0.0, _unreforged_ep = 0.0;
  // Whole totals within 2^24 and a finite margin: a node whose linear EP
  // lies more than twice the margin below another's with the same hit and
  // expertise at its depth is left out (see LinearBest).
  bool _outdoing = false;
  Node _root{};
  // The prices on hit and on expertise that bounds are tried with, and for
  // each pair (hit price major) the most the items from a depth on can add
  // at those prices: [depth * pairs + pair].
  std::vector<double> _hit_prices, _exp_prices;
  std::vector<double> _suffix_best;
  // [item * pairs + pair]: the most the item can add at those prices.
  std::vector<double> _item_best;
  // [depth]: over the items from depth on.
  std::vector<double> _suffix_hit_low, _suffix_hit_high, _suffix_exp_low, _suffix_exp_high;
  std::vector<uint32_t> _suffix_match, _suffix_unreforged;
  std::vector<CombinationIndex> _subtree_size;  // [depth]: combinations below a node
  // [depth]: what the highest choices of the items from depth on add to an
  // index.
  std::vector<CombinationIndex> _suffix_index;
  double _margin = 0.0;
  // The combinations of the last two items' choices (that no other choice
  // of theirs dominates) that no other one outdoes in linear EP, hit and
  // expertise together, by linear EP, highest first. Empty where a weight
  // is negative (the EP then need not grow with hit or expertise), where
  // every float step is exact (see MakePairTail), and where there would be
  // more than kPairTailLimit of them, or more than kPairTailPairs of the
  // item's thinned choices paired.
  struct TailPair {
    double linear, hit, exp;
  };
  static constexpr size_t kPairTailLimit = 32;
  static constexpr size_t kPairTailPairs = 64;
  void MakePairTail();
  std::vector<TailPair> _pair_tail;
  double _pair_tail_hit = 0.0, _pair_tail_exp = 0.0;  // the most any adds
};

SearchModel::SearchModel(const SearchSpace& space)
    : _params(space.score), _scorer(_params), _rooms(RoomsOf(_params)), _equipment_items(space.options.size()) {
  const float* const w = _params.weight;
  // A stat whose weight is 0 changes no EP; where two nodes differ in it
  // alone, the one with the better counts wins with every completion all
  // the same (its hit and expertise are the record's, not the other's).
  for (int s = 0; s < kStatCount; ++s) _counts[s] = s != STAT_HIT && w[WeightOfStat(s)] != 0.0f;
  _counts[STAT_HIT] = w[WEIGHT_YELLOW_HIT] != 0.0f || w[WEIGHT_SPELL_HIT] != 0.0f || w[WEIGHT_WHITE_HIT] != 0.0f;
  std::vector<Item> all;
  for (size_t i = 0; i < space.options.size(); ++i) all.push_back(MakeItem(space, i));

  // Whole amounts whose sums stay within 2^24 add up exactly in any order.
  // Hit and expertise are the record's too.
  for (int s = 0; s < kStatCount; ++s) {
    if (!_counts[s] && s != STAT_HIT && s != STAT_EXP) continue;
    double sum_bound = 0.0;
    for (const Item& item : all) {
      double largest = 0.0;
      for (const Choice& c : item.choices) {
        largest = std::max(largest, std::fabs(static_cast<double>(c.item.stats[s])));
        _sums_exact = _sums_exact && IsWhole(c.item.stats[s]);
      }
      sum_bound += largest;
    }
    _sums_exact = _sums_exact && sum_bound <= kFloatExactLimit;
  }

  // Single-choice items join the root, or (where the order of the sums
  // matters) the item branched on before them.
  _root.hit_price = 0;
  _root.exp_price = 0;
  for (const Item& item : all) {
    if (item.choices.size() > 1) {
      _items.push_back(item);  // `all` stays whole for the margin
      continue;
    }
    const Choice& only = item.choices[0];
    _root.linear += only.linear;
    _root.hit += only.hit;
    _root.exp += only.exp;
    _root.match += only.item.matches_worn;
    _root.unreforged += only.item.unreforged;
    std::array<float, kStatCount> stats;
    std::copy(std::begin(only.item.stats), std::end(only.item.stats), stats.begin());
    if (_sums_exact || _items.empty()) {
      for (int s = 0; s < kStatCount; ++s) _root.totals[s] += stats[static_cast<size_t>(s)];
    } else {
      _items.back().followers.push_back(stats);
    }
  }
  if (_sums_exact) OrderItems();
  PrepareBounds();
  ComputeMargin(all);
  if (_match_ep != 0.0) PriceCountsIntoBounds();
  _linear_by_ep = _margin == 0.0;
  _outdoing = _sums_exact && std::isfinite(_margin);
  MarkDominated();
  MakePairTail();
  _root.hit_price = static_cast<uint16_t>(_hit_prices.size() / 2);
  _root.exp_price = static_cast<uint16_t>(_exp_prices.size() / 2);
}

namespace {

// `all` by linear EP, highest first, without those another outdoes (as
// much linear EP, hit and expertise; of equal ones the first stands); none
// where more than `limit` would be left.
template <typename Sums>
std::optional<std::vector<Sums>> Thinned(std::vector<Sums> all, size_t limit) {
  std::sort(all.begin(), all.end(), [](const Sums& x, const Sums& y) {
    if (x.linear != y.linear) return x.linear > y.linear;
    if (x.hit != y.hit) return x.hit > y.hit;
    return x.exp > y.exp;
  });
  std::vector<Sums> kept;
  for (const Sums& t : all) {
    const bool outdone =
        std::any_of(kept.begin(), kept.end(), [&t](const Sums& k) { return k.hit >= t.hit && k.exp >= t.exp; });
    if (outdone) continue;
    if (kept.size() == limit) return std::nullopt;
    kept.push_back(t);
  }
  return kept;
}

}  // namespace

void SearchModel::MakePairTail() {
  const size_t n = _items.size();
  // Where every float step is exact the counts are priced into the bounds
  // and ties are merged by their hit, expertise and EP: there the tail cut
  // too little to pay for itself (combat_phase3 in eighths with mas = has =
  // cri, pruned: 60 ms to 121).
  if (n < 3 || !std::isfinite(_margin) || _margin == 0.0) return;
  if (!std::all_of(std::begin(_params.weight), std::end(_params.weight), [](float w) { return w >= 0.0f; })) return;
  // Each item's choices thinned first: a pair with an outdone choice is
  // outdone, and over every reforge there are a few hundred pairs.
  std::optional<std::vector<TailPair>> each[2];
  for (size_t k = 0; k < 2; ++k) {
    std::vector<TailPair> choices;
    for (const Choice& c : _items[n - 2 + k].choices) {
      if (!c.dominated[kAnyChoice]) choices.push_back(TailPair{c.linear, c.hit, c.exp});
    }
    each[k] = Thinned(std::move(choices), kPairTailLimit);
    if (!each[k]) return;
  }
  if (each[0]->size() * each[1]->size() > kPairTailPairs) return;
  std::vector<TailPair> pairs;
  for (const TailPair& a : *each[0]) {
    for (const TailPair& b : *each[1]) pairs.push_back(TailPair{a.linear + b.linear, a.hit + b.hit, a.exp + b.exp});
  }
  std::optional<std::vector<TailPair>> kept = Thinned(std::move(pairs), kPairTailLimit);
  if (!kept) return;
  for (const TailPair& t : *kept) {
    _pair_tail_hit = std::max(_pair_tail_hit, t.hit);
    _pair_tail_exp = std::max(_pair_tail_exp, t.exp);
  }
  _pair_tail = std::move(*kept);
}

SearchModel::Item SearchModel::MakeItem(const SearchSpace& space, size_t position) const {
  const OptionList& options = space.options[position];
  Item item;
  item.place_value = options.place_value;
  item.position = position;
  item.choices.reserve(options.codes.size());
  for (uint32_t digit = 0; digit < options.codes.size(); ++digit) {
    Choice& choice = item.choices.emplace_back();
    choice.item =
        ApplyReforgeCode(space.items[position], space.worn_codes[position], options.codes[digit], space.targets);
    choice.linear = LinearEpOf(_params, choice.item.stats);
    choice.hit = choice.item.stats[STAT_HIT];
    choice.exp = choice.item.stats[STAT_EXP];
    choice.digit = digit;
    choice.dominated[kAnyChoice] = choice.dominated[kKeepingWorn] = false;
  }
  return item;
}

// Two choices of an item that add the same hit and expertise give every
// completion the same float totals of hit and expertise, and exact EPs that
// differ by the difference of their linear EPs. Where that is over twice
// the margin, the float EP with the lesser one is below the float EP with
// the greater one, whatever the other items: it can neither win nor tie.
void SearchModel::MarkDominated() {
  for (Item& item : _items) {
    for (Choice& lesser : item.choices) {
      // Both rules in one pass over the others: each as if alone, since
      // the choices before this one are marked by both already.
      for (const Choice& greater : item.choices) {
        if (lesser.dominated[kAnyChoice] && lesser.dominated[kKeepingWorn]) break;
        if (&greater == &lesser) continue;
        if (greater.item.stats[STAT_HIT] != lesser.item.stats[STAT_HIT] ||
            greater.item.stats[STAT_EXP] != lesser.item.stats[STAT_EXP] ||
            !(greater.linear - lesser.linear > 2 * _margin)) {
          continue;
        }
        if (!greater.dominated[kAnyChoice]) lesser.dominated[kAnyChoice] = true;
        // A count-limited search needs the worn choice where the other
        // would add a change.
        if (!greater.dominated[kKeepingWorn] && greater.item.matches_worn >= lesser.item.matches_worn) {
          lesser.dominated[kKeepingWorn] = true;
        }
      }
    }
  }
}

void SearchModel::OrderItems() {
  // How much an item's choice can change the EP, at middle prices for hit
  // and expertise.
  const float* const w = _params.weight;
  const double hit_price = (std::fabs(w[WEIGHT_YELLOW_HIT]) + std::fabs(w[WEIGHT_SPELL_HIT]) +
                            std::fabs(w[WEIGHT_WHITE_HIT])) / 3;
  const double exp_price = _rooms.has_exp ? std::fabs(static_cast<double>(w[WEIGHT_EXP])) / 2 : 0.0;
  std::vector<double> spread;
  for (const Item& item : _items) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Choice& c : item.choices) {
      const double value = c.linear + hit_price * c.hit + exp_price * c.exp;
      low = std::min(low, value);
      high = std::max(high, value);
    }
    spread.push_back(high - low);
  }
  std::vector<size_t> order(_items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&spread](size_t a, size_t b) { return spread[a] > spread[b]; });
  std::vector<Item> ordered;
  for (const size_t i : order) ordered.push_back(std::move(_items[i]));
  _items = std::move(ordered);
}

void SearchModel::PrepareBounds() {
  const size_t n = _items.size();
  const float* const w = _params.weight;
  std::vector<double> hit_prices = {w[WEIGHT_YELLOW_HIT], w[WEIGHT_SPELL_HIT], w[WEIGHT_WHITE_HIT],
                                    static_cast<double>(w[WEIGHT_YELLOW_HIT]) - w[WEIGHT_SPELL_HIT] +
                                        w[WEIGHT_WHITE_HIT]};
  std::vector<double> exp_prices = {0.0};
  if (_rooms.has_exp && w[WEIGHT_EXP] != 0.0f) exp_prices.push_back(w[WEIGHT_EXP]);
  Densify(hit_prices);
  Densify(exp_prices);
  _hit_prices = hit_prices;
  _exp_prices = exp_prices;
  const size_t pairs = hit_prices.size() * exp_prices.size();
  _suffix_best.assign((n + 1) * pairs, 0.0);
  _item_best.resize(n * pairs);
  // [pair]: its hit and expertise prices.
  std::vector<double> pair_hit(pairs), pair_exp(pairs);
  for (size_t pair = 0; pair < pairs; ++pair) {
    pair_hit[pair] = hit_prices[pair / exp_prices.size()];
    pair_exp[pair] = exp_prices[pair % exp_prices.size()];
  }
  std::vector<const Choice*> distinct;

  _suffix_hit_low.assign(n + 1, 0.0);
  _suffix_hit_high.assign(n + 1, 0.0);
  _suffix_exp_low.assign(n + 1, 0.0);
  _suffix_exp_high.assign(n + 1, 0.0);
  _suffix_match.assign(n + 1, 0);
  _suffix_unreforged.assign(n + 1, 0);
  _subtree_size.assign(n + 1, 1);
  _suffix_index.assign(n + 1, 0);
  for (size_t i = n; i-- > 0;) {
    const std::vector<Choice>& choices = _items[i].choices;
    double hit_low = choices[0].hit, hit_high = choices[0].hit, exp_low = choices[0].exp, exp_high = choices[0].exp;
    uint32_t match = 0, unreforged = 0;
    for (const Choice& c : choices) {
      hit_low = std::min(hit_low, c.hit);
      hit_high = std::max(hit_high, c.hit);
      exp_low = std::min(exp_low, c.exp);
      exp_high = std::max(exp_high, c.exp);
      match = std::max<uint32_t>(match, c.item.matches_worn);
      unreforged = std::max<uint32_t>(unreforged, c.item.unreforged);
    }
    _suffix_hit_low[i] = _suffix_hit_low[i + 1] + hit_low;
    _suffix_hit_high[i] = _suffix_hit_high[i + 1] + hit_high;
    _suffix_exp_low[i] = _suffix_exp_low[i + 1] + exp_low;
    _suffix_exp_high[i] = _suffix_exp_high[i + 1] + exp_high;
    _suffix_match[i] = _suffix_match[i + 1] + match;
    _suffix_unreforged[i] = _suffix_unreforged[i + 1] + unreforged;
    _subtree_size[i] = _subtree_size[i + 1] * choices.size();
    _suffix_index[i] = _suffix_index[i + 1] + (choices.size() - 1) * _items[i].place_value;
    // Choices that add the same hit and expertise differ at every price by
    // their linear EP alone: the best of them stands for all.
    distinct.clear();
    for (const Choice& c : choices) {
      const auto same = std::find_if(distinct.begin(), distinct.end(),
                                     [&c](const Choice* d) { return d->hit == c.hit && d->exp == c.exp; });
      if (same == distinct.end()) {
        distinct.push_back(&c);
      } else if (c.linear > (*same)->linear) {
        *same = &c;
      }
    }
    // Choice by choice over every pair rather than pair by pair over the
    // choices: the same sums and maxima, in lanes.
    double* const most = &_item_best[i * pairs];
    std::fill(most, most + pairs, -std::numeric_limits<double>::infinity());
    for (const Choice* c : distinct) {
      const double linear = c->linear, hit = c->hit, exp = c->exp;
      for (size_t pair = 0; pair < pairs; ++pair) {
        most[pair] = std::max(most[pair], linear + pair_hit[pair] * hit + pair_exp[pair] * exp);
      }
    }
    const double* const after = &_suffix_best[(i + 1) * pairs];
    double* const suffix = &_suffix_best[i * pairs];
    for (size_t pair = 0; pair < pairs; ++pair) suffix[pair] = after[pair] + most[pair];
  }
}

// How far the EP that ScoreIndex computes in floats can lie from the exact
// EP of the same item stats (their float values taken as exact), and from
// the exact values this search computes in doubles. Let u = 2^-24 (float
// rounding, relative), v = 2^-53 (double), n the number of items.
//
// 1. Totals. ScoreIndex sums each stat's item amounts in item order in float:
//    |T_s - R_s| <= e_s with e_s = 1.01 n u S_s (n u / (1 - n u) in place
//    of 1.01 n u past n u = 0.001; none from 1/2), S_s the largest sum of
//    magnitudes any combination can have (the sum over items of each
//    item's largest |amount|). When every amount is whole and S_s <= 2^24,
//    every partial sum is a whole float: e_s = 0.
// 2. What the scorer works on. With Hb = S_hit + e_hit and Xb likewise,
//    R = |yellow room| + |spell room|: |Y|, |P|, |W| <= Q = 4 Hb + 2 R, and
//    |E| <= Eb = |exp room| + Xb. With K = |w0| + |w1| + |w2|, every term
//    and every partial sum of the EP is at most
//    Sigma = sum over the other stats of |w_s| (S_s + e_s) + K Q + |w5| Eb.
// 3. Roundings of the scorer on exact totals. Y is one narrowing (u Q); P a
//    double subtraction and a narrowing of values up to 2Q, plus Y's error
//    (3.01 u Q); W two subtractions and a narrowing, plus both errors
//    (5.1 u Q). The hit EP multiplies them (products of two floats are
//    exact in double), adds twice in double and narrows: 6.2 u K Q. E is
//    one narrowing: |w5| u Eb. Each of the eight partial sums is a double
//    addition and a narrowing of a value up to Sigma: 8.1 u Sigma together.
// 4. The totals' errors through the formula: the EP is Lipschitz in each
//    total, with |w_s| for the linear stats, at most K in hit (every hit
//    tier's slope, also with a spell cap below the yellow cap, is one of
//    w0, w2, w1 or w0 - w1 + w2) and |w5| in expertise.
// 5. This search's own sums and bounds in double: n + 10 roundings of
//    values up to Sigma_all, 1.01 (n + 10) v Sigma_all, taken as at least
//    2^-40 Sigma_all (Sigma, the priced hit and expertise and the
//    items' linear EPs).
// The margin is 1.01 ((3) + (4)) + (5). It is 0 when every step above is
// exact: whole amounts, whole caps and base ratings, sums within 2^24, and
// every weight w = m 2^e in use such that m times the largest value it
// multiplies fits 24 bits and Sigma fits 24 bits above the smallest e, so
// that every product and every partial sum is a float.
void SearchModel::ComputeMargin(const std::vector<Item>& all) {
  const size_t n = all.size();
  const float* const w = _params.weight;
  double sum_bound[kStatCount] = {};
  bool whole[kStatCount];
  std::fill(std::begin(whole), std::end(whole), true);
  double linear_bound = 0.0;
  for (const Item& item : all) {
    double largest[kStatCount] = {};
    double largest_linear = 0.0;
    for (const Choice& c : item.choices) {
      for (int s = 0; s < kStatCount; ++s) {
        largest[s] = std::max(largest[s], std::fabs(static_cast<double>(c.item.stats[s])));
        whole[s] = whole[s] && IsWhole(c.item.stats[s]);
      }
      largest_linear = std::max(largest_linear, std::fabs(c.linear));
    }
    for (int s = 0; s < kStatCount; ++s) sum_bound[s] += largest[s];
    linear_bound += largest_linear;
  }

  const bool hit_used = w[WEIGHT_YELLOW_HIT] != 0.0f || w[WEIGHT_SPELL_HIT] != 0.0f || w[WEIGHT_WHITE_HIT] != 0.0f;
  const bool exp_used = _rooms.has_exp && w[WEIGHT_EXP] != 0.0f;
  double sum_error[kStatCount];
  bool sums_exact = true;
  for (int s = 0; s < kStatCount; ++s) {
    const bool exact = whole[s] && sum_bound[s] <= kFloatExactLimit;
    sum_error[s] = exact ? 0.0 : SumRounding(n) * sum_bound[s];
    const bool used = s == STAT_HIT ? hit_used : s == STAT_EXP ? exp_used : w[WeightOfStat(s)] != 0.0f;
    if (used && !exact) sums_exact = false;
  }

  const double hit_bound = sum_bound[STAT_HIT] + sum_error[STAT_HIT];
  const double exp_bound = sum_bound[STAT_EXP] + sum_error[STAT_EXP];
  const double rooms = std::fabs(_rooms.yellow_room) + std::fabs(_rooms.spell_room);
  const double q = 4 * hit_bound + 2 * rooms;
  const double eb = std::fabs(_rooms.exp_room) + exp_bound;
  const double k = std::fabs(static_cast<double>(w[WEIGHT_YELLOW_HIT])) + std::fabs(w[WEIGHT_SPELL_HIT]) +
                   std::fabs(w[WEIGHT_WHITE_HIT]);
  const double w5 = _rooms.has_exp ? std::fabs(static_cast<double>(w[WEIGHT_EXP])) : 0.0;
  const int linear_stats[] = {STAT_SPI, STAT_DOD, STAT_PAR, STAT_CRI, STAT_HAS, STAT_MAS};
  double sigma = k * q + w5 * eb;
  double propagated = k * sum_error[STAT_HIT] + w5 * sum_error[STAT_EXP];
  for (const int s : linear_stats) {
    const double ws = std::fabs(static_cast<double>(w[WeightOfStat(s)]));
    sigma += ws * (sum_bound[s] + sum_error[s]);
    propagated += ws * sum_error[s];
  }
  const double scorer = kFloatUnit * (8.1 * sigma + 6.2 * k * q + w5 * eb);
  double priced = 0.0;
  for (const double hit : _hit_prices) {
    for (const double exp : _exp_prices) priced = std::max(priced, std::fabs(hit) * hit_bound + std::fabs(exp) * exp_bound);
  }
  const double sigma_all = sigma + priced + linear_bound;
  const double own = std::max(0x1p-40, 1.01 * static_cast<double>(n + 10) * 0x1p-53);
  _margin = 1.01 * (scorer + propagated) + own * sigma_all;
  bool finite = std::isfinite(_margin) && std::isfinite(sigma_all);
  for (int i = 0; i < kWeightCount; ++i) finite = finite && std::isfinite(w[i]);
  if (!finite) {
    _margin = std::numeric_limits<double>::infinity();
    return;
  }
  if (!sums_exact) return;

  // Can every float step be exact?
  const auto whole_room = [](double room) { return IsWhole(room) && std::fabs(room) <= kFloatExactLimit; };
  if (hit_used && (!whole_room(_rooms.yellow_room) || !whole_room(_rooms.spell_room) || q > kFloatExactLimit)) return;
  if (exp_used && (!whole_room(_rooms.exp_room) || eb > kFloatExactLimit)) return;
  _margin = std::min(_margin, StepMargin(all, sum_bound, hit_bound, exp_bound, k * q) + own * sigma_all);
  int lowest_exponent = 0;
  const auto fits = [&lowest_exponent](float weight, double multiplicand) {
    if (weight == 0.0f) return true;
    int exponent = 0;
    const int bits = SignificantBits(weight, exponent);
    lowest_exponent = std::min(lowest_exponent, exponent);
    return bits + BitsOf(multiplicand) <= 24;
  };
  bool exact = fits(w[WEIGHT_YELLOW_HIT], q) && fits(w[WEIGHT_SPELL_HIT], q) && fits(w[WEIGHT_WHITE_HIT], q) &&
               (!exp_used || fits(w[WEIGHT_EXP], eb));
  for (const int s : linear_stats) exact = exact && fits(w[WeightOfStat(s)], sum_bound[s]);
  const double scale = std::ldexp(1.0, -lowest_exponent);
  exact = exact && sigma * scale <= kFloatExactLimit && sigma_all * scale <= 0x1p50;
  if (!exact) return;
  _margin = 0.0;
  // Every EP is then a multiple of 2^lowest_exponent: counts priced below
  // that step (and the unreforged count below the match count's step)
  // order the bounds as records are ordered, and keep them exact in
  // double (as the prices, in eighths of that step, do).
  int below = 0;
  while (std::ldexp(1.0, below) < 4.0 * static_cast<double>(n + 1)) ++below;
  if (sigma_all * scale * std::ldexp(1.0, 2 * below) <= 0x1p52) {
    _match_ep = std::ldexp(1.0, lowest_exponent - below);
    _unreforged_ep = std::ldexp(1.0, lowest_exponent - 2 * below);
  }
}

void SearchModel::PriceCountsIntoBounds() {
  for (Item& item : _items) {
    for (Choice& c : item.choices) c.linear += CountsEp(c.item.matches_worn, c.item.unreforged);
  }
  _root.linear += CountsEp(_root.match, _root.unreforged);
  PrepareBounds();
}

// Where the totals and the hit tiers and expertise made of them are exact
// (whole, within 2^24), the scorer's only roundings are its double
// additions and its narrowings: the hit EP, and each of the eight partial
// sums in turn. Each narrowing errs by at most half a float step at the
// size that partial sum can reach, which is far less than u times the
// largest value anywhere once the first sums are small; a term whose
// weight is 0 adds an exact 0, and the first term that is not 0, where
// it is a float (the hit EP), joins the zeros exactly. The sizes are
// bounded from the largest totals (`sums[s]`) and, where no term can be
// negative, by PartialSumCaps; each partial sum also by the errors before
// it. Tied plans differ by a few float steps; this keeps the margin to
// about as many. `kq` bounds the hit tiers' products.
double SearchModel::StepMargin(const std::vector<Item>& all, const double* sums, double hit_bound, double exp_bound,
                               double kq) const {
  const float* const w = _params.weight;
  const std::array<double, 8> caps = PartialSumCaps(all, exp_bound);
  double partial = 0.0, error = 0.0;
  size_t at_step = 0;
  // `is_float`: the term is a float already, so that added to the sum of
  // none (every term before it 0 in every plan, added exactly) it rounds
  // nothing.
  const auto step = [&partial, &error, &caps, &at_step](double term, bool is_float = false) {
    const double cap = caps[at_step++];
    if (term == 0.0) return;
    const bool first = partial == 0.0;
    partial += term;
    if (first && is_float) return;
    const double size = (std::min(partial, cap) + error) * (1 + 0x1p-20);
    error += HalfFloatStep(size) + 0x1p-53 * size;
  };
  for (const int s : {STAT_SPI, STAT_DOD, STAT_PAR}) step(std::fabs(static_cast<double>(w[WeightOfStat(s)])) * sums[s]);
  double hit_ep = 0.0;
  for (const double at : {-hit_bound, hit_bound, _rooms.yellow_room, _rooms.spell_room}) {
    if (std::fabs(at) <= hit_bound) hit_ep = std::max(hit_ep, std::fabs(HitEpOf(_rooms, _params, at)));
  }
  if (hit_ep != 0.0) {
    const double own = 0x1p-51 * kq + HalfFloatStep(hit_ep * (1 + 0x1p-20));
    error += own;
    step(hit_ep + own, /*is_float=*/true);
  } else {
    ++at_step;
  }
  for (const int s : {STAT_CRI, STAT_HAS}) step(std::fabs(static_cast<double>(w[WeightOfStat(s)])) * sums[s]);
  step(_rooms.has_exp ? std::fabs(static_cast<double>(w[WEIGHT_EXP])) * exp_bound : 0.0);
  step(std::fabs(static_cast<double>(w[WEIGHT_MAS])) * sums[STAT_MAS]);
  return 1.01 * error;
}

double SearchModel::MostEp() const {
  const size_t exp_count = _exp_prices.size();
  const ExactSearch::Reach reach =
      ExactSearch::ReachBetween(*this, _root.hit + _suffix_hit_low[0], _root.hit + _suffix_hit_high[0],
                                _root.exp + _suffix_exp_low[0], _root.exp + _suffix_exp_high[0]);
  // Each price's part once (as Descent's terms): a pair's bound adds one
  // of each.
  std::vector<double> hit_terms(_hit_prices.size()), exp_terms(exp_count);
  for (size_t h = 0; h < _hit_prices.size(); ++h) {
    const double price = _hit_prices[h];
    double most = reach.hit_ep[0] - price * reach.hit_at[0];
    for (size_t k = 1; k < reach.hit_points; ++k) most = std::max(most, reach.hit_ep[k] - price * reach.hit_at[k]);
    hit_terms[h] = price * _root.hit + most;
  }
  for (size_t x = 0; x < exp_count; ++x) {
    const double price = _exp_prices[x];
    double most = reach.exp_ep[0] - price * reach.exp_at[0];
    for (size_t k = 1; k < reach.exp_points; ++k) most = std::max(most, reach.exp_ep[k] - price * reach.exp_at[k]);
    exp_terms[x] = price * _root.exp + most;
  }
  double least = std::numeric_limits<double>::infinity();
  for (size_t h = 0; h < _hit_prices.size(); ++h) {
    for (size_t x = 0; x < exp_count; ++x) {
      least = std::min(least, _root.linear + (_suffix_best[h * exp_count + x] + hit_terms[h] + exp_terms[x]));
    }
  }
  return least;
}

// Where no term of the EP can be negative, a plan's partial sum is its EP
// less the terms after it, so at most the most any plan's EP can be less
// the least those terms can add; the terms before it add up far past it
// where weights tie stats that no plan fills at once (every item can
// reforge into spirit, and into dodge, but into one of them). In exact
// arithmetic: the EP at most the sum over the items of each one's most at
// the steepest hit and expertise prices, the terms after step k at least
// the sum of each one's least at the flattest (the hit EP rises from 0 by
// one of its tiers' slopes, the expertise EP no less than along its chord
// from 0 to the most expertise any plan has).
std::array<double, 8> SearchModel::PartialSumCaps(const std::vector<Item>& all, double exp_bound) const {
  std::array<double, 8> caps;
  caps.fill(std::numeric_limits<double>::infinity());
  const float* const w = _params.weight;
  for (int i = 0; i < kWeightCount; ++i) {
    if (!(w[i] >= 0.0f)) return caps;
  }
  const double slopes[] = {w[WEIGHT_YELLOW_HIT], w[WEIGHT_SPELL_HIT], w[WEIGHT_WHITE_HIT],
                           static_cast<double>(w[WEIGHT_YELLOW_HIT]) - w[WEIGHT_SPELL_HIT] + w[WEIGHT_WHITE_HIT]};
  const double steepest_hit = *std::max_element(std::begin(slopes), std::end(slopes));
  const double flattest_hit = *std::min_element(std::begin(slopes), std::end(slopes));
  if (flattest_hit < 0.0 || (_rooms.has_yellow && _rooms.yellow_room < 0.0) ||
      (_rooms.has_spell && _rooms.spell_room < 0.0) || (_rooms.has_exp && !(_rooms.exp_room >= 0.0))) {
    return caps;
  }
  const double exp_weight = _rooms.has_exp ? w[WEIGHT_EXP] : 0.0;
  const double exp_chord = exp_bound > 0.0 ? exp_weight * std::min(1.0, _rooms.exp_room / exp_bound) : exp_weight;
  constexpr int kOrder[8] = {STAT_SPI, STAT_DOD, STAT_PAR, STAT_HIT, STAT_CRI, STAT_HAS, STAT_EXP, STAT_MAS};
  // [k]: the price of term k's amount at the steepest and at the flattest.
  double steep[8], flat[8];
  for (int k = 0; k < 8; ++k) {
    const int s = kOrder[k];
    steep[k] = s == STAT_HIT ? steepest_hit : s == STAT_EXP ? exp_weight : static_cast<double>(w[WeightOfStat(s)]);
    flat[k] = s == STAT_HIT ? flattest_hit : s == STAT_EXP ? exp_chord : steep[k];
  }
  // [k]: of the terms up to step k, and of those after it.
  std::array<double, 8> most_through{}, least_after{};
  for (const Item& item : all) {
    std::array<double, 8> item_most_through, item_least;
    item_most_through.fill(-std::numeric_limits<double>::infinity());
    item_least.fill(std::numeric_limits<double>::infinity());
    for (const Choice& c : item.choices) {
      for (int s = 0; s < kStatCount; ++s) {
        if (!(c.item.stats[s] >= 0.0f)) return caps;
      }
      double sum = 0.0;
      for (size_t k = 0; k < 8; ++k) {
        sum += steep[k] * c.item.stats[kOrder[k]];
        item_most_through[k] = std::max(item_most_through[k], sum);
      }
      double after = 0.0;
      for (size_t k = 8; k-- > 0;) {
        item_least[k] = std::min(item_least[k], after);
        after += flat[k] * c.item.stats[kOrder[k]];
      }
    }
    for (size_t k = 0; k < 8; ++k) {
      most_through[k] += item_most_through[k];
      least_after[k] += item_least[k];
    }
  }
  // The sum of every item's most, or less at the root's best prices.
  const double most = std::min(most_through[7], MostEp());
  // The sums above round in double; a step of 2^-40 of the EP covers that.
  const double slack = 0x1p-40 * most;
  for (size_t k = 0; k < 8; ++k) caps[k] = std::max(0.0, std::min(most_through[k], most - least_after[k])) + slack;
  return caps;
}

std::shared_ptr<const SearchModel> ExactSearch::Prepare(const SearchSpace& space) {
  return std::make_shared<const SearchModel>(space);
}

ExactSearch::ExactSearch(const SearchSpace& space, float seed_ep, SearchBudget budget, uint64_t min_units)
    : ExactSearch(Prepare(space), seed_ep, budget, min_units) {}

ExactSearch::ExactSearch(std::shared_ptr<const SearchModel> model, float seed_ep, SearchBudget budget,
                         uint64_t min_units)
    : _model(std::move(model)), _min_units(min_units), _seen_ep(seed_ep), _budget(budget) {
  const std::vector<Item>& items = _model->_items;
  while (_unit_depth < items.size() && _unit_count < _min_units) _unit_count *= items[_unit_depth++].choices.size();
  _unit_size = _model->_subtree_size[_unit_depth];
}

double ExactSearch::Margin() const { return _model->_margin; }

bool ExactSearch::SumsExact() const { return _model->_sums_exact; }

ExactSearch::Node ExactSearch::Root() const { return _model->_root; }

double ExactSearch::HitEp(double hit) const { return HitEpOf(_model->_rooms, _model->_params, hit); }

double ExactSearch::ExpEp(double exp) const { return ExpEpOf(_model->_rooms, _model->_params, exp); }

ExactSearch::Reach ExactSearch::ReachOf(const Node& node, size_t depth) const {
  return ReachBetween(*_model, node.hit + _model->_suffix_hit_low[depth], node.hit + _model->_suffix_hit_high[depth],
                      node.exp + _model->_suffix_exp_low[depth], node.exp + _model->_suffix_exp_high[depth]);
}

ExactSearch::Reach ExactSearch::ReachBetween(const SearchModel& model, double hit_low, double hit_high, double exp_low,
                                             double exp_high) {
  const CapRooms& rooms = model._rooms;
  Reach reach;
  reach.hit_points = 0;
  reach.exp_points = 0;
  reach.hit_at[reach.hit_points++] = hit_low;
  reach.hit_at[reach.hit_points++] = hit_high;
  if (rooms.has_yellow && rooms.yellow_room > hit_low && rooms.yellow_room < hit_high) {
    reach.hit_at[reach.hit_points++] = rooms.yellow_room;
  }
  if (rooms.has_spell && rooms.spell_room > hit_low && rooms.spell_room < hit_high) {
    reach.hit_at[reach.hit_points++] = rooms.spell_room;
  }
  for (size_t k = 0; k < reach.hit_points; ++k) reach.hit_ep[k] = HitEpOf(rooms, model._params, reach.hit_at[k]);
  reach.exp_at[reach.exp_points++] = exp_low;
  reach.exp_at[reach.exp_points++] = exp_high;
  if (rooms.has_exp && rooms.exp_room > exp_low && rooms.exp_room < exp_high) {
    reach.exp_at[reach.exp_points++] = rooms.exp_room;
  }
  for (size_t k = 0; k < reach.exp_points; ++k) reach.exp_ep[k] = ExpEpOf(rooms, model._params, reach.exp_at[k]);
  return reach;
}

template <typename SuffixAt>
double ExactSearch::Descent(const Reach& reach, const Node& node, const SuffixAt& suffix, size_t& h, size_t& x,
                            double cut) const {
  const auto hit_term = [&](size_t at) {
    const double price = _model->_hit_prices[at];
    double most = reach.hit_ep[0] - price * reach.hit_at[0];
    for (size_t k = 1; k < reach.hit_points; ++k) most = std::max(most, reach.hit_ep[k] - price * reach.hit_at[k]);
    return price * node.hit + most;
  };
  const auto exp_term = [&](size_t at) {
    const double price = _model->_exp_prices[at];
    double most = reach.exp_ep[0] - price * reach.exp_at[0];
    for (size_t k = 1; k < reach.exp_points; ++k) most = std::max(most, reach.exp_ep[k] - price * reach.exp_at[k]);
    return price * node.exp + most;
  };
  const size_t exp_count = _model->_exp_prices.size();
  double term_h = hit_term(h), term_x = exp_term(x);
  double bound = suffix(h * exp_count + x) + term_h + term_x;
  // Most bounded nodes are left out: their first bounds already lie below
  // what they would need.
  const auto cut_off = [&] { return node.linear + bound + _model->_margin < cut; };
  for (bool moved = !cut_off(); moved;) {
    moved = false;
    for (const size_t next : {h - 1, h + 1}) {  // h - 1 wraps past the end at 0
      if (next >= _model->_hit_prices.size()) continue;
      const double term = hit_term(next);
      const double value = suffix(next * exp_count + x) + term + term_x;
      if (value < bound) bound = value, h = next, term_h = term, moved = true;
    }
    for (const size_t next : {x - 1, x + 1}) {
      if (next >= exp_count) continue;
      const double term = exp_term(next);
      const double value = suffix(h * exp_count + next) + term_h + term;
      if (value < bound) bound = value, x = next, term_x = term, moved = true;
    }
    if (moved && cut_off()) break;
  }
  return bound;
}

// The bound for prices (h, x) is D(h, x) = the most the items from `depth`
// on can add at those prices + the most that hit EP - price * hit and
// expertise EP - price * expertise reach over the ranges the node can still
// reach. Both EPs are piecewise linear, so those peak at the ends of the
// range or at a kink inside it. Every D is a bound; the smallest is wanted.
// D is convex in each price (a most of linear functions), so a descent
// from the parent's prices along each axis finds it in a few steps.
double ExactSearch::Bound(Node& node, size_t depth, double cut) const {
  size_t h = node.hit_price, x = node.exp_price;
  const double* const suffix = &_model->_suffix_best[depth * _model->_hit_prices.size() * _model->_exp_prices.size()];
  const double bound = Descent(
      ReachOf(node, depth), node, [suffix](size_t pair) { return suffix[pair]; }, h, x, cut);
  node.hit_price = static_cast<uint16_t>(h);
  node.exp_price = static_cast<uint16_t>(x);
  return node.linear + bound;
}

ExactSearch::Node ExactSearch::Child(const Node& node, size_t depth, const Choice& choice) const {
  Node child;
  child.linear = node.linear + choice.linear;
  child.hit = node.hit + choice.hit;
  child.exp = node.exp + choice.exp;
  for (int s = 0; s < kStatCount; ++s) child.totals[s] = node.totals[s] + choice.item.stats[s];
  for (const std::array<float, kStatCount>& follower : _model->_items[depth].followers) {
    for (int s = 0; s < kStatCount; ++s) child.totals[s] += follower[static_cast<size_t>(s)];
  }
  child.match = node.match + choice.item.matches_worn;
  child.unreforged = node.unreforged + choice.item.unreforged;
  child.index = node.index + choice.digit * _model->_items[depth].place_value;
  child.hit_price = node.hit_price;
  child.exp_price = node.exp_price;
  return child;
}

double ExactSearch::CutOf(const BestRecord& best) const {
  return std::max<double>(_seen_ep.load(std::memory_order_relaxed), best.ep);
}

ExactSearch::ChildReaches ExactSearch::ChildReachesOf(const Node& node, double bound, size_t depth) const {
  const size_t pair = node.hit_price * _model->_exp_prices.size() + node.exp_price;
  const size_t pairs = _model->_hit_prices.size() * _model->_exp_prices.size();
  return ChildReaches{bound - _model->_item_best[depth * pairs + pair], _model->_hit_prices[node.hit_price],
                      _model->_exp_prices[node.exp_price], _model->_margin};
}

bool ExactSearch::LeafBelow(const Node& leaf, double cut) const {
  return ExactEp(leaf.linear, leaf.hit, leaf.exp) + _model->_margin < cut;
}

double ExactSearch::LastItemBest(const Node& node) const {
  const size_t last = _model->_items.size() - 1;
  double best = -std::numeric_limits<double>::infinity();
  for (const Choice& choice : _model->_items[last].choices) {
    if (choice.dominated[_dominance]) continue;
    // As Child sums the leaf.
    best = std::max(best, ExactEp(node.linear + choice.linear, node.hit + choice.hit, node.exp + choice.exp));
  }
  return best;
}

double ExactSearch::PairTailBest(const Node& node) const {
  const double top = HitEp(node.hit + _model->_pair_tail_hit) + ExpEp(node.exp + _model->_pair_tail_exp);
  double best = -std::numeric_limits<double>::infinity();
  for (const SearchModel::TailPair& t : _model->_pair_tail) {
    const double linear = node.linear + t.linear;
    if (linear + top <= best) break;
    best = std::max(best, ExactEp(linear, node.hit + t.hit, node.exp + t.exp));
  }
  return best;
}

double ExactSearch::RowOfChanges(const Node& leaf, size_t depth, const std::vector<BestRecord>& rows) const {
  const uint32_t changes = ChangesOf(leaf, depth);
  // No row takes it.
  if (changes > _max_changes) return std::numeric_limits<double>::infinity();
  return rows[changes].ep;
}

bool ExactSearch::MayReplace(double bound, const Node& node, size_t depth, const BestRecord& best) const {
  // No completion's float EP exceeds `reach`.
  const double reach = bound + _model->_margin;
  if (reach < _seen_ep.load(std::memory_order_relaxed)) return false;
  if (reach < best.ep) return false;
  // The bound holds the counts too (where they are priced): below the
  // record's EP and counts together, no completion replaces it.
  if (_model->_match_ep != 0.0 &&
      bound < static_cast<double>(best.ep) + _model->CountsEp(best.match_count, best.unreforged_count)) {
    return false;
  }
  if (reach >= std::nextafter(best.ep, std::numeric_limits<float>::infinity())) return true;
  // At best a tie on EP: the counts and the index decide.
  const uint32_t match = node.match + _model->_suffix_match[depth];
  if (match != best.match_count) return match > best.match_count;
  const uint32_t unreforged = node.unreforged + _model->_suffix_unreforged[depth];
  if (unreforged != best.unreforged_count) return unreforged > best.unreforged_count;
  return node.index + _model->_suffix_index[depth] > best.index;
}

void ExactSearch::RaiseSeenEp(float ep) const {
  float seen = _seen_ep.load(std::memory_order_relaxed);
  if (!(ep > seen)) return;
  while (ep > seen && !_seen_ep.compare_exchange_weak(seen, ep, std::memory_order_relaxed)) {
  }
  if (_budget.stall != 0) _rose_at.store(_bounds.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

BestRecord ExactSearch::RecordOf(const Node& leaf) const {
  return BestRecord{_model->_scorer.Score(leaf.totals),
                    leaf.match,
                    leaf.unreforged,
                    leaf.index,
                    _model->_params.base_hit + leaf.totals[STAT_HIT],
                    leaf.totals[STAT_EXP] + _model->_params.base_exp};
}

bool ExactSearch::Offer(const Node& leaf, BestRecord& best) const {
  // The leaf's totals are ScoreIndex's: the same floats in any order, or
  // summed in equipment order.
  const BestRecord offer = RecordOf(leaf);
  const float ep = offer.ep;
  const bool reached = static_cast<double>(ep) + 2 * _model->_margin >= static_cast<double>(best.ep);
  if (offer.Outranks(best)) best = offer;
  RaiseSeenEp(ep);
  return reached;
}

namespace {

struct Candidate {
  double bound;
  uint32_t choice;
  uint32_t match, unreforged, digit;
  uint16_t hit_price, exp_price;
  // The count-limited search's: the fewest further changes that may
  // replace a record (see MayImproveRows).
  uint32_t first_row;
};

// Most promising first: the bound, then what decides ties.
bool ExploreBefore(const Candidate& a, const Candidate& b) {
  if (a.bound != b.bound) return a.bound > b.bound;
  if (a.match != b.match) return a.match > b.match;
  if (a.unreforged != b.unreforged) return a.unreforged > b.unreforged;
  return a.digit > b.digit;
}

// What the counts and the index of a node add up to so far; every
// completion adds the same to two nodes at one depth.
struct Counts {
  uint32_t match, unreforged;
  CombinationIndex index;

  bool AtLeast(const Counts& other) const {
    if (match != other.match) return match > other.match;
    if (unreforged != other.unreforged) return unreforged > other.unreforged;
    return index >= other.index;
  }
};

}  // namespace

ExactSearch::Key ExactSearch::KeyOf(const Node& node) const {
  Key key{};
  const HitExp at = HitExpOf(node);
  key.bits[STAT_HIT] = at.hit;
  key.bits[STAT_EXP] = at.exp;
  if (_model->_linear_by_ep) {
    // The double takes the two words of spirit and dodge.
    static_assert(STAT_SPI + 1 == STAT_DOD && sizeof node.linear == 2 * sizeof key.bits[0]);
    std::memcpy(&key.bits[STAT_SPI], &node.linear, sizeof node.linear);
    return key;
  }
  for (int s = 0; s < kStatCount; ++s) {
    if (_model->_counts[s] && s != STAT_HIT && s != STAT_EXP) std::memcpy(&key.bits[s], &node.totals[s], sizeof(float));
  }
  return key;
}

ExactSearch::HitExp ExactSearch::HitExpOf(const Node& node) const {
  HitExp bits{0, 0};
  if (_model->_counts[STAT_HIT]) std::memcpy(&bits.hit, &node.totals[STAT_HIT], sizeof(float));
  if (_model->_counts[STAT_EXP]) std::memcpy(&bits.exp, &node.totals[STAT_EXP], sizeof(float));
  return bits;
}

template <typename Table>
bool ExactSearch::OutdoneIn(Table& met, size_t depth, const Node& node, bool changes_count) const {
  if (!_model->_outdoing || met.Off()) return false;
  const HitExp at = HitExpOf(node);
  return met.Outdone(static_cast<uint32_t>(depth), at.hit, at.exp, node.linear, node.match, 2 * _model->_margin,
                     changes_count);
}

// What one call of SearchUnits works in: the frames of the descent and
// their candidates, on the heap, and the memo of the totals the descent
// has met, by depth.
class ExactSearch::Scratch {
 public:
  struct Frame {
    Node node;
    size_t depth;
    size_t next, end;  // its candidates still to take, in `candidates`
    size_t first;
  };

  // Whether a node at `depth` with this key and at least `counts` has been
  // met; if not, notes `counts` for it.
  bool Superseded(size_t depth, const Key& key, const Counts& counts);
  // Whether the memo was given up: nothing is then Superseded, and no key
  // need be made.
  bool MemoOff() const { return _off; }

  // The prefix of the units the last call searched: [depth] the node of
  // the items before `depth` chosen by `digits` and its bound, valid up
  // to `valid`. Nodes and bounds depend on the digits alone (and on the
  // kind of keeper, see `changes_count`), so the next call keeps what its
  // units share with it: a worker's blocks follow one another, and each
  // block's first unit no longer bounds its whole prefix again.
  struct Prefix {
    std::vector<Node> nodes;
    std::vector<double> bounds;
    std::vector<uint64_t> digits;
    size_t valid = 0;
    bool changes_count = false;
  };
  Prefix prefix;
  std::vector<Candidate> candidates;
  std::vector<Frame> frames;
  // The nodes met, for OutdoneBefore; kept as the memo is.
  LinearBest linear_best{kMemoLimit, true};
  // Bounds computed and leaves offered since the last Account.
  uint64_t bounds = 0, offers = 0;

 private:
  // The counts stand apart rather than as a Counts, whose padding before
  // the index would take an entry past a cache line.
  struct alignas(64) Entry {
    Key key;
    uint32_t depth;  // 0: an empty slot; else depth + 1
    uint32_t match, unreforged;
    CombinationIndex index;

    Counts counts() const { return Counts{match, unreforged, index}; }
  };
  static_assert(sizeof(Entry) == 64);
  static uint64_t HashOf(const Entry& entry) { return HashOfKey(entry.key, entry.depth); }
  void Grow();

  LargeVector<Entry> _slots;
  size_t _used = 0;
  uint64_t _lookups = 0;
  uint64_t _superseded = 0;  // in the current run of lookups
  bool _off = false;
};

bool ExactSearch::Scratch::Superseded(size_t depth, const Key& key, const Counts& counts) {
  if (_off) return false;
  // A memo that leaves out almost nothing costs more than it saves: judged
  // over each run of kMemoTrial lookups, it is given up after the first
  // poor one.
  if (++_lookups % kMemoTrial == 0) {
    _off = _superseded * kMemoWorth < kMemoTrial;
    _superseded = 0;
  }
  const Entry met{key, static_cast<uint32_t>(depth + 1), counts.match, counts.unreforged, counts.index};
  const uint64_t hash = HashOf(met);
  if (_slots.empty()) _slots.resize(kMemoFirstSlots);
  for (;;) {
    const size_t mask = _slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      Entry& entry = _slots[slot];
      if (entry.depth == 0) break;
      if (entry.depth == met.depth && std::memcmp(&entry.key, &met.key, sizeof met.key) == 0) {
        if (entry.counts().AtLeast(counts)) return ++_superseded, true;
        entry.match = counts.match;
        entry.unreforged = counts.unreforged;
        entry.index = counts.index;
        return false;
      }
    }
    // Not met yet: noted where there is room. A full memo only searches
    // more.
    if (2 * (_used + 1) <= _slots.size()) {
      for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (_slots[slot].depth != 0) continue;
        _slots[slot] = met;
        ++_used;
        return false;
      }
    }
    if (_slots.size() >= kMemoLimit) return false;
    Grow();
  }
}

void ExactSearch::Scratch::Grow() {
  LargeVector<Entry> old(_slots.size() * 2);
  old.swap(_slots);
  const size_t mask = _slots.size() - 1;
  for (const Entry& entry : old) {
    if (entry.depth == 0) continue;
    size_t slot = HashOf(entry) & mask;
    while (_slots[slot].depth != 0) slot = (slot + 1) & mask;
    _slots[slot] = entry;
  }
}

void ExactSearch::Rebudget(SearchBudget budget) {
  _budget = budget;
  _bounds = 0;
  _offers = 0;
  _rose_at = 0;
  _gave_up = false;
  _stalled = false;
}

void ExactSearch::Account(Scratch& scratch) const {
  // A budget below a batch (as tests give) is checked at once.
  if (scratch.bounds + scratch.offers < std::min({kWorkBatch, _budget.bounds, _budget.offers})) return;
  const uint64_t bounds = _bounds.fetch_add(scratch.bounds, std::memory_order_relaxed) + scratch.bounds;
  const bool over = bounds > _budget.bounds ||
                    _offers.fetch_add(scratch.offers, std::memory_order_relaxed) + scratch.offers > _budget.offers;
  if (over) _gave_up = true;
  if (!over && _budget.stall != 0) {
    const uint64_t rose_at = std::min(_rose_at.load(std::memory_order_relaxed), bounds);
    if (bounds - rose_at > std::max(_budget.stall, rose_at)) {
      _stalled = true;
      _gave_up = true;
    }
  }
  scratch.bounds = 0;
  scratch.offers = 0;
}

BestRecord ExactSearch::Dive() const { return DiveFrom(Root(), 0); }

BestRecord ExactSearch::DiveFrom(Node node, size_t from, std::vector<uint32_t>* picked) const {
  for (size_t depth = from; depth < _model->_items.size(); ++depth) {
    const std::vector<Choice>& choices = _model->_items[depth].choices;
    Candidate choice{-std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0, 0, 0};
    for (size_t c = 0; c < choices.size(); ++c) {
      if (choices[c].dominated[_dominance]) continue;
      Node child = Child(node, depth, choices[c]);
      double bound = Bound(child, depth + 1);
      if (std::isinf(_model->_margin)) bound = 0.0;
      const Candidate candidate{bound, static_cast<uint32_t>(c), child.match, child.unreforged, choices[c].digit,
                                child.hit_price, child.exp_price, 0};
      if (ExploreBefore(candidate, choice)) choice = candidate;
    }
    node = Child(node, depth, choices[choice.choice]);
    node.hit_price = choice.hit_price;
    node.exp_price = choice.exp_price;
    if (picked) picked->push_back(choice.choice);
  }
  BestRecord best = kEmptyBestRecord;
  Offer(node, best);
  return best;
}

BestRecord ExactSearch::PolishedDive() const {
  const Node root = Root();
  std::vector<uint32_t> picked;
  BestRecord best = DiveFrom(root, 0, &picked);
  Polish(picked);
  Node leaf = root;
  for (size_t depth = 0; depth < picked.size(); ++depth) {
    leaf = Child(leaf, depth, _model->_items[depth].choices[picked[depth]]);
  }
  Offer(leaf, best);
  return best;
}

void ExactSearch::Polish(std::vector<uint32_t>& picked) const {
  const std::vector<Item>& items = _model->_items;
  const size_t n = items.size();
  const Node root = Root();
  double linear = root.linear, hit = root.hit, exp = root.exp;
  for (size_t i = 0; i < n; ++i) {
    const Choice& choice = items[i].choices[picked[i]];
    linear += choice.linear, hit += choice.hit, exp += choice.exp;
  }
  // Item `item` at choice `choice` instead.
  struct Move {
    size_t item;
    uint32_t choice;
  };
  // Pairs are weighed within kPolishWork in all, single items until twice
  // that, so that no equipment makes the polish long; each change raises
  // the EP, and the count of passes only guards against the roundings of
  // the running sums.
  uint64_t work = 0;
  for (size_t pass = 0; pass < 4 * n && work < 2 * kPolishWork; ++pass) {
    double best_ep = ExactEp(linear, hit, exp);
    std::optional<Move> first, second;
    for (size_t i = 0; i < n; ++i) {
      const std::vector<Choice>& at_i = items[i].choices;
      const Choice& was_i = at_i[picked[i]];
      for (uint32_t a = 0; a < at_i.size(); ++a) {
        if (at_i[a].dominated[_dominance]) continue;
        const double l = linear - was_i.linear + at_i[a].linear, h = hit - was_i.hit + at_i[a].hit,
                     x = exp - was_i.exp + at_i[a].exp;
        const double single = ExactEp(l, h, x);
        ++work;
        if (single > best_ep) best_ep = single, first = Move{i, a}, second.reset();
        for (size_t j = i + 1; j < n && work < kPolishWork; ++j) {
          const std::vector<Choice>& at_j = items[j].choices;
          const Choice& was_j = at_j[picked[j]];
          work += at_j.size();
          for (uint32_t b = 0; b < at_j.size(); ++b) {
            if (at_j[b].dominated[_dominance]) continue;
            const double ep =
                ExactEp(l - was_j.linear + at_j[b].linear, h - was_j.hit + at_j[b].hit, x - was_j.exp + at_j[b].exp);
            if (ep > best_ep) best_ep = ep, first = Move{i, a}, second = Move{j, b};
          }
        }
      }
    }
    if (!first) return;
    for (const std::optional<Move>& move : {first, second}) {
      if (!move) continue;
      const Choice& was = items[move->item].choices[picked[move->item]];
      const Choice& now = items[move->item].choices[move->choice];
      linear += now.linear - was.linear, hit += now.hit - was.hit, exp += now.exp - was.exp;
      picked[move->item] = move->choice;
    }
  }
}

std::unique_ptr<ExactSearch::Scratch> ExactSearch::TakeScratch() const {
  {
    const std::lock_guard<std::mutex> hold(_spare_lock);
    if (!_spare.empty()) {
      std::unique_ptr<Scratch> taken = std::move(_spare.back());
      _spare.pop_back();
      return taken;
    }
  }
  return std::make_unique<Scratch>();
}

void ExactSearch::KeepScratch(std::unique_ptr<Scratch> scratch) const {
  const std::lock_guard<std::mutex> hold(_spare_lock);
  _spare.push_back(std::move(scratch));
}

ExactSearch::ExactSearch(const SearchSpace& space, ChangeLimit limit, SearchBudget budget, uint64_t min_units)
    : ExactSearch(Prepare(space), limit, budget, min_units) {}

ExactSearch::ExactSearch(std::shared_ptr<const SearchModel> model, ChangeLimit limit, SearchBudget budget,
                         uint64_t min_units)
    : ExactSearch(std::move(model), -std::numeric_limits<float>::infinity(), budget, min_units) {
  _limited = true;
  _dominance = SearchModel::kKeepingWorn;
  _max_changes = limit.max_changes;
  PrepareChangeBounds();
}

void ExactSearch::PrepareChangeBounds() {
  const size_t n = _model->_items.size();
  _root_changes = static_cast<uint32_t>(_model->_equipment_items - n) - _model->_root.match;
  const size_t pairs = _model->_hit_prices.size() * _model->_exp_prices.size();
  // A subtree is bounded for no more changes than the limit allows, and
  // for fewer than its items (all of them changed is the full bound).
  _limited_width.assign(n + 1, 0);
  _limited_offset.assign(n + 1, 0);
  _limited_size = 0;
  for (size_t depth = 0; depth <= n; ++depth) {
    _limited_width[depth] = std::min<size_t>(_max_changes + 1, n - depth);
    _limited_offset[depth] = _limited_size;
    _limited_size += _limited_width[depth];
  }
  // Left unwritten: only the pairs the bounds price at are filled.
  _limited_sums = std::make_unique<std::atomic<const double*>[]>(pairs);
  _limited_chunks.clear();
  _limited_blocks = 0;
  _worn_choice.assign(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    for (const Choice& c : _model->_items[i].choices) {
      if (c.item.matches_worn) _worn_choice[i] = &c;
    }
  }
  PrepareChangeRanges(_worn_choice);
}

// From the last item to the first: the gains over the worn choice of the
// items from depth on, largest first, each item's put in its place as the
// depth drops; the items without a worn choice change whatever is chosen:
// their most and one change each.
const double* ExactSearch::FillLimitedSums(size_t pair) const {
  const std::lock_guard<std::mutex> hold(_limited_lock);
  if (const double* const filled = _limited_sums[pair].load(std::memory_order_relaxed)) return filled;
  if (_limited_blocks % kLimitedChunk == 0) {
    _limited_chunks.push_back(std::make_unique_for_overwrite<double[]>(kLimitedChunk * _limited_size));
  }
  double* const limited = &_limited_chunks.back()[_limited_blocks++ % kLimitedChunk * _limited_size];
  const size_t n = _model->_items.size();
  const size_t exp_count = _model->_exp_prices.size();
  const size_t pairs = _model->_hit_prices.size() * exp_count;
  std::vector<double> sorted(n);
  size_t gain_count = 0, forced = 0;
  double base = 0.0;
  for (size_t depth = n; depth-- > 0;) {
    const double most = _model->_item_best[depth * pairs + pair];
    if (!_worn_choice[depth]) {
      base += most;
      ++forced;
    } else {
      const Choice& c = *_worn_choice[depth];
      const double value =
          c.linear + _model->_hit_prices[pair / exp_count] * c.hit + _model->_exp_prices[pair % exp_count] * c.exp;
      base += value;
      const double gain = most - value;
      size_t at = gain_count++;
      for (; at > 0 && sorted[at - 1] < gain; --at) sorted[at] = sorted[at - 1];
      sorted[at] = gain;
    }
    double* const sums = limited + _limited_offset[depth];
    double sum = base;
    for (size_t j = 0; j < _limited_width[depth]; ++j) {
      if (j < forced) {
        sums[j] = -std::numeric_limits<double>::infinity();
        continue;
      }
      if (j > forced && j - forced <= gain_count) sum += sorted[j - forced - 1];
      sums[j] = sum;
    }
  }
  _limited_sums[pair].store(limited, std::memory_order_release);
  return limited;
}

void ExactSearch::PrepareChangeRanges(const std::vector<const Choice*>& worn) {
  const size_t n = _model->_items.size();
  _limited_row.assign(n + 1, 0);
  size_t rows = 0;
  for (size_t depth = 0; depth <= n; ++depth) {
    _limited_row[depth] = rows;
    rows += _limited_width[depth];
  }
  _limited_ranges.resize(4 * rows);
  // [k]: hit low, hit high, expertise low, expertise high. `base`: the worn
  // amounts of the items that have one, the ends of the others; `moves`:
  // how far each item with a worn choice can move its end from there,
  // largest first.
  double base[4] = {};
  std::vector<double> moves[4];
  for (std::vector<double>& list : moves) list.reserve(n);
  size_t forced = 0;
  for (size_t depth = n; depth-- > 0;) {
    const std::vector<Choice>& choices = _model->_items[depth].choices;
    double ends[4] = {choices[0].hit, choices[0].hit, choices[0].exp, choices[0].exp};
    for (const Choice& c : choices) {
      ends[0] = std::min(ends[0], c.hit);
      ends[1] = std::max(ends[1], c.hit);
      ends[2] = std::min(ends[2], c.exp);
      ends[3] = std::max(ends[3], c.exp);
    }
    if (!worn[depth]) {
      for (size_t k = 0; k < 4; ++k) base[k] += ends[k];
      ++forced;
    } else {
      const double at[4] = {worn[depth]->hit, worn[depth]->hit, worn[depth]->exp, worn[depth]->exp};
      for (size_t k = 0; k < 4; ++k) {
        base[k] += at[k];
        const double move = std::fabs(ends[k] - at[k]);
        std::vector<double>& list = moves[k];
        list.push_back(move);
        for (size_t i = list.size() - 1; i > 0 && list[i - 1] < move; --i) std::swap(list[i - 1], list[i]);
      }
    }
    double* const ranges = &_limited_ranges[4 * _limited_row[depth]];
    double sum[4] = {base[0], base[1], base[2], base[3]};
    for (size_t j = 0; j < _limited_width[depth]; ++j) {
      // Below the forced changes no completion exists: the sums there are
      // never priced.
      if (j > forced && j - forced <= moves[0].size()) {
        for (size_t k = 0; k < 4; ++k) sum[k] += (k % 2 == 0 ? -1.0 : 1.0) * moves[k][j - forced - 1];
      }
      for (size_t k = 0; k < 4; ++k) ranges[4 * j + k] = sum[k];
    }
  }
}

uint32_t ExactSearch::ChangesOf(const Node& node, size_t depth) const {
  return _root_changes + static_cast<uint32_t>(depth) - (node.match - _model->_root.match);
}

const double* ExactSearch::LimitedSums(size_t pair) const {
  if (const double* const filled = _limited_sums[pair].load(std::memory_order_acquire)) return filled;
  return FillLimitedSums(pair);
}

uint32_t ExactSearch::MayImproveRows(double bound, const Node& node, size_t depth, const std::vector<BestRecord>& rows,
                                     uint32_t from) const {
  const uint32_t changes = ChangesOf(node, depth);
  if (from == kNoRow || changes > _max_changes) return kNoRow;
  const size_t n = _model->_items.size();
  const size_t pairs = _model->_hit_prices.size() * _model->_exp_prices.size();
  const size_t pair = node.hit_price * _model->_exp_prices.size() + node.exp_price;
  // The full bound less the items' part at its prices: the part that
  // holds for every completion.
  const double rest = bound - _model->_suffix_best[depth * pairs + pair];
  const size_t offset = _limited_offset[depth];
  const double* const at_pair = LimitedSums(pair) + offset;
  const uint32_t match = node.match + _model->_suffix_match[depth];
  const uint32_t unreforged = node.unreforged + _model->_suffix_unreforged[depth];
  const CombinationIndex index = node.index + _model->_suffix_index[depth];
  // Each descent starts where the one before ended: the best prices of
  // neighbouring counts lie close.
  size_t h = node.hit_price, x = node.exp_price;
  for (size_t j = from; changes + j <= _max_changes; ++j) {
    const bool all = j >= n - depth;
    double reach = (all ? bound : rest + at_pair[j]) + _model->_margin;
    const BestRecord& row = rows[changes + j];
    if (reach >= row.ep && !all && !std::isinf(_model->_margin)) {
      // The prices of the full bound need not be the best for j changes,
      // nor is the range of hit and expertise as wide: the descent over
      // the prices on the limited sums and ranges.
      const double* const range = &_limited_ranges[4 * (_limited_row[depth] + j)];
      const Reach ranges =
          ReachBetween(*_model, node.hit + range[0], node.hit + range[1], node.exp + range[2], node.exp + range[3]);
      const auto limited = [this, at = offset + j](size_t p) { return LimitedSums(p)[at]; };
      // Stopped below the row: the count is not admitted either way.
      reach = std::min(reach, node.linear + Descent(ranges, node, limited, h, x, row.ep) + _model->_margin);
    }
    if (reach >= row.ep) {
      const uint32_t found = static_cast<uint32_t>(j);
      if (reach >= std::nextafter(row.ep, std::numeric_limits<float>::infinity())) return found;
      // At best a tie on EP; a start the completions tie in full is
      // replaced, so the index counts when equal too.
      if (match != row.match_count) {
        if (match > row.match_count) return found;
      } else if (unreforged != row.unreforged_count) {
        if (unreforged > row.unreforged_count) return found;
      } else if (index >= row.index) {
        return found;
      }
    }
    if (all) break;
  }
  return kNoRow;
}

bool ExactSearch::OfferRows(const Node& leaf, size_t depth, std::vector<BestRecord>& rows,
                            std::vector<bool>& taken) const {
  const uint32_t changes = ChangesOf(leaf, depth);
  if (changes > _max_changes) return false;
  const BestRecord offer = RecordOf(leaf);
  // The records grow with the count: one the offer does not beat, it
  // beats none after.
  bool took = false, rose = false;
  for (size_t r = changes; r <= _max_changes && offer.Outranks(rows[r]); ++r) {
    rose = rose || offer.ep > rows[r].ep;
    rows[r] = offer;
    taken[r] = true;
    took = true;
  }
  if (rose && _budget.stall != 0) _rose_at.store(_bounds.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return took;
}

// The plan's search keeps one record, which a subtree may replace or not.
class ExactSearch::RecordKeeper {
 public:
  RecordKeeper(const ExactSearch& search, BestRecord& best) : _search(search), _best(best) {}
  // The bound where bounds cannot be trusted: no order by them.
  static constexpr double kUntrusted = 0.0;
  static constexpr bool kChangesCount = false;
  // Every child is bounded.
  bool Within(const Node&, size_t) const { return true; }
  // 0 where a subtree may replace the record, kNoRow where not.
  uint32_t Admit(double bound, const Node& node, size_t depth, uint32_t) const {
    return _search.MayReplace(bound, node, depth, _best) ? 0 : kNoRow;
  }
  // What no subtree Admit takes reaches below (see Descent).
  double Cut() const { return _search.CutOf(_best); }
  double LeafCut(const Node&, size_t) const { return _search.CutOf(_best); }
  bool Offer(const Node& leaf, size_t) const { return _search.Offer(leaf, _best); }
  // The record, and the EP other workers have seen, may have moved at any
  // time: every admission is made again.
  static constexpr bool kAdmissionsStand = false;
  uint64_t Version() const { return 0; }
  bool MovedSince(uint64_t) const { return true; }

 private:
  const ExactSearch& _search;
  BestRecord& _best;
};

// The count-limited search keeps a record per count of changes; a subtree
// is admitted from the fewest further changes that may replace one.
class ExactSearch::RowKeeper {
 public:
  RowKeeper(const ExactSearch& search, std::vector<BestRecord>& rows, std::vector<bool>& taken)
      : _search(search), _rows(rows), _taken(taken) {}
  static constexpr double kUntrusted = std::numeric_limits<double>::infinity();
  static constexpr bool kChangesCount = true;
  // A child past the limit is left out before it is bounded, which costs
  // more.
  bool Within(const Node& node, size_t depth) const {
    return _search.ChangesOf(node, depth) <= _search._max_changes;
  }
  uint32_t Admit(double bound, const Node& node, size_t depth, uint32_t from) const {
    return _search.MayImproveRows(bound, node, depth, _rows, from);
  }
  // Where a row is left out, its limited bound, not the full one, leaves
  // it out nearly always: the cut of a child's own row saved no time.
  double Cut() const { return kNoCut; }
  double LeafCut(const Node& leaf, size_t depth) const { return _search.RowOfChanges(leaf, depth, _rows); }
  bool Offer(const Node& leaf, size_t depth) const {
    const bool took = _search.OfferRows(leaf, depth, _rows, _taken);
    _version += took ? 1 : 0;
    return took;
  }
  // Admit depends on the node and the rows alone, which only Offer
  // changes: until it takes a record, an admission made stands, and
  // making it again (a descent over the prices for every count) is the
  // greater part of the work where the starts are the rows already.
  static constexpr bool kAdmissionsStand = true;
  uint64_t Version() const { return _version; }
  bool MovedSince(uint64_t version) const { return version != _version; }
  // The Version at which the candidates of each open frame of the descent
  // were admitted, pushed and popped with the frames.
  std::vector<uint64_t>& FrameVersions() const { return _frame_versions; }

 private:
  const ExactSearch& _search;
  std::vector<BestRecord>& _rows;
  std::vector<bool>& _taken;
  // Records taken: the rows' version.
  mutable uint64_t _version = 0;
  // Kept here, not in the frames: a larger frame made the plan's search
  // slower.
  mutable std::vector<uint64_t> _frame_versions;
};

template <typename Keeper>
void ExactSearch::Expand(const Node& node, double bound, size_t depth, Scratch& scratch, const Keeper& keeper) const {
  const std::vector<Choice>& choices = _model->_items[depth].choices;
  if (depth + 1 == _model->_items.size()) {
    // The last item's choices are leaves: scoring one costs less than
    // bounding it, and the record rule is the exact test.
    for (const Choice& choice : choices) {
      if (choice.dominated[_dominance]) continue;
      const Node leaf = Child(node, depth, choice);
      // Before the lookups: below the cut far more leaves are left out
      // than by them. Over every reforge the sweep's searches took 3 to
      // 6 % less time in all, and the tables 17 % (their leaves are cut
      // by the row of their own count of changes). One tied search took
      // longer (combat_phase3 vector 10, pruned, has = cri: 12 to 14 ms),
      // and not with the test after the lookups: the memo and LinearBest
      // judge their worth by the lookups they are given.
      if (LeafBelow(leaf, keeper.LeafCut(leaf, depth + 1))) continue;
      if (OutdoneIn(scratch.linear_best, depth + 1, leaf, Keeper::kChangesCount)) continue;
      const bool superseded = !scratch.MemoOff() && scratch.Superseded(depth + 1, KeyOf(leaf),
                                                                       Counts{leaf.match, leaf.unreforged, leaf.index});
      if (!superseded && keeper.Offer(leaf, depth + 1)) {
        ++scratch.offers;
      }
    }
    // Scoring the last item's choices stands for bounding them.
    scratch.bounds += choices.size();
    Account(scratch);
    return;
  }
  scratch.bounds += choices.size();
  Account(scratch);
  const size_t first = scratch.candidates.size();
  const double cut = keeper.Cut();
  // Without a cut (the count-limited search) no reach is compared.
  const ChildReaches reach = cut != kNoCut ? ChildReachesOf(node, bound, depth) : ChildReaches{};
  // With one item left the leaves themselves are the least bound, and
  // where weights tie the relaxation lets through nodes whose every leaf
  // lies below the cut (subtlety_phase4, mas = has = cri, pruned: 54
  // million such nodes, 216 million leaves of which 1.3 million passed).
  // With two left it still lets through many whose leaves all fall below;
  // the best of their combinations does not (there a descent of 3.2 s took
  // 1.8). Only the one record's: the rows price their limited sums from a
  // node's relaxed bound. The pair tail holds the choices that the plan's
  // rule of dominance leaves.
  const size_t left = _model->_items.size() - (depth + 1);
  const bool by_leaves = !Keeper::kChangesCount && left == 1;
  const bool by_pair_tail =
      !Keeper::kChangesCount && left == 2 && !_model->_pair_tail.empty() && _dominance == SearchModel::kAnyChoice;
  for (size_t c = 0; c < choices.size(); ++c) {
    const Choice& choice = choices[c];
    if (choice.dominated[_dominance]) continue;
    // By its reach alone most children lie below the cut, unbounded.
    // Without a cut (the count-limited search) it leaves out nothing.
    if (cut != kNoCut && reach(choice) < cut) continue;
    Node child = Child(node, depth, choice);
    if (!keeper.Within(child, depth + 1)) continue;
    double child_bound = by_leaves ? LastItemBest(child) : Bound(child, depth + 1, cut);
    if (std::isinf(_model->_margin)) child_bound = Keeper::kUntrusted;
    const uint32_t first_row = keeper.Admit(child_bound, child, depth + 1, 0);
    if (first_row == kNoRow) continue;
    if (by_pair_tail && keeper.Admit(PairTailBest(child), child, depth + 1, 0) == kNoRow) continue;
    scratch.candidates.push_back(Candidate{child_bound, static_cast<uint32_t>(c), child.match, child.unreforged,
                                           choice.digit, child.hit_price, child.exp_price, first_row});
  }
  std::sort(scratch.candidates.begin() + static_cast<std::ptrdiff_t>(first), scratch.candidates.end(), ExploreBefore);
  scratch.frames.push_back(Scratch::Frame{node, depth, first, scratch.candidates.size(), first});
  if constexpr (Keeper::kAdmissionsStand) keeper.FrameVersions().push_back(keeper.Version());
}

template <typename Keeper>
void ExactSearch::Descend(const Node& node, double bound, size_t depth, Scratch& scratch, const Keeper& keeper) const {
  if (depth == _model->_items.size()) {
    keeper.Offer(node, depth);
    return;
  }
  const size_t base = scratch.frames.size();
  Expand(node, bound, depth, scratch, keeper);
  while (scratch.frames.size() > base) {
    if (_gave_up.load(std::memory_order_relaxed)) {
      scratch.candidates.resize(scratch.frames[base].first);
      scratch.frames.resize(base);
      if constexpr (Keeper::kAdmissionsStand) keeper.FrameVersions().resize(base);
      return;
    }
    Scratch::Frame& frame = scratch.frames.back();
    if (frame.next == frame.end) {
      scratch.candidates.resize(frame.first);
      scratch.frames.pop_back();
      if constexpr (Keeper::kAdmissionsStand) keeper.FrameVersions().pop_back();
      continue;
    }
    const Candidate candidate = scratch.candidates[frame.next++];
    const size_t at = frame.depth;
    bool moved = true;
    if constexpr (Keeper::kAdmissionsStand) moved = keeper.MovedSince(keeper.FrameVersions().back());
    Node child = Child(frame.node, at, _model->_items[at].choices[candidate.choice]);
    child.hit_price = candidate.hit_price;
    child.exp_price = candidate.exp_price;
    // The records may have grown since the bound was first compared.
    if (moved && keeper.Admit(candidate.bound, child, at + 1, candidate.first_row) == kNoRow) continue;
    if (OutdoneIn(scratch.linear_best, at + 1, child, Keeper::kChangesCount)) continue;
    if (!scratch.MemoOff() &&
        scratch.Superseded(at + 1, KeyOf(child), Counts{child.match, child.unreforged, child.index})) {
      continue;
    }
    if (at + 1 == _model->_items.size()) {
      if (keeper.Offer(child, at + 1)) ++scratch.offers;
      ++scratch.bounds;
      Account(scratch);
    } else {
      Expand(child, candidate.bound, at + 1, scratch, keeper);  // `frame` may move
    }
  }
}

template <typename Keeper>
void ExactSearch::SearchUnitsWith(uint64_t begin, uint64_t end, const Keeper& keeper) const {
  // Units that share a prefix are consecutive; where a prefix is pruned,
  // every unit below it is decided at once. A prefix's nodes and bounds
  // stay from one unit to the next, and only the items whose digit changed
  // are bounded again; the test against the records, which grow, is
  // repeated for every unit.
  std::vector<uint64_t> units_below(_unit_depth + 1, 1);
  for (size_t i = _unit_depth; i-- > 0;) units_below[i] = units_below[i + 1] * _model->_items[i].choices.size();
  std::unique_ptr<Scratch> taken = TakeScratch();
  Scratch& scratch = *taken;
  // [1 .. valid] belong to digits[0 .. valid).
  Scratch::Prefix& prefix = scratch.prefix;
  if (prefix.nodes.empty() || prefix.changes_count != Keeper::kChangesCount) {
    prefix.nodes.assign(_unit_depth + 1, Root());
    prefix.bounds.assign(_unit_depth + 1, std::numeric_limits<double>::infinity());
    prefix.digits.assign(_unit_depth, 0);
    prefix.valid = 0;
    prefix.changes_count = Keeper::kChangesCount;
  }
  // [depth]: the row the keeper last admitted the prefix's node from, and
  // where admissions stand, the keeper's Version then. Both are this
  // call's: another call's keeper holds other records.
  std::vector<uint32_t> first_rows(_unit_depth + 1, 0);
  std::vector<std::optional<uint64_t>> admitted_at(Keeper::kAdmissionsStand ? _unit_depth + 1 : 0);
  for (uint64_t unit = begin; unit < end && !_gave_up.load(std::memory_order_relaxed);) {
    size_t depth = 0;
    bool pruned = false;
    for (; depth < _unit_depth; ++depth) {
      const uint64_t digit = unit / units_below[depth + 1] % _model->_items[depth].choices.size();
      const Choice& choice = _model->_items[depth].choices[digit];
      Node& node = prefix.nodes[depth + 1];
      double& bound = prefix.bounds[depth + 1];
      if (depth >= prefix.valid || prefix.digits[depth] != digit) {
        prefix.digits[depth] = digit;
        node = Child(prefix.nodes[depth], depth, choice);
        bound = !keeper.Within(node, depth + 1) ? -std::numeric_limits<double>::infinity()
                : std::isinf(_model->_margin)   ? Keeper::kUntrusted
                                                : Bound(node, depth + 1, keeper.Cut());
        first_rows[depth + 1] = 0;
        if constexpr (Keeper::kAdmissionsStand) admitted_at[depth + 1].reset();
        prefix.valid = depth + 1;
      }
      uint32_t& first_row = first_rows[depth + 1];
      if constexpr (Keeper::kAdmissionsStand) {
        std::optional<uint64_t>& version = admitted_at[depth + 1];
        if (!choice.dominated[_dominance] && (!version || keeper.MovedSince(*version))) {
          first_row = keeper.Admit(bound, node, depth + 1, first_row);
          version = keeper.Version();
        }
      } else if (!choice.dominated[_dominance]) {
        first_row = keeper.Admit(bound, node, depth + 1, first_row);
      }
      if (choice.dominated[_dominance] || first_row == kNoRow) {
        pruned = true;
        break;
      }
    }
    if (!pruned) {
      const double bound =
          _unit_depth == 0 ? std::numeric_limits<double>::infinity() : prefix.bounds[_unit_depth];
      Descend(prefix.nodes[_unit_depth], bound, _unit_depth, scratch, keeper);
      ++unit;
    } else {
      // Past every unit below the pruned prefix.
      unit += units_below[depth + 1] - unit % units_below[depth + 1];
    }
  }
  KeepScratch(std::move(taken));
}

void ExactSearch::SearchUnits(uint64_t begin, uint64_t end, BestRecord& best) const {
  SearchUnitsWith(begin, end, RecordKeeper(*this, best));
}

void ExactSearch::SearchChangeUnits(uint64_t begin, uint64_t end, std::vector<BestRecord>& rows,
                                    std::vector<bool>& taken) const {
  SearchUnitsWith(begin, end, RowKeeper(*this, rows, taken));
}


namespace {

// The nodes of one depth, one per distinct key (ExactSearch::Key), each
// the one with the best counts met with that key. `KeyOf` gives a node's.
template <typename KeyOf>
class Layer {
 public:
  explicit Layer(KeyOf key_of) : _key_of(key_of) {}

  // The hash of `node`'s key, which Find and the prefetches take: a
  // depth's children are hashed once.
  template <typename Node>
  uint64_t HashOf(const Node& node) const {
    return HashOfKey(_key_of(node), 0);
  }
  // Where `node` (whose HashOf is `hash`) goes: its place among `nodes` if
  // a node with its key is kept there, else `nodes.size()` (where it is
  // then to be added with Add).
  template <typename Node>
  size_t Find(const LargeVector<Node>& nodes, const Node& node, uint64_t hash) {
    if (2 * (nodes.size() + 1) > _slots.size()) Grow(nodes);
    const size_t mask = _slots.size() - 1;
    const auto key = _key_of(node);
    _tag = TagOf(hash);
    for (_slot = hash & mask;; _slot = (_slot + 1) & mask) {
      const uint64_t held = _slots[_slot];
      if (held == 0) return nodes.size();
      // The tag tells most other keys apart without the node, which lies
      // elsewhere in memory.
      if ((held >> 32) != _tag) continue;
      const size_t at = static_cast<uint32_t>(held) - 1;
      const auto kept = _key_of(nodes[at]);
      if (std::memcmp(&kept, &key, sizeof key) == 0) return at;
    }
  }
  // Asks for the slot where a node of hash `hash` would be looked up, so
  // that a Find soon after does not wait for it. Changes nothing. Inlined:
  // a call of a function that only prefetches counts as one without
  // effect, and the compiler leaves it out.
  [[gnu::always_inline]] void Prefetch(uint64_t hash) const {
    if (!_slots.empty()) __builtin_prefetch(&_slots[hash & (_slots.size() - 1)]);
  }
  // Asks for the node that the slot of hash `hash` holds, if it holds one
  // of its tag; best once the slot has arrived (after Prefetch).
  template <typename Node>
  [[gnu::always_inline]] void PrefetchHeld(const LargeVector<Node>& nodes, uint64_t hash) const {
    if (_slots.empty()) return;
    const uint64_t held = _slots[hash & (_slots.size() - 1)];
    if (held != 0 && (held >> 32) == TagOf(hash)) __builtin_prefetch(&nodes[static_cast<uint32_t>(held) - 1]);
  }
  // REQUIRES: the last Find returned `nodes.size()` and nothing was added
  // since.
  template <typename Node>
  void Add(LargeVector<Node>& nodes, const Node& node) {
    _slots[_slot] = (_tag << 32) | static_cast<uint64_t>(nodes.size() + 1);
    nodes.push_back(node);
  }

  void Clear() { std::fill(_slots.begin(), _slots.end(), uint64_t{0}); }

 private:
  static uint64_t TagOf(uint64_t hash) { return hash >> 32; }

  template <typename Node>
  void Grow(const LargeVector<Node>& nodes) {
    _slots.assign(std::max<size_t>(1024, _slots.size() * 2), uint64_t{0});
    const size_t mask = _slots.size() - 1;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const uint64_t hash = HashOfKey(_key_of(nodes[i]), 0);
      size_t slot = hash & mask;
      while (_slots[slot] != 0) slot = (slot + 1) & mask;
      _slots[slot] = (TagOf(hash) << 32) | static_cast<uint64_t>(i + 1);
    }
  }

  KeyOf _key_of;
  // A node's place in its vector + 1 (0: empty), below its hash's top 32
  // bits.
  LargeVector<uint64_t> _slots;
  size_t _slot = 0;
  uint64_t _tag = 0;
};

}  // namespace

namespace {

// The nodes of one depth kept, with their bounds: of the nodes with the
// same key the one with the best counts (nodes with the same key have
// completions of the same EP, so the counts decide between them; the
// greater match count also means fewer changes).
template <typename Node, typename KeyOf>
struct KeptNodes {
  explicit KeptNodes(KeyOf key_of) : kept(key_of) {}

  uint64_t HashOf(const Node& node) const { return kept.HashOf(node); }
  [[gnu::always_inline]] void Prefetch(uint64_t hash) const { kept.Prefetch(hash); }
  [[gnu::always_inline]] void PrefetchHeld(uint64_t hash) const { kept.PrefetchHeld(nodes, hash); }
  // Whether a node with `node`'s key (whose HashOf is `hash`) and at least
  // its counts is kept: `node` is then of no use, bounded or not.
  bool Holds(const Node& node, uint64_t hash) {
    _at = kept.Find(nodes, node, hash);
    return _at < nodes.size() && CountsOf(nodes[_at]).AtLeast(CountsOf(node));
  }
  // Keeps `node` with `bound`; whether its key is new. REQUIRES: the last
  // call was Holds(node, ...), which returned false.
  bool Put(const Node& node, double bound) {
    const size_t at = _at;
    if (at == nodes.size()) {
      kept.Add(nodes, node);
      bounds.push_back(bound);
      return true;
    }
    if (!CountsOf(nodes[at]).AtLeast(CountsOf(node))) {
      nodes[at] = node;
      bounds[at] = bound;
    }
    return false;
  }

  // Leaves out the nodes `drop` holds true of (with their bounds).
  // Invalidates what `kept` holds.
  template <typename Drop>
  void RemoveIf(const Drop& drop) {
    size_t to = 0;
    for (size_t from = 0; from < nodes.size(); ++from) {
      if (drop(nodes[from])) continue;
      nodes[to] = nodes[from];
      bounds[to] = bounds[from];
      ++to;
    }
    nodes.resize(to);
    bounds.resize(to);
  }

  LargeVector<Node> nodes;
  LargeVector<double> bounds;
  Layer<KeyOf> kept;

 private:
  size_t _at = 0;  // where the last Holds found the node's place
  static Counts CountsOf(const Node& node) { return Counts{node.match, node.unreforged, node.index}; }
};

}  // namespace

// A depth of the search by totals is given room for this many times the
// nodes of the depth before it (see ByTotals).
constexpr size_t kLayerGrowth = 4;
// The search by totals makes the children of this many nodes at a time,
// and asks for the slot of a child this many lookups ahead (and for the
// node it holds half as far ahead), so that a depth's lookups wait on
// memory together rather than one after another. On subtlety_preraid
// vector 48 (spell hit = spi = dod, full), 174,000 nodes at depth 14, the
// search took 15 % less time than with the children of one node at a
// time. Where a depth's nodes fit the caches it costs a little
// (combat_phase3's items repeated to 21-26, own weights: 6 % more), so it
// is done from a depth of kPrefetchLayer nodes on.
constexpr size_t kPrefetchBlock = 64;
constexpr size_t kPrefetchLayer = size_t{1} << 16;
constexpr size_t kPrefetchAhead = 8;

template <typename Records, typename Policy>
bool ExactSearch::ByTotals(Records& records, uint64_t limit, const DepthProgress& progress,
                           const Policy& policy) const {
  // The memos of the depth-first search are of no use here.
  {
    const std::lock_guard<std::mutex> hold(_spare_lock);
    _spare.clear();
  }
  LargeVector<Node> layer = {Root()};
  LargeVector<double> bounds = {std::numeric_limits<double>::infinity()};
  const auto key_of = [this](const Node& node) { return KeyOf(node); };
  KeptNodes<Node, decltype(key_of)> next(key_of);
  // On trial depth by depth: here it is what keeps a depth within the
  // limit where near ties abound, and where weights tie stats whose sums
  // round (spell hit = spi = dod = 2.85 on subtlety_preraid, full), the
  // depths whose nodes it leaves out none of took a sixth longer with it.
  LinearBest met(0, true);
  // The children of a block of nodes, made before any is looked up: the
  // lookups of a depth with many nodes wait on memory, and each slot is
  // asked for some lookups ahead. Only the leaves change the records, so
  // up to the last depth the nodes let through and the cut are the same
  // for the whole block.
  std::vector<Node> children;
  std::vector<uint64_t> hashes;  // [c]: the HashOf of children[c], up to the last depth
  for (size_t depth = 0; depth < _model->_items.size(); ++depth) {
    const bool last = depth + 1 == _model->_items.size();
    const size_t block = last || layer.size() < kPrefetchLayer ? 1 : kPrefetchBlock;
    for (size_t first = 0; first < layer.size(); first += block) {
      const double cut = policy.Cut(records);
      children.clear();
      hashes.clear();
      for (size_t n = first; n < std::min(first + block, layer.size()); ++n) {
        // The records may have grown since the node was kept.
        if (depth > 0 && !policy.MayGo(records, bounds[n], layer[n], depth)) continue;
        const ChildReaches reach = cut != kNoCut ? ChildReachesOf(layer[n], bounds[n], depth) : ChildReaches{};
        for (const Choice& choice : _model->_items[depth].choices) {
          if (choice.dominated[_dominance]) continue;
          if (cut != kNoCut && reach(choice) < cut) continue;
          children.push_back(Child(layer[n], depth, choice));
          if (!last) hashes.push_back(next.HashOf(children.back()));
        }
      }
      for (size_t c = 0; c < children.size(); ++c) {
        if (!last && c + kPrefetchAhead < children.size()) next.Prefetch(hashes[c + kPrefetchAhead]);
        if (!last && c + kPrefetchAhead / 2 < children.size()) next.PrefetchHeld(hashes[c + kPrefetchAhead / 2]);
        Node& child = children[c];
        if (last && LeafBelow(child, policy.LeafCut(records, child, depth + 1))) continue;
        if (OutdoneIn(met, depth + 1, child, Policy::kChangesCount)) continue;
        if (last) {
          policy.Offer(records, child, depth + 1);
          continue;
        }
        if (next.Holds(child, hashes[c])) continue;  // before any bound is needed
        double bound = Bound(child, depth + 1, cut);  // leaves its prices in the child
        if (std::isinf(_model->_margin)) bound = policy.untrusted_bound;
        if (!policy.MayGo(records, bound, child, depth + 1)) continue;
        if (next.Put(child, bound) && next.nodes.size() > limit) return false;
      }
    }
    if (last) {
      progress(depth + 1, _model->_items.size());
      break;
    }
    // Nodes kept before one that outdoes them came.
    if (_model->_outdoing) {
      next.RemoveIf([&](const Node& node) {
        const HitExp at = HitExpOf(node);
        return met.Beaten(static_cast<uint32_t>(depth + 1), at.hit, at.exp, node.linear, node.match,
                          2 * _model->_margin, Policy::kChangesCount);
      });
    }
    met.Clear();
    // The parents are done with: their room takes the next depth's nodes,
    // whose pages are then in memory already, and no more than two
    // depths' nodes are held at once.
    layer.swap(next.nodes);
    bounds.swap(next.bounds);
    next.nodes.clear();
    next.bounds.clear();
    next.kept.Clear();
    // Room for the depth after, which the last depth's leaves do not take:
    // a depth held up to three times as many nodes as the one before it,
    // and a vector that grew moved its nodes into pages it faulted in.
    if (depth + 2 < _model->_items.size()) {
      const size_t room = std::min<uint64_t>(limit + 1, kLayerGrowth * layer.size());
      next.nodes.reserve(room);
      next.bounds.reserve(room);
    }
    policy.AfterDepth(records, layer, bounds, depth + 1);
    progress(depth + 1, _model->_items.size());
  }
  if (_model->_items.empty()) policy.Offer(records, Root(), 0);
  return true;
}

// What the search by totals keeps for one record: the record of a run.
struct ExactSearch::OneRecord {
  const ExactSearch& search;
  static constexpr double untrusted_bound = 0.0;
  static constexpr bool kChangesCount = false;

  bool MayGo(const BestRecord& best, double bound, const Node& node, size_t depth) const {
    return search.MayReplace(bound, node, depth, best);
  }
  double Cut(const BestRecord& best) const { return search.CutOf(best); }
  double LeafCut(const BestRecord& best, const Node&, size_t) const { return search.CutOf(best); }
  void Offer(BestRecord& best, const Node& leaf, size_t) const { search.Offer(leaf, best); }
  void Merge(BestRecord& into, const BestRecord& from) const {
    if (from.Outranks(into)) into = from;
  }
  void AfterDepth(BestRecord& best, const LargeVector<Node>& layer, const LargeVector<double>& bounds,
                  size_t depth) const {
    if (layer.empty()) return;
    // A record from the most promising node, so that the next depths are
    // cut by more than the record the search began with.
    const size_t most = static_cast<size_t>(std::max_element(bounds.begin(), bounds.end()) - bounds.begin());
    Merge(best, search.DiveFrom(layer[most], depth));
  }
};

// The records of every count of changes.
struct ExactSearch::ChangeRows {
  std::vector<BestRecord> rows;
  std::vector<bool> taken;
};
struct ExactSearch::RowRecords {
  const ExactSearch& search;
  static constexpr double untrusted_bound = std::numeric_limits<double>::infinity();
  static constexpr bool kChangesCount = true;

  bool MayGo(const ChangeRows& of, double bound, const Node& node, size_t depth) const {
    return search.MayImproveRows(bound, node, depth, of.rows, 0) != kNoRow;
  }
  double Cut(const ChangeRows&) const { return kNoCut; }
  double LeafCut(const ChangeRows& of, const Node& leaf, size_t depth) const {
    return search.RowOfChanges(leaf, depth, of.rows);
  }
  void Offer(ChangeRows& of, const Node& leaf, size_t depth) const { search.OfferRows(leaf, depth, of.rows, of.taken); }
  void Merge(ChangeRows& into, const ChangeRows& from) const {
    for (size_t k = 0; k < into.rows.size(); ++k) {
      if (from.taken[k] && (!into.taken[k] || from.rows[k].Outranks(into.rows[k]))) {
        into.rows[k] = from.rows[k];
        into.taken[k] = true;
      }
    }
  }
  void AfterDepth(ChangeRows&, const LargeVector<Node>&, const LargeVector<double>&, size_t) const {}
};

bool ExactSearch::SearchByTotals(BestRecord& best, uint64_t limit, const DepthProgress& progress) const {
  // Where weights tie, a target within a margin above the best record
  // lets through every node of the plans tied with it, in a search that
  // ends at the made-up record: from above would only cost.
  if (!WeightsTie(_model->_params)) return SearchByTotalsFromAbove(best, limit, progress);
  if (JoinsParts() && JoinParts(best, limit)) {
    for (size_t depth = 1; depth <= _model->_items.size(); ++depth) progress(depth, _model->_items.size());
    return true;
  }
  const BestRecord polished = PolishedDive();
  if (polished.Outranks(best)) best = polished;
  return ByTotals(best, limit, progress, OneRecord{*this});
}

bool ExactSearch::SearchByTotalsFromAbove(BestRecord& best, uint64_t limit, const DepthProgress& progress) const {
  if (!std::isinf(_model->_margin)) {
    Node root = Root();
    const double upper = Bound(root, 0) + _model->_margin;
    for (double drop = (upper - best.ep) / kTargetSteps; std::isfinite(drop) && drop > 0; drop *= 2) {
      const float target = static_cast<float>(upper - drop);
      if (!(target > best.ep)) break;
      const BestRecord made_up{target, 0, 0, 0, 0.0f, 0.0f};
      BestRecord reached = made_up;
      // A record further down keeps every node this one keeps.
      if (!ByTotals(reached, limit, [](size_t, size_t) {}, OneRecord{*this})) return false;
      if (!(reached == made_up)) {
        best = reached;
        for (size_t depth = 1; depth <= _model->_items.size(); ++depth) progress(depth, _model->_items.size());
        return true;
      }
    }
  }
  return ByTotals(best, limit, progress, OneRecord{*this});
}

bool ExactSearch::SearchChangesByTotals(std::vector<BestRecord>& rows, std::vector<bool>& taken, uint64_t limit,
                                        const DepthProgress& progress) const {
  ChangeRows records{rows, taken};
  const bool decided = ByTotals(records, limit, progress, RowRecords{*this});
  rows = std::move(records.rows);
  taken = std::move(records.taken);
  return decided;
}

namespace {

// What a part of the search that joins two parts keeps of a node: the
// sums that decide its completions, its counts and index, and the prices
// its bound was found at. The totals of a pair follow from its index once
// it is chosen, and so a part holds less than half of what a depth of
// ByTotals does for each node (page faults on the parts' memory took a
// tenth of the join's time).
struct PartNode {
  double linear;
  uint64_t index_high, index_low;
  uint32_t hit, exp;
  uint16_t match, unreforged, hit_price, exp_price;

  CombinationIndex Index() const { return static_cast<CombinationIndex>(index_high) << 64 | index_low; }
  void SetIndex(CombinationIndex index) {
    index_high = static_cast<uint64_t>(index >> 64);
    index_low = static_cast<uint64_t>(index);
  }
};

// The nodes of one part, one for each hit and expertise (whole numbers
// within 2^24 where it is made): of the nodes with the same, the one of
// highest linear EP, then highest index, since there the counts are
// priced into the linear EP and every completion adds the same to both.
class Part {
 public:
  void Put(const PartNode& node) {
    if (2 * (_nodes.size() + 1) > _slots.size()) Grow();
    const uint64_t key = KeyOf(node);
    for (size_t slot = Hash(key) & (_slots.size() - 1);; slot = (slot + 1) & (_slots.size() - 1)) {
      if (_slots[slot] == kEmpty) {
        _slots[slot] = static_cast<uint32_t>(_nodes.size());
        _nodes.push_back(node);
        return;
      }
      PartNode& held = _nodes[_slots[slot]];
      if (KeyOf(held) != key) continue;
      if (node.linear > held.linear || (node.linear == held.linear && node.Index() > held.Index())) held = node;
      return;
    }
  }
  const LargeVector<PartNode>& Nodes() const { return _nodes; }

 private:
  static constexpr uint32_t kEmpty = ~uint32_t{0};
  static uint64_t KeyOf(const PartNode& node) { return static_cast<uint64_t>(node.hit) << 32 | node.exp; }
  static uint64_t Hash(uint64_t key) {
    key *= 0xff51afd7ed558ccdu;
    return key ^ (key >> 29);
  }
  void Grow() {
    _slots.assign(std::max<size_t>(64, 2 * _slots.size()), kEmpty);
    for (size_t at = 0; at < _nodes.size(); ++at) {
      const uint64_t key = KeyOf(_nodes[at]);
      size_t slot = Hash(key) & (_slots.size() - 1);
      while (_slots[slot] != kEmpty) slot = (slot + 1) & (_slots.size() - 1);
      _slots[slot] = static_cast<uint32_t>(at);
    }
  }

  LargeVector<PartNode> _nodes;
  LargeVector<uint32_t> _slots;
};

// Where the hit EP or the expertise EP is linear in the total: between
// `low` and `high` (both included), slope * total + offset.
struct Piece {
  double low, high;
  double slope, offset;
};

// The pieces of the hit EP of the items' hit (see HitEpOf): between the
// rooms below the caps, which tier takes each further point is the same.
std::vector<Piece> HitPieces(const CapRooms& rooms, const ScoreParams& p) {
  std::vector<double> kinks;
  if (rooms.has_yellow) kinks.push_back(rooms.yellow_room);
  if (rooms.has_spell) kinks.push_back(rooms.spell_room);
  std::sort(kinks.begin(), kinks.end());
  kinks.erase(std::unique(kinks.begin(), kinks.end()), kinks.end());
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::vector<Piece> pieces;
  for (size_t k = 0; k <= kinks.size(); ++k) {
    const double low = k == 0 ? -kInfinity : kinks[k - 1];
    const double high = k == kinks.size() ? kInfinity : kinks[k];
    // A point inside the piece tells which side of each room it lies on.
    double inside = 0.0;
    if (!std::isinf(low) && !std::isinf(high)) {
      inside = (low + high) / 2;
    } else if (!std::isinf(low)) {
      inside = low + 1;
    } else if (!std::isinf(high)) {
      inside = high - 1;
    }
    // As HitEpOf: each tier as {slope, offset} in the hit.
    const auto below = [inside](double room) {
      return inside < room ? std::array<double, 2>{1.0, 0.0} : std::array<double, 2>{0.0, room};
    };
    const std::array<double, 2> yellow = rooms.has_yellow ? below(rooms.yellow_room) : std::array<double, 2>{};
    std::array<double, 2> spell{};
    if (rooms.has_spell) spell = {below(rooms.spell_room)[0] - yellow[0], below(rooms.spell_room)[1] - yellow[1]};
    const std::array<double, 2> white = {1.0 - yellow[0] - spell[0], -yellow[1] - spell[1]};
    const double wy = p.weight[WEIGHT_YELLOW_HIT], ws = p.weight[WEIGHT_SPELL_HIT], ww = p.weight[WEIGHT_WHITE_HIT];
    pieces.push_back(Piece{low, high, yellow[0] * wy + spell[0] * ws + white[0] * ww,
                           yellow[1] * wy + spell[1] * ws + white[1] * ww});
  }
  return pieces;
}

// The pieces of the expertise EP (see ExpEpOf): below the room, then
// past it.
std::vector<Piece> ExpPieces(const CapRooms& rooms, const ScoreParams& p) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (!rooms.has_exp) return {Piece{-kInfinity, kInfinity, 0.0, 0.0}};
  const double w = p.weight[WEIGHT_EXP];
  return {Piece{-kInfinity, rooms.exp_room, w, 0.0}, Piece{rooms.exp_room, kInfinity, 0.0, w * rooms.exp_room}};
}

// The most of values put at places, over a range of places: the value of
// the entry of `id` (of `index`, which decides ties for the higher), or
// none. Places are 0 .. size - 1.
class RangeMost {
 public:
  static constexpr uint32_t kNone = ~uint32_t{0};
  struct Entry {
    double value;
    uint32_t id;
  };

  RangeMost(size_t size, const std::vector<CombinationIndex>& index)
      : _size(std::bit_ceil(std::max<size_t>(size, 1))), _tree(2 * _size), _index(index) {
    Clear();
  }
  void Clear() { std::fill(_tree.begin(), _tree.end(), Entry{-std::numeric_limits<double>::infinity(), kNone}); }
  void Put(size_t place, const Entry& entry) {
    for (size_t at = place + _size; at > 0 && Beats(entry, _tree[at]); at /= 2) _tree[at] = entry;
  }
  // Over places [begin, end).
  Entry Most(size_t begin, size_t end) const {
    Entry most{-std::numeric_limits<double>::infinity(), kNone};
    for (size_t low = begin + _size, high = end + _size; low < high; low /= 2, high /= 2) {
      if ((low & 1) != 0) Take(most, _tree[low++]);
      if ((high & 1) != 0) Take(most, _tree[--high]);
    }
    return most;
  }

 private:
  void Take(Entry& most, const Entry& entry) const {
    if (Beats(entry, most)) most = entry;
  }
  bool Beats(const Entry& a, const Entry& b) const {
    if (a.value != b.value) return a.value > b.value;
    return a.id != kNone && (b.id == kNone || _index[a.id] > _index[b.id]);
  }
  size_t _size;
  std::vector<Entry> _tree;
  const std::vector<CombinationIndex>& _index;
};

// The index of the pair of the highest exact EP, then index, of a node of
// `first` (the items before the split chosen) and one of `last` (the
// items from there). Over the pieces in which the hit EP and the
// expertise EP of a pair are linear, the EP of a pair is a sum of what
// each node brings, and the pairs a piece holds are the last nodes within
// a range of hit and of expertise: in an order of the first nodes in
// which the range of expertise only grows, the last nodes within it are
// kept by hit, and each first node takes the most over its range of hit.
// O((f + l) log l) for each of up to six pieces. REQUIRES: both parts
// hold a node; every sum exact (see ExactSearch::JoinsParts).
std::optional<CombinationIndex> JoinedIndex(const LargeVector<PartNode>& first, const LargeVector<PartNode>& last,
                                            const CapRooms& rooms, const ScoreParams& params) {
  // The last part's places by hit; both parts in order of expertise, with
  // what the pairing reads of them side by side.
  std::vector<double> hits;
  for (const PartNode& node : last) hits.push_back(node.hit);
  std::sort(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  // The place of the first hit at `hit` or above. The hits are whole (see
  // JoinsParts), and where they span no more than some times their count,
  // a table for each whole number between them spares the search.
  std::vector<uint32_t> place_at;
  if (hits.back() - hits.front() < 16.0 * static_cast<double>(hits.size()) + 4096) {
    place_at.resize(static_cast<size_t>(hits.back() - hits.front()) + 1);
    for (size_t at = 0, k = 0; at < place_at.size(); ++at) {
      while (hits[k] < hits.front() + static_cast<double>(at)) ++k;
      place_at[at] = static_cast<uint32_t>(k);
    }
  }
  const auto place = [&hits, &place_at](double hit) -> size_t {
    if (!(hit > hits.front())) return 0;
    if (hit > hits.back()) return hits.size();
    if (place_at.empty()) return static_cast<size_t>(std::lower_bound(hits.begin(), hits.end(), hit) - hits.begin());
    return place_at[static_cast<size_t>(std::ceil(hit - hits.front()))];
  };
  struct Sums {
    double linear, hit, exp;
    uint32_t id, place;
  };
  const auto by_exp = [&place](const LargeVector<PartNode>& nodes) {
    std::vector<Sums> sums;
    sums.reserve(nodes.size());
    for (uint32_t id = 0; id < nodes.size(); ++id) {
      const PartNode& node = nodes[id];
      sums.push_back(Sums{node.linear, static_cast<double>(node.hit), static_cast<double>(node.exp), id,
                          static_cast<uint32_t>(place(node.hit))});
    }
    // The expertise is whole (see JoinsParts): counted out by its value
    // where its range is not far wider than the nodes.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Sums& sum : sums) low = std::min(low, sum.exp), high = std::max(high, sum.exp);
    if (!(high - low < 4.0 * static_cast<double>(sums.size()) + 4096)) {
      std::stable_sort(sums.begin(), sums.end(), [](const Sums& a, const Sums& b) { return a.exp < b.exp; });
      return sums;
    }
    std::vector<uint32_t> starts(static_cast<size_t>(high - low) + 2, 0);
    for (const Sums& sum : sums) ++starts[static_cast<size_t>(sum.exp - low) + 1];
    for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    std::vector<Sums> sorted(sums.size());
    for (const Sums& sum : sums) sorted[starts[static_cast<size_t>(sum.exp - low)]++] = sum;
    return sorted;
  };
  const std::vector<Sums> firsts = by_exp(first), lasts = by_exp(last);
  std::vector<CombinationIndex> last_index;
  for (const PartNode& node : last) last_index.push_back(node.Index());
  // What the sums of a pair can reach: a piece out of reach holds none.
  double low_hit = std::numeric_limits<double>::infinity(), high_hit = -low_hit;
  for (const Sums& a : firsts) low_hit = std::min(low_hit, a.hit), high_hit = std::max(high_hit, a.hit);
  const double low_exp = firsts.front().exp + lasts.front().exp, high_exp = firsts.back().exp + lasts.back().exp;
  low_hit += hits.front();
  high_hit += hits.back();
  RangeMost most(hits.size(), last_index);
  double best_value = -std::numeric_limits<double>::infinity();
  CombinationIndex best_index = 0;
  for (const Piece& h : HitPieces(rooms, params)) {
    for (const Piece& x : ExpPieces(rooms, params)) {
      // Within the pieces the EP of a pair is the sum of what each node
      // brings at their slopes. Which last nodes a first node may pair with
      // by expertise only grows in this order: below the room, first nodes
      // of most expertise first and last nodes of least; past it, the
      // reverse.
      if (h.high < low_hit || h.low > high_hit || x.high < low_exp || x.low > high_exp) continue;
      const bool past = std::isfinite(x.low);
      most.Clear();
      size_t taken = 0;
      for (size_t k = 0; k < firsts.size(); ++k) {
        const Sums& a = firsts[past ? k : firsts.size() - 1 - k];
        for (; taken < lasts.size(); ++taken) {
          const Sums& b = lasts[past ? lasts.size() - 1 - taken : taken];
          if (past ? a.exp + b.exp < x.low : a.exp + b.exp > x.high) break;
          most.Put(b.place, RangeMost::Entry{b.linear + h.slope * b.hit + x.slope * b.exp, b.id});
        }
        // Whole hits: past `high` is from `high + 1` on.
        const size_t begin = place(h.low - a.hit), end = place(h.high - a.hit + 1);
        if (begin >= end) continue;
        const RangeMost::Entry b = most.Most(begin, end);
        if (b.id == RangeMost::kNone) continue;
        const double value = a.linear + h.slope * a.hit + x.slope * a.exp + h.offset + x.offset + b.value;
        if (value < best_value) continue;
        const CombinationIndex index = first[a.id].Index() + last_index[b.id];
        if (value > best_value || index > best_index) {
          best_value = value;
          best_index = index;
        }
      }
    }
  }
  if (best_value == -std::numeric_limits<double>::infinity()) return std::nullopt;
  return best_index;
}

}  // namespace

bool ExactSearch::JoinsParts() const {
  const SearchModel& m = *_model;
  if (!WeightsTie(m._params) || m._margin != 0.0 || !m._linear_by_ep || m._match_ep == 0.0 || m._items.empty()) {
    return false;
  }
  // A part counts matches and unreforged items in 16 bits.
  if (m._equipment_items > std::numeric_limits<uint16_t>::max()) return false;
  // Every value a join sums is a whole multiple of the unreforged count's
  // price; within 2^52 of them no sum rounds. Bounded by the most each
  // term can reach, apart from its sign.
  if (!IsWhole(m._root.hit) || !IsWhole(m._root.exp) || m._root.hit < 0 || m._root.exp < 0) return false;
  double linear = std::fabs(m._root.linear), hit = m._root.hit, exp = m._root.exp;
  for (const Item& item : m._items) {
    double most[3] = {};
    for (const Choice& c : item.choices) {
      if (!IsWhole(c.hit) || !IsWhole(c.exp) || c.hit < 0 || c.exp < 0) return false;
      most[0] = std::max(most[0], std::fabs(c.linear));
      most[1] = std::max(most[1], std::fabs(c.hit));
      most[2] = std::max(most[2], std::fabs(c.exp));
    }
    linear += most[0], hit += most[1], exp += most[2];
  }
  const float* const w = m._params.weight;
  const double hit_weights =
      std::fabs(w[WEIGHT_YELLOW_HIT]) + std::fabs(w[WEIGHT_SPELL_HIT]) + std::fabs(w[WEIGHT_WHITE_HIT]);
  const double rooms = std::fabs(m._rooms.yellow_room) + std::fabs(m._rooms.spell_room);
  const double most =
      linear + 4 * hit_weights * (hit + rooms) + 2 * std::fabs(w[WEIGHT_EXP]) * (exp + std::fabs(m._rooms.exp_room));
  return hit < kFloatExactLimit && exp < kFloatExactLimit && most / m._unreforged_ep <= 0x1p52;
}

bool ExactSearch::JoinParts(BestRecord& best, uint64_t limit) const {
  const std::vector<Item>& items = _model->_items;
  const size_t n = items.size();
  const auto live = [&](size_t depth) {
    size_t count = 0;
    for (const Choice& c : items[depth].choices) count += c.dominated[_dominance] ? 0 : 1;
    return count;
  };
  // As Child, for what a part keeps.
  const auto child_of = [&](const PartNode& node, size_t depth, const Choice& c) {
    PartNode child = node;
    child.linear += c.linear;
    child.hit += static_cast<uint32_t>(c.hit);
    child.exp += static_cast<uint32_t>(c.exp);
    child.SetIndex(node.Index() + c.digit * items[depth].place_value);
    child.match = static_cast<uint16_t>(child.match + c.item.matches_worn);
    child.unreforged = static_cast<uint16_t>(child.unreforged + c.item.unreforged);
    return child;
  };
  // What Bound and MayReplace read of a node.
  const auto node_of = [](const PartNode& part) {
    Node node{};
    node.linear = part.linear;
    node.hit = part.hit;
    node.exp = part.exp;
    node.match = part.match;
    node.unreforged = part.unreforged;
    node.index = part.Index();
    node.hit_price = part.hit_price;
    node.exp_price = part.exp_price;
    return node;
  };
  // The first part from the root, bounded as ByTotals bounds a depth; the
  // last from nothing, whole. Each grows by an item on the side that costs
  // less to grow, until they meet.
  const Node root = Root();
  PartNode from_root{};
  from_root.linear = root.linear;
  from_root.hit = static_cast<uint32_t>(root.hit);
  from_root.exp = static_cast<uint32_t>(root.exp);
  from_root.match = static_cast<uint16_t>(root.match);
  from_root.unreforged = static_cast<uint16_t>(root.unreforged);
  from_root.hit_price = root.hit_price;
  from_root.exp_price = root.exp_price;
  from_root.SetIndex(root.index);
  Part first, last;
  first.Put(from_root);
  last.Put(PartNode{});
  size_t split = 0, end = n;
  while (split < end) {
    const bool forward = first.Nodes().size() * live(split) <= last.Nodes().size() * live(end - 1);
    const size_t depth = forward ? split : end - 1;
    Part grown;
    for (const PartNode& node : (forward ? first : last).Nodes()) {
      for (const Choice& choice : items[depth].choices) {
        if (choice.dominated[_dominance]) continue;
        PartNode child = child_of(node, depth, choice);
        if (forward && depth + 1 < n) {
          Node bounded = node_of(child);
          const double bound = Bound(bounded, depth + 1);
          if (!MayReplace(bound, bounded, depth + 1, best)) continue;
          child.hit_price = bounded.hit_price;
          child.exp_price = bounded.exp_price;
        }
        grown.Put(child);
      }
    }
    // No completion of the first part replaces the record.
    if (grown.Nodes().empty()) return true;
    // Three parts are held at once (the two and the one growing), within
    // the two depths' worth that ByTotals holds.
    if (grown.Nodes().size() > std::max<uint64_t>(limit / 2, 1)) return false;
    if (forward) {
      first = std::move(grown);
      ++split;
    } else {
      last = std::move(grown);
      --end;
    }
  }
  const std::optional<CombinationIndex> index =
      JoinedIndex(first.Nodes(), last.Nodes(), _model->_rooms, _model->_params);
  if (!index) return true;
  // The leaf of that index, as the descent sums it.
  Node leaf = root;
  for (size_t depth = 0; depth < n; ++depth) {
    const size_t digit = static_cast<size_t>(*index / items[depth].place_value % items[depth].choices.size());
    leaf = Child(leaf, depth, items[depth].choices[digit]);
  }
  Offer(leaf, best);
  return true;
}

ExactSearch::~ExactSearch() = default;
