#include "engine/buddy_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/map_geometry.h"
#include "engine/point_list.h"
#include "engine/portable_math.h"
#include "engine/pressure_field.h"
#include "store/codes.h"

namespace soraz {

namespace {
// A non-negative float's bits order as the float does, so a distance and an
// index pack into one sortable key. Spelled with memcpy: emscripten's libc++
// has no std::bit_cast.
uint32_t BitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float FloatOf(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

using L = BuddyCheckLimits;

enum class Extreme { None, Low, High };

// One report as the check sees it: a place on the map and the values it gives.
struct Report {
  ReportKind kind;
  int index;
  double x, y;
  const ObservationStore* store;
  double latitude = 0;  // degrees, from the place on the map
  bool mountain = false;
  bool typhoon = false;
  int pressure = 0;  // hPa, 0 = none
  Extreme extreme = Extreme::None;
  bool judged_pressure = true;  // isobar points only help the others
  bool has_temperature = false;
  int temperature = 0;
  int direction = -1;  // -1 = no wind to check
  int force = 0;
  int weather = -1;
};

// An estimate of a value from the reports around one of them, that one left
// out: a plane fitted to the neighbours by weighted least squares where they
// surround it well enough to hold one up, else their weighted mean.
struct Estimate {
  int count = 0;
  double value = 0;
  double low = 0, high = 0;  // the range the neighbours span
  bool plane = false;
  // How far the value itself may lie from the estimate by the neighbours'
  // own scatter about the fit and the fit's uncertainty at the report (one
  // standard deviation).
  double spread = 0;
  // The plane's slope per 100 pixels, and its standard error along the slope.
  double east = 0, south = 0, slope_error = 0;
  bool far = false;        // neighbours beyond the value's own kind of place
  bool sloped = false;     // a plane's slope holds, if not its value
  bool detrended = false;  // fitted to what the evening's trend leaves
};

std::string Fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string PlaceName(std::string_view kind, int lon, int lat) {
  return std::string(kind) + "(北緯" + std::to_string(lat) + "度 東経" + std::to_string(lon) + "度)";
}

// The report as the list names it: the station, or the kind and the place.
std::string NameOf(const Report& r) {
  const ObservationStore& s = *r.store;
  switch (r.kind) {
    case ReportKind::Station:
      return s.TitenMei[r.index];
    case ReportKind::Ship:
      return PlaceName("船舶", s.SenpakuIti[r.index][field::kLongitude], s.SenpakuIti[r.index][field::kLatitude]);
    case ReportKind::Fishery:
      break;
  }
  return PlaceName(s.GyogyouSyurui[r.index], s.GyogyouIti[r.index][field::kLongitude],
                   s.GyogyouIti[r.index][field::kLatitude]);
}

bool IsMountain(std::string_view name) {
  for (std::string_view m : L::kMountainStations)
    if (name == m) return true;
  return false;
}

// A place the projection could not put on the map comes back as (0, 0).
bool OnMap(const std::array<int32_t, 2>& p) { return p[0] != 0 || p[1] != 0; }

// The latitude of a map pixel: its distance from the projection's pole, read
// back through the projection's radii at every whole degree.
double LatitudeAt(double x, double y) {
  constexpr int kSouth = 10, kNorth = 56;
  static const std::array<double, kNorth - kSouth + 1> radius = [] {
    std::array<double, kNorth - kSouth + 1> r{};
    for (int lat = kSouth; lat <= kNorth; ++lat) r[lat - kSouth] = LatitudeRadius(lat);
    return r;
  }();
  const double r = std::sqrt((x - 263) * (x - 263) + (y + 237) * (y + 237));
  if (r >= radius.front()) return kSouth;
  for (int k = 1; k < int(radius.size()); ++k)
    if (r >= radius[k]) {
      const double span = radius[k - 1] - radius[k];
      return kSouth + k - (span > 0 ? (r - radius[k]) / span : 0);
    }
  return kNorth;
}

std::vector<Report> CollectReports(const ObservationStore& s) {
  std::vector<Report> out;
  const PointListLayout l = LayoutOf(s);
  for (int k = 0; k < l.stations; ++k) {
    if (!StationReported(s.TenkiData[k])) continue;
    Report r{ReportKind::Station, k, double(s.TitenXY[k][0]), double(s.TitenXY[k][1]), &s};
    r.pressure = std::max(0, s.TenkiData[k][field::kPressure]);
    r.mountain = IsMountain(s.TitenMei[k]);
    r.has_temperature = !r.mountain;
    r.temperature = s.TenkiData[k][field::kTemperature];
    r.direction = s.TenkiData[k][field::kDirection];
    r.force = s.TenkiData[k][field::kForce];
    r.weather = s.TenkiData[k][field::kWeather];
    out.push_back(std::move(r));
  }
  for (int i = 0; i < l.ships; ++i) {
    const auto at = ProjectPoint(s.SenpakuIti[i][0], s.SenpakuIti[i][1]);
    if (!OnMap(at)) continue;
    Report r{ReportKind::Ship, i, double(at[0]), double(at[1]), &s};
    r.pressure = std::max(0, s.SenpakuData[i][field::kPressure]);
    r.direction = s.SenpakuData[i][field::kDirection];
    r.force = s.SenpakuData[i][field::kForce];
    out.push_back(std::move(r));
  }
  for (int j = 0; j < l.items; ++j) {
    const std::string& kind = s.GyogyouSyurui[j];
    const bool isobar = kind == kIsobarPoint;
    if ((!IsPressureCentre(kind) && !isobar) || s.GyogyouKiatu[j] <= 0) continue;
    const auto at = ProjectPoint(s.GyogyouIti[j][0], s.GyogyouIti[j][1]);
    if (!OnMap(at)) continue;
    Report r{ReportKind::Fishery, j, double(at[0]), double(at[1]), &s};
    r.pressure = s.GyogyouKiatu[j];
    r.extreme = kind == kHigh ? Extreme::High : isobar ? Extreme::None : Extreme::Low;
    r.judged_pressure = !isobar;
    r.typhoon = kind == kTyphoon;
    out.push_back(std::move(r));
  }
  for (Report& r : out) r.latitude = LatitudeAt(r.x, r.y);
  return out;
}

// The fronts of the fishery bulletin as segments on the map, as they are drawn.
struct Segment {
  double x1, y1, x2, y2;
};

std::vector<Segment> FrontSegments(const ObservationStore& s) {
  std::vector<Segment> out;
  const PointListLayout l = LayoutOf(s);
  for (int j = 0; j + 1 < l.items; ++j) {
    const std::string& kind = s.GyogyouSyurui[j];
    if (!IsFront(kind) || s.GyogyouSyurui[j + 1] != kind) continue;
    const auto p = ProjectPoint(s.GyogyouIti[j][0], s.GyogyouIti[j][1]);
    const auto q = ProjectPoint(s.GyogyouIti[j + 1][0], s.GyogyouIti[j + 1][1]);
    if (OnMap(p) && OnMap(q)) out.push_back({double(p[0]), double(p[1]), double(q[0]), double(q[1])});
  }
  return out;
}

double SquaredDistanceToSegment(double x, double y, const Segment& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = x - (s.x1 + t * dx), ey = y - (s.y1 + t * dy);
  return ex * ex + ey * ey;
}

// The nearest reports within reach of each report, nearest first; which of
// them serve as neighbours depends on the value judged and on what the check
// has already set aside. A few more than the neighbours are kept, so that a
// few set aside still leave enough. `held_by` is the other way round: the reports
// whose nearest include this one, which are judged again when it is set
// aside.
struct Reach {
  static constexpr int kKept = L::kMaxNeighbours + 2;
  struct Near {
    std::array<int, kKept> at;
    std::array<float, kKept> d2;
    // The weight of each in an estimate: the inverse cube of the distance
    // (BuddyCheckLimits::kWeightPower), softened by one grid step so that
    // two reports at one place do not divide by zero.
    std::array<float, kKept> weight;
    int count = 0;
  };
  // Every report's place, in hundreds of pixels.
  std::vector<float> px, py;
  std::vector<Near> near;
  // held_by(i) = holders[first[i] .. first[i + 1]).
  std::vector<int> first, holders;

  explicit Reach(const std::vector<Report>& reports) : near(reports.size()), first(reports.size() + 1, 0) {
    const float r2 = float(L::kNeighbourRadius * L::kNeighbourRadius);
    const int n = int(reports.size());
    // Walked in order of x outwards from each report, the search stops where
    // the x distance alone passes the farthest of the nearest found so far.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return reports[a].x < reports[b].x; });
    std::vector<float> xs(n), ys(n);
    for (int r = 0; r < n; ++r) {
      xs[r] = float(reports[order[r]].x);
      ys[r] = float(reports[order[r]].y);
    }
    // The nearest so far as one sorted key each: the distance's bits (a
    // positive float orders as its bits do) above the report's index, so
    // that an insertion moves one word per place.
    std::array<uint64_t, kKept> keys;
    // The farthest of the previous report's nearest, with the way between
    // the two, bounds this one's farthest from the start (the previous one's
    // nearest and that report itself are kKept reports within it), so that
    // the walk takes no far report in while it has few.
    float last_reach = -1;
    for (int r = 0; r < n; ++r) {
      int count = 0;
      float reach2 = r2;
      if (last_reach >= 0) {
        const float dx = xs[r] - xs[r - 1], dy = ys[r] - ys[r - 1];
        const float bound = last_reach + std::sqrt(dx * dx + dy * dy);
        reach2 = std::min(r2, bound * bound * 1.001f + 0.01f);
      }
      // The nearer side in x first, so that the reach shrinks early.
      int below = r - 1, above = r + 1;
      for (;;) {
        const float dx_below = below >= 0 ? xs[r] - xs[below] : r2, dx_above = above < n ? xs[above] - xs[r] : r2;
        const bool take_above = dx_above <= dx_below;
        const float dx = take_above ? dx_above : dx_below;
        if (dx * dx > reach2) break;
        const int q = take_above ? above++ : below--;
        const float dy = ys[q] - ys[r];
        const float d2 = dx * dx + dy * dy;
        if (d2 <= reach2) {
          const uint64_t key = uint64_t(BitsOf(d2)) << 32 | uint32_t(order[q]);
          int k = count == kKept ? kKept - 1 : count++;
          for (; k > 0 && keys[k - 1] > key; --k) keys[k] = keys[k - 1];
          keys[k] = key;
          if (count == kKept) reach2 = FloatOf(uint32_t(keys[kKept - 1] >> 32));
        }
      }
      last_reach = count == kKept ? std::sqrt(FloatOf(uint32_t(keys[kKept - 1] >> 32))) : -1;
      Near& nr = near[order[r]];
      nr.count = count;
      for (int k = 0; k < count; ++k) {
        nr.d2[k] = FloatOf(uint32_t(keys[k] >> 32));
        nr.at[k] = int(uint32_t(keys[k]));
        // The cube through a square root, which every machine rounds
        // alike (unlike pow).
        static_assert(L::kWeightPower == 3, "the weight is computed as a cube");
        const float q = nr.d2[k] + 16.0f * 16.0f;
        nr.weight[k] = 1 / (q * std::sqrt(q));
      }
    }
    px.resize(n);
    py.resize(n);
    for (int i = 0; i < n; ++i) {
      px[i] = float(reports[i].x / 100);
      py[i] = float(reports[i].y / 100);
    }
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < near[i].count; ++k) ++first[near[i].at[k] + 1];
    for (int i = 0; i < n; ++i) first[i + 1] += first[i];
    holders.resize(first[n]);
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < near[i].count; ++k) holders[fill[near[i].at[k]]++] = i;
  }
};

// One value of every report (a pressure or a temperature) while the check
// works on it: a report found wrong no longer vouches for its neighbours,
// or vouches with the value it most likely meant.
struct Values {
  std::vector<double> value;
  std::vector<char> usable;
};

// The nearest usable neighbours, the report itself left out, weighted by
// the inverse cube of the distance (softened by one grid step, so that two
// reports at one place do not divide by zero). Where they stand around the report a plane
// through them carries the slope of the field to it; along one side only, or
// too few for a plane with a residual to learn from, their mean stands in.
// The scatter about the fit is pooled with a prior scatter, so that four
// neighbours that happen to lie on a plane do not make a limit of nothing.
template <typename Comparable>
Estimate EstimateFor(const std::vector<Report>&, const Reach& reach, const Values& v, size_t self,
                     Comparable comparable, double prior_scatter, const std::vector<double>* trend = nullptr) {
  Estimate e;
  const Reach::Near& near = reach.near[self];
  // Weighted sums in one pass; the values are taken from the first one's,
  // so that the squares of pressures near 1000 lose no digits.
  double weights = 0, squares = 0, sx = 0, sy = 0, sz = 0, sxx = 0, syy = 0, sxy = 0, sxz = 0, syz = 0, szz = 0;
  double origin = 0;
  for (int k = 0; k < near.count; ++k) {
    const int j = near.at[k];
    if (!v.usable[j] || !comparable(int(self), j, double(near.d2[k]))) continue;
    const double value = v.value[j] - (trend ? (*trend)[j] : 0);
    if (e.count == 0) origin = value;
    const double w = near.weight[k], x = reach.px[j] - reach.px[self], y = reach.py[j] - reach.py[self];
    const double z = value - origin;
    weights += w;
    squares += w * w;
    sx += w * x;
    sy += w * y;
    sz += w * z;
    sxx += w * x * x;
    syy += w * y * y;
    sxy += w * x * y;
    sxz += w * x * z;
    syz += w * y * z;
    szz += w * z * z;
    e.low = e.count ? std::min(e.low, value) : value;
    e.high = e.count ? std::max(e.high, value) : value;
    if (++e.count == L::kMaxNeighbours) break;
  }
  if (e.count < L::kMinNeighbours) return e;
  const int n = e.count;
  // Weighted moments about the weighted middle, the weights summing to one.
  const double to_one = 1 / weights;
  const double effective = weights * weights / squares;  // the neighbours' worth in equally weighted ones
  const double mx = sx * to_one, my = sy * to_one, mz0 = sz * to_one;
  sxx = sxx * to_one - mx * mx;
  syy = syy * to_one - my * my;
  sxy = sxy * to_one - mx * my;
  sxz = sxz * to_one - mx * mz0;
  syz = syz * to_one - my * mz0;
  szz = szz * to_one - mz0 * mz0;
  const double mz = mz0 + origin;
  const double det = sxx * syy - sxy * sxy, trace = sxx + syy;
  // The narrower spread of the neighbours' places against the wider: a
  // plane needs them spread both ways, and a residual left over.
  const bool fits = n > 3 && trace > 0 && det > L::kPlaneSpread * trace * trace;
  // The report's distance from the neighbours' middle in units of their
  // spread: beyond kPlaneReach the plane's value would be extrapolated, and
  // an extrapolated value is no estimate at the edge of the network; its
  // slope is kept for the wind a little further (kWindPlaneReach).
  const double outside = fits ? (syy * mx * mx + sxx * my * my - 2 * sxy * mx * my) / det : 0;
  e.plane = fits && outside <= L::kPlaneReach;
  e.sloped = fits && outside <= L::kWindPlaneReach;
  double a = 0, b = 0;
  if (e.sloped) {
    a = (syy * sxz - sxy * syz) / det;
    b = (sxx * syz - sxy * sxz) / det;
  }
  const double c = mz - a * mx - b * my;  // the plane at the report
  const double prior = L::kPriorWeight * prior_scatter * prior_scatter;
  // The scatter about the plane (what the slopes leave of the values'
  // spread), and about the mean where no plane holds.
  const double mean_residual = std::max(0.0, szz);
  const double plane_residual = std::max(0.0, szz - a * sxz - b * syz);
  const double plane_scatter2 = (plane_residual * effective + prior) / (n - 3 + L::kPriorWeight);
  const double scatter2 = e.plane ? plane_scatter2 : (mean_residual * effective + prior) / (n - 1 + L::kPriorWeight);
  // The fit's own variance at the report, in units of the scatter: 1 / n
  // for a mean, more where the report lies off the neighbours' middle.
  const double at_report = 1 + (e.plane ? outside : 0);
  e.value = e.plane ? c : mz;
  if (trend) {
    e.detrended = true;
    // Back from what the trend leaves to the value itself.
    const double at = (*trend)[self];
    e.value += at;
    e.low += at;
    e.high += at;
  }
  e.spread = std::sqrt(scatter2 * (1 + at_report / effective));
  if (e.sloped) {
    e.east = a;
    e.south = b;
    const double g = std::sqrt(a * a + b * b);
    if (g > 0) {
      const double ux = a / g, uy = b / g;
      // The slope's variance along itself: the inverse of the spread's
      // moments in that direction, per effective neighbour.
      const double along = (syy * ux * ux + sxx * uy * uy - 2 * sxy * ux * uy) / det;
      e.slope_error = std::sqrt(plane_scatter2 * along / effective);
    }
  }
  return e;
}

// The evening's pressure field at large: a plane across the whole map and,
// round every centre the fishery bulletin gives, a bowl (a low) or a dome
// (a high) of the width that fits best, fitted to every pressure by least
// squares with the values far off it set aside. Near a deep centre the
// pressures bend more within a neighbourhood than a plane through the
// neighbours can follow, and a station next to the centre stands below all
// of them; what this trend leaves bends far less, so the neighbours' plane
// is fitted to that instead. Where the bulletin gives no centre the trend
// is a plane, and a plane taken out changes no neighbours' plane.
class PressureTrend {
 public:
  explicit PressureTrend(const std::vector<Report>& reports) : at_(reports.size(), 0.0) {
    for (size_t i = 0; i < reports.size(); ++i) {
      const Report& r = reports[i];
      if (r.pressure < L::kLowestPressure || r.pressure > L::kHighestPressure) continue;
      points_.push_back(int(i));
      if (r.extreme != Extreme::None && int(centres_.size()) < L::kTrendMaxCentres) centres_.push_back(int(i));
    }
    const int terms = 3 + int(centres_.size());
    if (int(points_.size()) < terms + L::kTrendSpareReports) return;
    reports_ = &reports;
    // Every term at every place once, each centre's in all its shapes: the
    // fits below only pick the columns.
    columns_ = 3 + kShapes * int(centres_.size());
    table_.resize(points_.size() * columns_);
    for (size_t k = 0; k < points_.size(); ++k) {
      const Report& r = reports[points_[k]];
      double* row = &table_[k * columns_];
      row[0] = 1;
      row[1] = r.x / 100;
      row[2] = r.y / 100;
      for (size_t c = 0; c < centres_.size(); ++c) {
        const Report& centre = reports[centres_[c]];
        const double dx = (r.x - centre.x) / 100, dy = (r.y - centre.y) / 100;
        for (int shape = 0; shape < kShapes; ++shape)
          row[3 + c * kShapes + shape] = Shape(shape, dx * dx + dy * dy, centre.typhoon);
      }
    }
    weight_.assign(points_.size(), 1.0);
    shape_.assign(centres_.size(), 0);
    std::vector<double> coef;
    // Fitted as it stands, then without the values far off it, then each
    // centre's width chosen, then again without the values far off.
    if (!Fit(coef)) return;
    for (int pass = 0; pass < 2; ++pass) SetAsideFarOff(coef);
    for (size_t c = 0; c < centres_.size(); ++c) ChooseShape(c);
    if (!Fit(coef)) return;
    for (int pass = 0; pass < 2; ++pass) SetAsideFarOff(coef);
    if (!Fit(coef)) return;
    for (size_t i = 0; i < reports.size(); ++i) at_[i] = Value(coef, reports[i].x, reports[i].y);
    fitted_ = true;
  }

