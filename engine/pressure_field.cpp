#include "engine/pressure_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/map_geometry.h"
#include "engine/point_list.h"
#include "engine/portable_math.h"
#include "engine/round_even.h"
#include "engine/vector_lanes.h"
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

// The schedule of ComputePressureField. First interpolation passes, with
// fills of the rings around the centres between them; then rounds of one
// extrapolation and one interpolation until the grid is complete (or a round
// fills nothing); then the smoothing passes, the ring averages after the
// first of them.
struct FillStep {
  enum Kind { kInterpolation, kRingFill } kind;
  int radius = 0;  // a ring fill's rings 1..radius
};
constexpr FillStep kFillSchedule[] = {
    {FillStep::kInterpolation}, {FillStep::kRingFill, 4},   {FillStep::kInterpolation}, {FillStep::kInterpolation},
    {FillStep::kInterpolation}, {FillStep::kInterpolation}, {FillStep::kRingFill, 8},   {FillStep::kInterpolation},
};
struct SmoothingSchedule {
  int passes_before_rings, ring_radius, passes_after_rings;
};
constexpr SmoothingSchedule kSmoothing = {.passes_before_rings = 1, .ring_radius = 3, .passes_after_rings = 3};

constexpr bool Inside(int64_t i) { return 0 < i && i < kN; }
constexpr bool OnGrid(int64_t i) { return 0 <= i && i <= kN; }

int32_t Scaled(int32_t hpa, int32_t scale) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{hpa} * scale, INT32_MIN, INT32_MAX));
}

// Int(p / 16 + 0.5): the node nearest to a pixel coordinate.
int64_t NearestNode(int32_t p) { return FloorDiv(int64_t{p} + kD / 2, kD); }

// Nodes 0..25 of each column to 0, the rest of the table left as it is: seven
// stores of four values a column, the last overlapping the one before it.
// (Written out, so that the compiler does not make a memset of it.)
void ClearGrid(Grid& g) {
  const Int4 zero = {};
  for (int ix = 0; ix < kNodes; ++ix) {
    int32_t* column = g[ix].data();
    StoreLanes(column, zero);
    StoreLanes(column + 4, zero);
    StoreLanes(column + 8, zero);
    StoreLanes(column + 12, zero);
    StoreLanes(column + 16, zero);
    StoreLanes(column + 20, zero);
    StoreLanes(column + kNodes - 4, zero);
  }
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
// Nodes on bit masks. Bit i of a row mask stands for node (i, iy), bit i of a
// column mask for node (ix, i).

struct NodeBits {
  std::array<uint32_t, kNodes> rows{};
  void Mark(int64_t ix, int64_t iy) { rows[iy] |= 1u << ix; }
  static NodeBits All() {
    NodeBits all;
    all.rows.fill(kAllBits);
    return all;
  }
};

// The filled nodes as the neighbour search sees them.
struct NodeMasks {
  std::array<uint32_t, kNodes> row{};  // KiatuGrid(ix, iy) <> 0
  std::array<uint32_t, kNodes> col{};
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
};

// The search of FindNeighbours walks up to five nodes along each axis and
// three along each diagonal; on the masks each direction is one shift and
// one look-up of the nearest set bit.
template <int kReach>
struct Nearest {
  // Bit 0 is the nearest node (distance 1).
  static constexpr std::array<int8_t, 1 << kReach> kFromLow = [] {
    std::array<int8_t, 1 << kReach> t{};
    for (unsigned w = 1; w < t.size(); ++w) t[w] = static_cast<int8_t>(std::countr_zero(w) + 1);
    return t;
  }();
  // Bit kReach - 1 is the nearest node.
  static constexpr std::array<int8_t, 1 << kReach> kFromHigh = [] {
    std::array<int8_t, 1 << kReach> t{};
    for (unsigned w = 1; w < t.size(); ++w) t[w] = static_cast<int8_t>(kReach + 1 - std::bit_width(w));
    return t;
  }();
  static constexpr uint32_t kMask = (1u << kReach) - 1;

  // Distance of the first set bit above bit i, 0 if none within reach.
  static int Ahead(uint32_t mask, int i) { return kFromLow[(mask >> (i + 1)) & kMask]; }
  // Distance of the first set bit below bit i.
  static int Behind(uint32_t mask, int i) { return kFromHigh[((static_cast<uint64_t>(mask) << kReach) >> i) & kMask]; }
};
using Axis = Nearest<5>;
using Diagonal = Nearest<3>;

// The interpolation pairs in the order they are tried: horizontal (4, 6),
// rising diagonal (9, 1), vertical (8, 2), falling diagonal (7, 3). The node
// at distance a on the first side is weighted with c, the other side's. The
// steps are those through a grid's storage of 31 x 31 values, [ix][iy].
constexpr int kStepA[4] = {-kGridTable, kGridTable - 1, -1, -kGridTable - 1};
constexpr int kStepC[4] = {kGridTable, -kGridTable + 1, 1, kGridTable + 1};

// The InterpolatePairs value of an empty node from the pairs in `pairs` (bit
// p for pair p) that reach a filled node on both sides; the smallest sum of
// distances wins, and on a tie the pair tried first.
[[gnu::always_inline]] inline int32_t InterpolateFrom(const Grid& g, const NodeMasks& m, int ix, int iy,
                                                      unsigned pairs) {
  int pair = 0, best = 1 << 8, ka = 0, kc = 0;
  for (; pairs != 0; pairs &= pairs - 1) {
    const int p = std::countr_zero(pairs);
    int a, c;
    switch (p) {
      case 0:
        a = Axis::Behind(m.row[iy] & kInsideBits, ix), c = Axis::Ahead(m.row[iy] & kInsideBits, ix);
        break;
      case 1:
        a = Diagonal::Ahead(m.rise[ix + iy], ix), c = Diagonal::Behind(m.rise[ix + iy], ix);
        break;
      case 2:
        a = Axis::Behind(m.col[ix] & kInsideBits, iy), c = Axis::Ahead(m.col[ix] & kInsideBits, iy);
        break;
      default:
        a = Diagonal::Behind(m.fall[ix - iy + kN], ix), c = Diagonal::Ahead(m.fall[ix - iy + kN], ix);
        break;
    }
    if (a + c < best) pair = p, best = a + c, ka = a, kc = c;
  }
  static_assert(sizeof(Grid) == kGridTable * kGridTable * sizeof(int32_t));
  const int32_t* node = &g[0][0] + ix * kGridTable + iy;
  const int32_t A = node[kStepA[pair] * ka], C = node[kStepC[pair] * kc];
  return RoundedMean(int64_t{A} * kc + int64_t{C} * ka, ka + kc);
}

// ---------------------------------------------------------------------------
// Extrapolation.

// The directions of ExtrapolateNode, in the order their terms are summed.
constexpr int kDirections[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The steps of kDirections through a grid's storage of 31 x 31 values.
constexpr std::array<int, 8> kDirectionSteps = [] {
  std::array<int, 8> steps{};
  for (int d = 0; d < 8; ++d) steps[d] = kDirections[d][0] * kGridTable + kDirections[d][1];
  return steps;
}();

// The mean over the directions in `directions` (bit d for kDirections[d]),
// each holding two positive nodes. Summed as reals in direction order: the
// rounding of the mean depends on it.
[[gnu::always_inline]] inline int32_t ExtrapolateAlong(const Grid& g, int ix, int iy, unsigned directions) {
  static_assert(sizeof(Grid) == kGridTable * kGridTable * sizeof(int32_t));
  const int32_t* node = &g[0][0] + ix * kGridTable + iy;
  double sum = 0;
  int n = 0;
  for (; directions != 0; directions &= directions - 1) {
    const int step = kDirectionSteps[std::countr_zero(directions)];
    sum += static_cast<double>(5 * int64_t{node[step]} - 2 * int64_t{node[2 * step]}) / 3;
    ++n;
  }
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
      r.sin[j] = PortableSin(a);
      r.cos[j] = PortableCos(a);
    }
    return r;
  }();
  return d;
}

