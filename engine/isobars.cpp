#include "engine/isobars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/chart_style.h"
#include "engine/point_list.h"
#include "engine/round_even.h"
#include "engine/vector_lanes.h"
#include "store/codes.h"

namespace soraz {
namespace {

constexpr int kN = 25;                                 // GridNX = GridNY
constexpr int kD = 16;                                 // GridDX = GridDY
constexpr int32_t kLowest = 80000, kHighest = 120000;  // 800 and 1200 hPa, both excluded

// The labels stay off the map's frame.
constexpr int kLabelMin = 7, kLabelMax = 392;
// A label character is one full-width character of the 12-pixel font; the
// central pressure follows it after a pixel.
constexpr int kLabelWidth = 13;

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

// The official style strokes each level by its value; the classic draws them
// all alike and passes none.
struct LevelStrokes {
  ChartStyle style;
  double interval;
  void Set(Canvas& canvas, double level) const { canvas.SetStroke(IsobarStroke(style, level, interval)); }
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
                   int32_t mn, int32_t mx, const Levels& levels, const LevelStrokes* strokes) {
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
    if (strokes) strokes->Set(canvas, lev);
    Join(canvas, colour, px, py, n);
  }
}

// Traces one cell. For Levels::multiples, levels and corners are whole
// numbers: the differences and their signs are exact in integers, and the
// first level comes straight from the smallest corner. Inlined into the cell
// loops: a call per cell would cost a third of the drawing.
[[gnu::always_inline]] inline void Trace(const Grid& g, Canvas& canvas, int ix, int iy, const Levels& levels,
                                         Colour colour, const LevelStrokes* strokes = nullptr) {
  const int32_t ia = g[ix][iy], ib = g[ix + 1][iy], ic = g[ix + 1][iy + 1], id = g[ix][iy + 1];
  const int32_t mn = std::min(std::min(ia, ib), std::min(ic, id)), mx = std::max(std::max(ia, ib), std::max(ic, id));
  // Every corner inside 800..1200 hPa (so none unfilled), not all equal.
  if (mn <= kLowest || mx >= kHighest || mn == mx) return;
  const int x0 = kD * ix, y0 = kD * iy;
  if (!levels.multiples) return TraceStepping(canvas, colour, x0, y0, ia, ib, ic, id, mn, mx, levels, strokes);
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
    if (strokes) strokes->Set(canvas, lev);
    Join(canvas, colour, px, py, n);
  }
}

// ---------------------------------------------------------------------------
// The whole map at whole levels (Levels::multiples, the settings' case).
//
// Level k w crosses an edge exactly when one end lies below it and the other
// does not, and a node v lies below k w exactly when Int(v / w) < k. So the
// level index Int(v / w) of every node is worked out once, and a cell
// crosses the levels k = lo + 1 .. hi between the smallest and the largest
// index of its corners. With no corner on a level (no eps), the crossing of
// an edge from its node p at the lower coordinate to q is
// base - 16 (p - lev) / (q - p): operand for operand the division of the
// edge's formula (the bottom and left edges divide by the negated span and
// add, which IEEE arithmetic gives alike). The four edges are computed at
// once in one vector of doubles, and the corners' places against the level
// pick the segment from a table. The segments wait in a queue and go to the
// canvas in order: a call inside the tracing loop would clobber every vector
// register it works in.

constexpr int kLanes = 32;  // nodes of a column: 0..25, and slack for whole vectors

// The level indices of the nodes, and for every cell its lowest corner index
// lo and the number of levels it crosses, hi - lo; -1 instead for a cell with
// a corner outside 800..1200 hPa or on a level, left to the direct tracer.
// The indices are small whole numbers, kept as floats for the vector
// minimum and maximum.
struct CellLevels {
  // [ix][iy]: nodes 1..24 and cells 1..23 are used; the rest is slack for
  // whole vectors.
  static constexpr int kColumn = kLanes + 8;  // the step of `node` from one column to the next
  alignas(32) float node[kN][kColumn];
  alignas(32) float lo[kN][kLanes];
  alignas(32) int32_t count[kN][kLanes];

  CellLevels(const Grid& g, int32_t w);
};