  // The trend at each report; 0 everywhere where it could not be fitted.
  const std::vector<double>& at() const { return at_; }
  bool fitted() const { return fitted_; }

 private:
  // A centre's shape: a Gaussian bowl or a bowl with the long sides of a
  // deep low (1 / (1 + r^2 / R^2)), each of four widths from about 500 to
  // 1,800 km (in hundreds of map pixels).
  static constexpr double kWidth[] = {0.35, 0.55, 0.85, 1.3};
  static constexpr int kWidths = int(std::size(kWidth));
  static constexpr int kShapes = 2 * kWidths;
  // A typhoon's field is narrower and falls off more slowly far out: a
  // bowl of 1 / sqrt(1 + r^2 / R^2) or 1 / (1 + r^2 / R^2), R from about 70
  // to 500 km.
  static constexpr double kTyphoonWidth[] = {0.05, 0.1, 0.2, 0.35};
  static_assert(std::size(kTyphoonWidth) == kWidths, "a typhoon has as many shapes as any centre");
  static double Shape(int k, double d2, bool typhoon) {
    if (typhoon) {
      const double w = kTyphoonWidth[k % kWidths];
      const double u = d2 / (w * w);
      return k < kWidths ? 1 / std::sqrt(1 + u) : 1 / (1 + u);
    }
    const double w = kWidth[k % kWidths];
    const double u = d2 / (w * w);
    return k < kWidths ? std::exp(-u / 2) : 1 / (1 + u);
  }