// The distinct nodes of the small rings as offsets from the centre, each with
// the number of samples that land on it (a node met twice counts twice in
// the average).
// Int(c + r sin a) = c + Int(r sin a) for every centre that can reach the
// grid: no r sin a lies close enough below an integer for the addition to
// round onto it (the tests check every such centre).
struct RingNode {
  int8_t dx, dy, samples;
  int16_t offset;  // dx kGridTable + dy: the step in a grid's storage
};
constexpr int kTabledRadius = 12;

struct RingTable {
  std::array<std::array<RingNode, kRingSamples>, kTabledRadius + 1> nodes{};
  std::array<int, kTabledRadius + 1> size{};
  // The same nodes as row masks: rows[r][dy + r], bit dx + r.
  std::array<std::array<uint32_t, 2 * kTabledRadius + 1>, kTabledRadius + 1> rows{};
  // And the samples of each: samples[r][dy + r][dx + r].
  std::array<std::array<std::array<uint8_t, 2 * kTabledRadius + 1>, 2 * kTabledRadius + 1>, kTabledRadius + 1>
      samples{};
};

const RingTable& Rings() {
  static const RingTable table = [] {
    RingTable t;
    const RingDirections& d = Directions();
    for (int r = 1; r <= kTabledRadius; ++r)
      for (int j = 0; j < kRingSamples; ++j) {
        const auto dx = static_cast<int8_t>(std::floor(r * d.sin[j]));
        const auto dy = static_cast<int8_t>(std::floor(r * d.cos[j]));
        t.rows[r][dy + r] |= 1u << (dx + r);
        ++t.samples[r][dy + r][dx + r];
        auto* begin = t.nodes[r].data();
        auto* end = begin + t.size[r];
        auto* same = std::find_if(begin, end, [&](const RingNode& n) { return n.dx == dx && n.dy == dy; });
        if (same != end)
          ++same->samples;
        else
          t.nodes[r][t.size[r]++] = {dx, dy, 1, static_cast<int16_t>(dx * kGridTable + dy)};
      }
    return t;
  }();
  return table;
}

// Calls f(ix, iy) for each of the 31 samples of ring r around node (cx, cy),
// straight from the formula: for rings too large for the table.
template <typename F>
void ForEachRingSample(int64_t cx, int64_t cy, int r, F&& f) {
  const RingDirections& d = Directions();
  for (int j = 0; j < kRingSamples; ++j)
    f(static_cast<int64_t>(std::floor(cx + r * d.sin[j])), static_cast<int64_t>(std::floor(cy + r * d.cos[j])));
}

// One ring of FillCentreRings or AverageCentreRings around node (cx, cy):
// the average of its inside nodes with a value (counted once per sample),
// written into KiatuGrid2 at its inside nodes, or only at those empty in
// KiatuGrid; the nodes written are marked in `written` when given.
void AverageRing(ObservationStore& s, int64_t cx, int64_t cy, int r, bool only_empty, NodeBits* written) {
  const Grid& g = s.KiatuGrid;
  if (r > kTabledRadius) {
    int64_t sum = 0;
    int n = 0;
    ForEachRingSample(cx, cy, r, [&](int64_t ix, int64_t iy) {
      if (Inside(ix) && Inside(iy)) sum += g[ix][iy], n += g[ix][iy] != 0;
    });
    if (n == 0) return;
    const int32_t mean = RoundedMean(sum, n);
    ForEachRingSample(cx, cy, r, [&](int64_t ix, int64_t iy) {
      if (!Inside(ix) || !Inside(iy) || (only_empty && g[ix][iy] != 0)) return;
      s.KiatuGrid2[ix][iy] = mean;
      if (written) written->Mark(ix, iy);
    });
    return;
  }
  const RingTable& t = Rings();
  const int size = t.size[r];
  const RingNode* nodes = t.nodes[r].data();
  int64_t sum = 0;
  int n = 0;
  uint32_t targets = 0;  // bit i: node i is written
  auto visit = [&](int i, int32_t v) {
    sum += int64_t{v} * nodes[i].samples;
    n += (v != 0) * nodes[i].samples;
    targets |= static_cast<uint32_t>(!only_empty || v == 0) << i;
  };
  if (cx - r >= 1 && cx + r < kN && cy - r >= 1 && cy + r < kN) {
    // Clear of the border: no test per node, and the nodes are plain steps
    // through the grid's storage (one block of 31 x 31 values).
    static_assert(sizeof(Grid) == kGridTable * kGridTable * sizeof(int32_t));
    const int32_t* centre = &g[0][0] + cx * kGridTable + cy;
    for (int i = 0; i < size; ++i) visit(i, centre[nodes[i].offset]);
  } else {
    for (int i = 0; i < size; ++i) {
      const int64_t ix = cx + nodes[i].dx, iy = cy + nodes[i].dy;
      if (Inside(ix) && Inside(iy)) visit(i, g[ix][iy]);
    }
  }
  if (n == 0) return;
  const int32_t mean = RoundedMean(sum, n);
  for (; targets != 0; targets &= targets - 1) {
    const RingNode& node = nodes[std::countr_zero(targets)];
    const int64_t ix = cx + node.dx, iy = cy + node.dy;
    s.KiatuGrid2[ix][iy] = mean;
    if (written) written->Mark(ix, iy);
  }
}

// The highs, lows and typhoons of the point list, in list order.
struct Centres {
  int count = 0;
  std::array<std::array<int32_t, 2>, kCapacity> at;  // map positions; the first `count` are set
};

Centres CentresOf(const ObservationStore& s) {
  Centres c;
  const int last = LastPoint(s);
  for (int k = LayoutOf(s).ShipsEnd() + 1; k <= last; ++k)
    if (IsPressureCentre(s.TitenMei[k])) c.at[c.count++] = s.KiatuTen[k];
  return c;
}

// FillCentreRings takes the node of the cell a centre lies in, at its lower
// right corner; AverageCentreRings the nearest node.
int64_t CellCornerNode(int32_t p) { return FloorDiv(p, kD) + 1; }

// For every row at once, a vector's lanes being rows: the empty nodes of each
// row that reach a filled node on both sides of each pair (horizontal,
// rising diagonal, vertical, falling diagonal), as row masks
// pair_at[pair][iy]. Rows 26..31 come out empty.
constexpr int kRowLanes = 32;

