/*
 * Tests the pressure-field engine against a slow transcription of the same computation in the
 * reference namespace. Hand-made cases pin down single steps; random grids and bulletins go
 * through both versions on copies of one store, and ExpectSameStore then compares grids and point
 * list exactly. In a full run BuildPointList comes first and BinObservations next, because later
 * steps use the points and node marks these leave. The filling and smoothing steps read KiatuGrid,
 * gather results in KiatuGrid2 and copy from there, so leftovers in the work grid can reach the
 * result.
 */
#include "engine/pressure_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/map_geometry.h"
#include "engine/round_even.h"
#include "engine/vector_lanes.h"
#include "store/text_rules.h"
#include "support/bulletin_fixtures.h"

namespace soraz {
namespace {

// ---------------------------------------------------------------------------
// The computation as written down step by step, node by node, point by point:
// no masks, no binning, no shortcuts. The engine's fast version must leave
// exactly the same store behind. (The four repairs are part of it: station 0
// is averaged, the ship slots lose stale kinds, the fill stops when a round
// changes nothing, and isobar nodes off the grid are not written.)
namespace reference {

// True for 1 to 24. The grid runs from 0 to 25, so its border nodes can receive values but are
// refused as sources wherever a step applies this test to both coordinates.
bool Inside(int i) { return 0 < i && i < 25; }
bool IsCentre(const std::string& kind) { return kind == "高気圧" || kind == "低気圧" || kind == "台風"; }

// Lays out one list from three sources: stations in slots 0 to T - 1, slot T left over, ships from
// T + 1, items from T + S + 1. KiatuTenSu becomes the index of the last point, not a count, which
// is why loops over the list run up to and including it.
void BuildPointList(ObservationStore& s) {
  const int T = s.TitenSu, S = s.SenpakuSu, G = s.GyogyouSu;
  for (int k = 0; k <= T; ++k) {
    s.KiatuTen[k][0] = s.TitenXY[k][0];
    s.KiatuTen[k][1] = s.TitenXY[k][1];
    s.KiatuTenData[k][4] = s.TenkiData[k][4] * s.KiatuScale;
  }
  // Starts at T, not T + 1, so that the slot between stations and ships also loses its old kind.
  // Items need no clearing, since their slots are overwritten with the item's own kind below.
  for (int k = T; k <= T + S; ++k) s.TitenMei[k] = "";
  for (int i = 0; i < S; ++i) {
    const int k = T + 1 + i;
    s.KiatuTen[k][0] = s.SenpakuIti[i][0];
    s.KiatuTen[k][1] = s.SenpakuIti[i][1];
    s.KiatuTenData[k][4] = s.SenpakuData[i][4] * s.KiatuScale;
  }
  // Ships and items arrive as longitude and latitude, and ProjectPoints turns the given slots into
  // map positions in place. It has to follow the copying, and it must not touch the stations,
  // whose TitenXY values are map positions already.
  ProjectPoints(s, T + 1, T + S);
  for (int i = 0; i < G; ++i) {
    const int k = T + S + 1 + i;
    s.KiatuTen[k][0] = s.GyogyouIti[i][0];
    s.KiatuTen[k][1] = s.GyogyouIti[i][1];
    s.TitenMei[k] = s.GyogyouSyurui[i];
    s.KiatuTenData[k][4] = s.GyogyouKiatu[i] * s.KiatuScale;
  }
  s.KiatuTenSu = T + S + G;
  ProjectPoints(s, T + S + 1, s.KiatuTenSu);
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = s.KiatuGrid2[ix][iy] = 0;
}

void BinObservations(ObservationStore& s) {
  for (int iy = 0; iy <= 25; ++iy)
    for (int ix = 0; ix <= 25; ++ix) {
      int32_t sum = 0, n = 0;
      s.KoteiGrid[ix][iy] = 0;
      for (int k = 0; k <= s.KiatuTenSu; ++k) {
        const int x = s.KiatuTen[k][0], y = s.KiatuTen[k][1];
        // Each node gathers the cell to its lower-coordinate side. The x range is closed at both
        // ends but the y range is open at its low end: x = 96 counts for ix 6 (80 to 96) and ix 7
        // (96 to 112), while y = 96 counts for iy 6 alone.
        if (x >= ix * 16 - 16 && x <= ix * 16 && y > iy * 16 - 16 && y <= iy * 16 && s.KiatuTenData[k][4] > 0) {
          sum += s.KiatuTenData[k][4];
          n += 1;
          // Only slots past the ships can mark a node, and only with a positive pressure, since
          // this sits inside the range test. SmoothGrid later skips nodes marked -1.
          if (k > s.TitenSu + s.SenpakuSu && IsCentre(s.TitenMei[k])) s.KoteiGrid[ix][iy] = -1;
        }
      }
      // A node without a report is not written, so it keeps what KiatuGrid held. In a full run
      // that is the 0 set by BuildPointList, which the later steps read as empty.
      if (n > 0) s.KiatuGrid[ix][iy] = RoundHalfEven(static_cast<double>(sum) / n);
    }
}

void RasterizeIsobarPoints(ObservationStore& s) {
  auto put = [&s](int x, int y, int32_t v) {
    if (0 <= x && x <= 25 && 0 <= y && y <= 25) s.KiatuGrid[x][y] = v;
  };
  for (int k = s.SenpakuSu; k <= s.KiatuTenSu; ++k) {
    if (s.TitenMei[k] != "等圧線") continue;
    // Rounds to the nearest node, with halves going up: 55 / 16 + 0.5 = 3.94 gives node 3, and 56
    // / 16 + 0.5 = 4.0 gives node 4. This differs from the binning, which takes the upper node of
    // a cell.
    const int cx = static_cast<int>(std::floor(s.KiatuTen[k][0] / 16.0 + 0.5));
    const int cy = static_cast<int>(std::floor(s.KiatuTen[k][1] / 16.0 + 0.5));
    put(cx, cy, s.KiatuTenData[k][4]);
    // A join needs the very next slot to be an isobar point of the same pressure. Any other kind
    // in between, or another pressure, ends the chain, and the next isobar point begins a new one.
    if (k + 1 <= s.KiatuTenSu && s.TitenMei[k + 1] == "等圧線" && s.KiatuTenData[k + 1][4] == s.KiatuTenData[k][4]) {
      const int ex = static_cast<int>(std::floor(s.KiatuTen[k + 1][0] / 16.0 + 0.5));
      const int ey = static_cast<int>(std::floor(s.KiatuTen[k + 1][1] / 16.0 + 0.5));
      const int32_t v = s.KiatuTenData[k][4];
      // The vertical case must be caught first, because the slope below divides by cx - ex.
      if (cx == ex) {
        for (int y = std::min(cy, ey); y <= std::max(cy, ey); ++y) put(cx, y, v);
      } else if (cy == ey) {
        for (int x = std::min(cx, ex); x <= std::max(cx, ex); ++x) put(x, cy, v);
      } else {
        const float m = static_cast<float>(static_cast<double>(cy - ey) / (cx - ex));
        const float b = static_cast<float>(ey - static_cast<double>(m) * ex);
        // Walks x in steps of 0.2 and rounds both coordinates. From (2, 2) to (3, 6) the slope is
        // 4 and b is -6: x = 2.2 gives y 2.8, node (2, 3), and x = 2.6 gives y 4.4, node (3, 4).
        // The float type of m, b and x is part of the result, since the rounding depends on it.
        // The far end is also written on its own turn of the outer loop.
        for (float x = static_cast<float>(std::min(cx, ex)); x <= static_cast<float>(std::max(cx, ex)); x += 0.2f)
          put(RoundHalfEven(x), RoundHalfEven(m * x + b), v);
      }
    }
  }
}

// Searches eight directions for the nearest filled node and stores the distance, or 0 for none.
// The slots of kyori follow a number pad with y growing downwards: 4 and 6 are left and right, 8
// and 2 above and below, 7, 9, 1 and 3 the corners.
void FindNeighbours(ObservationStore& s, int ix, int iy, int maxd, Kyori& kyori) {
  const Grid& g = s.KiatuGrid;
  // A filled node is carried into the work grid so that the copy at the end of InterpolatePairs
  // keeps it. The return comes before kyori is cleared, so the caller sees the distances of an
  // earlier node and must not use them.
  if (g[ix][iy] != 0) {
    s.KiatuGrid2[ix][iy] = g[ix][iy];
    return;
  }
  for (int i = 0; i <= 9; ++i) kyori[i] = 0;
  for (int k = 1; k <= maxd; ++k)
    if (Inside(ix + k) && g[ix + k][iy] != 0) {
      kyori[6] = k;
      break;
    }
  for (int k = 1; k <= maxd; ++k)
    if (Inside(iy + k) && g[ix][iy + k] != 0) {
      kyori[2] = k;
      break;
    }
  for (int k = 1; k <= maxd; ++k)
    if (Inside(ix - k) && g[ix - k][iy] != 0) {
      kyori[4] = k;
      break;
    }
  for (int k = 1; k <= maxd; ++k)
    if (Inside(iy - k) && g[ix][iy - k] != 0) {
      kyori[8] = k;
      break;
    }
  // Diagonals reach two steps less than the axes. With maxd 5 that is 3 steps, about 4.2 grid
  // units in length; with maxd 2 no diagonal is searched at all.
  for (int k = 1; k <= maxd - 2; ++k)
    if (Inside(ix + k) && Inside(iy + k) && g[ix + k][iy + k] != 0) {
      kyori[3] = k;
      break;
    }
  for (int k = 1; k <= maxd - 2; ++k)
    if (Inside(ix + k) && Inside(iy - k) && g[ix + k][iy - k] != 0) {
      kyori[9] = k;
      break;
    }
  for (int k = 1; k <= maxd - 2; ++k)
    if (Inside(ix - k) && Inside(iy - k) && g[ix - k][iy - k] != 0) {
      kyori[7] = k;
      break;
    }
  for (int k = 1; k <= maxd - 2; ++k)
    if (Inside(ix - k) && Inside(iy + k) && g[ix - k][iy + k] != 0) {
      kyori[1] = k;
      break;
    }
}

// Fills each empty node from two filled nodes on opposite sides of it. Reads come from KiatuGrid
// and writes go to KiatuGrid2 until the final copy, so a value found in this pass cannot serve as
// a source before the next one.
void InterpolatePairs(ObservationStore& s) {
  Grid& g = s.KiatuGrid;
  Kyori K{};
  for (int iy = 0; iy <= 25; ++iy)
    for (int ix = 0; ix <= 25; ++ix) {
      reference::FindNeighbours(s, ix, iy, 5, K);
      if (g[ix][iy] != 0) continue;
      // A sum of 0 means the pair is incomplete. The order of the entries decides ties:
      // horizontal, the diagonal through 1 and 9, vertical, then the diagonal through 7 and 3.
      const int sums[4] = {K[4] > 0 && K[6] > 0 ? K[4] + K[6] : 0, K[1] > 0 && K[9] > 0 ? K[1] + K[9] : 0,
                           K[8] > 0 && K[2] > 0 ? K[8] + K[2] : 0, K[7] > 0 && K[3] > 0 ? K[7] + K[3] : 0};
      int best = -1;
      // The strict comparison keeps the earlier pair when sums are equal. Distances 1 + 3 across
      // and 2 + 2 down both give 4, so the horizontal pair wins.
      for (int p = 0; p < 4; ++p)
        if (sums[p] > 0 && (best < 0 || sums[p] < sums[best])) best = p;
      int a = 0, c = 0, A = 0, C = 0;
      if (best == 0) a = K[4], A = g[ix - a][iy], c = K[6], C = g[ix + c][iy];
      if (best == 1) a = K[9], A = g[ix + a][iy - a], c = K[1], C = g[ix - c][iy + c];
      if (best == 2) a = K[8], A = g[ix][iy - a], c = K[2], C = g[ix][iy + c];
      if (best == 3) a = K[7], A = g[ix - a][iy - a], c = K[3], C = g[ix + c][iy + c];
      // Each value is weighted with the other one's distance, so the nearer counts more. With
      // 100800 at distance 2 and 101100 at distance 1: (100800 x 1 + 101100 x 2) / 3 = 101000.
      if (best >= 0) s.KiatuGrid2[ix][iy] = RoundHalfEven(static_cast<double>(A * c + C * a) / (a + c));
    }
  // The whole work grid is copied, including nodes for which no pair was found. Those take
  // whatever KiatuGrid2 held before the pass, so an old value there fills the node.
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) g[ix][iy] = s.KiatuGrid2[ix][iy];
}

// Gives the nodes on circles around each high, low or typhoon the mean of the values found on the
// same circle. The two flags make the two public steps: one centres on the upper node of the cell
// and offers values to empty nodes, the other centres on the nearest node and writes to every
// inside node of the ring.
void Rings(ObservationStore& s, int radius, bool nearest, bool every_node) {
  Grid& g = s.KiatuGrid;
  for (int k = s.TitenSu + s.SenpakuSu + 1; k <= s.KiatuTenSu; ++k) {
    if (!IsCentre(s.TitenMei[k])) continue;
    const double shift = nearest ? 0.5 : 1;
    // For a position of 100, which is 6.25 nodes, a shift of 1 gives node 7 and a shift of 0.5
    // gives node 6. For 200, which is 12.5 nodes, both give 13.
    const double cx = std::floor(s.KiatuTen[k][0] / 16.0 + shift), cy = std::floor(s.KiatuTen[k][1] / 16.0 + shift);
    for (int r = 1; r <= radius; ++r) {
      double sum = 0;
      int n = 0;
      // Takes 31 samples at steps of kPi / 16. On small rings several samples fall on one node,
      // and that node then counts once per sample in the mean, so the weights depend on this exact
      // sampling.
      for (int j = 0; j <= 30; ++j) {
        const double a = j * kPi / 16;
        const int x = static_cast<int>(std::floor(cx + r * std::sin(a)));
        const int y = static_cast<int>(std::floor(cy + r * std::cos(a)));
        if (Inside(x) && Inside(y) && g[x][y] != 0) sum += g[x][y], ++n;
      }
      // A ring without any value is left alone; this also prevents a division by zero.
      if (n == 0) continue;
      for (int j = 0; j <= 30; ++j) {
        const double a = j * kPi / 16;
        const int x = static_cast<int>(std::floor(cx + r * std::sin(a)));
        const int y = static_cast<int>(std::floor(cy + r * std::cos(a)));
        // Rings read from g and write to the work grid, so one ring's mean does not feed another
        // in the same call. Where rings of two centres cross, the later centre's value stands.
        if (Inside(x) && Inside(y) && (every_node || g[x][y] == 0)) s.KiatuGrid2[x][y] = RoundHalfEven(sum / n);
      }
    }
  }
  // Only empty nodes take the work value. What AverageCentreRings wrote for filled nodes stays
  // behind in KiatuGrid2, where a following SmoothGrid picks it up for the marked ones.
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy)
      if (g[ix][iy] == 0) g[ix][iy] = s.KiatuGrid2[ix][iy];
}
void FillCentreRings(ObservationStore& s, int radius) { reference::Rings(s, radius, false, false); }
void AverageCentreRings(ObservationStore& s, int radius) { reference::Rings(s, radius, true, true); }

// Continues the trend of two filled nodes in a line out to this node and averages the directions
// that have such a pair. With none, KiatuGrid2 keeps its old value.
void ExtrapolateNode(ObservationStore& s, int ix, int iy) {
  const Grid& g = s.KiatuGrid;
  const int dirs[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  double sum = 0;
  int n = 0;
  for (const auto& d : dirs) {
    // Testing the far node is enough: when this node and the one two steps away are both inside,
    // the one between them is too.
    const int x1 = ix + d[0], y1 = iy + d[1], x2 = ix + 2 * d[0], y2 = iy + 2 * d[1];
    if (Inside(x2) && Inside(y2) && g[x1][y1] > 0 && g[x2][y2] > 0) {
      // Adds two thirds of the last difference to the nearer value. With 101000 next to the node
      // and 100700 behind it: (505000 - 201400) / 3 = 101200, where a full step would give 101300.
      sum += (5 * g[x1][y1] - 2 * g[x2][y2]) / 3.0;
      ++n;
    }
  }
  if (n > 0) s.KiatuGrid2[ix][iy] = RoundHalfEven(sum / n);
}

void ExtrapolateSpiral(ObservationStore& s, int32_t& status) {
  Grid& g = s.KiatuGrid;
  // 12.5 rounds to the even 12, so the squares around (12, 12) reach coordinates 0 to 24 and cover
  // the inside nodes. The centre itself belongs to no square and is not visited; it can be filled
  // by interpolation.
  const int cx = RoundHalfEven(25 / 2.0), cy = RoundHalfEven(25 / 2.0);
  auto visit = [&](int x, int y) {
    if (Inside(x) && Inside(y) && g[x][y] == 0) reference::ExtrapolateNode(s, x, y);
  };
  // Walks the four sides of the square at distance k. Each side leaves out one corner, so that the
  // four corners are visited once. The order has no effect on the values, because a visit reads
  // KiatuGrid and writes only its own node of KiatuGrid2.
  for (int k = 1; k <= cx; ++k) {
    for (int x = cx - k; x <= cx + k - 1; ++x) visit(x, cy - k);
    for (int y = cy - k; y <= cy + k - 1; ++y) visit(cx + k, y);
    for (int x = cx - k + 1; x <= cx + k; ++x) visit(x, cy + k);
    for (int y = cy - k + 1; y <= cy + k; ++y) visit(cx - k, y);
  }
  int count = 0;
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) {
      // New values enter the grid only now, after the walk, so one call extends the filled area by
      // one layer. The count below includes these new nodes and the border nodes.
      if (g[ix][iy] == 0) g[ix][iy] = s.KiatuGrid2[ix][iy];
      if (g[ix][iy] > 0) ++count;
    }
  // 24 x 24 is the number of inside nodes, but filled border nodes count as well: 575 inside nodes
  // and one border node also give -1, which stands for complete.
  status = 24 * 24 <= count ? -1 : 1;
}

// Replaces each node by the mean of its own value and the mean of its positive inside neighbours.
// Results collect in KiatuGrid2, so the nodes are smoothed from the same state whatever the order
// of the loops.
void SmoothGrid(ObservationStore& s) {
  Grid& g = s.KiatuGrid;
  const int around[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int iy = 0; iy <= 25; ++iy)
    for (int ix = 0; ix <= 25; ++ix) {
      // A marked node is not computed, yet the copy at the end still gives it the value in
      // KiatuGrid2. That is how a ring mean left there by AverageCentreRings gets into the field.
      if (s.KoteiGrid[ix][iy] == -1) continue;
      double sum = 0;
      int n = 0;
      for (const auto& d : around) {
        const int x = ix + d[0], y = iy + d[1];
        if (Inside(x) && Inside(y) && g[x][y] > 0) sum += g[x][y], ++n;
      }
      if (n == 0) continue;
      s.KiatuGrid2[ix][iy] = RoundHalfEven(sum / n);
      // Rounds twice, to even both times, and the second step starts from the rounded mean. A
      // neighbour mean of 101000.5 becomes 101000; with an own value of 101003 the half is
      // 101001.5, which becomes 101002. A single rounding at the end could give another result.
      if (g[ix][iy] > 0) s.KiatuGrid2[ix][iy] = RoundHalfEven((s.KiatuGrid2[ix][iy] + g[ix][iy]) / 2.0);
    }
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) g[ix][iy] = s.KiatuGrid2[ix][iy];
}

