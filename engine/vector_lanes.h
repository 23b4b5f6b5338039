// Vectors for the engine's hottest loops, in GCC's vector extensions, so that
// one source builds for any processor. Four lanes run everywhere: GCC turns
// them into SSE2 on x86-64, NEON on arm64 and plain code elsewhere, and the
// helpers below that pick lanes apart are plain C++ for them. On x86-64 the
// same templates also run with eight lanes where the processor has AVX2, in
// functions built for it and chosen once at run time; only those use x86
// intrinsics. Every width gives the same results, lane for lane, which the
// tests hold on x86-64 by running the four-lane versions too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#define SORAZ_EIGHT_LANES 1
#include <immintrin.h>
#else
#define SORAZ_EIGHT_LANES 0
#endif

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

// Whether a kernel instantiated for V is one of the x86-64 eight-lane ones,
// which may use intrinsics; the four-lane ones stay portable.
template <class V>
constexpr bool kX86Lanes = SORAZ_EIGHT_LANES && sizeof(V) == 32;

// Whether the eight-lane versions run: the build is for x86-64 and the
// processor has AVX2, unless a test has asked for the four-lane versions.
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

// Whether any lane of a comparison holds: any bit set in its bytes.
template <class V>
[[gnu::always_inline]] inline bool AnyLane(const V& v) {
  uint64_t words[sizeof(V) / 8];
  std::memcpy(words, &v, sizeof v);
  uint64_t any = 0;
  for (const uint64_t w : words) any |= w;
  return any != 0;
}

// Bit i: the top bit of lane i of four 32-bit lanes (true lanes of a
// comparison). The four-lane kernels take the portable form; the eight-lane
// ones, built for AVX2, the single instruction.
template <class V, class Lanes>
[[gnu::always_inline]] inline unsigned TopBits(const Lanes& v) {
  static_assert(sizeof(Lanes) == 16);
#if SORAZ_EIGHT_LANES
  if constexpr (kX86Lanes<V>) {
    __m128 x;
    std::memcpy(&x, &v, sizeof x);
    return static_cast<unsigned>(_mm_movemask_ps(x));
  }
#endif
  Int4 lanes;
  std::memcpy(&lanes, &v, sizeof lanes);
  const Int4 bits = (lanes >> 31) & Int4{1, 2, 4, 8};
  uint64_t halves[2];
  std::memcpy(halves, &bits, sizeof bits);
  const uint64_t both = halves[0] | halves[1];
  return static_cast<unsigned>((both | both >> 32) & 15);
}

// Four row masks in the lanes of a vector, and bit i of each of them as the
// bits 0..3 of a number: a handful of operations instead of a dozen.
[[gnu::always_inline]] inline UInt4 MaskLanes(uint32_t m0, uint32_t m1, uint32_t m2, uint32_t m3) {
  return UInt4{m0, m1, m2, m3};
}
template <class V>
[[gnu::always_inline]] inline unsigned BitOfEach(const UInt4& masks, int i) {
  return TopBits<V>(UInt4(masks << (31 - i)));
}

}  // namespace soraz
