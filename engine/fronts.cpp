#include "engine/fronts.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/chart_style.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/portable_math.h"
#include "store/codes.h"
#include "store/text_rules.h"

namespace soraz {

namespace {

constexpr int kSymbolSize = 4;
constexpr int kSpacing = 24;
// Semicircles and triangles share the stationary front, so both are spread
// wider (24 x 4 / 3) to leave room for the other kind between them.
constexpr int kStationarySpacing = 32;
// Just off 0, so the arc of a horizontal front starts on the line itself.
constexpr double kFlatArcStart = 0.0001;

bool OnMap(int x1, int y1, int x2, int y2) { return x1 > 0 && y1 > 0 && x2 > 0 && y2 > 0; }

// The line through the two ends, walked from left to right. m, b and the
// angle are single precision, as the symbols were always placed with them.
struct Slope {
  float m, b, theta, c, s;
  // The x distance that corresponds to one spacing along the line.
  double step;
};

Slope SlopeOf(int x1, int y1, int x2, int y2, int spacing) {
  Slope slope{};
  slope.m = static_cast<float>((static_cast<double>(y1) - y2) / (static_cast<double>(x1) - x2));
  slope.b = static_cast<float>(y1 - static_cast<double>(slope.m) * x1);
  slope.theta = static_cast<float>(PortableAtan(static_cast<double>(slope.m)));
  slope.c = static_cast<float>(PortableCos(static_cast<double>(slope.theta)));
  slope.s = static_cast<float>(PortableSin(static_cast<double>(slope.theta)));
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  slope.step = dx / (std::sqrt(dx * dx + dy * dy) / spacing);
  return slope;
}

// Calls place(xi) for xi = n(from) to n(to) in steps of n(step). A step that
// rounds below one pixel (a very steep segment) places nothing: the walk
// would never move. Positions are 16-bit, as they have always been counted;
// anything beyond lies far off the map and is not placed.
template <typename Place>
void WalkSymbols(double from, double to, double step, Place place) {
  const int32_t stride = RoundHalfEven(step);
  if (stride < 1) return;
  const int32_t last = RoundHalfEven(to);
  constexpr int32_t kLimit = std::numeric_limits<int16_t>::max();
  for (int32_t xi = RoundHalfEven(from); xi <= last && xi <= kLimit; xi += stride) place(xi);
}

}  // namespace

void DrawFrontLine(Canvas& canvas, int x1, int y1, int x2, int y2, int /*size*/, int /*spacing*/, Colour colour) {
  if (!OnMap(x1, y1, x2, y2)) return;
  canvas.Line(x1, y1, x2, y2, colour);
}

namespace {

// The triangles of a cold front whose line is drawn already.
void ColdSymbols(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour) {
  const int t = RoundHalfEven(size * 4.0 / 3.0);
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x1 == x2 || y1 == y2) return;
  const Slope sl = SlopeOf(x1, y1, x2, y2, spacing);
  WalkSymbols(x1 + sl.step / 4, x2 - sl.step / 2, sl.step, [&](int32_t xi) {
    const double yb = static_cast<double>(sl.m) * xi + sl.b;
    const double tc = t * static_cast<double>(sl.c);
    const double ts = t * static_cast<double>(sl.s);
    // Base A-C on the line, apex B on the side of (-s, c): below the line
    // on the screen.
    canvas.Line(xi + tc, yb + ts, xi - ts, yb + tc, colour);
    canvas.LineTo(xi - tc, yb - ts, colour);
    canvas.LineTo(xi + tc, yb + ts, colour);
  });
}

// The semicircles of a warm front whose line is drawn already.
void WarmSymbols(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x1 == x2) return;
  const Slope sl = SlopeOf(x1, y1, x2, y2, spacing);
  // Three quarters of a step in, where the triangles start at a quarter: on
  // a stationary front the two kinds alternate.
  WalkSymbols(x1 + 3 * sl.step / 4, x2 - sl.step / 4, sl.step, [&](int32_t xi) {
    const double yc = static_cast<double>(sl.m) * xi + sl.b;
    const double theta = sl.theta;
    // Counter-clockwise on the screen from the direction of the line to its
    // opposite: the upper side. The radii lie on the front line.
    if (sl.m < 0)
      canvas.Arc(xi, yc, size, -theta, kPi - theta, false, true, colour);
    else if (sl.m == 0)
      canvas.Arc(xi, yc, size, kFlatArcStart, kPi, true, true, colour);
    else
      canvas.Arc(xi, yc, size, 2 * kPi - theta, kPi - theta, true, true, colour);
  });
}