// The order is part of the result: reports and isobars first, then values spread from close pairs
// and centre rings, then the outward fill, and smoothing last. The two grids are zeroed by the
// first step and the marks by the second, so nothing from an earlier map survives.
FieldResult ComputePressureField(ObservationStore& s) {
  reference::BuildPointList(s);
  reference::BinObservations(s);
  reference::RasterizeIsobarPoints(s);
  reference::InterpolatePairs(s);
  reference::FillCentreRings(s, 4);
  // Repeated because each pass may use only values from before it; nodes filled in one pass become
  // sources for the next.
  for (int i = 0; i < 4; ++i) reference::InterpolatePairs(s);
  reference::FillCentreRings(s, 8);
  reference::InterpolatePairs(s);
  FieldResult result;
  int32_t status = 1;
  do {
    // The snapshot is taken before both steps of the round, so the fill goes on as long as either
    // of them still changes something. When status is -1 the loop ends without this comparison.
    const Grid before = s.KiatuGrid;
    reference::ExtrapolateSpiral(s, status);
    reference::InterpolatePairs(s);
    ++result.passes;
    if (status != -1 && s.KiatuGrid == before) break;
  } while (status != -1);
  result.complete = status == -1;
  // The ring means have to be written between smoothings. The first pass would otherwise overwrite
  // unmarked work values with nothing gained for the marked nodes, which take the ring means in
  // the next pass.
  reference::SmoothGrid(s);
  reference::AverageCentreRings(s, 3);
  for (int i = 0; i < 3; ++i) reference::SmoothGrid(s);
  return result;
}

}  // namespace reference