template <class V>
[[gnu::always_inline]] inline void PairMasks(const std::array<uint32_t, kNodes>& row,
                                             uint32_t (&pair_at)[4][kRowLanes]) {
  // The rows each search may stop at, with rows of nothing beyond: the whole
  // row for the vertical search (only the row index is tested), its inside
  // nodes for the diagonals; only the inside rows either way.
  constexpr int kPad = 8;  // at least the reach of five
  alignas(32) uint32_t full[kPad + kRowLanes + kPad] = {}, inner[kPad + kRowLanes + kPad] = {};
  alignas(32) uint32_t own[kRowLanes] = {};
  for (int iy = 0; iy < kNodes; ++iy) own[iy] = row[iy];
  for (int iy = 1; iy < kN; ++iy) full[kPad + iy] = row[iy], inner[kPad + iy] = row[iy] & kInsideBits;
  for (int g = 0; g < kRowLanes; g += kLanesOf<V>) {
    V r, up = {}, down = {}, up_left = {}, up_right = {}, down_left = {}, down_right = {};
    LoadLanes(r, &own[g]);
    for (int k = 1; k <= 5; ++k) {
      V above, below;
      LoadLanes(above, &full[kPad + g - k]);
      LoadLanes(below, &full[kPad + g + k]);
      up |= above, down |= below;
    }
    for (int k = 1; k <= 3; ++k) {
      V above, below;
      LoadLanes(above, &inner[kPad + g - k]);
      LoadLanes(below, &inner[kPad + g + k]);
      up_left |= above << k, up_right |= above >> k, down_left |= below << k, down_right |= below >> k;
    }
    // A filled node within five to the left, or to the right.
    const V across = r & kInsideBits;
    V left = across | across << 1, right = across | across >> 1;
    left = (left | left << 2 | across << 4) << 1;
    right = (right | right >> 2 | across >> 4) >> 1;
    const V empty = ~r & kAllBits;
    StoreLanes(&pair_at[0][g], V(left & right & empty));
    StoreLanes(&pair_at[1][g], V(down_left & up_right & empty));
    StoreLanes(&pair_at[2][g], V(up & down & empty));
    StoreLanes(&pair_at[3][g], V(up_left & down_right & empty));
  }
}

// For every row at once: the nodes each direction of kDirections can extend
// (the next node positive, the one after it positive and inside), as row
// masks along[d][iy], and the empty inner nodes that some direction reaches,
// due[iy].
template <class V>
[[gnu::always_inline]] inline void ExtrapolationMasks(const std::array<uint32_t, kNodes>& positive,
                                                      const std::array<uint32_t, kNodes>& filled,
                                                      uint32_t (&along)[8][kRowLanes], uint32_t (&due)[kRowLanes]) {
  constexpr int kPad = 8;
  // Positive nodes, and those of them that may end a line of two (inside),
  // with rows of nothing beyond the grid.
  alignas(32) uint32_t near[kPad + kRowLanes + kPad] = {}, far[kPad + kRowLanes + kPad] = {};
  alignas(32) uint32_t empty[kRowLanes] = {};
  for (int iy = 0; iy < kNodes; ++iy) near[kPad + iy] = positive[iy];
  for (int iy = 1; iy < kN; ++iy) far[kPad + iy] = positive[iy] & kInsideBits, empty[iy] = ~filled[iy] & kInsideBits;
  for (int g = 0; g < kRowLanes; g += kLanesOf<V>) {
    V n0, nu, nd, f0, fu, fd, e;
    LoadLanes(n0, &near[kPad + g]);
    LoadLanes(nu, &near[kPad + g - 1]);
    LoadLanes(nd, &near[kPad + g + 1]);
    LoadLanes(f0, &far[kPad + g]);
    LoadLanes(fu, &far[kPad + g - 2]);
    LoadLanes(fd, &far[kPad + g + 2]);
    LoadLanes(e, &empty[g]);
    const V d[8] = {(n0 >> 1) & (f0 >> 2), (nu >> 1) & (fu >> 2), nu & fu, (nu << 1) & (fu << 2),
                    (n0 << 1) & (f0 << 2), (nd << 1) & (fd << 2), nd & fd, (nd >> 1) & (fd >> 2)};
    for (int k = 0; k < 8; ++k) StoreLanes(&along[k][g], d[k]);
    StoreLanes(&due[g], V((d[0] | d[1] | d[2] | d[3] | d[4] | d[5] | d[6] | d[7]) & e));
  }
}

// ---------------------------------------------------------------------------
// The fill of ComputePressureField: its interpolations, ring fills and
// extrapolations on one grid.
//
// Within the fill KiatuGrid2 equals KiatuGrid after every step (each one
// ends by copying its work grid back, and they only ever write empty nodes),
// so the filler keeps both grids equal and writes only the nodes a step
// fills. (A step on its own may find another work grid; the filler writes it
// only where the step would, and the step's copy back follows.) Which nodes
// a step fills is worked out a whole row at a time on the
// masks: a node is interpolated only when some opposite pair of directions
// both reach a filled node, and extrapolated only when some direction holds
// two positive nodes; the values are then computed for those nodes alone. A
// row is looked at again only when a row within reach of it has changed:
// otherwise whatever it could take it took the last time.

class FieldFiller {
 public:
  // What becomes of the work grid at the filled nodes: the first
  // interpolation copies them there (kCopyToWork), the other steps leave it.
  enum Work { kCopyToWork, kLeaveWork };

  // `touched`: the only nodes that may hold a value; every other node is 0
  // in KiatuGrid.
  FieldFiller(ObservationStore& s, const NodeBits& touched, Work work) : s_(s), centres_(CentresOf(s)) {
    for (int iy = 0; iy < kNodes; ++iy)
      for (uint32_t t = touched.rows[iy]; t != 0; t &= t - 1) {
        const int ix = std::countr_zero(t);
        const int32_t v = s_.KiatuGrid[ix][iy];
        if (v == 0) continue;
        if (work == kCopyToWork) s_.KiatuGrid2[ix][iy] = v;
        Mark(ix, iy, v);
      }
  }

  // One InterpolatePairs; true when a node was filled.
  bool Interpolate() {
#if SORAZ_EIGHT_LANES
    if (avx2_) return InterpolateAvx2();
#endif
    return InterpolateWith<UInt4>();
  }

  // One FillCentreRings(radius).
  void FillRings(int radius) {
    const RingTable& table = Rings();
    NodeBits written;
    const int tabled = std::min(radius, kTabledRadius);
    for (int i = 0; i < centres_.count; ++i) {
      const int64_t cx = CellCornerNode(centres_.at[i][0]), cy = CellCornerNode(centres_.at[i][1]);
      FillTabledRings(table, cx, cy, tabled, written);
      for (int r = kTabledRadius + 1; r <= radius; ++r)
        if (HasEmptyNode(cx, cy, r)) AverageRing(s_, cx, cy, r, true, &written);
    }
    for (int iy = 0; iy < kNodes; ++iy)
      for (uint32_t w = written.rows[iy]; w != 0; w &= w - 1) {
        const int ix = std::countr_zero(w);
        Fill(ix, iy, s_.KiatuGrid2[ix][iy]);
      }
  }

  // One ExtrapolateSpiral; true when a node was filled.
  bool Spiral(int32_t& status) {
#if SORAZ_EIGHT_LANES
    if (avx2_) return SpiralAvx2(status);
#endif
    return SpiralWith<UInt4>(status);
  }