// The official stationary front: its line in pieces of half a spacing,
// alternately in the cold and the warm colour from the left end, so that
// each triangle (a quarter of a step in) sits on a cold piece and each
// semicircle (three quarters in) on a warm one.
void StationaryLine(Canvas& canvas, int x1, int y1, int x2, int y2, int spacing, Colour warm, Colour cold) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double piece = spacing / 2.0;
  if (length <= piece || piece <= 0) {
    canvas.Line(x1, y1, x2, y2, cold);
    return;
  }
  const int pieces = static_cast<int>(std::ceil(length / piece));
  for (int i = 0; i < pieces; ++i) {
    const double from = i * piece / length, to = std::min((i + 1) * piece / length, 1.0);
    canvas.Line(x1 + dx * from, y1 + dy * from, x1 + dx * to, y1 + dy * to, i % 2 == 0 ? cold : warm);
  }
}

void DrawOfficialStationaryFront(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour warm,
                                 Colour cold) {
  if (!OnMap(x1, y1, x2, y2)) return;
  StationaryLine(canvas, x1, y1, x2, y2, spacing, warm, cold);
  WarmSymbols(canvas, x1, y1, x2, y2, size, spacing, warm);
  ColdSymbols(canvas, x1, y1, x2, y2, size, spacing, cold);
}

}  // namespace

void DrawColdFront(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour) {
  if (!OnMap(x1, y1, x2, y2)) return;
  canvas.Line(x1, y1, x2, y2, colour);
  ColdSymbols(canvas, x1, y1, x2, y2, size, spacing, colour);
}

void DrawWarmFront(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour) {
  if (!OnMap(x1, y1, x2, y2)) return;
  canvas.Line(x1, y1, x2, y2, colour);
  WarmSymbols(canvas, x1, y1, x2, y2, size, spacing, colour);
}

void DrawFronts(const ObservationStore& store, Canvas& canvas) {
  using Segment = void (*)(Canvas&, int, int, int, int, int, int, Colour);
  struct Style {
    std::string_view kind;
    Segment first;
    Segment second;  // the stationary front draws both symbol kinds
    int spacing;
    int colour_index;
  };
  static const Style kStyles[] = {
      {kWarmFront, DrawWarmFront, nullptr, kSpacing, 7},
      {kColdFront, DrawColdFront, nullptr, kSpacing, 8},
      {kStationaryFront, DrawWarmFront, DrawColdFront, kStationarySpacing, 9},
      {kOccludedFront, DrawFrontLine, nullptr, kSpacing, 10},
  };

  canvas.MarkDrawn(kFrontLayer);
  int k = store.TitenSu + store.ShipsInPointList();
  if (k < 0) k = 0;
  for (; k < store.KiatuTenSu && k + 1 <= kLastPointIndex; ++k) {
    const auto& p = store.KiatuTen[k];
    const auto& q = store.KiatuTen[k + 1];
    for (const Style& style : kStyles) {
      if (store.TitenMei[k] != style.kind || store.TitenMei[k + 1] != style.kind) continue;
      const Colour colour = FrontColour(store, style.colour_index);
      if (style.second && store.Style == ChartStyle::Official) {
        DrawOfficialStationaryFront(canvas, p[0], p[1], q[0], q[1], kSymbolSize, style.spacing, colour,
                                    StationaryColdColour(store));
        continue;
      }
      style.first(canvas, p[0], p[1], q[0], q[1], kSymbolSize, style.spacing, colour);
      if (style.second) style.second(canvas, p[0], p[1], q[0], q[1], kSymbolSize, style.spacing, colour);
    }
  }
  // A front starts at its low: on the official chart the low's sign and
  // pressure stay readable over it.
  if (store.Style == ChartStyle::Official && (canvas.DrawnLayers() & kIsobarLayer)) DrawPressureLabels(store, canvas);
}

}  // namespace soraz