  double Term(int t, double x, double y) const {
    if (t == 0) return 1;
    if (t == 1) return x / 100;
    if (t == 2) return y / 100;
    const Report& c = (*reports_)[centres_[t - 3]];
    const double dx = (x - c.x) / 100, dy = (y - c.y) / 100;
    return Shape(shape_[t - 3], dx * dx + dy * dy, c.typhoon);
  }

  double Value(const std::vector<double>& coef, double x, double y) const {
    double v = 0;
    for (size_t t = 0; t < coef.size(); ++t) v += coef[t] * Term(int(t), x, y);
    return v;
  }

  // The terms at the k-th pressure as the centres' shapes stand.
  void Row(size_t k, std::array<double, 3 + L::kTrendMaxCentres>& row) const {
    const double* all = &table_[k * columns_];
    row[0] = all[0];
    row[1] = all[1];
    row[2] = all[2];
    for (size_t c = 0; c < centres_.size(); ++c) row[3 + c] = all[3 + c * kShapes + shape_[c]];
  }

  double ValueAt(const std::vector<double>& coef, size_t k) const {
    std::array<double, 3 + L::kTrendMaxCentres> row;
    Row(k, row);
    double v = 0;
    for (size_t t = 0; t < coef.size(); ++t) v += coef[t] * row[t];
    return v;
  }