 private:
  template <class V>
  [[gnu::always_inline]] bool InterpolateWith() {
    constexpr int kReach = 5;
    const uint32_t rows = Spread(changed_for_interpolation_, kReach) & kAllBits;
    changed_for_interpolation_ = 0;
    if (rows == 0) return false;
    alignas(32) uint32_t pair_at[4][kRowLanes];
    PairMasks<V>(masks_.row, pair_at);
    int count = 0;
    for (uint32_t each = rows; each != 0; each &= each - 1) {
      const int iy = std::countr_zero(each);
      const uint32_t due = pair_at[0][iy] | pair_at[1][iy] | pair_at[2][iy] | pair_at[3][iy];
      if (due == 0) continue;
      const UInt4 pair_lanes = MaskLanes(pair_at[0][iy], pair_at[1][iy], pair_at[2][iy], pair_at[3][iy]);
      for (uint32_t left = due; left != 0; left &= left - 1) {
        const int ix = std::countr_zero(left);
        pending_[count++] = {ix, iy, InterpolateFrom(s_.KiatuGrid, masks_, ix, iy, BitOfEach<V>(pair_lanes, ix))};
      }
    }
    return Apply(count);
  }

  template <class V>
  [[gnu::always_inline]] bool SpiralWith(int32_t& status) {
    // The spiral visits every empty inner node except the grid's centre, and
    // each reads only values from before the call, so the order of the walk
    // does not matter.
    const int centre = RoundEven(kN / 2.0);
    constexpr int kReach = 2;
    const uint32_t rows = Spread(changed_for_spiral_, kReach) & kInsideBits;
    changed_for_spiral_ = 0;
    if (rows == 0) {
      status = kInnerNodes <= positive_count_ ? -1 : 1;
      return false;
    }
    alignas(32) uint32_t along[8][kRowLanes], due[kRowLanes];
    ExtrapolationMasks<V>(positive_, masks_.row, along, due);
    int count = 0;
    for (uint32_t each = rows; each != 0; each &= each - 1) {
      const int iy = std::countr_zero(each);
      uint32_t nodes = due[iy];
      if (iy == centre) nodes &= ~(1u << centre);
      if (nodes == 0) continue;
      const UInt4 first = MaskLanes(along[0][iy], along[1][iy], along[2][iy], along[3][iy]);
      const UInt4 second = MaskLanes(along[4][iy], along[5][iy], along[6][iy], along[7][iy]);
      for (; nodes != 0; nodes &= nodes - 1) {
        const int ix = std::countr_zero(nodes);
        const unsigned directions = BitOfEach<V>(first, ix) | BitOfEach<V>(second, ix) << 4;
        pending_[count++] = {ix, iy, ExtrapolateAlong(s_.KiatuGrid, ix, iy, directions)};
      }
    }
    const bool filled = Apply(count);
    status = kInnerNodes <= positive_count_ ? -1 : 1;
    return filled;
  }

#if SORAZ_EIGHT_LANES
  [[gnu::target("avx2")]] bool InterpolateAvx2() { return InterpolateWith<UInt8>(); }
  [[gnu::target("avx2")]] bool SpiralAvx2(int32_t& status) { return SpiralWith<UInt8>(status); }
#endif

  struct Pending {
    int ix, iy;
    int32_t value;
  };

  // Rows within `reach` of the rows in `rows`.
  static uint32_t Spread(uint32_t rows, int reach) {
    uint32_t out = rows;
    for (int k = 1; k <= reach; ++k) out |= rows << k | rows >> k;
    return out;
  }

  // AverageRing(cx, cy, r, only_empty) for the tabled rings 1..radius around
  // one centre, in order. The empty inside nodes come from the masks, and a
  // ring without one is not averaged at all. The rows around the centre are
  // shifted once into the centre's frame, where bit dx + radius of a row
  // stands for node cx + dx, and every ring's rows are taken there.
  void FillTabledRings(const RingTable& table, int64_t cx, int64_t cy, int radius, NodeBits& written) {
    if (radius < 1 || cx + radius < 1 || cx - radius >= kN || cy + radius < 1 || cy - radius >= kN) return;
    const int64_t shift = cx - radius;  // node x is bit x - shift (|shift| < 32)
    auto to_frame = [shift](uint32_t row) { return shift >= 0 ? row >> shift : row << -shift; };
    const uint32_t inside = to_frame(kInsideBits);
    const int first = static_cast<int>(std::max<int64_t>(-radius, 1 - cy));
    const int last = static_cast<int>(std::min<int64_t>(radius, kN - 1 - cy));
    uint32_t filled[2 * kTabledRadius + 1];
    for (int dy = first; dy <= last; ++dy) filled[dy + radius] = to_frame(masks_.row[cy + dy]);
    for (int r = 1; r <= radius; ++r) FillRing(table, cx, cy, r, radius, inside, filled, written);
  }

  // One ring of FillTabledRings, `filled` and `inside` in the centre's
  // frame around it.
  void FillRing(const RingTable& table, int64_t cx, int64_t cy, int r, int radius, uint32_t inside,
                const uint32_t* filled, NodeBits& written) {
    const int64_t shift = cx - radius;
    const int widen = radius - r;  // ring r's bit dx + r is the frame's bit dx + radius
    const int first = static_cast<int>(std::max<int64_t>(-r, 1 - cy));
    const int last = static_cast<int>(std::min<int64_t>(r, kN - 1 - cy));
    uint32_t targets[2 * kTabledRadius + 1], sources[2 * kTabledRadius + 1];
    uint32_t any = 0;
    for (int dy = first; dy <= last; ++dy) {
      const uint32_t ring = (table.rows[r][dy + r] << widen) & inside, row = filled[dy + radius];
      any |= targets[dy + r] = ring & ~row;
      sources[dy + r] = ring & row;
    }
    if (any == 0) return;
    int64_t sum = 0;
    int n = 0;
    const Grid& g = s_.KiatuGrid;
    if (cx - r >= 1 && cx + r < kN && cy - r >= 1 && cy + r < kN) {
      // Clear of the border: the nodes are plain steps through the grid's
      // storage (one block of 31 x 31 values).
      static_assert(sizeof(Grid) == kGridTable * kGridTable * sizeof(int32_t));
      const int32_t* centre = &g[0][0] + cx * kGridTable + cy;
      const RingNode* nodes = table.nodes[r].data();
      for (int i = 0; i < table.size[r]; ++i) {
        const int32_t v = centre[nodes[i].offset];
        sum += int64_t{v} * nodes[i].samples;
        n += v != 0 ? nodes[i].samples : 0;
      }
    } else {
      // Partly off the inner grid: the inside nodes with a value, row by
      // row.
      for (int dy = first; dy <= last; ++dy)
        for (uint32_t source = sources[dy + r]; source != 0; source &= source - 1) {
          const int bit = std::countr_zero(source);
          const int samples = table.samples[r][dy + r][bit - widen];
          sum += int64_t{g[shift + bit][cy + dy]} * samples;
          n += samples;
        }
    }
    if (n == 0) return;
    const int32_t mean = RoundedMean(sum, n);
    for (int dy = first; dy <= last; ++dy)
      for (uint32_t target = targets[dy + r]; target != 0; target &= target - 1) {
        const int64_t x = shift + std::countr_zero(target), y = cy + dy;
        s_.KiatuGrid2[x][y] = mean;
        written.Mark(x, y);
      }
  }

