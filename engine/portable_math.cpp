#include "engine/portable_math.h"

#include <cmath>
#include <limits>

namespace soraz {

namespace {

// A value as the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Double2 {
  double hi, lo;
};

Double2 QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

Double2 TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's product: exact without a fused multiply-add, which not every
// target has in hardware.
void Split(double a, double& hi, double& lo) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  hi = c - (c - a);
  lo = a - hi;
}

Double2 TwoProduct(double a, double b) {
  const double p = a * b;
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Double2 Add(Double2 a, Double2 b) {
  Double2 s = TwoSum(a.hi, b.hi);
  const Double2 t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

Double2 Negate(Double2 a) { return {-a.hi, -a.lo}; }

Double2 Multiply(Double2 a, Double2 b) {
  Double2 p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

Double2 Multiply(Double2 a, double b) {
  Double2 p = TwoProduct(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}

Double2 Divide(Double2 a, Double2 b) {
  const double q1 = a.hi / b.hi;
  Double2 r = Add(a, Negate(Multiply(b, q1)));
  const double q2 = r.hi / b.hi;
  r = Add(r, Negate(Multiply(b, q2)));
  const double q3 = r.hi / b.hi;
  return Add(QuickTwoSum(q1, q2), Double2{q3, 0});
}

// pi / 2 in three parts; their sum is within 1e-49 of it.
constexpr double kHalfPi1 = 1.5707963267948966192e+00;
constexpr double kHalfPi2 = 6.1232339957367660359e-17;
constexpr double kHalfPi3 = -1.4973849048591698e-33;
constexpr Double2 kHalfPi = {kHalfPi1, kHalfPi2};
constexpr Double2 kPi2 = {2 * kHalfPi1, 2 * kHalfPi2};

// Below this the functions round to their first term.
constexpr double kTiny = 1e-9;

// Sine and cosine of |r| <= pi / 4 by their series, to about 1e-32.
void SinCosReduced(Double2 r, Double2& sin, Double2& cos) {
  const Double2 r2 = Multiply(r, r);
  Double2 term = r;
  sin = r;
  for (int n = 3; n <= 31; n += 2) {
    term = Negate(Divide(Multiply(term, r2), Double2{static_cast<double>((n - 1) * n), 0}));
    sin = Add(sin, term);
  }
  term = {1, 0};
  cos = {1, 0};
  for (int n = 2; n <= 30; n += 2) {
    term = Negate(Divide(Multiply(term, r2), Double2{static_cast<double>((n - 1) * n), 0}));
    cos = Add(cos, term);
  }
}

// The sine and cosine of x in double-double. The drawing's angles are a few
// turns at most; the reduction keeps its precision far beyond that.
void SinCos(Double2 x, Double2& sin, Double2& cos) {
  const double k = std::nearbyint(x.hi / kHalfPi1);
  Double2 r = Add(x, Negate(Multiply(kHalfPi, k)));
  r = Add(r, Double2{-k * kHalfPi3, 0});
  Double2 s, c;
  SinCosReduced(r, s, c);
  // The quadrant of k, which is a whole number of any size.
  const double q = k - 4 * std::floor(k / 4);
  if (q == 0) {
    sin = s;
    cos = c;
  } else if (q == 1) {
    sin = c;
    cos = Negate(s);
  } else if (q == 2) {
    sin = Negate(s);
    cos = Negate(c);
  } else {
    sin = Negate(c);
    cos = s;
  }
}

// A first arc tangent of t > 0 good to some 1e-14, from its series after the
// argument is halved twice: atan t = 2 atan(t / (1 + sqrt(1 + t^2))).
double RoughAtan(double t) {
  bool inverted = false;
  if (t > 1) {
    t = 1 / t;
    inverted = true;
  }
  for (int i = 0; i < 2; ++i) t = t / (1 + std::sqrt(1 + t * t));
  const double t2 = t * t;
  double sum = 0;
  for (int n = 41; n >= 1; n -= 2) sum = 1.0 / n - t2 * sum;
  const double a = 4 * t * sum;
  return inverted ? kHalfPi1 - a : a;
}

// The arc tangent of t > 0 (finite) in double-double: Newton's steps on
// sin y - t cos y = 0 from the rough value, each doubling the digits.
Double2 Atan(Double2 t) {
  Double2 y{RoughAtan(t.hi), 0};
  for (int i = 0; i < 3; ++i) {
    Double2 s, c;
    SinCos(y, s, c);
    const Double2 f = Add(s, Negate(Multiply(c, t)));
    const Double2 slope = Add(c, Multiply(s, t));
    y = Add(y, Negate(Divide(f, slope)));
  }
  return y;
}

double Rounded(Double2 a) { return a.hi + a.lo; }

}  // namespace

double PortableSin(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(x) < kTiny) return x;
  Double2 s, c;
  SinCos({x, 0}, s, c);
  return Rounded(s);
}

double PortableCos(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(x) < kTiny) return 1;
  Double2 s, c;
  SinCos({x, 0}, s, c);
  return Rounded(c);
}

double PortableAtan(double x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) < kTiny) return x;
  if (std::isinf(x)) return std::copysign(kHalfPi1, x);
  const double a = Rounded(Atan({std::fabs(x), 0}));
  return x < 0 ? -a : a;
}

double PortableAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool negative_y = std::signbit(y);
  const double ay = std::fabs(y), ax = std::fabs(x);
  Double2 a;
  if (ay == 0) {
    a = std::signbit(x) ? kPi2 : Double2{0, 0};
  } else if (ax == 0) {
    a = kHalfPi;
  } else if (std::isinf(ay) || std::isinf(ax)) {
    if (std::isinf(ay) && std::isinf(ax))
      a = Multiply(kHalfPi, 0.5);
    else
      a = std::isinf(ay) ? kHalfPi : Double2{0, 0};
    if (std::signbit(x)) a = Add(kPi2, Negate(a));
  } else {
    // The quotient in double-double, so the angle of (x, y) and not of a
    // rounded slope is rounded once.
    const Double2 t = Divide({ay, 0}, {ax, 0});
    a = t.hi < kTiny ? t : Atan(t);
    if (std::signbit(x)) a = Add(kPi2, Negate(a));
  }
  const double r = Rounded(a);
  return negative_y ? -r : r;
}

}  // namespace soraz