// ---------------------------------------------------------------------------

constexpr int kT = kStationCount;  // 54

// Every station without a pressure, no ships, no items: a blank bulletin.
std::unique_ptr<ObservationStore> BlankStore() { return std::make_unique<ObservationStore>(); }

// A store whose point list is set by hand: points k = kT + 1.. with map
// positions, kinds and pressures in hPa (stations have no pressure).
struct HandPoint {
  int x, y;
  const char* kind;
  int hpa;
};
// Skips BuildPointList and writes the slots directly. The counts must still agree with them: with
// no ships and GyogyouSu equal to the number of points, the slots from kT + 1 on are items, so
// their kinds can mark nodes and carry rings.
std::unique_ptr<ObservationStore> StoreWithPoints(std::initializer_list<HandPoint> points) {
  auto s = BlankStore();
  int k = kT;
  for (const auto& p : points) {
    ++k;
    s->KiatuTen[k] = {p.x, p.y};
    s->TitenMei[k] = p.kind;
    s->KiatuTenData[k][4] = p.hpa * 100;
  }
  s->GyogyouSu = static_cast<int16_t>(points.size());
  s->KiatuTenSu = k;
  return s;
}

// Counts any value other than 0 as filled, negative ones included, and covers the border nodes.
std::set<std::pair<int, int>> FilledNodes(const Grid& g) {
  std::set<std::pair<int, int>> nodes;
  for (int ix = 0; ix < kGridTable; ++ix)
    for (int iy = 0; iy < kGridTable; ++iy)
      if (g[ix][iy] != 0) nodes.insert({ix, iy});
  return nodes;
}

using Nodes = std::set<std::pair<int, int>>;

// Compares the work grid too, because leftovers in it can enter the field in a later step. A
// failed ASSERT leaves only this helper at the first wrong node; the calling test carries on with
// its next case.
void ExpectSameStore(const ObservationStore& got, const ObservationStore& want, const std::string& what) {
  for (int ix = 0; ix < kGridTable; ++ix)
    for (int iy = 0; iy < kGridTable; ++iy) {
      ASSERT_EQ(got.KiatuGrid[ix][iy], want.KiatuGrid[ix][iy]) << what << " KiatuGrid(" << ix << ", " << iy << ")";
      ASSERT_EQ(got.KiatuGrid2[ix][iy], want.KiatuGrid2[ix][iy]) << what << " KiatuGrid2(" << ix << ", " << iy << ")";
      ASSERT_EQ(got.KoteiGrid[ix][iy], want.KoteiGrid[ix][iy]) << what << " KoteiGrid(" << ix << ", " << iy << ")";
    }
  EXPECT_EQ(got.KiatuTenSu, want.KiatuTenSu) << what;
  EXPECT_EQ(got.KiatuTen, want.KiatuTen) << what;
  EXPECT_EQ(got.KiatuTenData, want.KiatuTenData) << what;
  EXPECT_EQ(got.TitenMei, want.TitenMei) << what;
}

// ---------------------------------------------------------------------------
// BuildPointList