  // Whether ring r around (cx, cy) has an empty inside node, from the masks;
  // a ring without one takes nothing.
  bool HasEmptyNode(int64_t cx, int64_t cy, int r) const {
    if (r > kTabledRadius) return true;
    const int64_t shift = cx - r;  // node x is bit x - shift of a ring row
    if (shift <= -32 || shift >= 32) return false;
    const auto& rows = Rings().rows[r];
    for (int dy = -r; dy <= r; ++dy) {
      const int64_t y = cy + dy;
      if (!Inside(y)) continue;
      const uint32_t empty = ~masks_.row[y] & kInsideBits;
      if (((shift >= 0 ? empty >> shift : empty << -shift) & rows[dy + r]) != 0) return true;
    }
    return false;
  }

  bool Apply(int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) any |= Fill(pending_[i].ix, pending_[i].iy, pending_[i].value);
    return any;
  }

  // An empty node takes a value in both grids; a value of 0 fills nothing,
  // but goes to the work grid all the same, as the steps on their own write
  // it there.
  bool Fill(int ix, int iy, int32_t v) {
    if (v == 0) {
      s_.KiatuGrid2[ix][iy] = 0;
      return false;
    }
    s_.KiatuGrid[ix][iy] = v;
    s_.KiatuGrid2[ix][iy] = v;
    Mark(ix, iy, v);
    return true;
  }

  void Mark(int ix, int iy, int32_t v) {
    masks_.Add(ix, iy);
    if (v > 0) {
      positive_[iy] |= 1u << ix;
      ++positive_count_;
    }
    changed_for_interpolation_ |= 1u << iy;
    changed_for_spiral_ |= 1u << iy;
  }

  ObservationStore& s_;
  const bool avx2_ = UseAvx2();
  const Centres centres_;
  NodeMasks masks_;
  std::array<uint32_t, kNodes> positive_{};  // bit ix of row iy: KiatuGrid(ix, iy) > 0
  int positive_count_ = 0;
  // Rows filled since the last pass of each kind; at first, every row.
  uint32_t changed_for_interpolation_ = kAllBits;
  uint32_t changed_for_spiral_ = kAllBits;
  std::array<Pending, kNodes * kNodes> pending_;
};

// ---------------------------------------------------------------------------
// SmoothGrid and AverageCentreRings in vector arithmetic: a whole column of
// nodes at once, four or eight nodes to an operation.
//
// A node averages its inside neighbours above 0. With every value of both
// grids below 1310 hPa in size the sums stay below 2^20, where single
// precision holds them exactly, and the quotient by the count n (1..8),
// correctly rounded, rounds like the true one: a true quotient that is no
// half lies at least 1 / (2 n) >= 1 / 16 from one, and below 2^17 single
// precision errs by at most 2^-8. A grid with a larger value (a damaged file,
// a slip in the typing) is smoothed node by node in integers instead.
//
// A grid whose inner nodes all hold a value above 0, as after a complete
// fill, stays so through the passes (every node averages positive values,
// and the marked nodes keep their work values, which the copy checks once).
// Every node then averages a fixed number of neighbours (8 inside, 5, 3, 2 or
// 1 near the border): the product with 1 / n, from a table, rounds like the
// quotient (for n a power of two it is the quotient; for n = 3 or 5 it errs
// far less than the 1 / (2 n) that the true quotient stays from a half).
// Between its passes the work grid matters only at the marked nodes, so only
// those work values are kept: a pass leaves each of them as it was, and
// AverageCentreRings changes those on its rings. Any other grid keeps a count
// beside every value, and the whole work grid.
//
// ComputePressureField's passes run on a copy of both grids in columns of 32
// lanes, written back once at the end.

constexpr int RoundUp(int n, int step) { return (n + step - 1) / step * step; }

constexpr int kColumn = 32;  // lanes of a copied column: nodes 0..25, then slack
constexpr int32_t kFastBound = 1 << 17;

struct SmoothingTables {
  alignas(32) float reciprocal[kNodes][kColumn] = {};  // 1 / inside neighbours
  alignas(32) int32_t inside[kColumn] = {};            // -1 for iy = 1..24
  alignas(32) int32_t used[kColumn] = {};              // -1 for iy = 0..25
};

const SmoothingTables& Smoothing() {
  static const SmoothingTables tables = [] {
    SmoothingTables t;
    for (int ix = 0; ix < kNodes; ++ix)
      for (int iy = 0; iy < kNodes; ++iy) {
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) n += (dx != 0 || dy != 0) && Inside(ix + dx) && Inside(iy + dy);
        t.reciprocal[ix][iy] = 1.0f / static_cast<float>(n);
      }
    for (int iy = 0; iy < kNodes; ++iy) {
      t.inside[iy] = Inside(iy) ? -1 : 0;
      t.used[iy] = -1;
    }
    return t;
  }();
  return tables;
}

class GridSmoother {
 public:
  // Whether a full grid may take the shortcut of full grids: not when the
  // whole work grid is to come back (AverageCentreRings on its own).
  enum Shortcut { kFullGridShortcut, kNoShortcut };

  // Copies both grids and the marks of KoteiGrid; false (and nothing to
  // use) when a value lies beyond the bound.
  bool Load(const ObservationStore& s, Shortcut shortcut = kFullGridShortcut) {
#if SORAZ_EIGHT_LANES
    if (UseAvx2()) return LoadAvx2(s, shortcut);
#endif
    return LoadWith<Int4>(s, shortcut);
  }

  // One SmoothGrid.
  void Pass() {
#if SORAZ_EIGHT_LANES
    if (UseAvx2()) {
      full_ ? PassAvx2<true>() : PassAvx2<false>();
      return;
    }
#endif
    full_ ? PassWith<Int4, true>() : PassWith<Int4, false>();
  }

  // One AverageCentreRings(radius).
  void AverageRings(const Centres& centres, int radius) {
    if (full_)
      AverageRingsAtMarks(centres, radius);
    else
      AverageRingsEverywhere(centres, radius);
  }

  // The grids take the result.
  void Store(ObservationStore& s) const {
    for (int ix = 0; ix < kNodes; ++ix) {
      std::memcpy(s.KiatuGrid[ix].data(), value_[ix], kNodes * sizeof(int32_t));
      std::memcpy(s.KiatuGrid2[ix].data(), full_ ? value_[ix] : work_[ix], kNodes * sizeof(int32_t));
    }
  }

 private:
  // The lanes of a column that a vector of V steps through: nodes 0..25.
  template <class V>
  static constexpr int kLanes = RoundUp(kNodes, kLanesOf<V>);