  static constexpr int kMaxTerms = 3 + L::kTrendMaxCentres;
  // The normal equations of a weighted least-squares fit, the values
  // taken from the first one's (so that the squares of pressures near 1000
  // lose no digits): the terms' products, with the values' in the last
  // column; the values' own squares; the weight in all.
  struct Normal {
    std::array<std::array<double, kMaxTerms + 1>, kMaxTerms> a{};
    double squares = 0, used = 0;
  };

  double Origin() const { return (*reports_)[points_[0]].pressure; }

  Normal Sums() const {
    const int terms = 3 + int(centres_.size());
    Normal n;
    std::array<double, kMaxTerms> row{};
    const double origin = Origin();
    for (size_t k = 0; k < points_.size(); ++k) {
      if (weight_[k] == 0) continue;
      Row(k, row);
      const double z = (*reports_)[points_[k]].pressure - origin;
      for (int t = 0; t < terms; ++t) {
        const double wt = weight_[k] * row[t];
        for (int u = t; u < terms; ++u) n.a[t][u] += wt * row[u];
        n.a[t][terms] += wt * z;
      }
      n.squares += weight_[k] * z * z;
      n.used += weight_[k];
    }
    for (int t = 0; t < terms; ++t)
      for (int u = 0; u < t; ++u) n.a[t][u] = n.a[u][t];
    return n;
  }

  // Solves the normal equations, with a little ridge on the centres so
  // that a centre far from every report fits no bowl of its own. Sets
  // sum_, the weighted squares left.
  bool Solve(const Normal& n, std::vector<double>& coef) {
    const int terms = 3 + int(centres_.size());
    if (n.used < terms + L::kTrendSpareReports) return false;
    auto a = n.a;
    for (int t = 3; t < terms; ++t) a[t][t] += L::kTrendRidge;
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < terms; ++col) {
      int pivot = col;
      for (int r = col + 1; r < terms; ++r)
        if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
      if (std::abs(a[pivot][col]) < 1e-9) return false;
      std::swap(a[col], a[pivot]);
      for (int r = col + 1; r < terms; ++r) {
        const double f = a[r][col] / a[col][col];
        for (int c = col; c <= terms; ++c) a[r][c] -= f * a[col][c];
      }
    }
    coef.assign(terms, 0);
    for (int t = terms - 1; t >= 0; --t) {
      double v = a[t][terms];
      for (int u = t + 1; u < terms; ++u) v -= a[t][u] * coef[u];
      coef[t] = v / a[t][t];
    }
    // What is left: z'z - 2 c'X'z + c'X'Xc, from the sums themselves.
    sum_ = n.squares;
    for (int t = 0; t < terms; ++t) {
      double xc = 0;
      for (int u = 0; u < terms; ++u) xc += n.a[t][u] * coef[u];
      sum_ += coef[t] * (xc - 2 * n.a[t][terms]);
    }
    coef[0] += Origin();
    return true;
  }

  bool Fit(std::vector<double>& coef) { return Solve(Sums(), coef); }

  // The centre's shape that leaves the least: only its own term changes
  // from one shape to the next, so only its products are summed again.
  void ChooseShape(size_t c) {
    const int terms = 3 + int(centres_.size()), t = 3 + int(c);
    const Normal base = Sums();
    std::vector<double> coef;
    int best = shape_[c];
    double best_sum = Solve(base, coef) ? sum_ : std::numeric_limits<double>::max();
    std::array<double, kMaxTerms> row{};
    const double origin = Origin();
    for (int shape = 0; shape < kShapes; ++shape) {
      if (shape == shape_[c]) continue;
      Normal n = base;
      for (int u = 0; u <= terms; ++u) n.a[t][u] = 0;
      for (size_t k = 0; k < points_.size(); ++k) {
        if (weight_[k] == 0) continue;
        Row(k, row);
        const double v = weight_[k] * table_[k * columns_ + 3 + c * kShapes + shape];
        row[t] = table_[k * columns_ + 3 + c * kShapes + shape];
        for (int u = 0; u < terms; ++u) n.a[t][u] += v * row[u];
        n.a[t][terms] += v * ((*reports_)[points_[k]].pressure - origin);
      }
      for (int u = 0; u < terms; ++u) n.a[u][t] = n.a[t][u];
      if (Solve(n, coef) && sum_ < best_sum) {
        best_sum = sum_;
        best = shape;
      }
    }
    shape_[c] = best;
  }

  // A value further off the trend than kTrendSetAside times the median
  // distance of them all (scaled to a standard deviation) no longer holds
  // it up: a slip of 10 or of 100 bends no trend.
  void SetAsideFarOff(std::vector<double>& coef) {
    std::vector<double> off(points_.size());
    for (size_t k = 0; k < points_.size(); ++k) {
      off[k] = std::abs((*reports_)[points_[k]].pressure - ValueAt(coef, k));
    }
    std::vector<double> sorted = off;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double scale = std::max(L::kPressureScatter, 1.4826 * sorted[sorted.size() / 2]);
    // A centre is the analyst's own: it holds its bowl up whatever its
    // stations say.
    for (size_t k = 0; k < points_.size(); ++k)
      weight_[k] = off[k] <= L::kTrendSetAside * scale || (*reports_)[points_[k]].extreme != Extreme::None ? 1 : 0;
    Fit(coef);
  }

  const std::vector<Report>* reports_ = nullptr;
  std::vector<int> points_, centres_, shape_;
  int columns_ = 0;
  std::vector<double> table_;
  std::vector<double> weight_;
  std::vector<double> at_;
  double sum_ = 0;
  bool fitted_ = false;
};

// Off from the neighbours: further from their estimate than both the
// floor and `sigmas` times the estimate's own spread. A mean (no plane)
// carries no slope, so there the value must also lie clearly outside the
// range the neighbours span: a report between a deep centre and the
// reports beyond it is not flagged for the steepness of the field.
bool Deviates(double x, const Estimate& e, double floor, double sigmas) {
  const double limit = std::max(floor, sigmas * e.spread);
  if (std::abs(x - e.value) <= limit) return false;
  return e.plane || x < e.low - floor / 2 || x > e.high + floor / 2;
}

// A judgement of one report that is off: what is wrong, how far off it is
// (the worst is taken first), the value it vouches with from then on (NaN:
// none) and the estimate it was held against. Words are made only for the
// verdicts that stand.
struct Verdict {
  FindingKind kind;
  double badness;
  double meant;
  Estimate estimate;
};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

bool PressureOff(double p, const Estimate& e) {
  return e.detrended ? Deviates(p, e, L::kTrendPressureLimit, L::kTrendPressureSigmas)
                     : Deviates(p, e, L::kPressureLimit, L::kPressureSigmas);
}

// A two-digit pressure is taken as 10xx; the listener may have meant 9xx,
// and a pressure heard in full as 9xx may have been 10xx.
int OtherReading(int p) {
  if (p >= 1000 && p <= 1099) return p - 100;
  if (p >= 900 && p <= 999) return p + 100;
  return 0;
}