TEST(BuildPointList, ListsStationsShipsAndItemsInTheirSlots) {
  auto s = BlankStore();
  fixtures::LoadFullBulletin(*s);
  s->KiatuGrid[3][3] = s->KiatuGrid2[4][4] = 5;
  BuildPointList(*s);
  // The last index is 54 + 11 ships + 8 items = 73. Ship 0 sits in slot kT + 1, and item 0 in slot
  // kT + 12, the first one after the 11 ships.
  EXPECT_EQ(s->KiatuTenSu, kT + 11 + 8);
  EXPECT_EQ(s->KiatuTen[12], (std::array<int32_t, 2>{263, 187}));
  EXPECT_EQ(s->KiatuTenData[12][4], 101700);
  EXPECT_EQ(s->KiatuTen[kT], (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(s->KiatuTenData[kT][4], 0);
  // Ship 0 at 145 E 35 N, item 0 the high at 116 E 38 N, projected.
  EXPECT_EQ(s->KiatuTen[kT + 1], (std::array<int32_t, 2>{329, 178}));
  EXPECT_EQ(s->KiatuTenData[kT + 1][4], 101400);
  EXPECT_EQ(s->KiatuTen[kT + 12], (std::array<int32_t, 2>{147, 136}));
  EXPECT_EQ(s->TitenMei[kT + 12], "高気圧");
  EXPECT_EQ(s->KiatuTenData[kT + 12][4], 103000);
  EXPECT_EQ(s->TitenMei[kT + 15], "そこから");
  EXPECT_EQ(s->KiatuGrid[3][3], 0);
  EXPECT_EQ(s->KiatuGrid2[4][4], 0);
}

// Repair: the ship slots used to keep the kind text of an earlier list (or an
// isobar file), so a ship could be taken for a high or an isobar point.
TEST(BuildPointList, ClearsStaleKindsInTheSlotPastTheStationsAndInTheShipSlots) {
  auto s = BlankStore();
  fixtures::AddShip(*s, 140, 30, 1019);
  fixtures::AddShip(*s, 145, 35, 1014);
  s->TitenMei[kT] = "高気圧";
  s->TitenMei[kT + 1] = "等圧線";
  s->TitenMei[kT + 2] = "台風";
  s->TitenMei[kT + 3] = "低気圧";  // beyond the list: left alone
  BuildPointList(*s);
  EXPECT_EQ(s->TitenMei[kT], "");
  EXPECT_EQ(s->TitenMei[kT + 1], "");
  EXPECT_EQ(s->TitenMei[kT + 2], "");
  EXPECT_EQ(s->TitenMei[kT + 3], "低気圧");
  EXPECT_EQ(s->TitenMei[kT - 1], "富士山");
}

TEST(BuildPointList, NeverRunsPastTheTablesWhenTheCountsAreTooLarge) {
  auto s = BlankStore();
  s->SenpakuSu = 40;
  s->GyogyouSu = 40;
  for (int i = 0; i < 40; ++i) s->GyogyouSyurui[i] = "item" + std::to_string(i);
  BuildPointList(*s);
  // 54 + 40 ships leave room for 6 items.
  EXPECT_EQ(s->KiatuTenSu, kLastPointIndex);
  // The 40 ships end at slot 94, so item0 takes slot 95 and item5 the last one, 100. The remaining
  // items are dropped without touching the ships.
  EXPECT_EQ(s->TitenMei[kLastPointIndex], "item5");
  EXPECT_EQ(s->TitenMei[kT + 40], "");
}

// ---------------------------------------------------------------------------
// BinObservations

TEST(BinObservations, AveragesEachReportOntoTheNodesOfItsCatchment) {
  struct Case {
    int x, y;
    Nodes nodes;
  } cases[] = {
      {100, 100, {{7, 7}}},   {96, 100, {{6, 7}, {7, 7}}},  // on a vertical border: both sides
      {100, 96, {{7, 6}}},                                  // on a horizontal border: its own y only
      {100, 97, {{7, 7}}},    {0, 0, {{0, 0}, {1, 0}}},     // where a failed projection lands
      {400, 400, {{25, 25}}}, {-16, 5, {{0, 1}}},          {-17, 5, {}}, {401, 100, {}}, {100, 401, {}},
  };
  // The limits follow from the cells: ix 0 takes x from -16 to 0 and ix 25 takes x up to 400, so
  // -17 and 401 belong to no node.
  for (const auto& c : cases) {
    auto s = StoreWithPoints({{c.x, c.y, "", 1012}});
    BinObservations(*s);
    EXPECT_EQ(FilledNodes(s->KiatuGrid), c.nodes) << c.x << ", " << c.y;
    for (const auto& [ix, iy] : c.nodes) EXPECT_EQ(s->KiatuGrid[ix][iy], 101200);
  }
}

TEST(BinObservations, TakesTheRoundedMeanOfThePositiveReports) {
  struct Case {
    int p1, p2, p3, mean;
  } cases[] = {
      {1010, 1013, 0, 101150},    {1010, 1011, 0, 101050}, {1010, 1010, 1011, 101033},
      {1010, 1011, 1011, 101067}, {1012, -5, 0, 101200},  // 0 or less is no report
  };
  for (const auto& c : cases) {
    // All three points lie in the cell of node (7, 7), x 96 to 112 and y above 96 to 112.
    // Pressures 1010, 1010 and 1011 give 303100 / 3 = 101033.3, stored as 101033.
    auto s = StoreWithPoints({{100, 100, "", c.p1}, {110, 110, "", c.p2}, {97, 112, "", c.p3}});
    BinObservations(*s);
    EXPECT_EQ(s->KiatuGrid[7][7], c.mean) << c.p1 << " " << c.p2 << " " << c.p3;
  }
}

// Repair: the first station used to be skipped.
TEST(BinObservations, CountsTheFirstStation) {
  auto s = BlankStore();
  s->TenkiData[0][4] = 1002;  // 石垣島 at (173, 270)
  BuildPointList(*s);
  BinObservations(*s);
  // 173 / 16 = 10.8 and 270 / 16 = 16.9, and the upper node of that cell is (11, 17).
  EXPECT_EQ(FilledNodes(s->KiatuGrid), (Nodes{{11, 17}}));
  EXPECT_EQ(s->KiatuGrid[11][17], 100200);
}

TEST(BinObservations, MarksOnlyNodesThatTookTheCentreOfAHighLowOrTyphoon) {
  auto s = StoreWithPoints({{100, 100, "高気圧", 1030},
                            {200, 200, "台風", 960},
                            {300, 100, "寒冷前線", 1000},
                            {300, 300, "低気圧", 0},
                            {96, 300, "低気圧", 996}});
  // An old mark that must be gone afterwards, since binning resets every node's mark. The front
  // and the low without a pressure leave none, while the low on the border at x = 96 marks two
  // nodes.
  s->KoteiGrid[20][20] = -1;
  BinObservations(*s);
  Nodes marked;
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy)
      if (s->KoteiGrid[ix][iy] == -1) marked.insert({ix, iy});
  EXPECT_EQ(marked, (Nodes{{7, 7}, {13, 13}, {6, 19}, {7, 19}}));
}

// ---------------------------------------------------------------------------
// RasterizeIsobarPoints

TEST(RasterizeIsobarPoints, JoinsConsecutivePointsOfEqualPressure) {
  struct Case {
    const char* what;
    int x1, y1, p1, x2, y2, p2;
    Nodes nodes;
  } cases[] = {
      {"vertical", 48, 160, 1000, 48, 224, 1000, {{3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}}},
      {"vertical, upwards", 48, 224, 1000, 48, 160, 1000, {{3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}}},
      {"horizontal", 100, 40, 1000, 60, 44, 1000, {{4, 3}, {5, 3}, {6, 3}}},
      {"diagonal y = x + 7", 48, 160, 1000, 80, 192, 1000, {{3, 10}, {4, 11}, {5, 12}}},
      {"diagonal, backwards", 80, 192, 1000, 48, 160, 1000, {{3, 10}, {4, 11}, {5, 12}}},
      {"steep", 32, 32, 1000, 48, 96, 1000, {{2, 2}, {2, 3}, {2, 4}, {3, 4}, {3, 5}, {3, 6}}},
      {"unequal pressures", 48, 160, 1000, 80, 192, 1002, {{3, 10}, {5, 12}}},
      {"nearest node rounds", 55, 168, 1000, 56, 168, 1000, {{3, 11}, {4, 11}}},
  };
  for (const auto& c : cases) {
    auto s = StoreWithPoints({{c.x1, c.y1, "等圧線", c.p1}, {c.x2, c.y2, "等圧線", c.p2}});
    RasterizeIsobarPoints(*s);
    EXPECT_EQ(FilledNodes(s->KiatuGrid), c.nodes) << c.what;
    // The set is ordered by x, then y, so this is the node with the lowest coordinates. In the one
    // case with two pressures it belongs to the point of 1000 hPa, the lower of the two.
    const auto& [ix, iy] = *c.nodes.begin();
    EXPECT_EQ(s->KiatuGrid[ix][iy], std::min(c.p1, c.p2) * 100) << c.what;
  }
}

TEST(RasterizeIsobarPoints, UsesOnlyIsobarPointsAndStartsAChainAtEachChangeOfPressure) {
  auto s = StoreWithPoints({{48, 48, "等圧線", 1000},
                            {48, 96, "等圧線", 1000},
                            {96, 96, "等圧線", 1004},
                            {160, 96, "等圧線", 1004},
                            {160, 160, "高気圧", 1004},
                            {160, 224, "等圧線", 1004}});
  RasterizeIsobarPoints(*s);
  // Nodes (4, 6) and (5, 6) stay empty because the pressure changes from 1000 to 1004 there. The
  // high between the last two isobar points keeps the column from (10, 6) to (10, 14) open, so
  // only its ends are set.
  Nodes want = {{3, 3}, {3, 4}, {3, 5}, {3, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}, {10, 14}};
  EXPECT_EQ(FilledNodes(s->KiatuGrid), want);
  EXPECT_EQ(s->KiatuGrid[3][6], 100000);
  EXPECT_EQ(s->KiatuGrid[6][6], 100400);
}

// Repair: an isobar point whose nearest node is off the grid used to write
// outside it; the nodes of its join that are on the grid are still written.
TEST(RasterizeIsobarPoints, WritesNoNodeOffTheGrid) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    Nodes nodes;
  } cases[] = {
      {"alone east of the map", 440, 80, 440, 80, {}},
      {"horizontal join out of the map", 440, 80, 368, 80, {{23, 5}, {24, 5}, {25, 5}}},
      {"vertical join out of the map", 80, 20, 80, -40, {{5, 0}, {5, 1}}},
      {"diagonal join out of the map", 448, 448, 384, 384, {{24, 24}, {25, 25}}},
  };
  // Points may round to nodes well outside: 440 / 16 + 0.5 gives node 28, so the horizontal join
  // runs from 23 to 28 and keeps 23 to 25. The vertical one runs from y -2 to 1 and keeps 0 and 1.
  for (const auto& c : cases) {
    auto s = StoreWithPoints({{c.x1, c.y1, "等圧線", 1008}, {c.x2, c.y2, "等圧線", 1008}});
    RasterizeIsobarPoints(*s);
    EXPECT_EQ(FilledNodes(s->KiatuGrid), c.nodes) << c.what;
  }
}