  // The copy of KiatuGrid and of the marks with their work values first,
  // which is all that a full grid needs; any other grid then takes the whole
  // work grid and the counts.
  template <class V>
  [[gnu::always_inline]] bool LoadWith(const ObservationStore& s, Shortcut shortcut) {
    constexpr int kStep = kLanesOf<V>;
    const SmoothingTables& t = Smoothing();
    V bad = {}, empty_inside = {};
    // The sums of the columns beyond the inside ones stay 0; so do the
    // inside values above node 0 and past the lanes the copy fills.
    for (int px : {0, 1, kNodes, kNodes + 1}) std::memset(sum3_[px], 0, sizeof sum3_[px]);
    for (int ix = 0; ix < kNodes; ++ix) {
      positive_[ix][0] = 0;
      std::memset(&positive_[ix][kLanes<V> + 1], 0, (kColumn + 8 - kLanes<V> - 1) * sizeof(int32_t));
    }
    mark_count_ = 0;
    for (int ix = 0; ix < kNodes; ++ix)
      for (int iy = 0; iy < kLanes<V>; iy += kStep) {
        // (The loads read past node 25 into the next column and drop it.)
        V used, inside = {}, v, kotei;
        LoadLanes(used, &t.used[iy]);
        if (Inside(ix)) LoadLanes(inside, &t.inside[iy]);
        LoadLanes(v, &s.KiatuGrid[ix][iy]);
        v &= used;
        bad |= (v >= kFastBound) | (v <= -kFastBound);
        empty_inside |= inside & (v <= 0);
        StoreLanes(&value_[ix][iy], v);
        // (Right for a full grid; any other takes its counts next.)
        StoreLanes(&positive_[ix][iy + 1], V(v & inside));
        LoadLanes(kotei, &s.KoteiGrid[ix][iy]);
        const V marked = (kotei == -1) & used;
        if (AnyLane(marked))
          for (int i = 0; i < kStep; ++i)
            if (marked[i]) {
              const int32_t keep = s.KiatuGrid2[ix][iy + i];
              // A marked inside node that keeps nothing above 0 empties a
              // full grid.
              if (Inside(ix) && Inside(iy + i) && keep <= 0) empty_inside[0] = -1;
              bad[0] |= keep >= kFastBound || keep <= -kFastBound ? -1 : 0;
              marks_[mark_count_++] = {static_cast<int16_t>(ix), static_cast<int16_t>(iy + i), keep};
            }
      }
    full_ = shortcut == kFullGridShortcut && !AnyLane(empty_inside);
    if (AnyLane(bad)) return false;
    return full_ || LoadWorkAndCounts<V>(s);
  }

  template <class V>
  [[gnu::always_inline]] bool LoadWorkAndCounts(const ObservationStore& s) {
    constexpr int kStep = kLanesOf<V>;
    const SmoothingTables& t = Smoothing();
    V bad = {};
    for (int px : {0, 1, kNodes, kNodes + 1}) std::memset(count3_[px], 0, sizeof count3_[px]);
    for (int px : {0, kN}) std::memset(counted_[px], 0, sizeof counted_[px]);
    for (int ix = 0; ix < kNodes; ++ix) {
      counted_[ix][0] = 0;
      std::memset(&counted_[ix][kLanes<V> + 1], 0, (kColumn + 8 - kLanes<V> - 1) * sizeof(int32_t));
      for (int iy = 0; iy < kLanes<V>; iy += kStep) {
        V used, w, kotei;
        LoadLanes(used, &t.used[iy]);
        LoadLanes(w, &s.KiatuGrid2[ix][iy]);
        w &= used;
        bad |= (w >= kFastBound) | (w <= -kFastBound);
        StoreLanes(&work_[ix][iy], w);
        LoadLanes(kotei, &s.KoteiGrid[ix][iy]);
        StoreLanes(&marked_[ix][iy], V((kotei == -1) & used));
      }
      if (Inside(ix)) MarkPositives<V>(ix);
    }
    return !AnyLane(bad);
  }

  // The inside values above 0 of column ix, and a count of 1 for each.
  template <class V>
  [[gnu::always_inline]] void MarkPositives(int ix) {
    const SmoothingTables& t = Smoothing();
    for (int iy = 0; iy < kLanes<V>; iy += kLanesOf<V>) {
      V v, inside;
      LoadLanes(v, &value_[ix][iy]);
      LoadLanes(inside, &t.inside[iy]);
      const V counted = inside & (v > 0);
      StoreLanes(&positive_[ix][iy + 1], V(v & counted));
      StoreLanes(&counted_[ix][iy + 1], V(counted & 1));
    }
  }

  template <class V, bool kFull>
  [[gnu::always_inline]] void PassWith() {
    using F = FloatOf<V>;
    constexpr int kStep = kLanesOf<V>;
    const SmoothingTables& t = Smoothing();
    // Sums of three down each inside column, of the values and the counts.
    for (int ix = 1; ix < kN; ++ix)
      for (int iy = 0; iy < kLanes<V>; iy += kStep) {
        V above, at, below;
        LoadLanes(above, &positive_[ix][iy]);
        LoadLanes(at, &positive_[ix][iy + 1]);
        LoadLanes(below, &positive_[ix][iy + 2]);
        StoreLanes(&sum3_[ix + 1][iy], V(above + at + below));
        if constexpr (!kFull) {
          LoadLanes(above, &counted_[ix][iy]);
          LoadLanes(at, &counted_[ix][iy + 1]);
          LoadLanes(below, &counted_[ix][iy + 2]);
          StoreLanes(&count3_[ix + 1][iy], V(above + at + below));
        }
      }
    const F shift = F{} + 12582912.0f;  // 1.5 x 2^23
    for (int ix = 0; ix < kNodes; ++ix) {
      for (int iy = 0; iy < kLanes<V>; iy += kStep) {
        V left, middle, right, self, own;
        LoadLanes(left, &sum3_[ix][iy]);
        LoadLanes(middle, &sum3_[ix + 1][iy]);
        LoadLanes(right, &sum3_[ix + 2][iy]);
        LoadLanes(self, &positive_[ix][iy + 1]);
        const V sum = left + middle + right - self;
        F q;
        V n;
        if constexpr (kFull) {
          F reciprocal;
          LoadLanes(reciprocal, &t.reciprocal[ix][iy]);
          q = __builtin_convertvector(sum, F) * reciprocal;
        } else {
          LoadLanes(left, &count3_[ix][iy]);
          LoadLanes(middle, &count3_[ix + 1][iy]);
          LoadLanes(right, &count3_[ix + 2][iy]);
          LoadLanes(self, &counted_[ix][iy + 1]);
          n = left + middle + right - self;
          // (A count of 0 divides by 1; that node keeps its work value.)
          q = __builtin_convertvector(sum, F) / __builtin_convertvector(V(n - (n == 0)), F);
        }
        // Adding 1.5 x 2^23 rounds to the nearest integer, halves to even.
        const V mean = __builtin_convertvector((q + shift) - shift, V);
        // (mean + own) / 2, halves to even.
        LoadLanes(own, &value_[ix][iy]);
        const V both = mean + own;
        V half = both >> 1;
        half += both & half & 1;
        const V smoothed = own > 0 ? half : mean;
        // (The sums above were taken before this column changes.)
        if constexpr (kFull) {
          StoreLanes(&value_[ix][iy], smoothed);
          if (Inside(ix)) {
            V inside;
            LoadLanes(inside, &t.inside[iy]);
            StoreLanes(&positive_[ix][iy + 1], V(smoothed & inside));
          }
        } else {
          V work, marked;
          LoadLanes(work, &work_[ix][iy]);
          LoadLanes(marked, &marked_[ix][iy]);
          const V result = (marked | (n == 0)) ? work : smoothed;
          StoreLanes(&value_[ix][iy], result);
          StoreLanes(&work_[ix][iy], result);
          if (Inside(ix)) {
            V inside;
            LoadLanes(inside, &t.inside[iy]);
            const V counted = inside & (result > 0);
            StoreLanes(&positive_[ix][iy + 1], V(result & counted));
            StoreLanes(&counted_[ix][iy + 1], V(counted & 1));
          }
        }
      }
    }
    if constexpr (kFull) {
      // The marked nodes take their work values.
      for (int i = 0; i < mark_count_; ++i) {
        const Mark& m = marks_[i];
        value_[m.ix][m.iy] = m.keep;
        if (Inside(m.ix) && Inside(m.iy)) positive_[m.ix][m.iy + 1] = m.keep;
      }
    }
  }

#if SORAZ_EIGHT_LANES
  [[gnu::target("avx2")]] bool LoadAvx2(const ObservationStore& s, Shortcut shortcut) {
    return LoadWith<Int8>(s, shortcut);
  }
  template <bool kFull>
  [[gnu::target("avx2")]] void PassAvx2() {
    PassWith<Int8, kFull>();
  }
#endif