std::optional<Verdict> JudgePressure(const Report& r, const Estimate& e) {
  const bool judged = e.count >= L::kMinNeighbours;
  const bool in_range = r.pressure >= L::kLowestPressure && r.pressure <= L::kHighestPressure;
  const auto off = [&e](double p) { return PressureOff(p, e); };
  if (judged && r.extreme == Extreme::None) {
    const int other = OtherReading(r.pressure);
    if ((!in_range || off(r.pressure)) && other != 0 && !off(other) &&
        std::abs(other - e.value) < std::abs(r.pressure - e.value))
      return Verdict{FindingKind::Shorthand, std::abs(r.pressure - e.value), double(other), e};
  }
  if (!in_range) return Verdict{FindingKind::PressureRange, std::numeric_limits<double>::max(), kNone, e};
  if (!judged) return std::nullopt;
  // A centre is a real extreme: a low may lie far below its surroundings,
  // only not above the lowest of them (and a high the other way round).
  double badness;
  if (r.extreme == Extreme::Low)
    badness = r.pressure - (e.low + L::kPressureLimit);
  else if (r.extreme == Extreme::High)
    badness = (e.high - L::kPressureLimit) - r.pressure;
  else
    badness = off(r.pressure) ? std::abs(r.pressure - e.value) : 0;
  if (badness <= 0) return std::nullopt;
  return Verdict{FindingKind::Pressure, badness, kNone, e};
}

std::string Difference(double d, const char* unit) {
  return "周囲の報告より " + Fixed1(std::abs(d)) + " " + unit + " " + (d < 0 ? "低い" : "高い");
}

Finding DescribePressure(const Report& r, const Verdict& v) {
  Finding f{v.kind, r.kind, r.index, "気圧", NameOf(r), std::to_string(r.pressure), Fixed1(v.estimate.value), ""};
  if (v.kind == FindingKind::Shorthand) {
    f.expected = std::to_string(static_cast<int>(v.meant)) + "?";
    f.reason = r.pressure >= 1000 ? "9xx を 10xx と読んだのでは" : "10xx を 9xx と読んだのでは";
  } else if (v.kind == FindingKind::PressureRange) {
    f.expected = "";
    f.reason = std::to_string(L::kLowestPressure) + "～" + std::to_string(L::kHighestPressure) + " hPa の外";
  } else if (r.extreme == Extreme::Low) {
    f.reason = "低気圧の中心が周囲の報告より高い";
  } else if (r.extreme == Extreme::High) {
    f.reason = "高気圧の中心が周囲の報告より低い";
  } else {
    f.reason = Difference(r.pressure - v.estimate.value, "hPa");
  }
  return f;
}

// `e.far` when the neighbours are of other climates too.
std::optional<Verdict> JudgeTemperature(const Report& r, const Estimate& e) {
  const double floor = e.far ? L::kFarTemperatureLimit : L::kTemperatureLimit;
  if (e.count < L::kMinNeighbours || !Deviates(r.temperature, e, floor, L::kTemperatureSigmas)) return std::nullopt;
  return Verdict{FindingKind::Temperature, std::abs(r.temperature - e.value), kNone, e};
}

Finding DescribeTemperature(const Report& r, const Verdict& v) {
  return {v.kind,
          r.kind,
          r.index,
          "気温",
          NameOf(r),
          std::to_string(r.temperature),
          Fixed1(v.estimate.value),
          Difference(r.temperature - v.estimate.value, "℃")};
}

// Judges every report that has the value, the worst first: once the worst
// is set aside (or given the value it most likely meant), the reports around
// it are judged again without it, so one slip does not drag its neighbours
// into the list.
// `v` ends with the values the reports vouch with (the ones found wrong set
// aside or given the value they most likely meant), `last` with the
// estimate each judged report was last held against.
template <typename Judge, typename Describe, typename EstimateOf>
void JudgeInTurn(const std::vector<Report>& reports, const Reach& reach, Values& v, const std::vector<bool>& judged,
                 Judge judge, Describe describe, EstimateOf estimate, std::vector<std::optional<Finding>>& found,
                 std::vector<bool>& alone, std::vector<Estimate>& last) {
  const size_t n = reports.size();
  std::vector<std::optional<Verdict>> verdict(n);
  std::vector<bool> done(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (!judged[i]) continue;
    const Estimate& e = last[i] = estimate(v, i);
    verdict[i] = judge(reports[i], e);
    alone[i] = !verdict[i] && e.count < L::kMinNeighbours;
  }
  for (;;) {
    int worst = -1;
    for (size_t i = 0; i < n; ++i)
      if (!done[i] && verdict[i] && (worst < 0 || verdict[i]->badness > verdict[worst]->badness)) worst = int(i);
    if (worst < 0) return;
    done[worst] = true;
    const Verdict& w = *verdict[worst];
    if (std::isnan(w.meant))
      v.usable[worst] = false;
    else
      v.value[worst] = w.meant;
    found[worst] = describe(reports[worst], w);
    for (int h = reach.first[worst]; h < reach.first[worst + 1]; ++h)
      if (const int j = reach.holders[h]; judged[j] && !done[j])
        verdict[j] = judge(reports[j], last[j] = estimate(v, size_t(j)));
  }
}

// Whether the field at a report is held up by reports on every side: the
// reports with a pressure within reach leave no gap wider than the limit
// around it. Each direction must have another within the limit's turn
// after it; that is tested on the vectors themselves, without angles.
bool Surrounded(const std::vector<Report>& reports, const Reach& reach, const Values& pressures, size_t self) {
  static_assert(L::kWindMaxGap > 0 && L::kWindMaxGap <= 180, "a gap is tested as a turn of at most a half");
  constexpr double kReach2 = L::kWindSupportRadius * L::kWindSupportRadius;
  static const double cos_gap = PortableCos(L::kWindMaxGap * kPi / 180),
                      sin_gap = PortableSin(L::kWindMaxGap * kPi / 180);
  std::array<double, Reach::kKept> dx, dy;
  int n = 0;
  const Reach::Near& near = reach.near[self];
  for (int k = 0; k < near.count && near.d2[k] <= kReach2; ++k) {
    const int j = near.at[k];
    if (!pressures.usable[j]) continue;
    dx[n] = reports[j].x - reports[self].x;
    dy[n] = reports[j].y - reports[self].y;
    if (dx[n] != 0 || dy[n] != 0) ++n;
  }
  if (n < L::kMinNeighbours) return false;
  for (int a = 0; a < n; ++a) {
    // a turned by the limit: the last direction the next one may take.
    const double ex = dx[a] * cos_gap - dy[a] * sin_gap, ey = dx[a] * sin_gap + dy[a] * cos_gap;
    bool next = false;
    for (int b = 0; b < n && !next; ++b) next = dx[a] * dy[b] - dy[a] * dx[b] > 0 && ex * dy[b] - ey * dx[b] <= 0;
    if (!next) return false;
  }
  return true;
}

// Whether the way between two reports crosses a front.
bool AcrossFront(const std::vector<Segment>& fronts, const Report& a, const Report& b) {
  const auto side = [](double x1, double y1, double x2, double y2, double x, double y) {
    return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
  };
  for (const Segment& f : fronts) {
    const double s1 = side(f.x1, f.y1, f.x2, f.y2, a.x, a.y), s2 = side(f.x1, f.y1, f.x2, f.y2, b.x, b.y);
    const double s3 = side(a.x, a.y, b.x, b.y, f.x1, f.y1), s4 = side(a.x, a.y, b.x, b.y, f.x2, f.y2);
    if (((s1 < 0) != (s2 < 0)) && ((s3 < 0) != (s4 < 0))) return true;
  }
  return false;
}

