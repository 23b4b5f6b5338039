#include "engine/map_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/chart_style.h"
#include "engine/portable_math.h"
#include "store/text_rules.h"

namespace soraz {

double LatitudeRadius(double lat) {
  if (lat < 10 || lat > 56) return 0;
  // The projection is a table of 5-degree bands; the steps and their
  // discontinuities (15..19 all 557, the jump between 54 and 55) are the
  // map's, and the outline and station table were drawn with them.
  double r = 265;
  if (lat < 50) r += 34;
  if (lat < 45) r += 38;
  if (lat < 40) r += 40;
  if (lat < 35) r += 42;
  if (lat < 30) r += 44;
  if (lat < 25) r += 46;
  if (lat < 20) r += 48;
  if (lat < 15) r += 50;
  double band = std::floor(lat / 5) * 5;
  double f = lat - band;
  int c = 0;
  if (band > 50)
    c = 34;
  else if (band > 45)
    c = 38;
  else if (band > 40)
    c = 40;
  else if (band > 35)
    c = 42;
  else if (band > 30)
    c = 44;
  else if (band > 25)
    c = 46;
  else if (band > 20)
    c = 48;
  else if (band > 15)
    c = 50;
  else if (band < 15)
    c = 50;
  if (c != 0) {
    // c / 5 in single precision: the fractional radii carry its error.
    float per_degree = static_cast<float>(c) / 5.0f;
    r = r - static_cast<double>(per_degree) * f + c;
  }
  return r;
}

void ProjectPoints(ObservationStore& store, int first, int last) {
  if (first < 0) first = 0;
  if (last > kLastPointIndex) last = kLastPointIndex;
  for (int k = first; k <= last; ++k) store.KiatuTen[k] = ProjectPoint(store.KiatuTen[k][0], store.KiatuTen[k][1]);
}

std::array<int32_t, 2> ProjectPoint(double lon, double lat) {
  double r = LatitudeRadius(lat);
  if (r == 0) return {0, 0};
  double angle = ((lon - 135) / 180) * kPi;
  return {static_cast<int32_t>(RoundHalfEven(263 + r * PortableSin(angle * 0.9))),
          static_cast<int32_t>(RoundHalfEven(r * PortableCos(angle) - 237))};
}

void ClearMap(Canvas& canvas) { canvas.Clear(); }

void DrawMap(const ObservationStore& store, Canvas& canvas) {
  const Colour colour = MapColour(store);
  canvas.MarkDrawn(kOutlineLayer);
  for (int i = 0; i < kOutlinePoints; ++i) {
    const MapPoint& p = store.TizuSen[i];
    const MapPoint& q = store.TizuSen[i + 1];
    if (p.x > 0 && p.y > 0 && q.x > 0 && q.y > 0) canvas.Line(p.x, p.y, q.x, q.y, colour);
  }
}

namespace {

constexpr double kPoleX = 263, kPoleY = -237;
// How far, at most, a grid line of the outline lies from the projection of
// its degree: the outline's far western meridians were drawn up to 15
// pixels beside it, while neighbouring degrees lie 40 pixels apart or more.
constexpr double kGridLineFit = 20;
// The text of a label, in map pixels, as the station names beside them.
constexpr double kGridLabelSize = 6;

bool OnFrame(const MapPoint& p) {
  return p.x <= kGridLeft || p.x >= kGridRight || p.y <= kGridTop || p.y >= kGridBottom;
}

double Angle(double lon) { return ((lon - 135) / 180) * kPi; }

// How far a point lies from the meridian `lon`: a straight line from the
// projection's pole.
double FromMeridian(const MapPoint& p, double lon) {
  const double a = Angle(lon);
  const double dx = PortableSin(a * 0.9), dy = PortableCos(a);
  return std::abs((p.x - kPoleX) * dy - (p.y - kPoleY) * dx) / std::sqrt(dx * dx + dy * dy);
}

// How far a point lies above or below the parallel `lat`, at its x.
double FromParallel(const MapPoint& p, double lat) {
  const double r = LatitudeRadius(lat);
  if (r == 0) return std::numeric_limits<double>::infinity();
  const double s = (p.x - kPoleX) / r;
  if (s < -1 || s > 1) return std::numeric_limits<double>::infinity();
  const double a = PortableAtan2(s, std::sqrt(1 - s * s)) / 0.9;
  return std::abs(p.y - (r * PortableCos(a) + kPoleY));
}

struct Fit {
  bool meridian = false;
  int degrees = 0;
  double off = std::numeric_limits<double>::infinity();
};

Fit BestFit(const std::vector<MapPoint>& line) {
  Fit best;
  auto consider = [&](bool meridian, int degrees) {
    double off = 0;
    for (const MapPoint& p : line) off = std::max(off, meridian ? FromMeridian(p, degrees) : FromParallel(p, degrees));
    if (off < best.off) best = {meridian, degrees, off};
  };
  for (int lon = 80; lon <= 180; lon += 10) consider(true, lon);
  for (int lat = 10; lat <= 50; lat += 10) consider(false, lat);
  return best;
}

}  // namespace

std::vector<GridLabel> GridLabels(const ObservationStore& store) {
  std::vector<GridLabel> out;
  std::vector<MapPoint> line;
  auto finish = [&] {
    if (line.size() >= 2 && OnFrame(line.front()) && OnFrame(line.back()) &&
        (line.front().x != line.back().x || line.front().y != line.back().y)) {
      const Fit fit = BestFit(line);
      const bool taken = std::any_of(out.begin(), out.end(), [&](const GridLabel& l) {
        return l.meridian == fit.meridian && l.degrees == fit.degrees;
      });
      if (fit.off <= kGridLineFit && !taken) {
        GridLabel l;
        l.meridian = fit.meridian;
        l.degrees = fit.degrees;
        const double h = kGridLabelSize;
        if (fit.meridian) {
          const MapPoint& top = line.front().y <= line.back().y ? line.front() : line.back();
          l.end_x = top.x, l.end_y = top.y;
          l.x1 = top.x - 3 * h, l.x2 = top.x + 3 * h, l.y1 = top.y - h - 2, l.y2 = top.y - 2;
          l.align = TextAlign::Centre;
          l.text = std::to_string(fit.degrees) + "°";
        } else {
          const MapPoint& right = line.front().x >= line.back().x ? line.front() : line.back();
          const MapPoint& left = line.front().x >= line.back().x ? line.back() : line.front();
          if (right.x >= kGridRight) {
            l.end_x = right.x, l.end_y = right.y;
            l.x1 = right.x + 1, l.x2 = right.x + 4 * h, l.y1 = right.y - h / 2, l.y2 = right.y + h / 2;
          } else {
            l.end_x = left.x, l.end_y = left.y;
            l.x1 = left.x + 2, l.x2 = left.x + 4 * h, l.y1 = left.y - h - 2, l.y2 = left.y - 2;
          }
          l.align = TextAlign::Left;
          l.text = std::to_string(fit.degrees) + "°";
        }
        out.push_back(std::move(l));
      }
    }
    line.clear();
  };
  for (int i = 0; i < kOutlinePoints; ++i) {
    const MapPoint& p = store.TizuSen[i];
    if (p.x > 0 && p.y > 0)
      line.push_back(p);
    else
      finish();
  }
  finish();
  return out;
}

}  // namespace soraz