  // AverageRings on a full grid: the ring averages become the work values
  // of the marked nodes on the rings. Every inside node of a full grid holds
  // a value, so each inside sample counts.
  void AverageRingsAtMarks(const Centres& centres, int radius) {
    const RingTable& table = Rings();
    for (int c = 0; c < centres.count; ++c) {
      const int64_t cx = NearestNode(centres.at[c][0]), cy = NearestNode(centres.at[c][1]);
      for (int r = 1; r <= std::min(radius, kTabledRadius); ++r) {
        // Only the marked nodes on the ring take its average; a ring
        // through none is not averaged at all.
        bool averaged = false;
        int32_t mean = 0;
        for (int i = 0; i < mark_count_; ++i) {
          Mark& m = marks_[i];
          const int64_t dx = m.ix - cx, dy = m.iy - cy;
          if (!Inside(m.ix) || !Inside(m.iy) || dx < -r || dx > r || dy < -r || dy > r ||
              ((table.rows[r][dy + r] >> (dx + r)) & 1) == 0)
            continue;
          if (!averaged) mean = RingMean(cx, cy, r), averaged = true;
          m.keep = mean;
        }
      }
      // (The schedule's radius is tabled; larger rings take the long way.)
      for (int r = kTabledRadius + 1; r <= radius; ++r) {
        int64_t sum = 0;
        int n = 0;
        ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int samples) {
          sum += int64_t{value_[ix][iy]} * samples, n += samples;
        });
        if (n == 0) continue;
        const int32_t mean = RoundedMean(sum, n);
        ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int) {
          for (int i = 0; i < mark_count_; ++i)
            if (marks_[i].ix == ix && marks_[i].iy == iy) marks_[i].keep = mean;
        });
      }
    }
  }

  // The mean over the inside samples of tabled ring r around (cx, cy), one
  // of which at least is inside.
  int32_t RingMean(int64_t cx, int64_t cy, int r) const {
    int64_t sum = 0;
    int n = 0;
    ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int samples) {
      sum += int64_t{value_[ix][iy]} * samples, n += samples;
    });
    return RoundedMean(sum, n);
  }

  // AverageRings on any grid: the mean of each ring's inside samples with a
  // value (a node met twice counts twice) into the work values of its inside
  // nodes; then the nodes still empty take their work values.
  void AverageRingsEverywhere(const Centres& centres, int radius) {
    for (int c = 0; c < centres.count; ++c) {
      const int64_t cx = NearestNode(centres.at[c][0]), cy = NearestNode(centres.at[c][1]);
      for (int r = 1; r <= radius; ++r) {
        int64_t sum = 0;
        int n = 0;
        ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int samples) {
          const int32_t v = value_[ix][iy];
          sum += int64_t{v} * samples;
          n += v != 0 ? samples : 0;
        });
        if (n == 0) continue;
        const int32_t mean = RoundedMean(sum, n);
        ForEachRingNode(cx, cy, r, [&](int64_t ix, int64_t iy, int) { work_[ix][iy] = mean; });
      }
    }
    for (int ix = 0; ix < kNodes; ++ix) {
      bool taken = false;
      for (int iy = 0; iy < kNodes; ++iy)
        if (value_[ix][iy] == 0 && work_[ix][iy] != 0) value_[ix][iy] = work_[ix][iy], taken = true;
      if (taken && Inside(ix)) MarkPositives<Int4>(ix);
    }
  }

  // Calls f(ix, iy, samples) for the inside nodes of ring r around (cx, cy).
  template <typename F>
  static void ForEachRingNode(int64_t cx, int64_t cy, int r, F&& f) {
    if (r > kTabledRadius) {
      ForEachRingSample(cx, cy, r, [&](int64_t ix, int64_t iy) {
        if (Inside(ix) && Inside(iy)) f(ix, iy, 1);
      });
      return;
    }
    const RingTable& table = Rings();
    for (int j = 0; j < table.size[r]; ++j) {
      const RingNode& node = table.nodes[r][j];
      const int64_t ix = cx + node.dx, iy = cy + node.dy;
      if (Inside(ix) && Inside(iy)) f(ix, iy, node.samples);
    }
  }

  struct Mark {
    int16_t ix, iy;
    int32_t keep;
  };
  bool full_ = false;
  alignas(32) int32_t value_[kNodes][kColumn];         // [ix][iy]: KiatuGrid
  alignas(32) int32_t work_[kNodes][kColumn];          // [ix][iy]: KiatuGrid2, but for a full grid
  alignas(32) int32_t marked_[kNodes][kColumn];        // [ix][iy]: -1 where KoteiGrid is -1
  alignas(32) int32_t positive_[kNodes][kColumn + 8];  // [ix][iy + 1]: inside values above 0, 0 elsewhere
  alignas(32) int32_t counted_[kNodes][kColumn + 8];   // [ix][iy + 1]: 1 for each, but for a full grid
  alignas(32) int32_t sum3_[kNodes + 2][kColumn];      // [ix + 1][iy]: positive_ iy - 1 .. iy + 1
  alignas(32) int32_t count3_[kNodes + 2][kColumn];    // [ix + 1][iy]: counted_ iy - 1 .. iy + 1
  std::array<Mark, kNodes * kNodes> marks_;            // the marked nodes and, for a full grid, their work values
  int mark_count_ = 0;
};

// SmoothGrid node by node in integers, for the grids beyond the vectors'
// bound.
void SmoothNodeByNode(ObservationStore& s) {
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
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy) {
      if (s.KoteiGrid[ix][iy] == -1) continue;
      int64_t sum = 0;
      int n = 0;
      for (int px = ix; px <= ix + 2; ++px)
        for (int py = iy; py <= iy + 2; ++py)
          if (px != ix + 1 || py != iy + 1) sum += value[px][py], n += has[px][py];
      if (n == 0) continue;
      int32_t mean = RoundedMean(sum, n);
      if (g[ix][iy] > 0) mean = RoundEven((static_cast<double>(mean) + g[ix][iy]) / 2);
      s.KiatuGrid2[ix][iy] = mean;
    }
  CopyWorkGrid(s);
}