bool NearFront(const std::vector<Segment>& fronts, const Report& r) {
  constexpr double kReach2 = L::kWindFrontDistance * L::kWindFrontDistance;
  return std::any_of(fronts.begin(), fronts.end(),
                     [&r](const Segment& s) { return SquaredDistanceToSegment(r.x, r.y, s) < kReach2; });
}

// Whether a report lies within kWindCentreDistance of a low's centre.
bool NearCentre(const std::vector<Report>& reports, const Report& r) {
  constexpr double kReach2 = L::kWindCentreDistance * L::kWindCentreDistance;
  return std::any_of(reports.begin(), reports.end(), [&r](const Report& c) {
    return c.extreme == Extreme::Low && (c.x - r.x) * (c.x - r.x) + (c.y - r.y) * (c.y - r.y) < kReach2;
  });
}

// What the isobars of the field the neighbours' pressures hold up say of a
// wind: the direction it should blow from, and how far from it a true one
// may blow. Nothing where that field cannot tell: by a front, at the edge
// of the network, where the pressures lie on no plane, where the slope is
// flat or no surer than its own error.
struct WindExpectation {
  // The direction it should blow from as a unit vector (east, north), and
  // the cosine of the angle a true one may blow off it: angles are compared
  // by their cosines, and only a finding's words take an angle in degrees.
  double east, north;
  double cos_allowed;
};

// The cosine of a limit given in degrees, once.
double CosOf(double degrees) { return PortableCos(degrees * kPi / 180); }

// The unit vector of each of the 16 directions a wind is given in, as the
// direction it blows from (east, north); codes run counter-clockwise from
// north in 22.5-degree steps.
const std::array<std::array<double, 2>, 16>& DirectionUnits() {
  static const std::array<std::array<double, 2>, 16> unit = [] {
    std::array<std::array<double, 2>, 16> u{};
    for (int d = 0; d < 16; ++d) u[d] = {PortableSin(-22.5 * d * kPi / 180), PortableCos(-22.5 * d * kPi / 180)};
    return u;
  }();
  return unit;
}

// The direction a wind at a report blows from in a field of the given
// slope (per 100 pixels, east and south on the map), as a unit vector
// (east, north), with the slope itself; nothing on the projection's pole or
// in a flat field.
struct FieldWind {
  double east, north, slope;
};

std::optional<FieldWind> WindOfSlope(const Report& r, double slope_east, double slope_south) {
  // The map's y runs south; north is towards the projection pole.
  double nx = 263 - r.x, ny = -237 - r.y;
  const double len = std::sqrt(nx * nx + ny * ny);
  if (len == 0) return std::nullopt;
  nx /= len;
  ny /= len;
  const double north = slope_east * nx + slope_south * ny, east = slope_east * -ny + slope_south * nx;
  const double slope = std::sqrt(east * east + north * north);
  if (slope == 0) return std::nullopt;
  // Along the isobars with the low on the left, turned towards the low.
  const double to_east = -north, to_north = east;
  static const double cos_turn = CosOf(L::kWindTurn), sin_turn = PortableSin(L::kWindTurn * kPi / 180);
  const double te = to_east * cos_turn - to_north * sin_turn;
  const double tn = to_east * sin_turn + to_north * cos_turn;
  // The wind blows from the other way than it blows to.
  return FieldWind{-te / slope, -tn / slope, slope};
}

std::optional<WindExpectation> IsobarWind(const Report& r, const Estimate& e) {
  if (!e.sloped) return std::nullopt;
  const std::optional<FieldWind> w = WindOfSlope(r, e.east, e.south);
  if (!w) return std::nullopt;
  const double slope = w->slope;
  if (slope < L::kWindMinGradient || slope < L::kWindSlopeSigmas * e.slope_error) return std::nullopt;
  // The allowed angle widens by the slope's uncertainty in direction,
  // atan(u) with u = error / slope: cos(A + atan u) = (cos A - u sin A) /
  // sqrt(1 + u^2). Past a half turn no direction is off.
  static const double cos_a = CosOf(L::kWindMaxAngle), sin_a = PortableSin(L::kWindMaxAngle * kPi / 180);
  const double u = e.slope_error / slope;
  // A + atan u reaches 180 degrees where u = tan(180 - A) = sin A / -cos A.
  static_assert(L::kWindMaxAngle > 90 && L::kWindMaxAngle < 180, "the half turn is reached as for an obtuse limit");
  const double cos_allowed = u * -cos_a >= sin_a ? -1 : (cos_a - u * sin_a) / std::sqrt(1 + u * u);
  return WindExpectation{w->east, w->north, cos_allowed};
}

// The direction the neighbours' winds blow from, as the mean of their unit
// vectors weighted by force and nearness, and how well they agree (the
// length of that mean, 1 when all blow alike). Nothing with fewer than
// kMinNeighbours winds around, or where they do not agree.
std::optional<std::array<double, 2>> NeighbourWind(const std::vector<Report>& reports, const Reach& reach,
                                                   const std::vector<Segment>& fronts, size_t self) {
  constexpr double kReach2 = L::kWindNeighbourRadius * L::kWindNeighbourRadius;
  const Reach::Near& near = reach.near[self];
  const auto& unit = DirectionUnits();
  double se = 0, sn = 0, weights = 0;
  int count = 0;
  for (int k = 0; k < near.count && near.d2[k] <= kReach2; ++k) {
    const Report& o = reports[near.at[k]];
    if (o.direction < 0 || o.direction > 15 || o.force <= 0 || o.mountain) continue;
    // Across a front blows another air mass's wind.
    if (AcrossFront(fronts, reports[self], o)) continue;
    const double w = o.force / (near.d2[k] + 16.0 * 16.0);
    se += w * unit[o.direction][0];
    sn += w * unit[o.direction][1];
    weights += w;
    ++count;
  }
  const double length = std::sqrt(se * se + sn * sn);
  if (count < L::kMinNeighbours || length < L::kWindAgreement * weights || length == 0) return std::nullopt;
  return std::array<double, 2>{se / length, sn / length};
}

// The angle between two unit vectors in whole degrees, from its cosine:
// the cosines of every half degree, taken once, bound each whole one.
int Degrees(double cosine) {
  static const std::array<double, 180> half = [] {
    std::array<double, 180> c{};
    for (int k = 0; k < 180; ++k) c[k] = CosOf(k + 0.5);
    return c;
  }();
  // The half degrees the angle reaches or passes (the cosines fall).
  return int(std::upper_bound(half.begin(), half.end(), cosine, std::greater<double>()) - half.begin());
}

// The name of the one of the 16 directions nearest to a unit vector.
std::string_view DirectionNear(double east, double north) {
  const auto& unit = DirectionUnits();
  int best = 0;
  for (int d = 1; d < 16; ++d)
    if (unit[d][0] * east + unit[d][1] * north > unit[best][0] * east + unit[best][1] * north) best = d;
  return DirectionName(best);
}

