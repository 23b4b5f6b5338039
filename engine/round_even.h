// Rounding the engine uses wherever a real value becomes a grid value or a
// pixel: nearest integer, halves to the even neighbour. Kept inline because
// the field and the tracer round thousands of times per map.
#pragma once

#include <array>
#include <cstdint>

#include "store/text_rules.h"

namespace soraz {

inline int32_t RoundEven(double value) {
  if (value > -2147483648.0 && value < 2147483647.0) {
    // Adding 1.5 x 2^52 leaves no bits for a fraction, so the addition itself
    // rounds to nearest even (the default mode, which the engine never
    // changes); subtracting it again is exact.
    constexpr double kShift = 6755399441055744.0;
    return static_cast<int32_t>((value + kShift) - kShift);
  }
  return RoundHalfEven(value);  // saturates, and maps NaN to 0
}

// RoundEven for a value known to lie well inside the 32-bit range.
inline int32_t RoundEvenInRange(double value) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52, see RoundEven
  return static_cast<int32_t>((value + kShift) - kShift);
}

// RoundEven(sum / count), the quotient a double as everywhere in the engine,
// for the (weighted) mean of `count` 32-bit values, count 1..31; so the
// result fits 32 bits and |sum| < 2^36. Where it can, it multiplies by the
// reciprocal instead of dividing: the reciprocal of a power of two is exact,
// and a quotient by an odd count is never a half and stays at least
// 1 / (2 count) away from one, far more than the product's error, so it
// rounds like the true quotient.
inline int32_t RoundedMean(int64_t sum, int count) {
  struct Divisor {
    double reciprocal;
    bool exact;
  };
  static constexpr std::array<Divisor, 32> kDivisors = [] {
    std::array<Divisor, 32> d{};
    for (int i = 1; i < 32; ++i) d[i] = {1.0 / i, (i & 1) != 0 || (i & (i - 1)) == 0};
    return d;
  }();
  const double s = static_cast<double>(sum);
  const Divisor& d = kDivisors[count & 31];
  return RoundEvenInRange(d.exact ? s * d.reciprocal : s / count);
}

// Int(a / b) for b > 0, on integers.
inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace soraz
