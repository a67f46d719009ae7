#ifndef REFORGE_OPTIMIZER_SCORE_H_
#define REFORGE_OPTIMIZER_SCORE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/character.h"
#include "core/stat.h"
#include "optimizer/lanes.h"

// What the EP of a combination depends on besides the items' totals.
struct ScoreParams {
  float cap_yellow_hit = 0.0f;
  float cap_spell_hit = 0.0f;
  float cap_exp = 0.0f;
  float base_hit = 0.0f;  // hit the character has apart from its items
  float base_exp = 0.0f;
  float weight[kWeightCount] = {};
};

// `base`: the ratings the character has apart from its items.
ScoreParams MakeScoreParams(const Caps& caps, const Ratings& base, const Weights& weights);

// Whether two weights in use (not 0) are equal: plans may then split the
// same amounts between those stats in many ways, of the same exact EP and
// float EPs a step or two apart.
inline bool WeightsTie(const ScoreParams& p) {
  for (int i = 0; i < kWeightCount; ++i) {
    for (int j = i + 1; j < kWeightCount; ++j) {
      if (p.weight[i] != 0.0f && p.weight[i] == p.weight[j]) return true;
    }
  }
  return false;
}

// The hit tiers and the expertise cap against the ratings apart from the
// items: whether each cap lies above them, and the room below it (in
// double). Where a cap does not lie above, its tier takes no hit. What the
// scorer, the exact search's bounds and its hit EP all start from.
struct CapRooms {
  bool has_yellow;
  bool has_spell;
  bool has_exp;
  double yellow_room;
  double spell_room;
  double exp_room;
};

inline CapRooms RoomsOf(const ScoreParams& p) {
  return CapRooms{p.cap_yellow_hit > p.base_hit,
                  p.cap_spell_hit > p.base_hit,
                  !(p.cap_exp < p.base_exp),
                  static_cast<double>(p.cap_yellow_hit) - p.base_hit,
                  static_cast<double>(p.cap_spell_hit) - p.base_hit,
                  static_cast<double>(p.cap_exp) - p.base_exp};
}

// The EP of the items' hit and of their expertise, in exact arithmetic
// (double): what the scorer rounds step by step.
inline double HitEpOf(const CapRooms& rooms, const ScoreParams& p, double hit) {
  const double yellow = rooms.has_yellow ? std::min(rooms.yellow_room, hit) : 0.0;
  const double spell = rooms.has_spell ? std::min(rooms.spell_room, hit) - yellow : 0.0;
  const double white = hit - yellow - spell;
  return yellow * p.weight[WEIGHT_YELLOW_HIT] + spell * p.weight[WEIGHT_SPELL_HIT] +
         white * p.weight[WEIGHT_WHITE_HIT];
}
inline double ExpEpOf(const CapRooms& rooms, const ScoreParams& p, double exp) {
  return rooms.has_exp ? static_cast<double>(p.weight[WEIGHT_EXP]) * std::min(rooms.exp_room, exp) : 0.0;
}
// The EP of the stats other than hit and expertise, which is linear in
// each, in exact arithmetic (double), summed in stat-code order.
inline double LinearEpOf(const ScoreParams& p, const float stats[kStatCount]) {
  double linear = 0.0;
  for (int s = 0; s < kStatCount; ++s) {
    if (s != STAT_HIT && s != STAT_EXP) linear += static_cast<double>(p.weight[WeightOfStat(s)]) * stats[s];
  }
  return linear;
}

// Scores the items' stat totals of one combination. Every step is fixed so
// that results are the same bit for bit on every build: differences and
// products in double, each stored value (the hit tiers, the hit EP, every
// partial sum of the EP) rounded to float, and the partial sums taken in
// stat-code order. What does not depend on the totals (where the caps fall
// against the base ratings) is worked out once.
class Scorer {
 public:
  explicit Scorer(const ScoreParams& p) : _rooms(RoomsOf(p)) {
    for (int i = 0; i < kWeightCount; ++i) _weight[i] = p.weight[i];
  }

  // The EP of `count` combinations whose totals stand stat by stat in
  // `totals[stat][0 .. count)`, into `ep[0 .. count)`, four at a time. The
  // item hit below the yellow cap is the room under it or all of the hit,
  // whichever is less (likewise below the spell cap, and the expertise below
  // its cap).
  void ScoreBatch(const float* const totals[kStatCount], size_t count, float* ep) const {
    ScoreBatchOf<false, BaseLanes>(totals, count, ep);
  }

  // ScoreBatch, with the option to leave out the terms whose weight is 0.
  // That changes nothing as long as every total is finite: the EP is never
  // -0, and adding a zero product to it leaves it as it is. `Lanes` holds
  // the conversions (BaseLanes, or faster ones a caller built for wider
  // vectors has). Always inlined, so that such a caller gets its own
  // instructions throughout.
  template <bool skip_zero_weights, typename Lanes>
  [[gnu::always_inline]] void ScoreBatchOf(const float* const totals[kStatCount], size_t count, float* ep) const {
    // Where the caps fall does not change within a search; a loop per case
    // leaves no branch inside.
    const int which = (_rooms.has_yellow ? 4 : 0) | (_rooms.has_spell ? 2 : 0) | (_rooms.has_exp ? 1 : 0);
    switch (which) {
      case 0:
        return ScoreBatchFor<false, false, false, skip_zero_weights, Lanes>(totals, count, ep);
      case 1:
        return ScoreBatchFor<false, false, true, skip_zero_weights, Lanes>(totals, count, ep);
      case 2:
        return ScoreBatchFor<false, true, false, skip_zero_weights, Lanes>(totals, count, ep);
      case 3:
        return ScoreBatchFor<false, true, true, skip_zero_weights, Lanes>(totals, count, ep);
      case 4:
        return ScoreBatchFor<true, false, false, skip_zero_weights, Lanes>(totals, count, ep);
      case 5:
        return ScoreBatchFor<true, false, true, skip_zero_weights, Lanes>(totals, count, ep);
      case 6:
        return ScoreBatchFor<true, true, false, skip_zero_weights, Lanes>(totals, count, ep);
      default:
        return ScoreBatchFor<true, true, true, skip_zero_weights, Lanes>(totals, count, ep);
    }
  }

