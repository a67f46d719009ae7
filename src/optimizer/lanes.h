#ifndef REFORGE_OPTIMIZER_LANES_H_
#define REFORGE_OPTIMIZER_LANES_H_

// Four lanes of floats and of doubles. GCC's vector types give the same
// IEEE operations as the scalar ones, lane by lane.
typedef float Floats __attribute__((vector_size(16)));
typedef double Doubles __attribute__((vector_size(32)));

// Conversions between one float and one double, and between four of each,
// for processors without AVX. A scorer instantiated for other lanes (see
// score_batch_avx.cc) gets the same operations in other instructions.
struct BaseLanes {
  [[gnu::always_inline]] static double Widen(float x) { return x; }
  [[gnu::always_inline]] static float Narrow(double x) { return static_cast<float>(x); }
  [[gnu::always_inline]] static Doubles Widen(Floats x) { return __builtin_convertvector(x, Doubles); }
  [[gnu::always_inline]] static Floats Narrow(Doubles x) { return __builtin_convertvector(x, Floats); }
};

#endif  // REFORGE_OPTIMIZER_LANES_H_
