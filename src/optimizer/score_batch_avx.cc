// Built with -mavx. Everything it reaches of the scorer is always inlined,
// and its instantiations carry their own lane type, so no AVX code can stand
// in for a function that the rest of the program shares.
#include "optimizer/score_batch_avx.h"

#include <immintrin.h>

namespace {

// GCC 12 splits the generic four-lane conversions into halves; AVX has one
// instruction for each.
struct AvxLanes {
  [[gnu::always_inline]] static double Widen(float x) { return x; }
  [[gnu::always_inline]] static float Narrow(double x) { return static_cast<float>(x); }
  [[gnu::always_inline]] static Doubles Widen(Floats x) { return _mm256_cvtps_pd(x); }
  [[gnu::always_inline]] static Floats Narrow(Doubles x) { return _mm256_cvtpd_ps(x); }
};

}  // namespace

void ScoreBatchAvx(const Scorer& scorer, const float* const totals[kStatCount], size_t count, float* ep) {
  scorer.ScoreBatchOf<true, AvxLanes>(totals, count, ep);
}
