#include "engine/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "engine/map_geometry.h"

namespace soraz {
namespace {

// Ulps between two finite doubles of the same sign.
int64_t UlpsApart(double a, double b) {
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// The distance of `got` from the long double value `want`, in ulps of the
// double nearest to it. The long double is at least 64 bits of mantissa on
// every target (x87 extended, or binary128 on arm64 and WebAssembly), so a
// correctly rounded result is at most half an ulp away plus a hair.
double UlpError(double got, long double want) {
  const double nearest = static_cast<double>(want);
  const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<double>::infinity()) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

// The angles the drawing takes sines and cosines of: the sixteen wind
// directions turned towards the pole, the pressure field's ring samples,
// the map projection's longitudes and the arcs' quarter turns, plus a spread
// of arguments over a few turns.
std::vector<double> DrawnAngles() {
  std::vector<double> angles;
  for (int d = 0; d < 16; ++d)
    for (double x : {10.0, 100.0, 263.0, 390.0})
      for (double y : {10.0, 200.0, 390.0}) angles.push_back(kPi - d * kPi / 8 + std::atan((263 - x) / (265 + y)));
  for (int j = 0; j < 31; ++j) angles.push_back(j * kPi / 16);
  for (int lon = 100; lon <= 180; ++lon) {
    angles.push_back((lon - 135) / 180.0 * kPi);
    angles.push_back((lon - 135) / 180.0 * kPi * 0.9);
  }
  for (int q = -8; q <= 8; ++q) angles.push_back(q * std::numbers::pi / 4);
  std::mt19937_64 random(28);
  std::uniform_real_distribution<double> spread(-20, 20);
  for (int i = 0; i < 20000; ++i) angles.push_back(spread(random));
  return angles;
}

TEST(PortableMath, SineAndCosineAreCorrectlyRounded) {
  for (double a : DrawnAngles()) {
    SCOPED_TRACE(a);
    EXPECT_LE(UlpError(PortableSin(a), std::sin(static_cast<long double>(a))), 0.5001);
    EXPECT_LE(UlpError(PortableCos(a), std::cos(static_cast<long double>(a))), 0.5001);
  }
}

TEST(PortableMath, ArcTangentIsCorrectlyRounded) {
  std::vector<double> slopes;
  for (int y1 = -20; y1 <= 20; y1 += 3)
    for (int x1 = -20; x1 <= 20; x1 += 7)
      if (x1 != 0) slopes.push_back(static_cast<float>(static_cast<double>(y1) / x1));
  std::mt19937_64 random(36);
  std::uniform_real_distribution<double> exponent(-12, 12);
  for (int i = 0; i < 20000; ++i) slopes.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
  for (double t : slopes) {
    SCOPED_TRACE(t);
    EXPECT_LE(UlpError(PortableAtan(t), std::atan(static_cast<long double>(t))), 0.5001);
  }
  for (double y : {-7.5, -1.0, -1e-5, 0.3, 2.0, 400.0})
    for (double x : {-300.0, -1.0, -1e-7, 1e-7, 0.5, 263.0}) {
      SCOPED_TRACE(testing::Message() << y << ", " << x);
      EXPECT_LE(UlpError(PortableAtan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x))),
                0.5001);
    }
}

// The edges, against the C library's own answers, which every C library
// agrees on here.
TEST(PortableMath, EdgesAreThoseOfTheCLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double y, x;
  };
  for (Case c : {Case{0.0, 1.0}, Case{-0.0, 1.0}, Case{0.0, -1.0}, Case{-0.0, -1.0}, Case{1.0, 0.0}, Case{-1.0, 0.0},
                 Case{inf, 1.0}, Case{-inf, 1.0}, Case{1.0, inf}, Case{1.0, -inf}, Case{-1.0, -inf}, Case{inf, inf},
                 Case{inf, -inf}, Case{-inf, -inf}}) {
    SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
    const double got = PortableAtan2(c.y, c.x), want = std::atan2(c.y, c.x);
    EXPECT_EQ(std::signbit(got), std::signbit(want));
    EXPECT_LE(UlpsApart(std::fabs(got), std::fabs(want)), 1);
  }
  for (double x : {0.0, -0.0, 1e-300, -1e-12}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(PortableSin(x), x);
    EXPECT_EQ(std::signbit(PortableSin(x)), std::signbit(x));
    EXPECT_EQ(PortableAtan(x), x);
    EXPECT_EQ(PortableCos(x), 1.0);
  }
  EXPECT_EQ(PortableAtan(inf), std::atan(inf));
  EXPECT_EQ(PortableAtan(-inf), std::atan(-inf));
  EXPECT_TRUE(std::isnan(PortableSin(inf)));
  EXPECT_TRUE(std::isnan(PortableCos(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(PortableAtan(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace soraz