// ---------------------------------------------------------------------------
// FindNeighbours and InterpolatePairs

TEST(FindNeighbours, FindsTheFirstFilledNodeInEachDirectionWithinReach) {
  struct Case {
    const char* what;
    int ix, iy;
    std::vector<std::pair<int, int>> filled;
    Kyori want;
    int32_t value = 100000;
  } cases[] = {
      {"axes within 5", 10, 10, {{15, 10}, {10, 12}, {6, 10}, {10, 9}}, {0, 0, 2, 0, 4, 0, 5, 0, 1, 0}},
      {"axes beyond 5", 10, 10, {{16, 10}, {10, 16}}, {}},
      {"nearest wins", 10, 10, {{12, 10}, {14, 10}}, {0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
      {"diagonals within 3", 10, 10, {{13, 13}, {12, 8}, {9, 9}, {7, 13}}, {0, 3, 0, 3, 0, 0, 0, 1, 0, 2}},
      {"diagonals beyond 3", 10, 10, {{14, 14}, {6, 6}}, {}},
      {"border nodes are no sources", 3, 3, {{0, 3}, {3, 0}, {0, 0}, {25, 3}}, {}},
      {"a border row is searched along itself", 5, 0, {{8, 0}, {1, 0}}, {0, 0, 0, 0, 4, 0, 3, 0, 0, 0}},
      {"a negative value counts as filled", 10, 10, {{11, 10}}, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, -1},
  };
  for (const auto& c : cases) {
    auto s = BlankStore();
    for (const auto& [x, y] : c.filled) s->KiatuGrid[x][y] = c.value;
    Kyori kyori;
    // Starting from 7 shows that directions without a hit are really set to 0 and not just left
    // alone.
    kyori.fill(7);
    FindNeighbours(*s, c.ix, c.iy, 5, kyori);
    EXPECT_EQ(kyori, c.want) << c.what;
  }
}

TEST(FindNeighbours, CopiesAFilledNodeAndLeavesTheDistancesAlone) {
  auto s = BlankStore();
  s->KiatuGrid[10][10] = 101000;
  s->KiatuGrid[12][10] = 101200;
  Kyori kyori;
  kyori.fill(7);
  FindNeighbours(*s, 10, 10, 5, kyori);
  EXPECT_EQ(s->KiatuGrid2[10][10], 101000);
  for (int v : kyori) EXPECT_EQ(v, 7);
}

TEST(InterpolatePairs, WeightsTheClosestOppositePairLinearly) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, int>> filled;  // around node (10, 10)
    int want;
  } cases[] = {
      {"horizontal 2 + 1", {{8, 10, 100800}, {11, 10, 101100}}, 101000},
      {"equal sums keep the horizontal pair",
       {{9, 10, 100000}, {13, 10, 100400}, {10, 8, 102000}, {10, 12, 103000}},
       100100},
      {"a strictly smaller sum wins", {{9, 10, 100000}, {13, 10, 100400}, {10, 9, 102000}, {10, 11, 103000}}, 102500},
      {"rising diagonal", {{11, 9, 101000}, {8, 12, 100000}}, 100667},
      {"falling diagonal over vertical", {{9, 9, 101000}, {11, 11, 101001}, {10, 7, 99000}, {10, 13, 99000}}, 101000},
      {"half to even", {{9, 10, 101001}, {11, 10, 101002}}, 101002},
      {"one side only", {{9, 10, 101000}, {10, 7, 101000}}, 0},
  };
  // Two cases by hand: the rising diagonal has 101000 at distance 1 and 100000 at distance 2, so
  // (202000 + 100000) / 3 = 100667. The falling diagonal has a sum of 2 against the vertical 6,
  // and its mean 101000.5 goes to the even 101000.
  for (const auto& c : cases) {
    auto s = BlankStore();
    for (const auto& [x, y, v] : c.filled) s->KiatuGrid[x][y] = v;
    InterpolatePairs(*s);
    EXPECT_EQ(s->KiatuGrid[10][10], c.want) << c.what;
    EXPECT_EQ(s->KiatuGrid2[10][10], c.want) << c.what;
  }
}

// A step whose value for an empty node comes out as 0 still writes it into
// the work grid, over whatever was there, and so leaves the node empty.
TEST(Steps, WriteAValueOf0IntoTheWorkGrid) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, int>> filled;  // around node (10, 10)
    void (*step)(ObservationStore&);
  } cases[] = {
      {"interpolation: -2 and 1 give -0.5, to even 0", {{9, 10, -2}, {11, 10, 1}}, InterpolatePairs},
      {"extrapolation: (5 x 2 - 2 x 5) / 3",
       {{11, 10, 2}, {12, 10, 5}},
       [](ObservationStore& s) {
         int32_t status;
         ExtrapolateSpiral(s, status);
       }},
  };
  for (const auto& c : cases) {
    auto s = BlankStore();
    for (const auto& [x, y, v] : c.filled) s->KiatuGrid[x][y] = v;
    // A stand-out old value: if a step treated a result of 0 as no result, 77 would remain in the
    // work grid and could fill the node later.
    s->KiatuGrid2[10][10] = 77;
    auto want = std::make_unique<ObservationStore>(*s);
    c.step(*s);
    // The table holds plain function pointers, so the step can be recognised by comparing them and
    // matched with its slow counterpart. A new row with another step needs its own branch here.
    if (c.step == InterpolatePairs)
      reference::InterpolatePairs(*want);
    else {
      int32_t status;
      reference::ExtrapolateSpiral(*want, status);
    }
    EXPECT_EQ(want->KiatuGrid2[10][10], 0) << c.what;  // the case is what it says
    ExpectSameStore(*s, *want, c.what);
  }
}

TEST(InterpolatePairs, ReadsOnlyValuesFromBeforeThePass) {
  auto s = BlankStore();
  s->KiatuGrid[5][10] = 100000;
  s->KiatuGrid[7][10] = 100200;
  s->KiatuGrid[13][10] = 100800;
  InterpolatePairs(*s);
  // Node 6 lies midway between 5 and 7. Node 8 is one step from 7 and five from 13: (100200 x 5 +
  // 100800) / 6 = 100300.
  EXPECT_EQ(s->KiatuGrid[6][10], 100100);
  // (8, 10) is filled in this pass, but (9, 10) still sees 7 and 13.
  EXPECT_EQ(s->KiatuGrid[8][10], 100300);
  EXPECT_EQ(s->KiatuGrid[9][10], 100400);
}

// ---------------------------------------------------------------------------
// Rings

TEST(FillCentreRings, SpreadsTheRingAverageOntoTheEmptyNodesOfTheRing) {
  // A high at (100, 100): centre node (7, 7). Ring 1 samples, with the
  // engine's pi: (7, 8) once, (7, 7) eight times, (7, 6) eight, (6, 6) eight,
  // (6, 7) six.
  auto s = StoreWithPoints({{100, 100, "高気圧", 1030}});
  s->KiatuGrid[7][7] = 103000;
  s->KiatuGrid[7][8] = 101200;
  FillCentreRings(*s, 1);
  EXPECT_EQ(FilledNodes(s->KiatuGrid), (Nodes{{7, 7}, {7, 8}, {7, 6}, {6, 6}, {6, 7}}));
  // (824000 + 101200) / 9 = 102800. Node (7, 7) counts eight times because eight samples of ring 1
  // fall on it; the plain mean of the two values would be 102100.
  const int32_t mean = RoundHalfEven((8 * 103000.0 + 101200) / 9);
  EXPECT_EQ(s->KiatuGrid[7][6], mean);
  EXPECT_EQ(s->KiatuGrid[6][6], mean);
  EXPECT_EQ(s->KiatuGrid[6][7], mean);
  EXPECT_EQ(s->KiatuGrid[7][7], 103000);
  EXPECT_EQ(s->KiatuGrid[7][8], 101200);
}

