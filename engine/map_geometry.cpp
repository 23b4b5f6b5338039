#include "engine/map_geometry.h"

#include <cmath>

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

}  // namespace soraz
