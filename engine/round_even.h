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

// RoundEven(num / den) for den >= 1, the quotient a double as everywhere in
// the engine, without a division where none is needed: the reciprocal of a
// power of two is exact, and the quotient by an odd divisor is never a half
// and stays at least 1 / (2 den) away from one, far more than the product's
// error, so it rounds like the true quotient.
inline int32_t RoundedQuotient(int64_t num, int den) {
  static constexpr std::array<double, 32> kReciprocal = [] {
    std::array<double, 32> r{};
    for (int i = 1; i < 32; ++i) r[i] = 1.0 / i;
    return r;
  }();
  constexpr int64_t kExactRange = int64_t{1} << 40;
  if (den >= 1 && den < 32 && ((den & 1) != 0 || (den & (den - 1)) == 0) && -kExactRange < num &&
      num < kExactRange)
    return RoundEven(static_cast<double>(num) * kReciprocal[den]);
  return RoundEven(static_cast<double>(num) / den);
}

// Largest integer not above `value`, for values well inside the 32-bit range.
inline int32_t FloorToInt(double value) {
  auto t = static_cast<int32_t>(value);
  return t > value ? t - 1 : t;
}

// Int(a / b) for b > 0, on integers.
inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace soraz