template <class V>
[[gnu::always_inline]] inline void BuildCellLevels(CellLevels& cells, const Grid& g, int32_t w) {
  using F = FloatOf<V>;
  constexpr int kStep = kLanesOf<V>;
  // (v + 0.5) / w never lies within 1 / (2 w) of an integer, so it has the
  // integer part of v / w; below 2^17 single precision computes it with an
  // error far smaller than that, and v + 0.5 and every product of a level
  // index and w are exact.
  const float wf = static_cast<float>(w), reciprocal = 1.0f / wf;
  alignas(32) int32_t plain[kN][CellLevels::kColumn];
  for (int ix = 1; ix < kN; ++ix)
    for (int iy = 0; iy < kLanes; iy += kStep) {
      V v;
      LoadLanes(v, &g[ix][iy]);  // (past node 30 the next column's: dropped)
      const V traced = (v > kLowest) & (v < kHighest);
      const F vf = __builtin_convertvector(v & traced, F);
      const F k = __builtin_convertvector(__builtin_convertvector((vf + 0.5f) * reciprocal, V), F);
      StoreLanes(&cells.node[ix][iy], k);
      StoreLanes(&plain[ix][iy], V(traced & (k * wf != vf)));
    }
  for (int ix = 1; ix < kN - 1; ++ix)
    for (int iy = 0; iy < kLanes; iy += kStep) {
      F a, b, c, d;
      LoadLanes(a, &cells.node[ix][iy]);
      LoadLanes(b, &cells.node[ix + 1][iy]);
      LoadLanes(c, &cells.node[ix + 1][iy + 1]);
      LoadLanes(d, &cells.node[ix][iy + 1]);
      const F ab_lo = a < b ? a : b, cd_lo = c < d ? c : d, ab_hi = a < b ? b : a, cd_hi = c < d ? d : c;
      const F low = ab_lo < cd_lo ? ab_lo : cd_lo, high = ab_hi < cd_hi ? cd_hi : ab_hi;
      V pa, pb, pc, pd;
      LoadLanes(pa, &plain[ix][iy]);
      LoadLanes(pb, &plain[ix + 1][iy]);
      LoadLanes(pc, &plain[ix + 1][iy + 1]);
      LoadLanes(pd, &plain[ix][iy + 1]);
      StoreLanes(&cells.lo[ix][iy], low);
      StoreLanes(&cells.count[ix][iy], V((pa & pb & pc & pd) ? __builtin_convertvector(high - low, V) : V{} - 1));
    }
}

#if SORAZ_EIGHT_LANES
[[gnu::target("avx2")]] void BuildCellLevelsAvx2(CellLevels& cells, const Grid& g, int32_t w) {
  BuildCellLevels<Int8>(cells, g, w);
}
#endif

CellLevels::CellLevels(const Grid& g, int32_t w) {
#if SORAZ_EIGHT_LANES
  if (UseAvx2()) {
    BuildCellLevelsAvx2(*this, g, w);
    return;
  }
#endif
  BuildCellLevels<Int4>(*this, g, w);
}

// The two ends of a segment as places in a cell's crossing table: 0..3 the
// crossings of the top, right, bottom and left edges, 4..7 the fixed
// coordinates y0, x0 + 16, y0 + 16, x0.
struct Ends {
  uint8_t x1, y1, x2, y2;
};
constexpr uint8_t kEdgePoint[4][2] = {{0, 4}, {5, 1}, {2, 6}, {7, 3}};
constexpr uint8_t kSaddle = 0xff;

// By the corners below the level, in the lanes of the tracer's corner vector
// (bit 0 a, 1 d, 2 b, 3 c): the segment from the first crossed edge to the
// second, in the order top, right, bottom, left. A saddle crosses all four
// edges and is marked for Join's rule.
constexpr std::array<Ends, 16> kSegments = [] {
  std::array<Ends, 16> t{};
  for (int lanes = 0; lanes < 16; ++lanes) {
    const int a = lanes & 1, d = (lanes >> 1) & 1, b = (lanes >> 2) & 1, c = (lanes >> 3) & 1;
    const bool crossed[4] = {a != b, b != c, c != d, d != a};
    int edges[4], n = 0;
    for (int e = 0; e < 4; ++e)
      if (crossed[e]) edges[n++] = e;
    if (n == 4)
      t[lanes] = {kSaddle, 0, 0, 0};
    else if (n == 2)
      t[lanes] = {kEdgePoint[edges[0]][0], kEdgePoint[edges[0]][1], kEdgePoint[edges[1]][0], kEdgePoint[edges[1]][1]};
  }
  return t;
}();