// AverageCentreRings node by node, for the same grids.
void AverageRingsNodeByNode(ObservationStore& s, int radius) {
  const Centres centres = CentresOf(s);
  for (int i = 0; i < centres.count; ++i) {
    const int64_t cx = NearestNode(centres.at[i][0]), cy = NearestNode(centres.at[i][1]);
    for (int r = 1; r <= radius; ++r) AverageRing(s, cx, cy, r, false, nullptr);
  }
  TakeWorkValuesWhereEmpty(s);
}

}  // namespace

void BuildPointList(ObservationStore& s) {
  const PointListLayout l = EntriesLayoutOf(s);
  s.PointShips = -1;
  s.PointItems = -1;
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

namespace {

void Bin(ObservationStore& s, NodeBits& touched) {
  // Each point goes straight to the nodes whose catchment holds it: node
  // (ix, iy) takes 16 ix - 16 <= x <= 16 ix and 16 iy - 16 < y <= 16 iy.
  // A node's count sits above bit 40 of its sum (the sum of 101 positive
  // 32-bit values stays below 2^38).
  constexpr int kCountShift = 40;
  // Only the nodes marked in `touched` (empty at first) are read, so each
  // is set on its first point rather than the whole table cleared.
  int64_t total[kNodes][kNodes];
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
    for (int64_t ix = std::max<int64_t>(left, 0); ix <= std::min<int64_t>(right, kN); ++ix) {
      if (((touched.rows[iy] >> ix) & 1) == 0) total[ix][iy] = 0;
      total[ix][iy] += (int64_t{1} << kCountShift) + v;
      touched.Mark(ix, iy);
      if (centre) s.KoteiGrid[ix][iy] = -1;
    }
  }
  for (int iy = 0; iy < kNodes; ++iy)
    for (uint32_t t = touched.rows[iy]; t != 0; t &= t - 1) {
      const int ix = std::countr_zero(t);
      const int64_t n = total[ix][iy] >> kCountShift, sum = total[ix][iy] & ((int64_t{1} << kCountShift) - 1);
      // (Most nodes take one report, whose value the mean is.)
      if (n == 1)
        s.KiatuGrid[ix][iy] = static_cast<int32_t>(sum);
      else if (n > 0)
        s.KiatuGrid[ix][iy] = RoundEven(static_cast<double>(sum) / static_cast<double>(n));
    }
}

void Rasterize(ObservationStore& s, NodeBits& touched) {
  // A node off the grid has nowhere to go; the rest of a join still does.
  auto put = [&](int64_t x, int64_t y, int32_t v) {
    if (!OnGrid(x) || !OnGrid(y)) return;
    s.KiatuGrid[x][y] = v;
    touched.Mark(x, y);
  };
  const int last = LastPoint(s);
  for (int k = std::max<int>(s.ShipsInPointList(), 0); k <= last; ++k) {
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
      for (auto x = static_cast<float>(std::min(cx, ex)); x <= to; x += 0.2f)
        put(RoundEven(x), RoundEven(m * x + b), v);
    }
  }
}

}  // namespace

void BinObservations(ObservationStore& s) {
  NodeBits touched;
  Bin(s, touched);
}

void RasterizeIsobarPoints(ObservationStore& s) {
  NodeBits touched;
  Rasterize(s, touched);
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
  const int axis_reach = std::min(maxd, kN),
            diagonal_reach = static_cast<int>(std::min<int64_t>(int64_t{maxd} - 2, kN));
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

// The steps on their own run the fill's and the smoothing's code on the
// store's grids as they find them; the work grid then matters too, as the
// steps read it.

void InterpolatePairs(ObservationStore& s) {
  FieldFiller fill(s, NodeBits::All(), FieldFiller::kCopyToWork);
  fill.Interpolate();
  CopyWorkGrid(s);
}

void FillCentreRings(ObservationStore& s, int16_t radius) {
  FieldFiller fill(s, NodeBits::All(), FieldFiller::kLeaveWork);
  fill.FillRings(radius);
  TakeWorkValuesWhereEmpty(s);
}

void AverageCentreRings(ObservationStore& s, int16_t radius) {
  if (GridSmoother smoother; smoother.Load(s, GridSmoother::kNoShortcut)) {
    smoother.AverageRings(CentresOf(s), radius);
    smoother.Store(s);
  } else {
    AverageRingsNodeByNode(s, radius);
  }
}

void ExtrapolateNode(ObservationStore& s, int32_t ix, int32_t iy) {
  if (!OnGrid(ix) || !OnGrid(iy)) return;
  std::array<uint32_t, kNodes> positive{}, filled{};
  for (int x = 0; x < kNodes; ++x)
    for (int y = 0; y < kNodes; ++y) {
      positive[y] |= uint32_t{s.KiatuGrid[x][y] > 0} << x;
      filled[y] |= uint32_t{s.KiatuGrid[x][y] != 0} << x;
    }
  alignas(32) uint32_t along[8][kRowLanes], due[kRowLanes];
  ExtrapolationMasks<UInt4>(positive, filled, along, due);
  unsigned directions = 0;
  for (int d = 0; d < 8; ++d) directions |= ((along[d][iy] >> ix) & 1) << d;
  if (directions != 0) s.KiatuGrid2[ix][iy] = ExtrapolateAlong(s.KiatuGrid, ix, iy, directions);
}

void ExtrapolateSpiral(ObservationStore& s, int32_t& status) {
  {
    FieldFiller fill(s, NodeBits::All(), FieldFiller::kLeaveWork);
    int32_t ignored;
    fill.Spiral(ignored);
  }
  TakeWorkValuesWhereEmpty(s);
  int count = 0;
  for (int ix = 0; ix < kNodes; ++ix)
    for (int iy = 0; iy < kNodes; ++iy) count += s.KiatuGrid[ix][iy] > 0;
  status = kInnerNodes <= count ? -1 : 1;
}

void SmoothGrid(ObservationStore& s) {
  if (GridSmoother smoother; smoother.Load(s)) {
    smoother.Pass();
    smoother.Store(s);
  } else {
    SmoothNodeByNode(s);
  }
}

FieldResult ComputePressureField(ObservationStore& s) {
  BuildPointList(s);
  NodeBits touched;
  Bin(s, touched);
  Rasterize(s, touched);
  FieldResult result;
  {
    FieldFiller fill(s, touched, FieldFiller::kCopyToWork);
    for (const FillStep& step : kFillSchedule) {
      if (step.kind == FillStep::kRingFill)
        fill.FillRings(step.radius);
      else
        fill.Interpolate();
    }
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
  if (GridSmoother smoother; smoother.Load(s)) {
    for (int i = 0; i < kSmoothing.passes_before_rings; ++i) smoother.Pass();
    smoother.AverageRings(CentresOf(s), kSmoothing.ring_radius);
    for (int i = 0; i < kSmoothing.passes_after_rings; ++i) smoother.Pass();
    smoother.Store(s);
  } else {
    for (int i = 0; i < kSmoothing.passes_before_rings; ++i) SmoothNodeByNode(s);
    AverageRingsNodeByNode(s, kSmoothing.ring_radius);
    for (int i = 0; i < kSmoothing.passes_after_rings; ++i) SmoothNodeByNode(s);
  }
  return result;
}

}  // namespace soraz
