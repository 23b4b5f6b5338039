#include "engine/pressure_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "engine/map_geometry.h"
#include "engine/point_list.h"
#include "engine/round_even.h"
#include "store/codes.h"

namespace soraz {
namespace {

// The grid's shape. The store's GridNX/GridNY and GridDX/GridDY are set to
// these at start-up and never change; fixing them here keeps every index
// provably inside the 31 x 31 tables.
constexpr int kN = 25;
constexpr int kD = 16;
constexpr int kNodes = kN + 1;
constexpr int kInnerNodes = (kN - 1) * (kN - 1);
static_assert(kNodes <= kGridTable);

// Bit i of a row or column mask stands for node i.
constexpr uint32_t kAllBits = (1u << kNodes) - 1;
constexpr uint32_t kInsideBits = kAllBits & ~1u & ~(1u << kN);

constexpr bool Inside(int64_t i) { return 0 < i && i < kN; }
constexpr bool OnGrid(int64_t i) { return 0 <= i && i <= kN; }

// Bits lo..hi, clipped to the grid.
constexpr uint32_t Span(int lo, int hi) {
  lo = std::max(lo, 0);
  hi = std::min(hi, kN);
  return lo > hi ? 0 : (2u << hi) - (1u << lo);
}

int32_t Scaled(int32_t hpa, int32_t scale) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{hpa} * scale, INT32_MIN, INT32_MAX));
}

// Int(p / 16 + 0.5): the node nearest to a pixel coordinate.
int64_t NearestNode(int32_t p) { return FloorDiv(int64_t{p} + kD / 2, kD); }

void ClearGrid(Grid& g) {
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy) g[ix][iy] = 0;
}

// Every node still empty in KiatuGrid takes its KiatuGrid2 value.
void TakeWorkValuesWhereEmpty(ObservationStore& s) {
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy)
      if (s.KiatuGrid[ix][iy] == 0) s.KiatuGrid[ix][iy] = s.KiatuGrid2[ix][iy];
}

void CopyWorkGrid(ObservationStore& s) {
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy) s.KiatuGrid[ix][iy] = s.KiatuGrid2[ix][iy];
}

// ---------------------------------------------------------------------------
// Neighbour search on bit masks. The search of FindNeighbours walks up to
// five nodes along each axis and three along each diagonal; with one mask
// bit per filled node every direction is a single shift and bit scan.

struct NodeMasks {
  std::array<uint32_t, kNodes> row{};  // bit ix of row iy: KiatuGrid(ix, iy) <> 0
  std::array<uint32_t, kNodes> col{};  // bit iy of column ix
  // Only inside nodes: the diagonal search tests both coordinates.
  std::array<uint32_t, 2 * kN + 1> fall{};  // index ix - iy + kN, bit ix
  std::array<uint32_t, 2 * kN + 1> rise{};  // index ix + iy, bit ix

  void Add(int ix, int iy) {
    row[iy] |= 1u << ix;
    col[ix] |= 1u << iy;
    if (Inside(ix) && Inside(iy)) {
      fall[ix - iy + kN] |= 1u << ix;
      rise[ix + iy] |= 1u << ix;
    }
  }

  static NodeMasks Of(const Grid& g) {
    NodeMasks m;
    for (int ix = 0; ix < kNodes; ++ix)
      for (int iy = 0; iy < kNodes; ++iy)
        if (g[ix][iy] != 0) m.Add(ix, iy);
    return m;
  }
};

// Distance 1..reach of the first set bit above bit i, 0 if none.
inline int Ahead(uint32_t mask, int i, int reach) {
  uint32_t w = (mask >> (i + 1)) & ((1u << reach) - 1);
  return w != 0 ? std::countr_zero(w) + 1 : 0;
}

// Distance 1..reach of the first set bit below bit i, 0 if none.
inline int Behind(uint32_t mask, int i, int reach) {
  if (i == 0) return 0;
  uint32_t w = (mask << (32 - i)) & ~(~0u >> reach);
  return w != 0 ? std::countl_zero(w) + 1 : 0;
}