struct Segment {
  double x1, y1, x2, y2;
};

inline void Put(Segment* out, const double* at, int x1, int y1, int x2, int y2) {
  out->x1 = at[x1];
  out->y1 = at[y1];
  out->x2 = at[x2];
  out->y2 = at[y2];
}

// The corners a, d, b, c of a cell (each pair adjacent in its column) as the
// ends p and q of its edges top, right, bottom, left: (a, b), (b, c), (d, c),
// (a, d); and the corners' level indices. The eight-lane kernels, built for
// AVX2 on x86-64, load them with the SSE2 shuffles, where GCC would assemble
// the portable form lane by lane.
struct CellCorners {
  Int4 p, q;
  Float4 level_index;
};
template <class V>
[[gnu::always_inline]] inline CellCorners CornersOf(const int32_t* corner, const float* level_index) {
#if SORAZ_EIGHT_LANES
  if constexpr (kX86Lanes<V>) {
    auto pairs = [](const void* first, const void* second) {
      return _mm_unpacklo_epi64(_mm_loadl_epi64(static_cast<const __m128i*>(first)),
                                _mm_loadl_epi64(static_cast<const __m128i*>(second)));
    };
    const __m128i v = pairs(corner, corner + kGridTable);
    CellCorners c;
    const __m128i p = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 0)), q = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 3, 3, 2));
    const __m128i l = pairs(level_index, level_index + CellLevels::kColumn);
    std::memcpy(&c.p, &p, sizeof p);
    std::memcpy(&c.q, &q, sizeof q);
    std::memcpy(&c.level_index, &l, sizeof l);
    return c;
  }
#endif
  // Two 64-bit halves, each two neighbours of a column.
  using Halves = uint64_t __attribute__((vector_size(16)));
  auto pairs = [](const void* first, const void* second) {
    uint64_t a, b;
    std::memcpy(&a, first, 8);
    std::memcpy(&b, second, 8);
    return Halves{a, b};
  };
  const Int4 v = Int4(pairs(corner, corner + kGridTable));
  // GCC and clang name the lane shuffle differently (the fuzz build is clang's).
#if defined(__clang__)
  return {__builtin_shufflevector(v, v, 0, 2, 1, 0), __builtin_shufflevector(v, v, 2, 3, 3, 1),
          Float4(pairs(level_index, level_index + CellLevels::kColumn))};
#else
  return {__builtin_shuffle(v, Int4{0, 2, 1, 0}), __builtin_shuffle(v, Int4{2, 3, 3, 1}),
          Float4(pairs(level_index, level_index + CellLevels::kColumn))};
#endif
}

// The `count` levels from level index lo + 1 on of the cell whose top left
// corner is (x0, y0) on the map, `corner` and `level_index` pointing at that
// corner's value and level index, into `out`; returns the end of what it
// wrote (at most two segments a level). `step` is 16 w. V picks the helpers
// of its kernel's width.
template <class V>
[[gnu::always_inline]] inline Segment* TraceLevels(const int32_t* corner, const float* level_index, float lo,
                                                   int32_t count, double x0, double y0, double step, Segment* out) {
  const CellCorners corners = CornersOf<V>(corner, level_index);
  const Int4 p = corners.p;
  const Float4 l = corners.level_index;
  // The numerators 16 (p - lev) are whole numbers, exact as doubles; a span
  // of 0 crosses nothing, and 1 in its place keeps the lane finite.
  Int4 span = corners.q - p;
  span -= span == 0;  // (a true lane is -1)
  // All four edges in one vector of doubles: two operations each with SSE2,
  // one with AVX.
  const Double4 span4 = __builtin_convertvector(span, Double4);
  const Double4 p16 = __builtin_convertvector(p << 4, Double4);
  const Double4 base = {x0, y0, x0, y0};
  constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52, see RoundEven
  alignas(32) double at[8];
  at[4] = y0, at[5] = x0 + kD, at[6] = y0 + kD, at[7] = x0;
  double lev16 = lo * step;
  Float4 level = Float4{} + lo;
  for (int32_t i = 0; i < count; ++i) {
    lev16 += step;
    level += 1.0f;
    const Double4 rounded = ((base - (p16 - lev16) / span4) + kShift) - kShift;
    std::memcpy(at, &rounded, sizeof rounded);
    const Ends& e = kSegments[TopBits<V>(Int4(l < level))];
    if (e.x1 != kSaddle) {
      Put(out++, at, e.x1, e.y1, e.x2, e.y2);
      continue;
    }
    // A saddle: Join's rule on the four crossings in edge order.
    const double s12 = (at[0] - at[5]) * (at[0] - at[5]) + (at[4] - at[1]) * (at[4] - at[1]);
    const double s14 = (at[0] - at[7]) * (at[0] - at[7]) + (at[4] - at[3]) * (at[4] - at[3]);
    if (s12 < s14) {
      Put(out++, at, 2, 6, 7, 3);
      Put(out++, at, 0, 4, 5, 1);
    } else {
      Put(out++, at, 0, 4, 7, 3);
      Put(out++, at, 5, 1, 2, 6);
    }
  }
  return out;
}

