#include "engine/symbols.h"

#include <algorithm>
#include <cmath>

#include "engine/map_geometry.h"
#include "engine/portable_math.h"

namespace soraz {

namespace {

constexpr double kRadius = 5;
const double kSqrt3 = std::sqrt(3.0);

// Feathers are offset half the size factor outwards along the shaft and
// factor x sqrt(3) sideways.
constexpr double kFeatherFactor = 3;
constexpr double kShaftStart = 6;
constexpr double kFeatherSpacing = 4;
constexpr int kFeathersPerSide = 6;
constexpr double kLongFeather = 1.4;
constexpr double kNormalFeather = 1;
// Force 1 alone carries the shaft on beyond its only feather.
constexpr double kForceOneShaftEnd = 12.4;

// Wind shaft geometry at one point: sn, cs are kept in single precision, as
// the symbols have always been drawn with them.
struct Shaft {
  double x, y;
  float sn, cs;

  // The shaft point at distance t from the station.
  double Px(double t) const { return x - t * sn; }
  double Py(double t) const { return y + t * cs; }
  // Tip of the feather rooted at distance t, length factor k; side +1 is the
  // main side (to the right of a north wind), -1 the other.
  double Tx(double t, double k, int side) const {
    return x - side * kFeatherFactor * kSqrt3 * k * cs - (t + kFeatherFactor / 2 * k) * sn;
  }
  double Ty(double t, double k, int side) const {
    return y - side * kFeatherFactor * kSqrt3 * k * sn + (t + kFeatherFactor / 2 * k) * cs;
  }
};

// The map's north at (x, y) is turned towards the projection pole
// (263, -237); a point at the pole itself keeps the picture's north.
double TowardsPole(double x, double y) {
  const double dx = 263 - x;
  const double dy = 265 + y;
  if (dy == 0 && dx == 0) return 0;
  return PortableAtan(dx / dy);
}

}  // namespace

void DrawWeatherSymbol(const ObservationStore& store, Canvas& canvas, double x, double y, int code) {
  const Colour colour = store.IroSettei[5];
  const double r = kRadius;
  const double s = kSqrt3;
  const double d = r / std::sqrt(2.0);
  canvas.Circle(x, y, r, colour);
  switch (code) {
    case 1:  // 晴れ
      canvas.Line(x, y + r, x, y - r, colour);
      break;
    case 2:  // くもり
      canvas.Circle(x, y, r / 2, colour);
      break;
    case 3:  // 雨: nested circles make a filled disc
      for (int i = 0; i <= 4; ++i) canvas.Circle(x, y, i, colour);
      break;
    case 4:  // 雪: six-pointed star
      canvas.Line(x + r / 2, y + r * s / 2, x - r / 2, y - r * s / 2, colour);
      canvas.Line(x - r / 2, y + r * s / 2, x + r / 2, y - r * s / 2, colour);
      canvas.Line(x + r, y, x - r, y, colour);
      break;
    case 5:  // みぞれ: V opening upwards on a diameter
      canvas.Line(x + r / 2, y - r * s / 2, x, y, colour);
      canvas.LineTo(x - r / 2, y - r * s / 2, colour);
      canvas.Line(x + r, y, x - r, y, colour);
      break;
    case 6:  // あられ
    case 7:  // ひょう
      canvas.Line(x - r * s / 2, y + r / 2, x + r * s / 2, y + r / 2, colour);
      canvas.Line(x - r * s / 2, y + r / 2, x, y - r, colour);
      canvas.Line(x, y - r, x + r * s / 2, y + r / 2, colour);
      break;
    case 8:  // 雷
      canvas.Line(x + r, y, x - r, y, colour);
      break;
    case 9:  // 霧
      canvas.Circle(x, y, r / 3, colour);
      break;
    case 10:  // 不明
      canvas.Line(x + d, y + d, x - d, y - d, colour);
      canvas.Line(x - d, y + d, x + d, y - d, colour);
      break;
    default:  // 快晴 and codes without a name: the bare circle
      break;
  }
}

void DrawWindSymbol(const ObservationStore& store, Canvas& canvas, double x, double y, int direction, int force) {
  if (direction < 0 || direction > 15) return;
  if (force == 0) return;
  const Colour colour = store.IroSettei[6];
  const double theta = direction * kPi / 8;
  const double phi = kPi - theta + TowardsPole(x, y);
  const Shaft w{x, y, static_cast<float>(PortableSin(phi)), static_cast<float>(PortableCos(phi))};

  auto shaft = [&](double from, double to) { canvas.Line(w.Px(from), w.Py(from), w.Px(to), w.Py(to), colour); };
  auto feather = [&](double root, double k, int side) {
    canvas.Line(w.Px(root), w.Py(root), w.Tx(root, k, side), w.Ty(root, k, side), colour);
  };

  // Main side from the station outwards: each shaft piece runs on into its
  // feather; the outermost feather of forces 1..5 is drawn again longer over
  // the normal one, the one at 30 is only ever long.
  for (int i = 0; i < kFeathersPerSide; ++i) {
    const double root = kShaftStart + kFeatherSpacing * (i + 1);
    const double from = i == 0 ? kShaftStart : root - kFeatherSpacing;
    const bool outermost = i == kFeathersPerSide - 1;
    shaft(from, root);
    canvas.LineTo(w.Tx(root, outermost ? kLongFeather : kNormalFeather, 1),
                  w.Ty(root, outermost ? kLongFeather : kNormalFeather, 1), colour);
    if (force == i + 1) {
      if (!outermost) feather(root, kLongFeather, 1);
      if (i == 0) shaft(root, kForceOneShaftEnd);
      return;
    }
  }
  // Other side from the outer end inwards, from force 7 on; forces beyond
  // 11 (and negative ones) run to the end.
  for (int j = 0; j < kFeathersPerSide; ++j) {
    const double root = kShaftStart + kFeatherSpacing * (kFeathersPerSide - j);
    feather(root, j == 0 ? kLongFeather : kNormalFeather, -1);
    if (force == kFeathersPerSide + 1 + j) return;
  }
}

std::vector<int> SymbolStations(const ObservationStore& store) {
  // Only stations that exist, and never past the station tables.
  const int count = std::min<int>(store.TitenSu, kCapacity);
  std::vector<int> stations;
  auto add = [&](int i) {
    if (i < count) stations.push_back(i);
  };
  for (int i = 0; i <= 4; ++i) add(i);
  for (int i = 7; i <= 43; i += 4) add(i);
  // The last station of the table, 富士山, is a summit and gets no symbol.
  for (int i = 44; i <= store.TitenSu - 2; ++i) add(i);
  return stations;
}

namespace {

// Calls draw(x, y, fields) for every ship whose pressure point lies inside
// the point list.
template <typename Draw>
void ForEachShipPoint(const ObservationStore& store, Draw draw) {
  for (int j = 0; j < store.ShipsInPointList() && j < kCapacity; ++j) {
    const int k = store.TitenSu + 1 + j;
    if (k < 0) continue;
    if (k > kLastPointIndex) break;
    draw(store.KiatuTen[k][0], store.KiatuTen[k][1], store.SenpakuData[j]);
  }
}

}  // namespace

void DrawWeatherSymbols(const ObservationStore& store, Canvas& canvas) {
  // An unreported station would show as clear sky before a save and as
  // "不明" after the file is read back; it gets no symbol at all. Ships keep
  // theirs: their files keep the weather code.
  canvas.MarkDrawn(kWeatherLayer);
  for (int i : SymbolStations(store))
    if (StationReported(store.TenkiData[i]))
      DrawWeatherSymbol(store, canvas, store.TitenXY[i][0], store.TitenXY[i][1], store.TenkiData[i][field::kWeather]);
  ForEachShipPoint(store, [&](double x, double y, const auto& fields) {
    DrawWeatherSymbol(store, canvas, x, y, fields[field::kWeather]);
  });
}

void DrawWindSymbols(const ObservationStore& store, Canvas& canvas) {
  auto draw = [&](double x, double y, const auto& fields) {
    DrawWindSymbol(store, canvas, x, y, fields[field::kDirection], fields[field::kForce]);
  };
  canvas.MarkDrawn(kWindLayer);
  for (int i : SymbolStations(store)) draw(store.TitenXY[i][0], store.TitenXY[i][1], store.TenkiData[i]);
  ForEachShipPoint(store, draw);
}

}  // namespace soraz
