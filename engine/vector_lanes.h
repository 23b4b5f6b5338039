// Vectors for the engine's hottest loops: four lanes run on any x86-64, and
// where the processor has AVX2 the same code runs with eight, in functions
// built for it and chosen once at run time (the build itself targets any
// x86-64). Both give the same results, lane for lane.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace soraz {

using Int4 = int32_t __attribute__((vector_size(16)));
using UInt4 = uint32_t __attribute__((vector_size(16)));
using Float4 = float __attribute__((vector_size(16)));
using Int8 = int32_t __attribute__((vector_size(32)));
using UInt8 = uint32_t __attribute__((vector_size(32)));
using Float8 = float __attribute__((vector_size(32)));
using Double4 = double __attribute__((vector_size(32)));

template <class V>
struct FloatLanes;
template <>
struct FloatLanes<Int4> {
  using type = Float4;
};
template <>
struct FloatLanes<Int8> {
  using type = Float8;
};
template <class V>
using FloatOf = typename FloatLanes<V>::type;

template <class V>
constexpr int kLanesOf = sizeof(V) / sizeof(int32_t);

// Whether the AVX2 versions run: the processor has AVX2, unless a test has
// asked for the four-lane versions.
bool UseAvx2();
// For tests: false runs the four-lane versions, true the processor's best.
void SetAvx2ForTesting(bool allowed);

// Loads and stores through references: a vector of eight lanes passed by
// value travels differently with and without AVX, which GCC warns of.
template <class V, class T>
[[gnu::always_inline]] inline void LoadLanes(V& v, const T* p) {
  std::memcpy(&v, p, sizeof v);
}
template <class V, class T>
[[gnu::always_inline]] inline void StoreLanes(T* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// Whether any lane of a comparison holds.
template <class V>
[[gnu::always_inline]] inline bool AnyLane(const V& v) {
  __m128i halves[sizeof(V) / 16];
  std::memcpy(halves, &v, sizeof v);
  __m128i any = halves[0];
  for (size_t i = 1; i < sizeof(V) / 16; ++i) any = _mm_or_si128(any, halves[i]);
  return _mm_movemask_epi8(any) != 0;
}

}  // namespace soraz