// The InterpolatePairs value of an empty node, or nothing when no opposite
// pair of filled nodes is in reach.
std::optional<int32_t> InterpolatedValue(const Grid& g, const NodeMasks& m, int ix, int iy) {
  constexpr int kAxisReach = 5, kDiagonalReach = kAxisReach - 2;
  const uint32_t row = m.row[iy] & kInsideBits;
  const uint32_t col = m.col[ix] & kInsideBits;
  const uint32_t fall = m.fall[ix - iy + kN];
  const uint32_t rise = m.rise[ix + iy];
  const int k6 = Ahead(row, ix, kAxisReach), k4 = Behind(row, ix, kAxisReach);
  const int k2 = Ahead(col, iy, kAxisReach), k8 = Behind(col, iy, kAxisReach);
  const int k3 = Ahead(fall, ix, kDiagonalReach), k7 = Behind(fall, ix, kDiagonalReach);
  const int k9 = Ahead(rise, ix, kDiagonalReach), k1 = Behind(rise, ix, kDiagonalReach);

  // Smallest sum wins; on a tie the pair tested first (horizontal, rising
  // diagonal, vertical, falling diagonal) stays.
  int pair = -1, best = 0;
  auto consider = [&](int p, int ka, int kc) {
    if (ka > 0 && kc > 0 && (pair < 0 || ka + kc < best)) {
      pair = p;
      best = ka + kc;
    }
  };
  consider(0, k4, k6);
  consider(1, k1, k9);
  consider(2, k8, k2);
  consider(3, k7, k3);

  int a, c;
  int32_t A, C;
  switch (pair) {
    case 0:
      a = k4, A = g[ix - a][iy], c = k6, C = g[ix + c][iy];
      break;
    case 1:
      a = k9, A = g[ix + a][iy - a], c = k1, C = g[ix - c][iy + c];
      break;
    case 2:
      a = k8, A = g[ix][iy - a], c = k2, C = g[ix][iy + c];
      break;
    case 3:
      a = k7, A = g[ix - a][iy - a], c = k3, C = g[ix + c][iy + c];
      break;
    default:
      return std::nullopt;
  }
  // Each side weighted with the distance to the other side.
  return RoundedQuotient(int64_t{A} * c + int64_t{C} * a, a + c);
}

// ---------------------------------------------------------------------------
// Extrapolation.

