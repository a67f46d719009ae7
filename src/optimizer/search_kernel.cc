#include "optimizer/search_kernel.h"

#include <algorithm>
#include <cmath>

#include "optimizer/item_choice.h"
#include "optimizer/score_batch_avx.h"
#include "platform/processor.h"

namespace {

// Largest tail table: big enough for long batches, small enough to stay in
// the processor's cache.
constexpr uint64_t kMaxTailLength = 4096;
// Combinations scored per batch.
constexpr size_t kBatch = 256;
// Whole numbers up to this size are exact floats.
constexpr float kExactLimit = 16777216.0f;

// The batch for the x86-64 base; ScoreBatchAvx is the same built for
// processors with AVX. Here every total is finite (the sums are bounded),
// so terms of weight 0 are left out.
void ScoreBatchBase(const Scorer& scorer, const float* const totals[kStatCount], size_t count, float* ep) {
  scorer.ScoreBatchOf<true, BaseLanes>(totals, count, ep);
}

}  // namespace

SearchKernel::SearchKernel(const SearchSpace& space)
    : _count(static_cast<uint64_t>(space.count)), _params(space.score), _scorer(_params) {
  for (size_t i = 0; i < space.options.size(); ++i) {
    const OptionList& options = space.options[i];
    Item item;
    item.place_value = static_cast<uint64_t>(options.place_value);
    for (const uint32_t code : options.codes) {
      item.choices.push_back(ApplyReforgeCode(space.items[i], space.worn_codes[i], code, space.targets));
    }
    _items.push_back(std::move(item));
  }
  // Without exact sums only the last item may join the tail: the head's
  // totals plus its choice is then the very sum of the item order.
  const bool exact = SumsAreExact();
  if (!_items.empty()) BuildTail(exact);
  if (exact) _score_batch = platform::ProcessorHasAvx() ? ScoreBatchAvx : ScoreBatchBase;
  // The batch scorers for bounded sums leave out the terms of weight 0, so
  // those stats need no totals; hit and expertise also go into the record.
  for (int s = 0; s < kStatCount; ++s) {
    _stat_used[s] = !_score_batch || s == STAT_HIT || s == STAT_EXP || _params.weight[WeightOfStat(s)] != 0.0f;
  }
}

bool SearchKernel::SumsAreExact() const {
  for (int s = 0; s < kStatCount; ++s) {
    float bound = 0.0f;
    for (const Item& item : _items) {
      float largest = 0.0f;
      for (const ItemChoice& choice : item.choices) {
        const float value = choice.stats[s];
        if (!(std::fabs(value) <= kExactLimit) || value != std::trunc(value)) return false;
        largest = std::max(largest, std::fabs(value));
      }
      bound += largest;
      if (!(bound <= kExactLimit)) return false;
    }
  }
  return true;
}

void SearchKernel::BuildTail(bool combine) {
  size_t first = _items.size() - 1;
  uint64_t length = _items[first].choices.size();
  while (combine && first > 0 && length * _items[first - 1].choices.size() <= kMaxTailLength) {
    --first;
    length *= _items[first].choices.size();
  }
  _tail.items = _items.size() - first;
  _tail.length = length;
  for (auto& column : _tail.stats) column.resize(length);
  _tail.match.resize(length);
  _tail.unreforged.resize(length);
  for (uint64_t j = 0; j < length; ++j) {
    uint64_t rest = j;
    Running sum{};
    for (size_t i = first; i < _items.size(); ++i) {
      const ItemChoice& choice = _items[i].choices[rest / _items[i].place_value];
      rest %= _items[i].place_value;
      for (int s = 0; s < kStatCount; ++s) sum.totals[s] += choice.stats[s];
      sum.match += choice.matches_worn;
      sum.unreforged += choice.unreforged;
    }
    for (int s = 0; s < kStatCount; ++s) _tail.stats[s][j] = sum.totals[s];
    _tail.match[j] = sum.match;
    _tail.unreforged[j] = sum.unreforged;
  }
}

