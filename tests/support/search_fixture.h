#ifndef REFORGE_TESTS_SUPPORT_SEARCH_FIXTURE_H_
#define REFORGE_TESTS_SUPPORT_SEARCH_FIXTURE_H_

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "core/character.h"
#include "core/item.h"
#include "optimizer/best_record.h"
#include "optimizer/evaluate.h"
#include "optimizer/exact_search.h"
#include "optimizer/score.h"
#include "optimizer/search_space.h"

// Builders for the optimizer's tests.

// An item labelled "item" with these base stats and worn reforge.
inline Item MakeItem(std::vector<StatValue> stats, std::optional<Reforge> worn = std::nullopt) {
  return Item{"item", std::move(stats), worn};
}

// A weight set with the named positions set and the rest 0.
inline Weights WeightsOf(std::initializer_list<std::pair<WeightIndex, float>> named) {
  Weights weights{};
  for (const auto& [position, weight] : named) weights[static_cast<size_t>(position)] = weight;
  return weights;
}

// Score parameters with these weights, caps and base ratings (0 where
// not given).
inline ScoreParams ParamsOf(const Weights& weights, const Caps& caps = {}, const Ratings& base = {}) {
  return MakeScoreParams(caps, base, weights);
}

inline const std::vector<uint32_t> kDefaultTargets = {STAT_HIT, STAT_EXP, STAT_HAS, STAT_MAS,
                                                      STAT_CRI, STAT_SPI, STAT_DOD, STAT_PAR};

// A space given directly, without the preparation: the items, each one's
// codes and the target order.
inline SearchSpace SpaceOf(std::vector<Item> items, std::vector<std::vector<uint32_t>> codes,
                           const ScoreParams& params, std::vector<uint32_t> targets = kDefaultTargets) {
  return MakeSearchSpace(std::move(items), std::move(targets), std::move(codes), params);
}

// The reference search: the worn reforges, then every index in ascending
// order offered through ScoreIndex. What every search must end with.
inline RunRecord ReferenceSearch(const SearchSpace& space) {
  RunRecord run(space.worn);
  for (CombinationIndex i = 0; i < space.count; ++i) run.Merge(ScoreIndex(space, i));
  return run;
}

// The exact search with every item below the units: the descent and its
// memo alone, from the worn record as a run starts.
inline RunRecord SearchBelowTheUnits(const SearchSpace& space) {
  const ExactSearch below(space, space.worn.ep, kUnlimitedBudget, /*min_units=*/1);
  BestRecord best = kEmptyBestRecord;
  below.SearchUnits(0, below.UnitCount(), best);
  RunRecord run(space.worn);
  run.Merge(best);
  return run;
}

#endif  // REFORGE_TESTS_SUPPORT_SEARCH_FIXTURE_H_