// The ExtrapolateNode value of a node, or nothing when no direction holds
// two filled nodes.
std::optional<int32_t> ExtrapolatedValue(const Grid& g, int ix, int iy) {
  static constexpr int kDirections[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  // Summed as reals in this order: the rounding of the mean depends on it.
  double sum = 0;
  int n = 0;
  for (const auto& d : kDirections) {
    const int x2 = ix + 2 * d[0], y2 = iy + 2 * d[1];
    if (!Inside(x2) || !Inside(y2)) continue;
    const int32_t p1 = g[ix + d[0]][iy + d[1]], p2 = g[x2][y2];
    if (p1 > 0 && p2 > 0) {
      sum += static_cast<double>(5 * int64_t{p1} - 2 * int64_t{p2}) / 3;
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  return RoundEven(sum / n);
}

// ---------------------------------------------------------------------------
// Rings around the pressure-system centres.

constexpr int kRingSamples = 31;  // j = 0..30; the angle 31 pi / 16 is not sampled

struct RingDirections {
  std::array<double, kRingSamples> sin{}, cos{};
};

const RingDirections& Directions() {
  static const RingDirections d = [] {
    RingDirections r;
    for (int j = 0; j < kRingSamples; ++j) {
      const double a = j * kPi / 16;
      r.sin[j] = std::sin(a);
      r.cos[j] = std::cos(a);
    }
    return r;
  }();
  return d;
}

// The distinct nodes of the small rings as offsets from the centre, each with
// the number of samples that land on it (a node met twice counts twice in
// the average). Int(c + r sin a) = c + Int(r sin a) for every centre that can
// reach the grid: no r sin a lies close enough below an integer for the
// addition to round onto it (the tests check every such centre).
struct RingNode {
  int8_t dx, dy, samples;
};
constexpr int kTabledRadius = 12;

struct RingTable {
  std::array<std::array<RingNode, kRingSamples>, kTabledRadius + 1> nodes{};
  std::array<int, kTabledRadius + 1> size{};
};

const RingTable& Rings() {
  static const RingTable table = [] {
    RingTable t;
    const RingDirections& d = Directions();
    for (int r = 1; r <= kTabledRadius; ++r)
      for (int j = 0; j < kRingSamples; ++j) {
        const auto dx = static_cast<int8_t>(std::floor(r * d.sin[j]));
        const auto dy = static_cast<int8_t>(std::floor(r * d.cos[j]));
        auto* begin = t.nodes[r].data();
        auto* end = begin + t.size[r];
        auto* same = std::find_if(begin, end, [&](const RingNode& n) { return n.dx == dx && n.dy == dy; });
        if (same != end)
          ++same->samples;
        else
          t.nodes[r][t.size[r]++] = {dx, dy, 1};
      }
    return t;
  }();
  return table;
}

// Calls f(ix, iy, samples) for the nodes of ring r around node (cx, cy).
template <typename F>
void ForEachRingNode(int64_t cx, int64_t cy, int r, F&& f) {
  if (r <= kTabledRadius) {
    const RingTable& t = Rings();
    for (int i = 0; i < t.size[r]; ++i) {
      const RingNode& n = t.nodes[r][i];
      f(cx + n.dx, cy + n.dy, int{n.samples});
    }
    return;
  }
  const RingDirections& d = Directions();
  for (int j = 0; j < kRingSamples; ++j)
    f(static_cast<int64_t>(std::floor(cx + r * d.sin[j])), static_cast<int64_t>(std::floor(cy + r * d.cos[j])), 1);
}

enum class RingCentre { kCellCorner, kNearestNode };

// The ring averages of every high, low and typhoon, from KiatuGrid into
// KiatuGrid2: onto the empty nodes of each ring only, or onto all of them.
// Marks the nodes written in `written` (row masks) when given.
void WriteRingAverages(ObservationStore& s, int radius, RingCentre centre, bool only_empty,
                       std::array<uint32_t, kNodes>* written) {
  const Grid& g = s.KiatuGrid;
  const int last = LastPoint(s);
  for (int k = LayoutOf(s).ShipsEnd() + 1; k <= last; ++k) {
    if (!IsPressureCentre(s.TitenMei[k])) continue;
    const int32_t x = s.KiatuTen[k][0], y = s.KiatuTen[k][1];
    const int64_t cx = centre == RingCentre::kCellCorner ? FloorDiv(x, kD) + 1 : NearestNode(x);
    const int64_t cy = centre == RingCentre::kCellCorner ? FloorDiv(y, kD) + 1 : NearestNode(y);
    for (int r = 1; r <= radius; ++r) {
      int64_t sum = 0;
      int n = 0;
      ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int samples) {
        if (Inside(ix) && Inside(iy) && g[ix][iy] != 0) {
          sum += int64_t{g[ix][iy]} * samples;
          n += samples;
        }
      });
      if (n == 0) continue;
      const int32_t mean = RoundedQuotient(sum, n);
      ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int) {
        if (!Inside(ix) || !Inside(iy) || (only_empty && g[ix][iy] != 0)) return;
        s.KiatuGrid2[ix][iy] = mean;
        if (written) (*written)[iy] |= 1u << ix;
      });
    }
  }
}

// ---------------------------------------------------------------------------
// The fill of ComputePressureField (steps 4 to 9) on one grid.
//
// Within those steps KiatuGrid2 equals KiatuGrid after every step (each one
// ends by copying its work grid back, and they only ever write empty nodes),
// so the filler keeps both grids equal and touches only what a step changes:
// an empty node's interpolation depends only on the nodes in its reach, and
// its extrapolation only on the nodes within two, so a node is looked at again
// only when something in that neighbourhood was filled since it last failed.

class FieldFiller {
 public:
  explicit FieldFiller(ObservationStore& s) : s_(s), masks_(NodeMasks::Of(s.KiatuGrid)) {
    // Step 4 starts from a cleared work grid; its nodes without a pair keep
    // that 0, which is their KiatuGrid value too.
    for (int ix = 0; ix < kNodes; ++ix)
      for (int iy = 0; iy < kNodes; ++iy) {
        s_.KiatuGrid2[ix][iy] = s_.KiatuGrid[ix][iy];
        if (s_.KiatuGrid[ix][iy] > 0) ++positive_;
      }
    due_.fill(kAllBits);
  }