// At most this many levels of one cell go through the queue; a cell with more
// (a tiny interval) is traced directly.
constexpr int kQueuedLevels = 64;

// The segments of a run of cells, in drawing order, and the cells among them
// left to the direct tracer, each with the number of segments before it.
struct Queue {
  static constexpr int kSegments = 4 * kQueuedLevels, kDirect = 16;
  Segment segments[kSegments];
  int count = 0;
  struct Direct {
    int before, ix, iy;
  } direct[kDirect];
  int directs = 0;
};

struct Cell {
  int ix, iy;
};

// Traces the cells from `from` on in drawing order (cells 1..23 of each row,
// rows 1..23) into the queue until it is full; returns the first cell not
// taken, iy = 24 after the last. It makes no call: a call would clobber
// every vector register it works in.
template <class V>
[[gnu::always_inline]] inline Cell EnqueueWith(const Grid& g, const CellLevels& cells, int32_t w, Cell from,
                                               Queue& queue) {
  const double step = static_cast<double>(w) * kD;
  Segment* out = queue.segments;
  Segment* const full = queue.segments + Queue::kSegments;
  for (int iy = from.iy, ix = from.ix; iy <= kN - 2; ++iy, ix = 1) {
    const double y0 = kD * iy;
    double x0 = kD * ix;
    for (; ix <= kN - 2; ++ix, x0 += kD) {
      const int32_t count = cells.count[ix][iy];
      if (static_cast<uint32_t>(count - 1) < kQueuedLevels) {
        if (out + 2 * count > full) {
          queue.count = static_cast<int>(out - queue.segments);
          return {ix, iy};
        }
        out = TraceLevels<V>(&g[ix][iy], &cells.node[ix][iy], cells.lo[ix][iy], count, x0, y0, step, out);
      } else if (count != 0) {  // (0: no level between the corners)
        if (queue.directs == Queue::kDirect) {
          queue.count = static_cast<int>(out - queue.segments);
          return {ix, iy};
        }
        queue.direct[queue.directs++] = {static_cast<int>(out - queue.segments), ix, iy};
      }
    }
  }
  queue.count = static_cast<int>(out - queue.segments);
  return {1, kN - 1};
}

[[gnu::noinline]] Cell EnqueueFourLanes(const Grid& g, const CellLevels& cells, int32_t w, Cell from, Queue& queue) {
  return EnqueueWith<Int4>(g, cells, w, from, queue);
}
#if SORAZ_EIGHT_LANES
[[gnu::noinline, gnu::target("avx2")]] Cell EnqueueAvx2(const Grid& g, const CellLevels& cells, int32_t w, Cell from,
                                                        Queue& queue) {
  return EnqueueWith<Int8>(g, cells, w, from, queue);
}
#endif
Cell Enqueue(const Grid& g, const CellLevels& cells, int32_t w, Cell from, Queue& queue) {
#if SORAZ_EIGHT_LANES
  if (UseAvx2()) return EnqueueAvx2(g, cells, w, from, queue);
#endif
  return EnqueueFourLanes(g, cells, w, from, queue);
}

