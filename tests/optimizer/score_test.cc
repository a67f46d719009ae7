#include "optimizer/score.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "optimizer/score_batch_avx.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every way of scoring a batch (four lanes at a time on the x86-64 base,
// with AVX, with zero-weight terms left out) gives, bit for bit, what the
// single-combination formula gives, whatever the processor the tests run on.
TEST(ScorerTest, BatchesEqualTheSingleFormula) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> weight(-1.0f, 3.0f);
  for (int round = 0; round < 200; ++round) {
    ScoreParams params;
    params.cap_yellow_hit = static_cast<float>(random() % 1500);
    params.cap_spell_hit = static_cast<float>(random() % 2500);
    params.cap_exp = static_cast<float>(random() % 900);
    params.base_hit = static_cast<float>(random() % 1500);
    params.base_exp = static_cast<float>(random() % 900);
    for (float& w : params.weight) w = random() % 3 == 0 ? 0.0f : weight(random);
    const Scorer scorer(params);

    constexpr size_t kCount = 37;  // not a multiple of four
    float columns[kStatCount][kCount];
    for (auto& column : columns) {
      for (float& total : column) {
        total = static_cast<float>(random() % 3000) + (random() % 4 == 0 ? 0.25f : 0.0f);
      }
    }
    const float* const totals[kStatCount] = {columns[0], columns[1], columns[2], columns[3],
                                             columns[4], columns[5], columns[6], columns[7]};
    float base[kCount], skipping[kCount], avx[kCount];
    scorer.ScoreBatch(totals, kCount, base);
    scorer.ScoreBatchOf<true, BaseLanes>(totals, kCount, skipping);
    const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx) {
      ScoreBatchAvx(scorer, totals, kCount, avx);
    }
    for (size_t j = 0; j < kCount; ++j) {
      float one[kStatCount];
      for (int s = 0; s < kStatCount; ++s) one[s] = columns[s][j];
      const float expected = scorer.Score(one);
      ASSERT_TRUE(SameBits(base[j], expected)) << round << " " << j;
      ASSERT_TRUE(SameBits(skipping[j], expected)) << round << " " << j;
      if (has_avx) {
        ASSERT_TRUE(SameBits(avx[j], expected)) << round << " " << j;
      }
    }
  }
}

}  // namespace