  // One InterpolatePairs; true when a node was filled.
  bool Interpolate() {
    int count = 0;
    for (int iy = 0; iy < kNodes; ++iy) {
      uint32_t due = due_[iy] & ~masks_.row[iy] & kAllBits;
      due_[iy] = 0;
      for (; due != 0; due &= due - 1) {
        const int ix = std::countr_zero(due);
        if (auto v = InterpolatedValue(s_.KiatuGrid, masks_, ix, iy)) pending_[count++] = {ix, iy, *v};
      }
    }
    return Apply(count);
  }

  // One FillCentreRings(radius).
  void FillRings(int radius) {
    std::array<uint32_t, kNodes> written{};
    WriteRingAverages(s_, radius, RingCentre::kCellCorner, true, &written);
    for (int iy = 0; iy < kNodes; ++iy)
      for (uint32_t w = written[iy]; w != 0; w &= w - 1) {
        const int ix = std::countr_zero(w);
        Fill(ix, iy, s_.KiatuGrid2[ix][iy]);
      }
  }

  // One ExtrapolateSpiral; true when a node was filled.
  bool Spiral(int32_t& status) {
    // The spiral visits every empty inner node except the grid's centre, and
    // each reads only values from before the call, so the order of the walk
    // does not matter.
    const int centre = RoundEven(kN / 2.0);
    int count = 0;
    for (int iy = 1; iy < kN; ++iy) {
      // A node extrapolates only from a filled neighbour.
      uint32_t near = masks_.row[iy - 1] | masks_.row[iy] | masks_.row[iy + 1];
      near |= near << 1 | near >> 1;
      uint32_t due = near & ~masks_.row[iy] & kInsideBits;
      if (!first_spiral_) {
        uint32_t changed = 0;
        for (int y = std::max(iy - 2, 0); y <= std::min(iy + 2, kN); ++y) changed |= changed_[y];
        due &= changed | changed << 1 | changed << 2 | changed >> 1 | changed >> 2;
      }
      if (iy == centre) due &= ~(1u << centre);
      for (; due != 0; due &= due - 1) {
        const int ix = std::countr_zero(due);
        if (auto v = ExtrapolatedValue(s_.KiatuGrid, ix, iy)) pending_[count++] = {ix, iy, *v};
      }
    }
    first_spiral_ = false;
    changed_.fill(0);
    const bool filled = Apply(count);
    status = kInnerNodes <= positive_ ? -1 : 1;
    return filled;
  }

 private:
  struct Pending {
    int ix, iy;
    int32_t value;
  };

  bool Apply(int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) any |= Fill(pending_[i].ix, pending_[i].iy, pending_[i].value);
    return any;
  }

  // An empty node takes a value in both grids.
  bool Fill(int ix, int iy, int32_t v) {
    if (v == 0) return false;
    s_.KiatuGrid[ix][iy] = v;
    s_.KiatuGrid2[ix][iy] = v;
    masks_.Add(ix, iy);
    if (v > 0) ++positive_;
    changed_[iy] |= 1u << ix;
    // The nodes whose interpolation can reach this one.
    const bool in_x = Inside(ix), in_y = Inside(iy);
    if (in_x) due_[iy] |= Span(ix - 5, ix + 5);
    if (in_y)
      for (int y = std::max(iy - 5, 0); y <= std::min(iy + 5, kN); ++y) due_[y] |= 1u << ix;
    if (in_x && in_y)
      for (int k = 1; k <= 3; ++k) {
        const uint32_t both = Span(ix - k, ix - k) | Span(ix + k, ix + k);
        if (iy - k >= 0) due_[iy - k] |= both;
        if (iy + k <= kN) due_[iy + k] |= both;
      }
    return true;
  }

  ObservationStore& s_;
  NodeMasks masks_;
  std::array<uint32_t, kNodes> due_{};      // empty nodes to interpolate again
  std::array<uint32_t, kNodes> changed_{};  // nodes filled since the last spiral
  bool first_spiral_ = true;
  int positive_ = 0;
  std::array<Pending, kNodes * kNodes> pending_;
};

}  // namespace

