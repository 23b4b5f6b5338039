#include "engine/isobars.h"

#include <algorithm>
#include <string_view>

#include "engine/point_list.h"
#include "engine/round_even.h"
#include "store/codes.h"

namespace soraz {
namespace {

constexpr int kN = 25;   // GridNX = GridNY
constexpr int kD = 16;   // GridDX = GridDY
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

  Levels(double i, double h) : interval(i), half(h), whole(RoundEven(i)) {}
  bool Usable() const { return interval > 0 && whole > 0; }
};

void Trace(const Grid& g, Canvas& canvas, int ix, int iy, const Levels& levels, Colour colour) {
  // Corners clockwise from the top left (y grows downwards).
  const int32_t ia = g[ix][iy], ib = g[ix + 1][iy], ic = g[ix + 1][iy + 1], id = g[ix][iy + 1];
  auto in_range = [](int32_t v) { return kLowest < v && v < kHighest; };
  if (!in_range(ia) || !in_range(ib) || !in_range(ic) || !in_range(id)) return;
  if (ia == ib && ib == ic && ic == id) return;
  const int32_t mn = std::min({ia, ib, ic, id}), mx = std::max({ia, ib, ic, id});
  const double a = ia, b = ib, c = ic, d = id;
  // A corner exactly on a level counts as slightly above it.
  const double eps = (static_cast<double>(mx) - mn) / 1000;
  const double lo = (RoundEven(mn + levels.half) / levels.whole) * levels.interval;
  const double hi = (mx / levels.whole) * levels.interval;
  const int x0 = kD * ix, y0 = kD * iy;
  for (double lev = lo; lev <= hi; lev += levels.interval) {
    if (lev < mn || lev > mx) continue;
    double da = a - lev, db = b - lev, dc = c - lev, dd = d - lev;
    if (da == 0) da = eps;
    if (db == 0) db = eps;
    if (dc == 0) dc = eps;
    if (dd == 0) dd = eps;
    // Crossings in the order top, right, bottom, left.
    int px[4], py[4], n = 0;
    if (da * db < 0) px[n] = RoundEven(x0 - da * kD / (b - a)), py[n++] = y0;
    if (db * dc < 0) px[n] = x0 + kD, py[n++] = RoundEven(y0 - db * kD / (c - b));
    if (dc * dd < 0) px[n] = RoundEven(x0 + dd * kD / (d - c)), py[n++] = y0 + kD;
    if (dd * da < 0) px[n] = x0, py[n++] = RoundEven(y0 + da * kD / (a - d));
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