// A wind held against the isobars and against the winds around it. Where
// both can tell, it must be off from both (the isobars' limit then lower:
// winds that agree with each other and not with the isobars show a field
// the plane does not catch); where only one can, the limit of that one.
std::optional<Finding> CheckWind(const Report& r, const std::optional<WindExpectation>& isobars,
                                 const std::optional<std::array<double, 2>>& neighbours) {
  static const double cos_with_neighbours = CosOf(L::kWindMaxAngleWithNeighbours),
                      cos_neighbour = CosOf(L::kWindNeighbourAngle),
                      cos_neighbour_only = CosOf(L::kWindNeighbourOnlyAngle);
  const auto& reported = DirectionUnits()[r.direction];
  // The cosines of the angles off each: further off, smaller.
  const double on_isobars = isobars ? isobars->east * reported[0] + isobars->north * reported[1] : 1;
  const double on_neighbours = neighbours ? (*neighbours)[0] * reported[0] + (*neighbours)[1] * reported[1] : 1;
  bool wrong;
  if (isobars && neighbours)
    wrong = on_isobars < cos_with_neighbours && on_neighbours < cos_neighbour;
  else if (isobars)
    wrong = on_isobars < isobars->cos_allowed;
  else if (neighbours)
    wrong = on_neighbours < cos_neighbour_only;
  else
    wrong = false;
  if (!wrong) return std::nullopt;
  const auto degrees = [](double cosine) { return std::to_string(Degrees(cosine)); };
  std::string reason;
  if (isobars) reason = "等圧線から " + degrees(on_isobars) + " 度";
  if (neighbours)
    reason += (reason.empty() ? "" : "、") + std::string("周囲の風から ") + degrees(on_neighbours) + " 度";
  return Finding{FindingKind::Wind,
                 r.kind,
                 r.index,
                 "風向",
                 NameOf(r),
                 std::string(DirectionName(r.direction)) + " " + std::to_string(r.force),
                 std::string(isobars ? DirectionNear(isobars->east, isobars->north)
                                     : DirectionNear((*neighbours)[0], (*neighbours)[1])),
                 reason + "ずれた風"};
}

// The log of the modified Bessel function I0, the von Mises density's
// normaliser, by its series (the concentrations here stay below 10).
double LogBesselI0(double k) {
  const double q = k * k / 4;
  double term = 1, sum = 1;
  for (int m = 1; m < 40 && term > 1e-12 * sum; ++m) {
    term *= q / (double(m) * m);
    sum += term;
  }
  return std::log(sum);
}

// How much better the winds around report `self` fit the field with its
// pressure at `meant` than with the pressure it gives: the log of the ratio
// of their likelihoods, each wind a von Mises draw about the direction the
// plane of its own neighbours' pressures gives it. The pressure is put back
// before the answer.
template <typename IsobarEstimate>
double WindEvidence(const std::vector<Report>& reports, const Reach& reach, const std::vector<Segment>& fronts,
                    Values& pressures, size_t self, double meant, IsobarEstimate isobars) {
  constexpr double kReach2 = L::kWindNeighbourRadius * L::kWindNeighbourRadius;
  const auto& unit = DirectionUnits();
  const double given = pressures.value[self];
  const auto log_likelihood = [](const Report& o, const Estimate& e, const std::array<double, 2>& blows) {
    const std::optional<FieldWind> w = WindOfSlope(o, e.east, e.south);
    if (!w) return 0.0;
    const double k = L::kWindConcentration * std::min(1.0, double(o.force) / L::kWindFullForce) *
                     std::min(1.0, w->slope / L::kWindMinGradient);
    return k * (w->east * blows[0] + w->north * blows[1]) - LogBesselI0(k);
  };
  double ratio = 0;
  const Reach::Near& near = reach.near[self];
  for (int k = 0; k < near.count && near.d2[k] <= kReach2; ++k) {
    const size_t j = size_t(near.at[k]);
    const Report& o = reports[j];
    if (o.direction < 0 || o.direction > 15 || o.force < L::kWindEvidenceForce || o.mountain) continue;
    if (AcrossFront(fronts, reports[self], o) || NearFront(fronts, o) || NearCentre(reports, o)) continue;
    const Estimate as_given = isobars(pressures, j);
    pressures.value[self] = meant;
    const Estimate as_meant = isobars(pressures, j);
    pressures.value[self] = given;
    if (!as_given.sloped || !as_meant.sloped) continue;
    ratio += log_likelihood(o, as_meant, unit[o.direction]) - log_likelihood(o, as_given, unit[o.direction]);
  }
  return ratio;
}

// Whether the trend makes the estimate of each report's pressure better,
// chosen as a statistician chooses between two models: by the error each
// makes on the neighbours, each of them estimated from its own neighbours
// as they stand. Where the trend's bowls reach
// beyond the reports that hold them up (the network's south-west edge, far
// from the centres) its slope carries on where the field does not, and the
// neighbours' plane of the pressures as they stand estimates them better.
// The mean absolute error, each neighbour counted once: a squared error or
// a weight by nearness lets one slipped neighbour decide the choice.
std::vector<char> TrendHelpsAround(const std::vector<Report>& reports, const Reach& reach, const Values& pressures,
                                   const PressureTrend& trend) {
  const size_t n = reports.size();
  std::vector<char> helps(n, 1);
  if (!trend.fitted()) return helps;
  const auto any = [](int, int, double) { return true; };
  std::vector<double> with(n, kNone), without(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    if (!pressures.usable[i] || reports[i].extreme != Extreme::None) continue;
    const Estimate t = EstimateFor(reports, reach, pressures, i, any, L::kPressureScatter, &trend.at());
    const Estimate r = EstimateFor(reports, reach, pressures, i, any, L::kPressureScatter);
    if (t.count < L::kMinNeighbours || r.count < L::kMinNeighbours) continue;
    with[i] = std::abs(reports[i].pressure - t.value);
    without[i] = std::abs(reports[i].pressure - r.value);
  }
  for (size_t i = 0; i < n; ++i) {
    const Reach::Near& near = reach.near[i];
    double error_with = 0, error_without = 0;
    int counted = 0;
    for (int k = 0; k < near.count && k < L::kMaxNeighbours; ++k) {
      const int j = near.at[k];
      if (std::isnan(with[j])) continue;
      error_with += with[j];
      error_without += without[j];
      ++counted;
    }
    if (counted > 0 && error_without < error_with) helps[i] = 0;
  }
  return helps;
}

}  // namespace