TEST(FillCentreRings, LeavesRingsWithoutAValueAndOtherKindsAlone) {
  auto s = StoreWithPoints({{100, 100, "寒冷前線", 1000}, {300, 300, "低気圧", 996}});
  s->KiatuGrid[7][7] = 103000;
  // The front is no centre, so the value at (7, 7) is not spread. The low is one, but its rings up
  // to radius 4 around node (19, 19) hold no value to average.
  FillCentreRings(*s, 4);
  EXPECT_EQ(FilledNodes(s->KiatuGrid), (Nodes{{7, 7}}));
}

TEST(AverageCentreRings, ChangesAFullGridOnlyThroughTheNextSmoothing) {
  auto s = StoreWithPoints({{200, 200, "低気圧", 996}});
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s->KiatuGrid[ix][iy] = s->KiatuGrid2[ix][iy] = 100000 + 10 * ix + 100 * iy;
  // A marked node on ring 2 of the low's nearest node (13, 13), and one off
  // the rings.
  s->KoteiGrid[14][15] = -1;
  s->KoteiGrid[20][20] = -1;
  const Grid before = s->KiatuGrid;
  AverageCentreRings(*s, 3);
  EXPECT_EQ(s->KiatuGrid, before);
  // Makes sure that the ring mean differs from the old value; otherwise the check after smoothing
  // could pass without the mean having been taken over. Node (20, 20) is marked too, but no ring
  // reaches it, so it keeps its value.
  ASSERT_NE(s->KiatuGrid2[14][15], before[14][15]);
  const int32_t ring_mean = s->KiatuGrid2[14][15];
  SmoothGrid(*s);
  EXPECT_EQ(s->KiatuGrid[14][15], ring_mean);
  EXPECT_EQ(s->KiatuGrid[20][20], before[20][20]);
}

// The ring nodes come from a table of offsets; it must give the node of the
// direct formula around every centre, on and off the grid, for every radius.
TEST(Rings, MatchTheDirectFormulaAroundEveryCentre) {
  std::mt19937 random(11);
  // The map spans 0 to 400, so this range puts centres far off both sides. The second centre has x
  // and y swapped, which makes rings of two centres cross in some of the trials.
  for (int x = -180; x <= 560; x += 5) {
    const int y = 400 - x + static_cast<int>(random() % 64);
    for (const char* kind : {"高気圧", "台風"}) {
      auto fast = StoreWithPoints({{x, y, kind, 1000}, {y, x, "低気圧", 990}});
      for (int ix = 0; ix <= 25; ++ix)
        for (int iy = 0; iy <= 25; ++iy) {
          const auto roll = random() % 4;
          fast->KiatuGrid[ix][iy] = roll == 0 ? 0 : 99000 + static_cast<int32_t>(random() % 4000);
          // Small nonzero leftovers in the work grid: an empty node that no ring reaches takes one
          // of them, and both versions must do so alike.
          fast->KiatuGrid2[ix][iy] = static_cast<int32_t>(random() % 3);
        }
      auto slow = std::make_unique<ObservationStore>(*fast);
      auto fast2 = std::make_unique<ObservationStore>(*fast);
      auto slow2 = std::make_unique<ObservationStore>(*fast);
      // Runs through radii 1 to 14 as x advances by 5. Adding 200 keeps the left operand of %
      // positive, since x / 5 goes down to -36.
      const int radius = 1 + (x / 5 + 200) % 14;
      FillCentreRings(*fast, static_cast<int16_t>(radius));
      reference::FillCentreRings(*slow, radius);
      ExpectSameStore(*fast, *slow, "FillCentreRings at x " + std::to_string(x));
      AverageCentreRings(*fast2, static_cast<int16_t>(radius));
      reference::AverageCentreRings(*slow2, radius);
      ExpectSameStore(*fast2, *slow2, "AverageCentreRings at x " + std::to_string(x));
    }
  }
}

// ---------------------------------------------------------------------------
// Extrapolation

TEST(ExtrapolateNode, ExtendsEachFilledLineOfTwoAndAveragesTheDirections) {
  struct Case {
    const char* what;
    int ix, iy;
    std::vector<std::tuple<int, int, int>> filled;
    int want;  // 0: KiatuGrid2 unchanged
  } cases[] = {
      {"one direction", 10, 10, {{11, 10, 101000}, {12, 10, 100700}}, 101200},
      {"two directions", 10, 10, {{11, 10, 101000}, {12, 10, 100700}, {10, 9, 101000}, {10, 8, 101000}}, 101100},
      {"diagonal", 10, 10, {{9, 11, 100000}, {8, 12, 100300}}, 99800},
      {"one node only", 10, 10, {{11, 10, 101000}}, 0},
      {"second node on the border", 2, 10, {{1, 10, 101000}, {0, 10, 100700}}, 0},
      {"a value of 0 or less", 10, 10, {{11, 10, 101000}, {12, 10, -5}}, 0},
  };
  for (const auto& c : cases) {
    auto s = BlankStore();
    for (const auto& [x, y, v] : c.filled) s->KiatuGrid[x][y] = v;
    // The step writes to the work grid only, so KiatuGrid stays 0 at the node in each case. In the
    // two-direction case 101200 and 101000 average to 101100.
    ExtrapolateNode(*s, c.ix, c.iy);
    EXPECT_EQ(s->KiatuGrid2[c.ix][c.iy], c.want) << c.what;
    EXPECT_EQ(s->KiatuGrid[c.ix][c.iy], 0) << c.what;
  }
}

