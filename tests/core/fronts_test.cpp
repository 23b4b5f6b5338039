/*
 * Checks how weather fronts are drawn between neighbouring points of the point list. A
 * RecordingCanvas stores the lines and arcs as primitives, which the tests compare with positions
 * worked out by hand. The list tests go through DrawFronts, which picks the routine and colour by
 * the kind of the points; the segment tests call the warm, cold and plain line routines directly.
 * In the point list tests the items have to follow the stations and ships, since that is where
 * DrawFronts starts reading. The y axis points down, so "below" means a larger y.
 */
#include "engine/fronts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/map_geometry.h"
#include "engine/recording_canvas.h"
#include "store/codes.h"

namespace soraz {
namespace {

using Kind = Primitive::Kind;

// Four different red values, so the colour of a primitive tells which front setting it was drawn
// with.
constexpr Colour kWarm = Rgb(1, 0, 0);
constexpr Colour kCold = Rgb(2, 0, 0);
constexpr Colour kStationary = Rgb(3, 0, 0);
constexpr Colour kOccluded = Rgb(4, 0, 0);

struct FrontPoint {
  std::string_view kind;
  int x, y;
};

// 54 stations, no ships, and the given fishery items already projected into
// the point list from k = 55 on.
ObservationStore StoreWithItems(const std::vector<FrontPoint>& items) {
  ObservationStore store;
  store.IroSettei[7] = kWarm;
  store.IroSettei[8] = kCold;
  store.IroSettei[9] = kStationary;
  store.IroSettei[10] = kOccluded;
  // The point list counts from 1, with stations first, then ships, then items: 54 + 0 + 1 = 55.
  int k = store.TitenSu + store.SenpakuSu + 1;
  for (const auto& item : items) {
    store.TitenMei[k] = std::string(item.kind);
    store.KiatuTen[k] = {item.x, item.y};
    ++k;
  }
  // After the loop k is one past the last item, and the count is the last index in use: two items
  // fill 55 and 56 and give 56.
  store.KiatuTenSu = k - 1;
  return store;
}

std::vector<Primitive> Draw(const ObservationStore& store) {
  RecordingCanvas canvas;
  DrawFronts(store, canvas);
  return canvas.primitives;
}

void ExpectLine(const Primitive& p, double x1, double y1, double x2, double y2) {
  // For a line, a and b hold the start and c and d the end, so a line drawn in the opposite
  // direction fails here.
  EXPECT_EQ(p.kind, Kind::Line);
  EXPECT_NEAR(p.a, x1, 1e-4);
  EXPECT_NEAR(p.b, y1, 1e-4);
  EXPECT_NEAR(p.c, x2, 1e-4);
  EXPECT_NEAR(p.d, y2, 1e-4);
}

// The triangles after the front line: three strokes each, A-B-C-A; the
// base point is the middle of A and C.
struct Triangle {
  double base_x, base_y, apex_x, apex_y;
};
std::vector<Triangle> Triangles(const std::vector<Primitive>& lines) {
  std::vector<Triangle> out;
  // Strokes are taken in threes. An incomplete group at the end is ignored, so callers also check
  // how many triangles came out.
  for (size_t i = 0; i + 2 < lines.size(); i += 3) {
    const auto& ab = lines[i];
    const auto& bc = lines[i + 1];
    const auto& ca = lines[i + 2];
    EXPECT_NEAR(bc.a, ab.c, 1e-9);
    EXPECT_NEAR(ca.c, ab.a, 1e-9);  // closed
    out.push_back({(ab.a + bc.c) / 2, (ab.b + bc.d) / 2, ab.c, ab.d});
  }
  return out;
}

std::vector<double> CentresX(const std::vector<Primitive>& arcs) {
  std::vector<double> xs;
  // For an arc, a and b are the centre and c is the radius.
  for (const auto& a : arcs) xs.push_back(a.a);
  return xs;
}

TEST(DrawFronts, ColdFrontHasTrianglesBelowTheLine) {
  const auto drawn = Draw(StoreWithItems({{kColdFront, 100, 100}, {kColdFront, 200, 150}}));
  ASSERT_EQ(drawn.size(), 1u + 5 * 3);
  for (const auto& p : drawn) EXPECT_EQ(p.colour, kCold);
  ExpectLine(drawn[0], 100, 100, 200, 150);

  const std::vector<Primitive> strokes(drawn.begin() + 1, drawn.end());
  const auto triangles = Triangles(strokes);
  // The symbols lie 24 apart along the line, but the walk goes by whole x pixels: the line is
  // 111.8 long for 100 in x, so the step is 24 x 100 / 111.8 = 21.47, rounded to 21. The next base
  // would be 210, beyond the end at 200.
  const double xs[] = {105, 126, 147, 168, 189};
  ASSERT_EQ(triangles.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(triangles[i].base_x, xs[i], 1e-4);
    EXPECT_NEAR(triangles[i].base_y, 0.5 * xs[i] + 50, 1e-4);
    EXPECT_GT(triangles[i].apex_y, triangles[i].base_y);
  }
  // Half-size 5 = round(4 x 4 / 3): A = base + 5 (c, s), B = base + 5 (-s, c)
  // with the line's angle atan(0.5).
  const double c = 2 / std::sqrt(5.0), s = 1 / std::sqrt(5.0);
  // The first stroke goes from A to the apex B, and the second from B to C, which lies opposite A
  // at base - 5 (c, s). B is offset at a right angle to the line.
  ExpectLine(strokes[0], 105 + 5 * c, 102.5 + 5 * s, 105 - 5 * s, 102.5 + 5 * c);
  ExpectLine(strokes[1], 105 - 5 * s, 102.5 + 5 * c, 105 - 5 * c, 102.5 - 5 * s);
}

TEST(DrawFronts, WarmFrontIsWalkedFromTheLeftWithSemicirclesOnTop) {
  const auto drawn = Draw(StoreWithItems({{kWarmFront, 300, 200}, {kWarmFront, 100, 200}}));
  ASSERT_EQ(drawn.size(), 1u + 8);
  ExpectLine(drawn[0], 300, 200, 100, 200);
  const std::vector<Primitive> arcs(drawn.begin() + 1, drawn.end());
  // The line keeps the order of its points, 300 to 100, but the symbols start from the west end:
  // 118, then every 24 pixels, as a horizontal line has no shortening in x.
  EXPECT_EQ(CentresX(arcs), (std::vector<double>{118, 142, 166, 190, 214, 238, 262, 286}));
  for (const auto& a : arcs) {
    EXPECT_EQ(a.kind, Kind::Arc);
    EXPECT_EQ(a.colour, kWarm);
    EXPECT_EQ(a.b, 200);
    EXPECT_EQ(a.c, 4);
    EXPECT_EQ(a.start, 0.0001);
    EXPECT_EQ(a.end, kPi);
    EXPECT_TRUE(a.radius_at_start);
    EXPECT_TRUE(a.radius_at_end);
  }
}

TEST(DrawWarmFront, ArcRunsFromTheLineDirectionOverTheUpperSide) {
  // Angles run anticlockwise with up as positive. A line rising by theta = 0.464 has its upper
  // side between theta and pi + theta. One falling by theta points along 2 pi - theta = 5.820, and
  // the arc passes through 0 to end at pi - theta = 2.678.
  const double theta = std::atan(0.5);
  struct Case {
    int x1, y1, x2, y2;
    double start, end;
    bool radius_at_start;
  } cases[] = {
      {100, 200, 200, 150, theta, kPi + theta, false},           // rising to the right: m < 0
      {100, 100, 200, 150, 2 * kPi - theta, kPi - theta, true},  // falling to the right: m > 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y2);
    RecordingCanvas canvas;
    DrawWarmFront(canvas, c.x1, c.y1, c.x2, c.y2, 4, 24, kWarm);
    const auto arcs = canvas.Of(Kind::Arc);
    ASSERT_EQ(arcs.size(), 4u);
    for (const auto& a : arcs) {
      EXPECT_NEAR(a.start, c.start, 1e-6);
      EXPECT_NEAR(a.end, c.end, 1e-6);
      EXPECT_EQ(a.radius_at_start, c.radius_at_start);
      EXPECT_TRUE(a.radius_at_end);
      EXPECT_NEAR(a.b, c.y1 + (c.y2 - c.y1) * (a.a - c.x1) / (c.x2 - c.x1), 1e-4);  // centred on the line
    }
  }
}

TEST(DrawFronts, StationaryFrontAlternatesSemicirclesAndTriangles) {
  const auto drawn = Draw(StoreWithItems({{kStationaryFront, 100, 100}, {kStationaryFront, 200, 150}}));
  for (const auto& p : drawn) EXPECT_EQ(p.colour, kStationary);
  // Semicircles first (with their line), then the triangles (with theirs).
  ASSERT_EQ(drawn.size(), (1u + 3) + (1u + 3 * 3));
  ExpectLine(drawn[0], 100, 100, 200, 150);
  ExpectLine(drawn[4], 100, 100, 200, 150);
  const std::vector<Primitive> arcs(drawn.begin() + 1, drawn.begin() + 4);
  EXPECT_EQ(CentresX(arcs), (std::vector<double>{121, 150, 179}));
  const auto triangles = Triangles(std::vector<Primitive>(drawn.begin() + 5, drawn.end()));
  ASSERT_EQ(triangles.size(), 3u);
  // Both kinds of symbol use a step of 29 but start at different offsets, 7 for triangles and 21
  // for semicircles. The gaps are therefore 14 and 15 in turn, and no symbol covers another.
  const double xs[] = {107, 136, 165};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(triangles[i].base_x, xs[i], 1e-4);
    EXPECT_LT(triangles[i].base_x, arcs[i].a);
    if (i + 1 < 3) {
      EXPECT_LT(arcs[i].a, triangles[i + 1].base_x);
    }
  }
}

TEST(DrawFronts, OccludedFrontIsAPlainLine) {
  const auto drawn = Draw(StoreWithItems({{kOccludedFront, 100, 100}, {kOccludedFront, 200, 150}}));
  ASSERT_EQ(drawn.size(), 1u);
  ExpectLine(drawn[0], 100, 100, 200, 150);
  EXPECT_EQ(drawn[0].colour, kOccluded);
}

TEST(DrawFronts, OnlyNeighboursOfTheSameKindAreJoined) {
  // The two cold points have a warm one between them. Joining looks only at the next entry in the
  // list, so no segment arises.
  EXPECT_TRUE(Draw(StoreWithItems({{kColdFront, 100, 100}, {kWarmFront, 200, 150}, {kColdFront, 300, 100}})).empty());
  // Items that are no fronts are never joined either.
  EXPECT_TRUE(Draw(StoreWithItems({{kHigh, 100, 100}, {kHigh, 200, 150}})).empty());
  EXPECT_TRUE(Draw(StoreWithItems({{kFromThere, 100, 100}, {kFromThere, 200, 150}})).empty());
}

TEST(FrontSegments, VerticalGetsNoSymbolsAndHorizontalOnlySemicircles) {
  struct Case {
    int x1, y1, x2, y2;
    size_t cold, warm;  // primitives drawn
  } cases[] = {
      {100, 100, 100, 200, 1, 1},
      {100, 200, 100, 100, 1, 1},
      {100, 200, 200, 200, 1, 1 + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y1);
    RecordingCanvas cold, warm;
    DrawColdFront(cold, c.x1, c.y1, c.x2, c.y2, 4, 24, kCold);
    DrawWarmFront(warm, c.x1, c.y1, c.x2, c.y2, 4, 24, kWarm);
    ASSERT_EQ(cold.primitives.size(), c.cold);
    ASSERT_EQ(warm.primitives.size(), c.warm);
    ExpectLine(cold.primitives[0], c.x1, c.y1, c.x2, c.y2);
    ExpectLine(warm.primitives[0], c.x1, c.y1, c.x2, c.y2);
  }
}

TEST(FrontSegments, SteepSegmentGetsItsLineAndTheWalkEnds) {
  struct Case {
    int x1, y1, x2, y2, spacing;
    size_t triangles;
  } cases[] = {
      {100, 100, 101, 200, 24, 0},                                                            // step 0.24 rounds to 0
      {101, 200, 100, 100, 24, 0},  {100, 100, 101, 300, 24, 0}, {100, 100, 200, 150, 0, 0},  // no spacing: step 0
      {100, 100, 200, 150, -24, 0}, {100, 100, 101, 130, 24, 2},  // step 0.8 rounds to 1: a symbol on each pixel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2 << " spacing " << c.spacing);
    RecordingCanvas cold, warm;
    DrawColdFront(cold, c.x1, c.y1, c.x2, c.y2, 4, c.spacing, kCold);
    DrawWarmFront(warm, c.x1, c.y1, c.x2, c.y2, 4, c.spacing, kWarm);
    EXPECT_EQ(cold.primitives.size(), 1 + 3 * c.triangles);
    ExpectLine(cold.primitives[0], c.x1, c.y1, c.x2, c.y2);
    ExpectLine(warm.primitives[0], c.x1, c.y1, c.x2, c.y2);
    if (c.triangles == 0) {
      EXPECT_EQ(warm.primitives.size(), 1u);
    }
  }
}

TEST(DrawFronts, FrontRunningEastToWestIsDrawnThroughItsPointsInOrderAndChangesNothing) {
  const ObservationStore store =
      StoreWithItems({{kWarmFront, 300, 100}, {kWarmFront, 200, 150}, {kWarmFront, 100, 120}});
  const ObservationStore before = store;
  // Two canvases from one store: a draw that swapped the ends of a segment inside the store would
  // change the second picture or the comparison with the copy.
  RecordingCanvas first, second;
  DrawFronts(store, first);
  DrawFronts(store, second);

  // Each segment is walked from its west end, yet the second one still
  // starts where the first one ended.
  const auto lines = first.Lines();
  ASSERT_EQ(lines.size(), 2u);
  ExpectLine(lines[0], 300, 100, 200, 150);
  ExpectLine(lines[1], 200, 150, 100, 120);
  EXPECT_EQ(first.Of(Kind::Arc).size(), 4u + 4u);

  ASSERT_EQ(second.primitives.size(), first.primitives.size());
  for (size_t i = 0; i < first.primitives.size(); ++i) {
    const auto& p = first.primitives[i];
    const auto& q = second.primitives[i];
    EXPECT_EQ(q.kind, p.kind);
    EXPECT_EQ(q.a, p.a);
    EXPECT_EQ(q.b, p.b);
    EXPECT_EQ(q.c, p.c);
    EXPECT_EQ(q.d, p.d);
    EXPECT_EQ(q.start, p.start);
    EXPECT_EQ(q.end, p.end);
  }
  EXPECT_EQ(store.KiatuTen, before.KiatuTen);
  EXPECT_EQ(store.TitenMei, before.TitenMei);
}

TEST(FrontSegments, AnEndOffTheMapSkipsTheSegment) {
  using Routine = void (*)(Canvas&, int, int, int, int, int, int, Colour);
  const Routine routines[] = {DrawWarmFront, DrawColdFront, DrawFrontLine};
  // A coordinate of 0 already counts as off the map, and one such coordinate at either end is
  // enough to drop the whole segment, line included.
  const int ends[][4] = {
      {0, 0, 200, 150}, {100, 100, 0, 0}, {100, 0, 200, 150}, {-5, 100, 200, 150}, {100, 100, 200, -1}};
  for (auto routine : routines) {
    for (const auto& e : ends) {
      RecordingCanvas canvas;
      routine(canvas, e[0], e[1], e[2], e[3], 4, 24, kWarm);
      EXPECT_TRUE(canvas.primitives.empty()) << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
    }
  }
  // In the list, a point whose projection failed drops both its segments.
  const auto drawn = Draw(StoreWithItems(
      {{kOccludedFront, 100, 100}, {kOccludedFront, 0, 0}, {kOccludedFront, 200, 150}, {kOccludedFront, 300, 50}}));
  // Four points make three segments; the two that touch (0, 0) are dropped, and the points around
  // the gap are not joined to each other.
  ASSERT_EQ(drawn.size(), 1u);
  ExpectLine(drawn[0], 200, 150, 300, 50);
}

TEST(DrawFronts, NeverReadsPastThePointList) {
  ObservationStore store = StoreWithItems({});
  store.TitenMei[kLastPointIndex - 1] = std::string(kOccludedFront);
  store.TitenMei[kLastPointIndex] = std::string(kOccludedFront);
  store.KiatuTen[kLastPointIndex - 1] = {100, 100};
  store.KiatuTen[kLastPointIndex] = {200, 150};
  // The count claims 40 entries more than the last index, so the walk must stop at
  // kLastPointIndex. The only segment left joins the last two places.
  store.KiatuTenSu = kLastPointIndex + 40;  // a count the tables cannot hold
  const auto drawn = Draw(store);
  ASSERT_EQ(drawn.size(), 1u);
  ExpectLine(drawn[0], 100, 100, 200, 150);

  // A list that starts beyond the tables draws nothing.
  store.SenpakuSu = kCapacity;
  EXPECT_TRUE(Draw(store).empty());
}

}  // namespace
}  // namespace soraz
