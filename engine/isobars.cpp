#include "engine/isobars.h"

#include <algorithm>
#include <string_view>

#include "engine/point_list.h"
#include "engine/round_even.h"
#include "store/codes.h"

namespace soraz {
namespace {

constexpr int kN = 25;                                 // GridNX = GridNY
constexpr int kD = 16;                                 // GridDX = GridDY
constexpr int32_t kLowest = 80000, kHighest = 120000;  // 800 and 1200 hPa, both excluded

// The labels stay off the map's frame.
constexpr int kLabelMin = 7, kLabelMax = 392;

struct Label {
  std::string_view kind, text;
};
constexpr Label kLabels[] = {{kHigh, "高"}, {kLow, "低"}, {kTyphoon, "台"}};

struct Levels {
  double interval, half;
  int32_t whole;  // the interval rounded, which the first level is a multiple of

  // A whole interval with a start offset below it (the settings always give
  // one): then the first level, the multiple at (smallest corner + half), is
  // never above the smallest corner's next multiple, so the levels drawn are
  // exactly the multiples of the interval above the smallest corner up to the
  // largest. (The level equal to the smallest corner crosses nothing: a
  // corner on the level counts as above it.)
  bool multiples;

  Levels(double i, double h) : interval(i), half(h), whole(RoundEven(i)), multiples(i == whole && h + 0.5 < whole) {}
  bool Usable() const { return interval > 0 && whole > 0; }
};

// The crossings of one level with the edges of a cell, n of them in the
// order top, right, bottom, left, joined into one or two segments.
inline void Join(Canvas& canvas, Colour colour, const int (&px)[4], const int (&py)[4], int n) {
  if (n == 2) {
    canvas.Line(px[0], py[0], px[1], py[1], colour);
  } else if (n == 4) {
    // A saddle: join the crossings so that the shorter pair of cuts is
    // drawn, judged from the first crossing.
    const int s12 = (px[0] - px[1]) * (px[0] - px[1]) + (py[0] - py[1]) * (py[0] - py[1]);
    const int s14 = (px[0] - px[3]) * (px[0] - px[3]) + (py[0] - py[3]) * (py[0] - py[3]);
    if (s12 < s14) {
      canvas.Line(px[2], py[2], px[3], py[3], colour);
      canvas.Line(px[0], py[0], px[1], py[1], colour);
    } else {
      canvas.Line(px[0], py[0], px[3], py[3], colour);
      canvas.Line(px[1], py[1], px[2], py[2], colour);
    }
  }
}

// Level by level as the tracer always stepped: from the multiple of the
// interval at (smallest corner + half) up to the largest corner, skipping
// the levels below the smallest.
void TraceStepping(Canvas& canvas, Colour colour, int x0, int y0, int32_t ia, int32_t ib, int32_t ic, int32_t id,
                   int32_t mn, int32_t mx, const Levels& levels) {
  const double a = ia, b = ib, c = ic, d = id;
  const double eps = (static_cast<double>(mx) - mn) / 1000;
  const double lo = (RoundEven(mn + levels.half) / levels.whole) * levels.interval;
  const double hi = (mx / levels.whole) * levels.interval;
  for (double lev = lo; lev <= hi; lev += levels.interval) {
    if (lev < mn || lev > mx) continue;
    double da = a - lev, db = b - lev, dc = c - lev, dd = d - lev;
    // A corner exactly on the level counts as slightly above it.
    if (da == 0) da = eps;
    if (db == 0) db = eps;
    if (dc == 0) dc = eps;
    if (dd == 0) dd = eps;
    int px[4], py[4], n = 0;
    if (da * db < 0) px[n] = RoundEvenInRange(x0 - da * kD / (b - a)), py[n++] = y0;
    if (db * dc < 0) px[n] = x0 + kD, py[n++] = RoundEvenInRange(y0 - db * kD / (c - b));
    if (dc * dd < 0) px[n] = RoundEvenInRange(x0 + dd * kD / (d - c)), py[n++] = y0 + kD;
    if (dd * da < 0) px[n] = x0, py[n++] = RoundEvenInRange(y0 + da * kD / (a - d));
    Join(canvas, colour, px, py, n);
  }
}

// Traces one cell. For Levels::multiples, levels and corners are whole
// numbers: the differences and their signs are exact in integers, and the
// first level comes straight from the smallest corner. Inlined into the cell
// loops: a call per cell would cost a third of the drawing.
[[gnu::always_inline]] inline void Trace(const Grid& g, Canvas& canvas, int ix, int iy, const Levels& levels,
                                         Colour colour) {
  const int32_t ia = g[ix][iy], ib = g[ix + 1][iy], ic = g[ix + 1][iy + 1], id = g[ix][iy + 1];
  const int32_t mn = std::min(std::min(ia, ib), std::min(ic, id)), mx = std::max(std::max(ia, ib), std::max(ic, id));
  // Every corner inside 800..1200 hPa (so none unfilled), not all equal.
  if (mn <= kLowest || mx >= kHighest || mn == mx) return;
  const int x0 = kD * ix, y0 = kD * iy;
  if (!levels.multiples) return TraceStepping(canvas, colour, x0, y0, ia, ib, ic, id, mn, mx, levels);
  const int32_t w = levels.whole;
  for (int32_t lev = (mn / w + 1) * w; lev <= mx; lev += w) {
    const int32_t ja = ia - lev, jb = ib - lev, jc = ic - lev, jd = id - lev;
    // (The crossings never need dc; its sign is jc's.)
    double da = ja, db = jb, dd = jd;
    if ((ja == 0) | (jb == 0) | (jd == 0)) {
      const double eps = (static_cast<double>(mx) - mn) / 1000;
      if (ja == 0) da = eps;
      if (jb == 0) db = eps;
      if (jd == 0) dd = eps;
    }
    // The signs stand for the products of two differences below 0; a
    // difference of 0 counts as above.
    const bool sa = ja < 0, sb = jb < 0, sc = jc < 0, sd = jd < 0;
    int px[4], py[4], n = 0;
    if (sa != sb) px[n] = RoundEvenInRange(x0 - da * kD / (ib - ia)), py[n++] = y0;
    if (sb != sc) px[n] = x0 + kD, py[n++] = RoundEvenInRange(y0 - db * kD / (ic - ib));
    if (sc != sd) px[n] = RoundEvenInRange(x0 + dd * kD / (id - ic)), py[n++] = y0 + kD;
    if (sd != sa) px[n] = x0, py[n++] = RoundEvenInRange(y0 + da * kD / (ia - id));
    Join(canvas, colour, px, py, n);
  }
}

}  // namespace

void TraceCell(const Grid& grid, Canvas& canvas, int ix, int iy, double interval, double half, Colour colour) {
  const Levels levels(interval, half);
  if (ix < 0 || iy < 0 || ix + 1 >= kGridTable || iy + 1 >= kGridTable || !levels.Usable()) return;
  Trace(grid, canvas, ix, iy, levels, colour);
}

void DrawIsobars(const ObservationStore& store, Canvas& canvas, double interval, double half) {
  const Levels levels(interval, half);
  if (levels.Usable())
    for (int iy = 1; iy <= kN - 2; ++iy)
      for (int ix = 1; ix <= kN - 2; ++ix) Trace(store.KiatuGrid, canvas, ix, iy, levels, store.IroSettei[4]);

  const int last = LastPoint(store);
  for (int k = LayoutOf(store).ShipsEnd(); k <= last; ++k) {
    const int32_t x = store.KiatuTen[k][0], y = store.KiatuTen[k][1];
    if (x <= kLabelMin || x >= kLabelMax || y <= kLabelMin || y >= kLabelMax) continue;
    for (const Label& label : kLabels)
      if (store.TitenMei[k] == label.kind) canvas.Text(x, y, std::string(label.text));
  }
}

void RedrawIsobarsAround(const ObservationStore& store, Canvas& canvas, int ix0, int iy0) {
  // The correction's own start offset: below any interval, so every multiple
  // of the interval within a cell is traced.
  const Levels levels(store.TouatuKankaku, 3);
  for (int64_t y = int64_t{iy0} - 1; y <= iy0; ++y)
    for (int64_t x = int64_t{ix0} - 1; x <= ix0; ++x) {
      if (x <= 0 || x >= kN - 1 || y <= 0 || y >= kN - 1) continue;
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      canvas.FillBox(kD * ix, kD * iy, kD * ix + kD, kD * iy + kD, Rgb(255, 255, 255));
      if (levels.Usable()) Trace(store.KiatuGrid, canvas, ix, iy, levels, store.IroSettei[4]);
    }
}

}  // namespace soraz