TEST(ExtrapolateSpiral, FillsOneRoundFromValuesBeforeTheCallAndReportsCompletion) {
  auto s = BlankStore();
  s->KiatuGrid[5][5] = 101000;
  s->KiatuGrid[6][5] = 100700;
  // This pair lies in line with (12, 12) and would give it a value if that node were visited. It
  // shows that the spiral skips the centre rather than finding nothing to extend.
  s->KiatuGrid[13][12] = 101000;
  s->KiatuGrid[14][12] = 100700;
  int32_t status = 0;
  ExtrapolateSpiral(*s, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(s->KiatuGrid[4][5], 101200);
  EXPECT_EQ(s->KiatuGrid[3][5], 0);  // only from values before the call
  // The grid's centre node is never extrapolated.
  EXPECT_EQ(s->KiatuGrid[12][12], 0);

  auto full = BlankStore();
  for (int ix = 1; ix <= 24; ++ix)
    for (int iy = 1; iy <= 24; ++iy) full->KiatuGrid[ix][iy] = 101000;
  // Leaves a hole in the one inside node that the spiral does not visit. The count therefore stays
  // at 575 even though the neighbours of the hole are all filled.
  full->KiatuGrid[12][12] = 0;
  ExtrapolateSpiral(*full, status);
  EXPECT_EQ(status, 1);  // 575 nodes
  full->KiatuGrid[0][0] = 101000;
  ExtrapolateSpiral(*full, status);
  EXPECT_EQ(status, -1);  // 576 nodes, counting the border
}

// ---------------------------------------------------------------------------
// SmoothGrid

TEST(SmoothGrid, AveragesTheInsideNeighboursAndTheNodeItself) {
  auto s = BlankStore();
  for (int ix = 9; ix <= 11; ++ix)
    for (int iy = 9; iy <= 11; ++iy) s->KiatuGrid[ix][iy] = 101000;
  s->KiatuGrid[11][11] = 101004;  // eight neighbours of (10, 10): 101000.5
  s->KiatuGrid[10][10] = 101003;
  s->KiatuGrid[1][1] = 99000;
  s->KiatuGrid2[20][20] = 77;
  s->KoteiGrid[9][9] = -1;
  s->KiatuGrid2[9][9] = 102222;
  SmoothGrid(*s);
  // Neighbours 101000.5 to 101000 (even); with its own value 101001.5 to 101002.
  EXPECT_EQ(s->KiatuGrid[10][10], 101002);
  // The corner node's only inside neighbour is (1, 1).
  EXPECT_EQ(s->KiatuGrid[0][0], 99000);
  // A marked node takes whatever the work grid holds; so does a node with no
  // inside neighbour of value.
  EXPECT_EQ(s->KiatuGrid[9][9], 102222);
  EXPECT_EQ(s->KiatuGrid[20][20], 77);
  // The final copy leaves both grids equal, so a step that reads KiatuGrid2 after a smoothing
  // finds the smoothed field in it.
  EXPECT_EQ(s->KiatuGrid, s->KiatuGrid2);
}

// Values beyond what the smoothing's vectors hold exactly (a damaged file, a
// slip in the typing), in KiatuGrid or in the work grid: the transcription's
// grids all the same, the rings averaged too.
TEST(SmoothGrid, MatchesTheTranscriptionBeyondTheVectorsBound) {
  struct Case {
    const char* what;
    int32_t extreme;
    int every;     // every n-th node takes it; 0: node (7, 7) alone
    bool in_work;  // in the work grid instead
  } cases[] = {
      {"one node just beyond 1310.72 hPa", 1 << 17, 0, false},
      {"one node just within", (1 << 17) - 1, 0, false},
      {"many nodes far beyond", 1 << 28, 7, false},
      {"many far below", -(1 << 28), 5, false},
      {"a work value far beyond", 1 << 28, 0, true},
  };
  std::mt19937 random(41);
  for (const auto& c : cases) {
    auto s = StoreWithPoints({{200, 200, "低気圧", 996}, {100, 300, "高気圧", 1030}});
    for (int ix = 0; ix <= 25; ++ix)
      for (int iy = 0; iy <= 25; ++iy) {
        s->KiatuGrid[ix][iy] = 100000 + 10 * ix + 100 * iy;
        s->KiatuGrid2[ix][iy] = static_cast<int32_t>(random() % 3);
        const bool extreme = c.every == 0 ? ix == 7 && iy == 7 : (ix * 26 + iy) % c.every == 0;
        // The conditional yields a reference to one of the two grids, so the extreme value goes
        // straight into the chosen one. In the last case the work value at (7, 7) matters because
        // that node is marked and takes it over.
        if (extreme) (c.in_work ? s->KiatuGrid2 : s->KiatuGrid)[ix][iy] = c.extreme;
      }
    s->KoteiGrid[7][7] = s->KoteiGrid[13][13] = s->KoteiGrid[14][15] = -1;
    auto want = std::make_unique<ObservationStore>(*s);
    SmoothGrid(*s);
    reference::SmoothGrid(*want);
    ExpectSameStore(*s, *want, std::string("SmoothGrid, ") + c.what);
    // Continues from the smoothed stores instead of fresh ones, so extreme values that came
    // through the smoothing also enter the ring means.
    AverageCentreRings(*s, 3);
    reference::AverageCentreRings(*want, 3);
    ExpectSameStore(*s, *want, std::string("AverageCentreRings, ") + c.what);
  }
}

// Means are taken as double quotients; the engine multiplies by a reciprocal
// where that rounds alike. Every count it can meet, over the sums of
// pressures and well beyond.
TEST(RoundedMean, RoundsLikeTheDoubleQuotient) {
  // A ring has at most 31 samples and a node at most 8 neighbours, so 31 is the largest count
  // these means need.
  for (int count = 1; count <= 31; ++count) {
    for (int64_t sum = -2000; sum <= 2000; ++sum)
      ASSERT_EQ(RoundedMean(sum, count), RoundHalfEven(static_cast<double>(sum) / count)) << sum << " / " << count;
    // Means from 800 to 1200 hPa in scaled units. The step grows with the count, from 1 at counts
    // up to 3 to 8 at count 31.
    for (int64_t sum = count * int64_t{80000}; sum <= count * int64_t{120000}; sum += 1 + count / 4)
      ASSERT_EQ(RoundedMean(sum, count), RoundHalfEven(static_cast<double>(sum) / count)) << sum << " / " << count;
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i) {
    const int count = 1 + static_cast<int>(random() % 31);
    // Any sum of `count` 32-bit values.
    const auto sum = static_cast<int64_t>(random() % (static_cast<uint64_t>(count) << 32)) - count * (int64_t{1} << 31);
    ASSERT_EQ(RoundedMean(sum, count), RoundHalfEven(static_cast<double>(sum) / count)) << sum << " / " << count;
  }
}

// ---------------------------------------------------------------------------
// The fast steps against the transcription, on random grids.

Grid RandomGrid(std::mt19937& random, int percent_filled) {
  // About one filled node in 50 gets a value from -999 to 0. Negative values count as filled for
  // interpolation but are refused by extrapolation and smoothing, so these nodes tell the tests !=
  // 0 and > 0 apart.
  Grid g{};
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy)
      if (static_cast<int>(random() % 100) < percent_filled)
        g[ix][iy] =
            random() % 50 == 0 ? -static_cast<int32_t>(random() % 1000) : 98000 + static_cast<int>(random() % 6000);
  return g;
}

// Runs the four-lane versions of the vector loops while it lives.
struct FourLanes {
  // Switches a setting shared by the whole process. The destructor puts it back even when a failed
  // ASSERT leaves the test early, but it sets true whatever was there before, so two of these must
  // not be nested.
  FourLanes() { SetAvx2ForTesting(false); }
  ~FourLanes() { SetAvx2ForTesting(true); }
};

void ExpectStepsLikeTheTranscriptionOnRandomGrids();

// In both vector widths: the eight-lane versions where this processor has
// AVX2, and the portable four-lane ones.
TEST(Steps, MatchTheTranscriptionOnRandomGrids) {
  ExpectStepsLikeTheTranscriptionOnRandomGrids();
  FourLanes four;
  ExpectStepsLikeTheTranscriptionOnRandomGrids();
}

void ExpectStepsLikeTheTranscriptionOnRandomGrids() {
  std::mt19937 random(3);
  for (int trial = 0; trial < 300; ++trial) {
    auto fast = BlankStore();
    // Between 3 and 62 percent of the nodes are filled, which ranges from almost no pairs to a
    // value in nearly every direction.
    fast->KiatuGrid = RandomGrid(random, 3 + trial % 60);
    // A stale work grid: InterpolatePairs leaves it where it finds no pair.
    fast->KiatuGrid2 = RandomGrid(random, trial % 3 == 0 ? 10 : 0);
    for (int i = 0; i < 5; ++i) fast->KoteiGrid[random() % 26][random() % 26] = -1;
    const std::string what = "trial " + std::to_string(trial);
    {
      // Each step gets its own pair of copies from the same start, so a difference found in one
      // step cannot show up again as a failure of the next.
      auto f = std::make_unique<ObservationStore>(*fast), r = std::make_unique<ObservationStore>(*fast);
      InterpolatePairs(*f);
      reference::InterpolatePairs(*r);
      ExpectSameStore(*f, *r, "InterpolatePairs " + what);
    }
    {
      auto f = std::make_unique<ObservationStore>(*fast), r = std::make_unique<ObservationStore>(*fast);
      int32_t fs = 0, rs = 0;
      ExtrapolateSpiral(*f, fs);
      reference::ExtrapolateSpiral(*r, rs);
      ExpectSameStore(*f, *r, "ExtrapolateSpiral " + what);
      EXPECT_EQ(fs, rs) << what;
    }
    {
      auto f = std::make_unique<ObservationStore>(*fast), r = std::make_unique<ObservationStore>(*fast);
      SmoothGrid(*f);
      reference::SmoothGrid(*r);
      ExpectSameStore(*f, *r, "SmoothGrid " + what);
    }
    {
      auto f = std::make_unique<ObservationStore>(*fast);
      auto r = std::make_unique<ObservationStore>(*fast);
      for (int iy = 0; iy <= 25; ++iy)
        for (int ix = 0; ix <= 25; ++ix) {
          Kyori fk{}, rk{};
          // The reach runs from 2 to 7. At 2 the diagonals have reach 0 and must all stay 0.
          FindNeighbours(*f, ix, iy, 2 + trial % 6, fk);
          reference::FindNeighbours(*r, ix, iy, 2 + trial % 6, rk);
          ASSERT_EQ(fk, rk) << what << " node " << ix << ", " << iy;
        }
      ExpectSameStore(*f, *r, "FindNeighbours " + what);
    }
  }
}

TEST(Steps, BinningMatchesTheTranscription) {
  std::mt19937 random(8);
  for (int trial = 0; trial < 50; ++trial) {
    auto fast = BlankStore();
    fast->SenpakuSu = 10;
    fast->GyogyouSu = 30;
    // 54 + 10 + 30, in agreement with the two counts. Slots 55 to 64 are ships and 65 to 94 items,
    // and the boundary decides which kinds may mark a node.
    fast->KiatuTenSu = kT + 40;
    const char* kinds[] = {"高気圧", "低気圧", "台風", "寒冷前線", ""};
    for (int k = 0; k <= fast->KiatuTenSu; ++k) {
      // Many points on cell borders and off the map.
      fast->KiatuTen[k] = {static_cast<int32_t>(random() % 30) * 16 - 40 + static_cast<int32_t>(random() % 3),
                           static_cast<int32_t>(random() % 30) * 16 - 40 + static_cast<int32_t>(random() % 3)};
      fast->KiatuTenData[k][4] =
          static_cast<int32_t>(random() % 10) == 0 ? 0 : 99000 + static_cast<int>(random() % 5000);
      // Ship slots get centre kinds as well, which BuildPointList would have cleared. Binning must
      // ignore them by position alone, since only slots past the ships can mark.
      fast->TitenMei[k] = k > kT ? kinds[random() % 5] : "";
    }
    auto slow = std::make_unique<ObservationStore>(*fast);
    BinObservations(*fast);
    reference::BinObservations(*slow);
    ExpectSameStore(*fast, *slow, "trial " + std::to_string(trial));
  }
}