void BuildPointList(ObservationStore& s) {
  const PointListLayout l = LayoutOf(s);
  for (int k = 0; k <= l.stations; ++k) {
    s.KiatuTen[k] = s.TitenXY[k];
    s.KiatuTenData[k][4] = Scaled(s.TenkiData[k][4], s.KiatuScale);
  }
  // The slot past the stations and the ship slots carry no kind: a fishery
  // item of an earlier list or of an isobar file may have left one there.
  for (int k = l.stations; k <= l.ShipsEnd(); ++k) s.TitenMei[k].clear();
  for (int i = 0; i < l.ships; ++i) {
    const int k = l.stations + 1 + i;
    s.KiatuTen[k] = s.SenpakuIti[i];
    s.KiatuTenData[k][4] = Scaled(s.SenpakuData[i][4], s.KiatuScale);
  }
  ProjectPoints(s, l.stations + 1, l.ShipsEnd());
  for (int i = 0; i < l.items; ++i) {
    const int k = l.ShipsEnd() + 1 + i;
    s.KiatuTen[k] = s.GyogyouIti[i];
    s.TitenMei[k] = s.GyogyouSyurui[i];
    s.KiatuTenData[k][4] = Scaled(s.GyogyouKiatu[i], s.KiatuScale);
  }
  s.KiatuTenSu = l.ShipsEnd() + l.items;
  ProjectPoints(s, l.ShipsEnd() + 1, s.KiatuTenSu);
  ClearGrid(s.KiatuGrid);
  ClearGrid(s.KiatuGrid2);
}

void BinObservations(ObservationStore& s) {
  // Each point goes straight to the nodes whose catchment holds it: node
  // (ix, iy) takes 16 ix - 16 <= x <= 16 ix and 16 iy - 16 < y <= 16 iy.
  std::array<std::array<int64_t, kNodes>, kNodes> sum{};
  std::array<std::array<int32_t, kNodes>, kNodes> n{};
  ClearGrid(s.KoteiGrid);
  const int centres_from = LayoutOf(s).ShipsEnd() + 1;
  const int last = LastPoint(s);
  for (int k = 0; k <= last; ++k) {
    const int32_t v = s.KiatuTenData[k][4];
    if (v <= 0) continue;
    const int64_t x = s.KiatuTen[k][0], y = s.KiatuTen[k][1];
    const int64_t iy = -FloorDiv(-y, kD);
    if (!OnGrid(iy)) continue;
    const int64_t right = FloorDiv(x, kD) + 1;
    // On a vertical cell border the point counts for the node on each side.
    const int64_t left = x % kD == 0 ? right - 1 : right;
    const bool centre = k >= centres_from && IsPressureCentre(s.TitenMei[k]);
    for (int64_t ix = left; ix <= right; ++ix) {
      if (!OnGrid(ix)) continue;
      sum[ix][iy] += v;
      ++n[ix][iy];
      if (centre) s.KoteiGrid[ix][iy] = -1;
    }
  }
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy)
      if (n[ix][iy] > 0) s.KiatuGrid[ix][iy] = RoundEven(static_cast<double>(sum[ix][iy]) / n[ix][iy]);
}