void Draw(Canvas& canvas, const Segment* begin, const Segment* end, Colour colour) {
  for (const Segment* s = begin; s != end; ++s) canvas.Line(s->x1, s->y1, s->x2, s->y2, colour);
}

void TraceMultiples(const Grid& g, Canvas& canvas, const Levels& levels, Colour colour) {
  const CellLevels cells(g, levels.whole);
  Queue queue;
  for (Cell next = {1, 1}; next.iy <= kN - 2;) {
    queue.count = queue.directs = 0;
    next = Enqueue(g, cells, levels.whole, next, queue);
    const Segment* drawn = queue.segments;
    for (int i = 0; i < queue.directs; ++i) {
      const auto& direct = queue.direct[i];
      Draw(canvas, drawn, queue.segments + direct.before, colour);
      drawn = queue.segments + direct.before;
      Trace(g, canvas, direct.ix, direct.iy, levels, colour);
    }
    Draw(canvas, drawn, queue.segments + queue.count, colour);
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
  const bool official = store.Style == ChartStyle::Official;
  const LevelStrokes strokes{store.Style, interval};
  const Colour colour = IsobarColour(store);
  canvas.MarkDrawn(kIsobarLayer);
  if (levels.Usable() && levels.multiples && !official)
    TraceMultiples(store.KiatuGrid, canvas, levels, colour);
  else if (levels.Usable())
    // Level by level, so that each level's segments get its stroke.
    for (int iy = 1; iy <= kN - 2; ++iy)
      for (int ix = 1; ix <= kN - 2; ++ix)
        Trace(store.KiatuGrid, canvas, ix, iy, levels, colour, official ? &strokes : nullptr);
  if (official) canvas.SetStroke({});
  DrawPressureLabels(store, canvas);
}

void DrawPressureLabels(const ObservationStore& store, Canvas& canvas) {
  const bool official = store.Style == ChartStyle::Official;
  const int last = LastPoint(store);
  for (int k = LayoutOf(store).ShipsEnd(); k <= last; ++k) {
    const int32_t x = store.KiatuTen[k][0], y = store.KiatuTen[k][1];
    if (x <= kLabelMin || x >= kLabelMax || y <= kLabelMin || y >= kLabelMax) continue;
    for (const Label& label : kLabels) {
      if (store.TitenMei[k] != label.kind) continue;
      // The official charts give the central pressure beside the sign.
      const int32_t pressure = store.KiatuTenData[k][4];
      const std::string hpa = official && pressure > 0 && store.KiatuScale > 0
                                  ? std::to_string(RoundEven(static_cast<double>(pressure) / store.KiatuScale))
                                  : std::string();
      if (official) {
        // On paper colour: a full-width sign as wide as the text is high,
        // digits half as wide, a pixel of margin all round.
        const double size = canvas.TextSize();
        const double right = x + (hpa.empty() ? size : kLabelWidth + size / 2 * static_cast<double>(hpa.size()));
        canvas.FillBox(x - 1, y - 1, right + 1, y + size + 1, store.IroSettei[1]);
      }
      canvas.Text(x, y, std::string(label.text));
      if (!hpa.empty()) canvas.Text(x + kLabelWidth, y, hpa);
    }
  }
}

void RedrawIsobarsAround(const ObservationStore& store, Canvas& canvas, int ix0, int iy0) {
  // The correction's own start offset: below any interval, so every multiple
  // of the interval within a cell is traced.
  const Levels levels(store.TouatuKankaku, 3);
  const bool official = store.Style == ChartStyle::Official;
  const LevelStrokes strokes{store.Style, store.TouatuKankaku};
  for (int64_t y = int64_t{iy0} - 1; y <= iy0; ++y)
    for (int64_t x = int64_t{ix0} - 1; x <= ix0; ++x) {
      if (x <= 0 || x >= kN - 1 || y <= 0 || y >= kN - 1) continue;
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      canvas.FillBox(kD * ix, kD * iy, kD * ix + kD, kD * iy + kD, Rgb(255, 255, 255));
      if (levels.Usable())
        Trace(store.KiatuGrid, canvas, ix, iy, levels, IsobarColour(store), official ? &strokes : nullptr);
    }
  if (official) canvas.SetStroke({});
}

}  // namespace soraz
