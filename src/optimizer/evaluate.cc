/*
 * Scores a combination directly: an index is decoded into one code per item, the stats and counts
 * under those codes are summed, and Scorer turns the float totals into EP. ScoreIndex chains both
 * steps, then sets the index.
 */
#include "optimizer/evaluate.h"

#include "optimizer/item_choice.h"

namespace {

template <typename CodeOf>
BestRecord ScoreChoices(const SearchSpace& space, CodeOf code_of) {
  float totals[kStatCount] = {};
  uint32_t match = 0;
  uint32_t unreforged = 0;
  for (size_t item = 0; item < space.items.size(); ++item) {
    const ItemChoice choice =
        ApplyReforgeCode(space.items[item], space.worn_codes[item], code_of(item), space.targets);
    match += choice.matches_worn;
    unreforged += choice.unreforged;
    // Float sums depend on order, so visiting items differently could change the EP's last bits.
    for (int k = 0; k < kStatCount; ++k) totals[k] += choice.stats[k];
  }
  const float ep = Scorer(space.score).Score(totals);
  return BestRecord{ep,        match, unreforged, 0, space.score.base_hit + totals[STAT_HIT],
                    totals[STAT_EXP] + space.score.base_exp};
}

}  // namespace

BestRecord ScoreCodes(const SearchSpace& space, const std::vector<uint32_t>& codes) {
  return ScoreChoices(space, [&codes](size_t item) { return codes[item]; });
}

std::vector<uint32_t> CodesOfIndex(const SearchSpace& space, CombinationIndex index) {
  std::vector<uint32_t> codes;
  CombinationIndex rest = index;
  for (const OptionList& options : space.options) {
    // Peels off mixed-radix digits, most significant first: with place values 6, 2, 1, index 9
    // gives digits 1, 1, 1.
    codes.push_back(options.codes[static_cast<size_t>(rest / options.place_value)]);
    rest %= options.place_value;
  }
  return codes;
}

BestRecord ScoreIndex(const SearchSpace& space, CombinationIndex index) {
  BestRecord record = ScoreCodes(space, CodesOfIndex(space, index));
  record.index = index;
  return record;
}