  float Score(const float totals[kStatCount]) const {
    const float* const by_stat[kStatCount] = {&totals[0], &totals[1], &totals[2], &totals[3],
                                              &totals[4], &totals[5], &totals[6], &totals[7]};
    float ep;
    ScoreBatch(by_stat, 1, &ep);
    return ep;
  }

 private:
  // What every lane needs, widened (and for vectors broadcast) once per
  // batch rather than once per combination.
  template <typename D>
  struct Constants {
    D yellow_room, spell_room, exp_room;
    D weight[kWeightCount];
    bool used[kWeightCount];  // the weight is not 0
  };

  template <typename D>
  [[gnu::always_inline]] Constants<D> MakeConstants() const {
    Constants<D> k;
    k.yellow_room = D{} + _rooms.yellow_room;
    k.spell_room = D{} + _rooms.spell_room;
    k.exp_room = D{} + _rooms.exp_room;
    for (int i = 0; i < kWeightCount; ++i) {
      k.weight[i] = D{} + _weight[i];
      k.used[i] = _weight[i] != 0.0;
    }
    return k;
  }

  // One formula for a single combination (F = float) and for four (F =
  // Floats); `a < b ? a : b` is the lesser, also lane by lane.
  template <bool has_yellow, bool has_spell, bool has_exp, bool skip_zero_weights, typename Lanes, typename F,
            typename D>
  [[gnu::always_inline]] static F ScoreLanes(const Constants<D>& k, F spi, F dod, F par, F hit_total, F cri, F has,
                                             F exp_total, F mas) {
    const auto Widen = [](auto x) { return Lanes::Widen(x); };
    const auto Narrow = [](auto x) { return Lanes::Narrow(x); };
    const D* const w = k.weight;
    const D hit = Widen(hit_total);
    const D exp = Widen(exp_total);
    F yellow = F{};
    if constexpr (has_yellow) yellow = Narrow(k.yellow_room < hit ? k.yellow_room : hit);
    F spell = F{};
    if constexpr (has_spell) spell = Narrow((k.spell_room < hit ? k.spell_room : hit) - Widen(yellow));
    const F white = Narrow(hit - Widen(yellow) - Widen(spell));
    const F hit_ep = Narrow((Widen(yellow) * w[WEIGHT_YELLOW_HIT] + Widen(spell) * w[WEIGHT_SPELL_HIT]) +
                            Widen(white) * w[WEIGHT_WHITE_HIT]);
    F expertise = F{};
    if constexpr (has_exp) expertise = Narrow(k.exp_room < exp ? k.exp_room : exp);

    F sum = F{};
    const auto add = [&sum, &k, &Widen, &Narrow](int weight, F total) {
      if (!skip_zero_weights || k.used[weight]) sum = Narrow(Widen(sum) + k.weight[weight] * Widen(total));
    };
    add(WEIGHT_SPI, spi);
    add(WEIGHT_DOD, dod);
    add(WEIGHT_PAR, par);
    sum = Narrow(Widen(sum) + Widen(hit_ep));
    add(WEIGHT_CRI, cri);
    add(WEIGHT_HAS, has);
    add(WEIGHT_EXP, expertise);
    add(WEIGHT_MAS, mas);
    return sum;
  }

  template <bool has_yellow, bool has_spell, bool has_exp, bool skip_zero_weights, typename Lanes>
  [[gnu::always_inline]] void ScoreBatchFor(const float* const totals[kStatCount], size_t count, float* ep) const {
    const float* const t[kStatCount] = {totals[0], totals[1], totals[2], totals[3],
                                        totals[4], totals[5], totals[6], totals[7]};
    size_t j = 0;
    if (count >= 4) {
      const Constants<Doubles> k = MakeConstants<Doubles>();
      for (; j + 4 <= count; j += 4) {
        Floats lanes[kStatCount];
        for (int s = 0; s < kStatCount; ++s) __builtin_memcpy(&lanes[s], t[s] + j, sizeof(Floats));
        const Floats sum = ScoreLanes<has_yellow, has_spell, has_exp, skip_zero_weights, Lanes>(
            k, lanes[STAT_SPI], lanes[STAT_DOD], lanes[STAT_PAR], lanes[STAT_HIT], lanes[STAT_CRI], lanes[STAT_HAS],
            lanes[STAT_EXP], lanes[STAT_MAS]);
        __builtin_memcpy(ep + j, &sum, sizeof(Floats));
      }
    }
    if (j < count) {
      const Constants<double> k = MakeConstants<double>();
      for (; j < count; ++j) {
        ep[j] = ScoreLanes<has_yellow, has_spell, has_exp, skip_zero_weights, Lanes>(
            k, t[STAT_SPI][j], t[STAT_DOD][j], t[STAT_PAR][j], t[STAT_HIT][j], t[STAT_CRI][j], t[STAT_HAS][j],
            t[STAT_EXP][j], t[STAT_MAS][j]);
      }
    }
  }

  CapRooms _rooms;
  double _weight[kWeightCount];  // the float weights, widened once
};

#endif  // REFORGE_OPTIMIZER_SCORE_H_