void RasterizeIsobarPoints(ObservationStore& s) {
  // A node off the grid has nowhere to go; the rest of a join still does.
  auto put = [&s](int64_t x, int64_t y, int32_t v) {
    if (OnGrid(x) && OnGrid(y)) s.KiatuGrid[x][y] = v;
  };
  const int last = LastPoint(s);
  for (int k = std::max<int>(s.SenpakuSu, 0); k <= last; ++k) {
    if (s.TitenMei[k] != kIsobarPoint) continue;
    const int32_t v = s.KiatuTenData[k][4];
    const int64_t cx = NearestNode(s.KiatuTen[k][0]), cy = NearestNode(s.KiatuTen[k][1]);
    put(cx, cy, v);
    if (k + 1 > last || s.TitenMei[k + 1] != kIsobarPoint || s.KiatuTenData[k + 1][4] != v) continue;
    const int64_t ex = NearestNode(s.KiatuTen[k + 1][0]), ey = NearestNode(s.KiatuTen[k + 1][1]);
    if (cx == ex) {
      for (int64_t y = std::max<int64_t>(std::min(cy, ey), 0); y <= std::min<int64_t>(std::max(cy, ey), kN); ++y)
        put(cx, y, v);
    } else if (cy == ey) {
      for (int64_t x = std::max<int64_t>(std::min(cx, ex), 0); x <= std::min<int64_t>(std::max(cx, ex), kN); ++x)
        put(x, cy, v);
    } else {
      // Far beyond the map a step of 0.2 no longer moves a single-precision
      // x; only a damaged isobar file puts a point there.
      constexpr int64_t kFar = 4096;
      if (std::max({std::abs(cx), std::abs(ex), std::abs(cy), std::abs(ey)}) > kFar) continue;
      // The slope and intercept are single precision (each a real quotient
      // stored into a single), and so is the walk along x in steps of 0.2.
      const auto m = static_cast<float>(static_cast<double>(cy - ey) / static_cast<double>(cx - ex));
      const auto b = static_cast<float>(static_cast<double>(ey) - static_cast<double>(m) * static_cast<double>(ex));
      const auto to = static_cast<float>(std::max(cx, ex));
      for (auto x = static_cast<float>(std::min(cx, ex)); x <= to; x += 0.2f) put(RoundEven(x), RoundEven(m * x + b), v);
    }
  }
}

void FindNeighbours(ObservationStore& s, int32_t ix, int32_t iy, int32_t maxd, Kyori& kyori) {
  if (!OnGrid(ix) || !OnGrid(iy)) return;
  const Grid& g = s.KiatuGrid;
  if (g[ix][iy] != 0) {
    s.KiatuGrid2[ix][iy] = g[ix][iy];
    return;
  }
  kyori.fill(0);
  struct Direction {
    int slot, dx, dy;
  };
  static constexpr Direction kAxes[] = {{6, 1, 0}, {2, 0, 1}, {4, -1, 0}, {8, 0, -1}};
  static constexpr Direction kDiagonals[] = {{3, 1, 1}, {9, 1, -1}, {7, -1, -1}, {1, -1, 1}};
  // Past kN steps every node is off the grid.
  const int axis_reach = std::min(maxd, kN), diagonal_reach = std::min(maxd - 2, kN);
  for (const auto& d : kAxes)
    for (int k = 1; k <= axis_reach; ++k) {
      const int x = ix + k * d.dx, y = iy + k * d.dy;
      // Only the moving coordinate is tested; a failing node is passed over.
      if (!Inside(d.dx != 0 ? x : y)) continue;
      if (g[x][y] != 0) {
        kyori[d.slot] = k;
        break;
      }
    }
  for (const auto& d : kDiagonals)
    for (int k = 1; k <= diagonal_reach; ++k) {
      const int x = ix + k * d.dx, y = iy + k * d.dy;
      if (!Inside(x) || !Inside(y)) continue;
      if (g[x][y] != 0) {
        kyori[d.slot] = k;
        break;
      }
    }
}

void InterpolatePairs(ObservationStore& s) {
  const NodeMasks masks = NodeMasks::Of(s.KiatuGrid);
  for (int iy = 0; iy < kNodes; ++iy)
    for (int ix = 0; ix < kNodes; ++ix) {
      if (s.KiatuGrid[ix][iy] != 0)
        s.KiatuGrid2[ix][iy] = s.KiatuGrid[ix][iy];
      else if (auto v = InterpolatedValue(s.KiatuGrid, masks, ix, iy))
        s.KiatuGrid2[ix][iy] = *v;
    }
  CopyWorkGrid(s);
}

void FillCentreRings(ObservationStore& s, int16_t radius) {
  WriteRingAverages(s, radius, RingCentre::kCellCorner, true, nullptr);
  TakeWorkValuesWhereEmpty(s);
}

void AverageCentreRings(ObservationStore& s, int16_t radius) {
  WriteRingAverages(s, radius, RingCentre::kNearestNode, false, nullptr);
  TakeWorkValuesWhereEmpty(s);
}