// ---------------------------------------------------------------------------
// ComputePressureField

struct Fixture {
  const char* name;
  void (*load)(ObservationStore&);
  // Whether the fill is expected to cover the grid. It is compared with the engine's answer
  // separately, so a wrong status shared by both versions would still be noticed.
  bool complete;
};
const Fixture kFixtures[] = {
    {"full bulletin", fixtures::LoadFullBulletin, true},
    {"with isobar points", fixtures::LoadBulletinWithIsobars, true},
    {"centres", fixtures::LoadCentresBulletin, true},
    {"sparse", fixtures::LoadSparseBulletin, false},
    {"crowded", fixtures::LoadCrowdedBulletin, true},
    // Beyond what the smoothing's vectors hold exactly: node by node.
    {"a pressure typed as 9999 hPa",
     [](ObservationStore& s) {
       fixtures::LoadFullBulletin(s);
       // Becomes 999900 after scaling, well over the 131072 at which the vectors stop being exact.
       s.TenkiData[12][4] = 9999;
     },
     true},
};

TEST(ComputePressureField, GivesExactlyTheTranscriptionsGrid) {
  for (const auto& f : kFixtures) {
    auto fast = BlankStore();
    f.load(*fast);
    // Leftovers of an earlier map must not matter.
    fast->KiatuGrid[3][3] = 5;
    fast->KiatuGrid2[9][9] = 7;
    fast->KoteiGrid[4][4] = -1;
    auto slow = std::make_unique<ObservationStore>(*fast);
    // Runs on the store itself while the slow version works on a copy taken just before, so both
    // start from the same leftovers. The number of passes is compared too, since equal grids could
    // be reached in a different number of rounds.
    const FieldResult got = ComputePressureField(*fast);
    const FieldResult want = reference::ComputePressureField(*slow);
    ExpectSameStore(*fast, *slow, f.name);
    EXPECT_EQ(got.complete, want.complete) << f.name;
    EXPECT_EQ(got.passes, want.passes) << f.name;
    EXPECT_EQ(got.complete, f.complete) << f.name;
  }
}

TEST(ComputePressureField, FillsAndSmoothsTheWholeGridFromAFullBulletin) {
  auto s = BlankStore();
  fixtures::LoadFullBulletin(*s);
  const FieldResult result = ComputePressureField(*s);
  EXPECT_TRUE(result.complete);
  EXPECT_GT(result.passes, 0);
  EXPECT_TRUE(s->FieldComputed());
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) {
      EXPECT_GT(s->KiatuGrid[ix][iy], 95000) << ix << ", " << iy;
      EXPECT_LT(s->KiatuGrid[ix][iy], 104000) << ix << ", " << iy;
    }
  // Holds because a smoothing is the last step, and it ends by copying the work grid over the
  // field.
  EXPECT_EQ(s->KiatuGrid, s->KiatuGrid2);
  // Near 大阪 (1017 hPa) the field stays close to the report.
  EXPECT_NEAR(s->KiatuGrid[17][12], 101700, 150);
  // The centres are marked, and the high over China is the highest region.
  EXPECT_EQ(s->KoteiGrid[10][9], -1);
  EXPECT_GT(s->KiatuGrid[9][8], s->KiatuGrid[19][7]);
}

// Repair: with too few reports the fill used to go round for ever.
TEST(ComputePressureField, EndsAndSaysSoWhenTheReportsCannotFillTheGrid) {
  auto s = BlankStore();
  fixtures::LoadSparseBulletin(*s);
  const FieldResult result = ComputePressureField(*s);
  EXPECT_FALSE(result.complete);
  // A single report forms no pair and no line of two, so the first round changes nothing and is
  // also the last. That round still counts.
  EXPECT_EQ(result.passes, 1);
  // What there is has been smoothed around the one report (大阪, node (17, 12)).
  EXPECT_GT(s->KiatuGrid[17][12], 0);
  // Each of the four smoothings carries a value one node further, and this node is 14 columns away
  // from the report.
  EXPECT_EQ(s->KiatuGrid[3][20], 0);
}

TEST(ComputePressureField, IgnoresStaleKindsInTheShipSlots) {
  auto s = BlankStore();
  fixtures::LoadFullBulletin(*s);
  auto stale = std::make_unique<ObservationStore>(*s);
  // Slots kT + 3 to kT + 5 belong to the 11 ships of this bulletin. A stale high there could add
  // rings, and two stale isobar points could draw a line between two ships.
  stale->TitenMei[kT + 3] = "高気圧";
  stale->TitenMei[kT + 4] = "等圧線";
  stale->TitenMei[kT + 5] = "等圧線";
  ComputePressureField(*s);
  ComputePressureField(*stale);
  EXPECT_EQ(stale->KiatuGrid, s->KiatuGrid);
  EXPECT_EQ(stale->KoteiGrid, s->KoteiGrid);
}

// Random bulletins: station and ship pressures over the whole range of the
// field, centres anywhere on the map and off it (a centre near the border
// marks a border node and rings that leave the grid), isobar points.
void LoadRandomBulletin(ObservationStore& s, std::mt19937& random) {
  // One station in five reports nothing, and the others lie between 960 and 1039 hPa. Stations
  // differ widely from their neighbours, which gives the rounding more varied sums than real
  // weather would.
  for (int k = 0; k < kT; ++k) s.TenkiData[k][4] = random() % 5 == 0 ? 0 : 960 + static_cast<int>(random() % 80);
  for (int i = 0; i < 12; ++i)
    fixtures::AddShip(s, 110 + static_cast<int>(random() % 60), 15 + static_cast<int>(random() % 40),
                      970 + static_cast<int>(random() % 60));
  const char* kinds[] = {"高気圧", "低気圧", "台風", "寒冷前線", "等圧線"};
  const int items = 3 + static_cast<int>(random() % 8);
  for (int i = 0; i < items; ++i)
    fixtures::AddItem(s, {kinds[random() % 5], 105 + static_cast<int>(random() % 70),
                          10 + static_cast<int>(random() % 50), 950 + static_cast<int>(random() % 90)});
}

TEST(ComputePressureField, MatchesTheTranscriptionOnRandomBulletins) {
  std::mt19937 random(29);
  int complete = 0;
  for (int trial = 0; trial < 60; ++trial) {
    auto fast = BlankStore();
    LoadRandomBulletin(*fast, random);
    auto slow = std::make_unique<ObservationStore>(*fast);
    const FieldResult got = ComputePressureField(*fast);
    const FieldResult want = reference::ComputePressureField(*slow);
    ExpectSameStore(*fast, *slow, "trial " + std::to_string(trial));
    EXPECT_EQ(got.complete, want.complete) << trial;
    EXPECT_EQ(got.passes, want.passes) << trial;
    // Counts the trials in which the fill covered the grid. Without the check at the end, a change
    // to the random bulletins could leave the comparison running on half-empty fields unnoticed.
    complete += got.complete;
  }
  // Most of them fill the grid, so the smoothing of a full grid is covered.
  EXPECT_GT(complete, 40);
}

// The four-lane versions of the vector loops against the transcription: the
// portable code that arm64 and x86-64 without AVX2 run, here where this
// processor would run eight lanes.
TEST(ComputePressureField, GivesTheSameGridWithFourLaneVectors) {
  FourLanes four;
  std::mt19937 random(31);
  for (int trial = 0; trial < 20; ++trial) {
    auto fast = BlankStore();
    // The first six trials use the named bulletins, among them the one with 9999 hPa, and the
    // other 14 are random.
    if (trial < static_cast<int>(std::size(kFixtures)))
      kFixtures[trial].load(*fast);
    else
      LoadRandomBulletin(*fast, random);
    auto slow = std::make_unique<ObservationStore>(*fast);
    ComputePressureField(*fast);
    reference::ComputePressureField(*slow);
    ExpectSameStore(*fast, *slow, "trial " + std::to_string(trial));
    // One more pass, as the correction window's button runs it.
    SmoothGrid(*fast);
    reference::SmoothGrid(*slow);
    ExpectSameStore(*fast, *slow, "SmoothGrid, trial " + std::to_string(trial));
  }
}

}  // namespace
}  // namespace soraz