std::vector<Finding> BuddyCheck(const ObservationStore& store) {
  // The check leaves the store as it is, and it needs no field of the map:
  // the isobars a wind is held against are those of the plane its
  // neighbours' pressures span, as they stand after the pressures were
  // judged (a slip set aside, a shorthand read as meant), so that one
  // report's slip never turns the others' winds.
  const std::vector<Report> reports = CollectReports(store);
  const std::vector<Segment> fronts = FrontSegments(store);
  const size_t n = reports.size();
  const Reach reach(reports);

  Values pressures{std::vector<double>(n), std::vector<char>(n)};
  Values temperatures{std::vector<double>(n), std::vector<char>(n)};
  std::vector<bool> judge_pressure(n), judge_temperature(n);
  std::vector<std::optional<Finding>> pressure(n), temperature(n), weather(n), wind(n);
  for (size_t i = 0; i < n; ++i) {
    const Report& r = reports[i];
    pressures.value[i] = r.pressure;
    pressures.usable[i] = r.pressure > 0;
    judge_pressure[i] = r.pressure > 0 && r.judged_pressure;
    const bool snow = r.weather == 4 || r.weather == 5;
    // On the summit too: its cold does not make snow of a warm reading.
    if (r.kind == ReportKind::Station && snow && r.temperature > L::kWarmestSnow) {
      // Which of the two is wrong the check cannot tell, so the
      // temperature neither stands judged nor vouches for others.
      weather[i] = Finding{FindingKind::Contradiction,
                           r.kind,
                           r.index,
                           "天気",
                           NameOf(r),
                           std::string(WeatherName(r.weather)) + " " + std::to_string(r.temperature) + "℃",
                           "",
                           std::to_string(L::kWarmestSnow) + "℃を超える" + std::string(WeatherName(r.weather))};
    } else if (r.has_temperature) {
      temperatures.value[i] = r.temperature;
      temperatures.usable[i] = true;
      judge_temperature[i] = true;
    }
  }
  std::vector<bool> alone(n, false), alone_temperature(n, false);
  const auto any = [](int, int, double) { return true; };
  // A pressure is held against the plane of what the evening's trend
  // leaves of its neighbours' pressures; a centre against the pressures
  // round it as they stand (the trend holds it in its own bowl), and so is
  // every report where the bulletin has too few pressures for a trend.
  const PressureTrend trend(reports);
  const std::vector<char> use_trend = TrendHelpsAround(reports, reach, pressures, trend);
  const auto pressure_estimate = [&](const Values& v, size_t i) {
    const bool detrend = trend.fitted() && reports[i].extreme == Extreme::None && use_trend[i];
    Estimate e = EstimateFor(reports, reach, v, i, any, L::kPressureScatter, detrend ? &trend.at() : nullptr);
    // Where the neighbours' own plane is the better model it stands in for
    // the trend's, judged by the trend's limits: the choice is of the
    // estimate, not of how far a value may lie from it.
    if (trend.fitted() && reports[i].extreme == Extreme::None) e.detrended = true;
    return e;
  };
  // The isobars a wind is held against are the neighbours' own plane.
  const auto isobar_estimate = [&](const Values& v, size_t i) {
    return EstimateFor(reports, reach, v, i, any, L::kPressureScatter);
  };
  // The last estimate of each judged value: every report around a value
  // that changed is estimated again, so it stands on the values as they
  // end, except for the reports found wrong themselves.
  std::vector<Estimate> pressure_last(n), temperature_last(n);
  // A pressure off its estimate by less than the limit, too little to be
  // sure of from the pressures alone, is flagged where the neighbours'
  // plane of the pressures as they stand (no trend taken out) finds it off
  // the same way, and the winds around it fit the field of the estimate
  // better than the field of the value: near a deep low the trend's bowl
  // may have the wrong width, and a value only the trend finds off is not
  // flagged on a smaller difference.
  const auto judge_pressure_with_winds = [&](const Report& r, const Estimate& e) {
    std::optional<Verdict> v = JudgePressure(r, e);
    if (v || !e.detrended || e.count < L::kMinNeighbours || r.extreme != Extreme::None) return v;
    if (!Deviates(r.pressure, e, L::kWindEvidenceLimit, L::kTrendPressureSigmas)) return v;
    const size_t i = size_t(&r - reports.data());
    const Estimate as_they_stand = isobar_estimate(pressures, i);
    if (as_they_stand.count < L::kMinNeighbours ||
        !Deviates(r.pressure, as_they_stand, L::kWindEvidenceLimit, L::kPressureSigmas) ||
        (r.pressure - as_they_stand.value) * (r.pressure - e.value) <= 0)
      return v;
    if (WindEvidence(reports, reach, fronts, pressures, i, e.value, isobar_estimate) < L::kWindLogLikelihoodRatio)
      return v;
    return std::optional<Verdict>(Verdict{FindingKind::Pressure, std::abs(r.pressure - e.value), kNone, e});
  };
  JudgeInTurn(reports, reach, pressures, judge_pressure, judge_pressure_with_winds, DescribePressure, pressure_estimate,
              pressure, alone, pressure_last);
  // Neighbours of the same climate where there are enough of them; else any
  // within reach, with the wider limit that a mix of climates needs.
  static const double reach2 = L::kTemperatureRadius * L::kTemperatureRadius;
  const auto same_climate = [&reports](int i, int j, double d2) {
    return d2 <= reach2 && std::abs(reports[i].latitude - reports[j].latitude) <= L::kTemperatureLatitudes;
  };
  const auto temperature_estimate = [&](const Values& v, size_t i) {
    Estimate e = EstimateFor(reports, reach, v, i, same_climate, L::kTemperatureScatter);
    if (e.count >= L::kMinNeighbours) return e;
    e = EstimateFor(reports, reach, v, i, any, L::kFarTemperatureScatter);
    e.far = true;
    return e;
  };
  JudgeInTurn(reports, reach, temperatures, judge_temperature, JudgeTemperature, DescribeTemperature,
              temperature_estimate, temperature, alone_temperature, temperature_last);
  // The cheap questions first: most reports have no wind to judge.
  for (size_t i = 0; i < n; ++i) {
    const Report& r = reports[i];
    if (r.direction < 0 || r.direction > 15 || r.force < L::kWindMinForce || r.mountain) continue;
    if (NearCentre(reports, r)) continue;
    // By a front the isobars turn within a grid step and no plane holds
    // them; the winds on the report's own side of it still tell.
    std::optional<WindExpectation> isobars;
    if (!NearFront(fronts, r) && !(alone[i] && judge_pressure[i]) && Surrounded(reports, reach, pressures, i))
      isobars = IsobarWind(r, isobar_estimate(pressures, i));
    wind[i] = CheckWind(r, isobars, NeighbourWind(reports, reach, fronts, i));
  }

  std::vector<Finding> out;
  Finding not_judged{FindingKind::NotJudged,
                     ReportKind::Station,
                     -1,
                     "点検せず",
                     "",
                     "",
                     "",
                     "比べられる近くの報告が" + std::to_string(L::kMinNeighbours) + "つ未満"};
  for (size_t i = 0; i < n; ++i) {
    for (auto* f : {&pressure[i], &temperature[i], &weather[i], &wind[i]})
      if (*f) out.push_back(std::move(**f));
    // Each report once; the value in brackets when the other was judged.
    const bool p = alone[i] && judge_pressure[i], t = alone_temperature[i] && judge_temperature[i];
    if (!p && !t) continue;
    std::string name = NameOf(reports[i]);
    if (p != t && judge_pressure[i] && judge_temperature[i]) name += p ? "（気圧）" : "（気温）";
    not_judged.name += (not_judged.name.empty() ? "" : "、") + name;
  }
  if (!not_judged.name.empty()) out.push_back(std::move(not_judged));
  return out;
}

std::string FindingsSummary(const std::vector<Finding>& findings) {
  const auto doubtful = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.kind != FindingKind::NotJudged; });
  if (doubtful == 0) return "周囲と合わない報告はありません。";
  return "周囲と合わない報告が " + std::to_string(doubtful) + " 件あります。行を選ぶと入力の窓で直せます。";
}

std::string NoteLine(const Finding& note) { return note.what + "：" + note.name + "（" + note.reason + "）"; }

std::string FormatFindings(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings)
    text += f.what + '\t' + f.name + '\t' + f.value + '\t' + f.expected + '\t' + f.reason + '\n';
  return text;
}

}  // namespace soraz