void ExtrapolateNode(ObservationStore& s, int32_t ix, int32_t iy) {
  if (!OnGrid(ix) || !OnGrid(iy)) return;
  if (auto v = ExtrapolatedValue(s.KiatuGrid, ix, iy)) s.KiatuGrid2[ix][iy] = *v;
}

void ExtrapolateSpiral(ObservationStore& s, int32_t& status) {
  const int c = RoundEven(kN / 2.0);
  auto visit = [&s](int x, int y) {
    if (Inside(x) && Inside(y) && s.KiatuGrid[x][y] == 0) ExtrapolateNode(s, x, y);
  };
  for (int k = 1; k <= c; ++k) {
    for (int x = c - k; x <= c + k - 1; ++x) visit(x, c - k);
    for (int y = c - k; y <= c + k - 1; ++y) visit(c + k, y);
    for (int x = c - k + 1; x <= c + k; ++x) visit(x, c + k);
    for (int y = c - k + 1; y <= c + k; ++y) visit(c - k, y);
  }
  TakeWorkValuesWhereEmpty(s);
  int count = 0;
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy)
      if (s.KiatuGrid[ix][iy] > 0) ++count;
  status = kInnerNodes <= count ? -1 : 1;
}

void SmoothGrid(ObservationStore& s) {
  const Grid& g = s.KiatuGrid;
  // The values > 0 of the inside nodes (0 elsewhere), with one node of
  // padding all round, so that every node has eight neighbours to add.
  constexpr int kPadded = kNodes + 2;
  std::array<std::array<int64_t, kPadded>, kPadded> value;  // [ix + 1][iy + 1]
  std::array<std::array<int32_t, kPadded>, kPadded> has;
  for (int px = 0; px < kPadded; ++px)
    for (int py = 0; py < kPadded; ++py) {
      const int ix = px - 1, iy = py - 1;
      const int32_t v = Inside(ix) && Inside(iy) ? g[ix][iy] : 0;
      value[px][py] = v > 0 ? v : 0;
      has[px][py] = v > 0;
    }
  // Sums of three nodes down each column, then of three columns.
  std::array<std::array<int64_t, kNodes>, kPadded> value3;
  std::array<std::array<int32_t, kNodes>, kPadded> has3;
  for (int px = 0; px < kPadded; ++px)
    for (int iy = 0; iy < kNodes; ++iy) {
      value3[px][iy] = value[px][iy] + value[px][iy + 1] + value[px][iy + 2];
      has3[px][iy] = has[px][iy] + has[px][iy + 1] + has[px][iy + 2];
    }
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy) {
      if (s.KoteiGrid[ix][iy] == -1) continue;
      const int n = has3[ix][iy] + has3[ix + 1][iy] + has3[ix + 2][iy] - has[ix + 1][iy + 1];
      if (n == 0) continue;
      const int64_t sum = value3[ix][iy] + value3[ix + 1][iy] + value3[ix + 2][iy] - value[ix + 1][iy + 1];
      int32_t mean = RoundedQuotient(sum, n);
      if (g[ix][iy] > 0) mean = RoundEven((static_cast<double>(mean) + g[ix][iy]) / 2);
      s.KiatuGrid2[ix][iy] = mean;
    }
  CopyWorkGrid(s);
}

FieldResult ComputePressureField(ObservationStore& s) {
  BuildPointList(s);
  BinObservations(s);
  RasterizeIsobarPoints(s);
  FieldResult result;
  {
    FieldFiller fill(s);
    fill.Interpolate();
    fill.FillRings(4);
    for (int i = 0; i < 4; ++i) fill.Interpolate();
    fill.FillRings(8);
    fill.Interpolate();
    for (;;) {
      int32_t status = 1;
      bool changed = fill.Spiral(status);
      changed |= fill.Interpolate();
      ++result.passes;
      if (status == -1) {
        result.complete = true;
        break;
      }
      // Nothing was filled, so the next round would be this one again: the
      // reports are too few or too scattered for the fill to go on.
      if (!changed) break;
    }
  }
  SmoothGrid(s);
  AverageCentreRings(s, 3);
  for (int i = 0; i < 3; ++i) SmoothGrid(s);
  return result;
}

}  // namespace soraz
