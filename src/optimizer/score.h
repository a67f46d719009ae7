#ifndef REFORGE_OPTIMIZER_SCORE_H_
#define REFORGE_OPTIMIZER_SCORE_H_

#include <cstdint>
#include <vector>

#include "core/stat.h"

// What the EP of a combination depends on besides the items' totals.
struct ScoreParams {
  float cap_yellow_hit = 0.0f;
  float cap_spell_hit = 0.0f;
  float cap_exp = 0.0f;
  float base_hit = 0.0f;  // hit the character has apart from its items
  float base_exp = 0.0f;
  float weight[kWeightCount] = {};
};

ScoreParams MakeScoreParams(float cap_yellow_hit, float cap_spell_hit, float cap_exp, float base_hit,
                            float base_exp, const std::vector<float>& weights);

// EP of the items' stat totals. Every step is fixed so that results are
// the same bit for bit on every build: differences and products in double,
// each stored value (the hit tiers, the hit EP, every partial sum of the
// EP) rounded to float, and the partial sums taken in stat-code order.
inline float ScoreTotals(const float totals[kStatCount], const ScoreParams& p) {
  const float* const w = p.weight;
  const float base = p.base_hit;
  const float hit = totals[STAT_HIT];

  float yellow = 0.0f;
  if (p.cap_yellow_hit > base) {
    const double room = static_cast<double>(p.cap_yellow_hit) - base;
    yellow = room <= hit ? static_cast<float>(room) : hit;
  }
  float spell = 0.0f;
  if (p.cap_spell_hit > base) {
    const double room = static_cast<double>(p.cap_spell_hit) - base;
    const double below_spell = room <= hit ? room : static_cast<double>(hit);
    spell = static_cast<float>(below_spell - yellow);
  }
  const float white = static_cast<float>(static_cast<double>(hit) - yellow - spell);
  const float hit_ep = static_cast<float>(
      (static_cast<double>(yellow) * w[WEIGHT_YELLOW_HIT] + static_cast<double>(spell) * w[WEIGHT_SPELL_HIT]) +
      static_cast<double>(white) * w[WEIGHT_WHITE_HIT]);

  float expertise = 0.0f;
  if (!(p.cap_exp < p.base_exp)) {
    const double room = static_cast<double>(p.cap_exp) - p.base_exp;
    expertise = room < totals[STAT_EXP] ? static_cast<float>(room) : totals[STAT_EXP];
  }

  float ep = 0.0f;
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_SPI]) * totals[STAT_SPI]);
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_DOD]) * totals[STAT_DOD]);
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_PAR]) * totals[STAT_PAR]);
  ep = static_cast<float>(ep + static_cast<double>(hit_ep));
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_CRI]) * totals[STAT_CRI]);
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_HAS]) * totals[STAT_HAS]);
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_EXP]) * expertise);
  ep = static_cast<float>(ep + static_cast<double>(w[WEIGHT_MAS]) * totals[STAT_MAS]);
  return ep;
}

// One candidate for the best record and the order between candidates:
// higher EP, then more items keeping their worn reforge, then more items
// left unreforged; on a full tie the later offer wins.
struct BestRecord {
  float ep;
  uint32_t match_count;
  uint32_t unreforged_count;
  uint64_t index;
  float hit;
  float exp;

  bool Replaces(const BestRecord& current) const { return Replaces(current, ep, match_count, unreforged_count); }
  static bool Replaces(const BestRecord& current, float ep, uint32_t match, uint32_t unreforged) {
    if (ep != current.ep) return ep > current.ep;
    if (match != current.match_count) return match > current.match_count;
    return unreforged >= current.unreforged_count;
  }
};

// Below every EP a combination can have, so the first offer always enters.
BestRecord EmptyBestRecord();

#endif  // REFORGE_OPTIMIZER_SCORE_H_