SearchKernel::Odometer::Odometer(const std::vector<Item>& items, size_t count, uint64_t head, uint64_t divisor)
    : _digits(count), _lengths(count), _running(count + 1) {
  for (size_t i = 0; i < count; ++i) {
    const uint64_t place = items[i].place_value / divisor;
    _digits[i] = static_cast<uint32_t>(head / place);
    head %= place;
    _lengths[i] = static_cast<uint32_t>(items[i].choices.size());
  }
  _running[0] = Running{};
}

void SearchKernel::Odometer::Sum(const std::vector<Item>& items, size_t first) {
  for (size_t i = first; i < _digits.size(); ++i) {
    const ItemChoice& choice = items[i].choices[_digits[i]];
    for (int k = 0; k < kStatCount; ++k) _running[i + 1].totals[k] = _running[i].totals[k] + choice.stats[k];
    _running[i + 1].match = _running[i].match + choice.matches_worn;
    _running[i + 1].unreforged = _running[i].unreforged + choice.unreforged;
  }
}

size_t SearchKernel::Odometer::Next() {
  size_t changed = _digits.size() - 1;
  while (++_digits[changed] == _lengths[changed]) {
    _digits[changed] = 0;
    --changed;
  }
  return changed;
}

void SearchKernel::ScoreTail(const Running& head, uint64_t first, uint64_t last, uint64_t index,
                             BestRecord& best) const {
  alignas(32) float totals[kStatCount][kBatch];
  alignas(32) float ep[kBatch];
  // A stat the scorer leaves out is never summed; its column reads zeros.
  static const float kUnused[kBatch] = {};
  const float* columns[kStatCount];
  for (int s = 0; s < kStatCount; ++s) columns[s] = _stat_used[s] ? totals[s] : kUnused;
  for (uint64_t start = first; start < last; start += kBatch) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kBatch, last - start));
    for (int s = 0; s < kStatCount; ++s) {
      if (!_stat_used[s]) continue;
      const float base = head.totals[s];
      const float* const column = _tail.stats[s].data() + start;
      for (size_t k = 0; k < count; ++k) totals[s][k] = base + column[k];
    }
    if (_score_batch) {
      _score_batch(_scorer, columns, count, ep);
    } else {
      _scorer.ScoreBatch(columns, count, ep);
    }
    for (size_t k = 0; k < count; ++k) {
      if (ep[k] < best.ep) continue;
      const uint32_t match = head.match + _tail.match[start + k];
      const uint32_t unreforged = head.unreforged + _tail.unreforged[start + k];
      if (!BestRecord::Replaces(ep[k], match, unreforged, best)) continue;
      best = BestRecord{ep[k],
                        match,
                        unreforged,
                        index + (start - first) + k,
                        _params.base_hit + totals[STAT_HIT][k],
                        totals[STAT_EXP][k] + _params.base_exp};
    }
  }
}

void SearchKernel::EvaluateRange(uint64_t begin, uint64_t end, BestRecord& best) const {
  if (begin >= end) return;
  if (_items.empty()) {  // one combination: nothing at all
    const float zero[kStatCount] = {};
    const float ep = _scorer.Score(zero);
    if (BestRecord::Replaces(ep, 0, 0, best)) {
      best = BestRecord{ep, 0, 0, 0, _params.base_hit, _params.base_exp};
    }
    return;
  }
  const size_t head_items = _items.size() - _tail.items;
  const uint64_t length = _tail.length;
  Odometer odometer(_items, head_items, begin / length, length);
  odometer.Sum(_items, 0);
  uint64_t first = begin % length;
  uint64_t index = begin;
  for (;;) {
    const uint64_t last = std::min<uint64_t>(length, first + (end - index));
    ScoreTail(odometer.Sums(head_items), first, last, index, best);
    index += last - first;
    if (index >= end) return;
    // index < end <= the count, so the head has a next combination.
    first = 0;
    odometer.Sum(_items, odometer.Next());
  }
}
