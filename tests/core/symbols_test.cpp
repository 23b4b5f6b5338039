#include "engine/symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/recording_canvas.h"

namespace soraz {
namespace {

using Kind = Primitive::Kind;

constexpr Colour kWeatherColour = Rgb(10, 20, 30);
constexpr Colour kWindColour = Rgb(40, 50, 60);

ObservationStore StoreWithColours() {
  ObservationStore store;
  store.IroSettei[5] = kWeatherColour;
  store.IroSettei[6] = kWindColour;
  return store;
}

// A line (a, b)-(c, d) or a circle (a, b) radius c.
struct Shape {
  Kind kind;
  double a, b, c, d;
};

void ExpectShapes(const std::vector<Primitive>& got, const std::vector<Shape>& want, Colour colour, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].colour, colour);
    EXPECT_NEAR(got[i].a, want[i].a, tolerance);
    EXPECT_NEAR(got[i].b, want[i].b, tolerance);
    EXPECT_NEAR(got[i].c, want[i].c, tolerance);
    if (want[i].kind == Kind::Line) {
      EXPECT_NEAR(got[i].d, want[i].d, tolerance);
    }
  }
}

TEST(DrawWeatherSymbol, DrawsTheSignOfEveryCodeInsideItsCircle) {
  const double h = 4.3301270;  // 5 x sqrt(3) / 2
  const double d = 3.5355339;  // 5 / sqrt(2)
  auto circle = [](double r) { return Shape{Kind::Circle, 100, 200, r, 0}; };
  auto line = [](double a, double b, double c, double e) { return Shape{Kind::Line, a, b, c, e}; };
  const Shape outline = circle(5);
  struct Case {
    int code;
    std::vector<Shape> shapes;
  } cases[] = {
      {0, {outline}},
      {1, {outline, line(100, 205, 100, 195)}},
      {2, {outline, circle(2.5)}},
      {3, {outline, circle(0), circle(1), circle(2), circle(3), circle(4)}},
      {4, {outline, line(102.5, 200 + h, 97.5, 200 - h), line(97.5, 200 + h, 102.5, 200 - h), line(105, 200, 95, 200)}},
      // The second stroke of the V runs on from the centre.
      {5, {outline, line(102.5, 200 - h, 100, 200), line(100, 200, 97.5, 200 - h), line(105, 200, 95, 200)}},
      {6,
       {outline, line(100 - h, 202.5, 100 + h, 202.5), line(100 - h, 202.5, 100, 195), line(100, 195, 100 + h, 202.5)}},
      {7,
       {outline, line(100 - h, 202.5, 100 + h, 202.5), line(100 - h, 202.5, 100, 195), line(100, 195, 100 + h, 202.5)}},
      {8, {outline, line(105, 200, 95, 200)}},
      {9, {outline, circle(5.0 / 3)}},
      {10, {outline, line(100 + d, 200 + d, 100 - d, 200 - d), line(100 - d, 200 + d, 100 + d, 200 - d)}},
      // A code read from a file with an unknown name, and a broken one.
      {11, {outline}},
      {-1, {outline}},
  };
  const ObservationStore store = StoreWithColours();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RecordingCanvas canvas;
    DrawWeatherSymbol(store, canvas, 100, 200, c.code);
    ExpectShapes(canvas.primitives, c.shapes, kWeatherColour, 1e-6);
  }
}

// Shaft point and feather tips of a north wind on the central meridian,
// where the shaft points straight up and the main side is +x.
constexpr double kFeatherSide = 5.196152;  // 3 x sqrt(3)

TEST(DrawWindSymbol, NorthWindForceOneOnTheCentralMeridian) {
  const ObservationStore store = StoreWithColours();
  RecordingCanvas canvas;
  DrawWindSymbol(store, canvas, 263, 200, 0, 1);
  ExpectShapes(canvas.primitives,
               {
                   {Kind::Line, 263, 194, 263, 190},
                   {Kind::Line, 263, 190, 263 + kFeatherSide, 188.5},
                   {Kind::Line, 263, 190, 263 + 1.4 * kFeatherSide, 187.9},
                   {Kind::Line, 263, 190, 263, 187.6},
               },
               kWindColour, 1e-4);
  // The picture's current position is left at the end of the last line.
  EXPECT_NEAR(canvas.CurrentY(), 187.6, 1e-4);
}

TEST(DrawWindSymbol, ShaftPointsIntoTheWindTurnedTowardsThePole) {
  const ObservationStore store = StoreWithColours();
  struct Case {
    int direction;
    double x, y;
    double x6, y6, x10, y10;
  } cases[] = {
      {4, 263, 200, 257, 200, 253, 200},   // 西: to the left
      {12, 263, 200, 269, 200, 273, 200},  // 東: to the right
      {8, 263, 200, 263, 206, 263, 210},   // 南: downwards
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    RecordingCanvas canvas;
    DrawWindSymbol(store, canvas, c.x, c.y, c.direction, 3);
    ASSERT_FALSE(canvas.primitives.empty());
    ExpectShapes({canvas.primitives.front()}, {{Kind::Line, c.x6, c.y6, c.x10, c.y10}}, kWindColour, 1e-4);
  }

  // West of the central meridian a north wind leans right, towards the pole.
  RecordingCanvas canvas;
  DrawWindSymbol(store, canvas, 100, 200, 0, 1);
  const Primitive& shaft = canvas.primitives.front();
  const double lean = std::atan((shaft.c - shaft.a) / (shaft.b - shaft.d));
  EXPECT_NEAR(lean, std::atan(163.0 / 465.0), 1e-5);
  EXPECT_NEAR(lean * 180 / 3.141592, 19.3, 0.05);
  EXPECT_NEAR(std::hypot(shaft.c - shaft.a, shaft.d - shaft.b), 4, 1e-5);
}

TEST(DrawWindSymbol, FeathersCountTheForce) {
  const ObservationStore store = StoreWithColours();
  struct Case {
    int force;
    size_t lines, main_side, other_side;
    double end_x, end_y;  // where the last line ends
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1, 4, 2, 0, 263, 187.6},
      {2, 5, 3, 0, 263 + 1.4 * kFeatherSide, 183.9},
      {6, 12, 6, 0, 263 + 1.4 * kFeatherSide, 167.9},
      {7, 13, 6, 1, 263 - 1.4 * kFeatherSide, 167.9},
      {8, 14, 6, 2, 263 - kFeatherSide, 172.5},
      {12, 18, 6, 6, 263 - kFeatherSide, 188.5},
      // Anything outside 0..11 runs to the end and looks like 12.
      {13, 18, 6, 6, 263 - kFeatherSide, 188.5},
      {-1, 18, 6, 6, 263 - kFeatherSide, 188.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.force);
    RecordingCanvas canvas;
    DrawWindSymbol(store, canvas, 263, 200, 0, c.force);
    const auto lines = canvas.Lines();
    ASSERT_EQ(lines.size(), c.lines);
    ASSERT_EQ(canvas.primitives.size(), c.lines);
    size_t main_side = 0, other_side = 0;
    for (const auto& l : lines) {
      EXPECT_EQ(l.colour, kWindColour);
      EXPECT_NEAR(l.a, 263, 1e-4);  // every stroke starts on the shaft
      if (l.c > 264) ++main_side;
      if (l.c < 262) ++other_side;
    }
    EXPECT_EQ(main_side, c.main_side);
    EXPECT_EQ(other_side, c.other_side);
    if (c.lines > 0) {
      EXPECT_NEAR(lines.back().c, c.end_x, 1e-4);
      EXPECT_NEAR(lines.back().d, c.end_y, 1e-4);
    }
  }
}

TEST(DrawWindSymbol, InvalidDirectionDrawsNothingNotEvenTheShaft) {
  const ObservationStore store = StoreWithColours();
  for (int direction : {16, -1, 100}) {
    for (int force : {1, 7, 12}) {
      RecordingCanvas canvas;
      DrawWindSymbol(store, canvas, 263, 200, direction, force);
      EXPECT_TRUE(canvas.primitives.empty()) << direction << " " << force;
    }
  }
}

TEST(SymbolStations, LeavesOutTheCrowdedStationsAndTheSummit) {
  ObservationStore store;
  std::vector<int> expected = {0, 1, 2, 3, 4, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43};
  for (int i = 44; i <= 52; ++i) expected.push_back(i);
  EXPECT_EQ(SymbolStations(store), expected);
  EXPECT_EQ(expected.size(), 24u);

  // A shorter station table never lists stations that do not exist.
  store.TitenSu = 10;
  EXPECT_EQ(SymbolStations(store), (std::vector<int>{0, 1, 2, 3, 4, 7}));
  store.TitenSu = 0;
  EXPECT_TRUE(SymbolStations(store).empty());
  // A longer one stops at the end of the tables.
  store.TitenSu = 150;
  const auto many = SymbolStations(store);
  EXPECT_EQ(many.back(), kCapacity - 1);
}

TEST(DrawWeatherSymbols, DrawsTheSelectedStationsThenEveryShip) {
  ObservationStore store = StoreWithColours();
  for (int i = 0; i < store.TitenSu; ++i) store.TenkiData[i][4] = 1013;
  store.TenkiData[12][3] = 1;  // 大阪, not among the selected stations
  store.TenkiData[7][3] = 8;
  store.SenpakuSu = 2;
  store.KiatuTen[55] = {300, 310};
  store.KiatuTen[56] = {320, 330};
  store.SenpakuData[1][3] = 1;
  RecordingCanvas canvas;
  DrawWeatherSymbols(store, canvas);

  std::vector<Primitive> outlines;
  for (const auto& c : canvas.Of(Kind::Circle))
    if (c.c == 5) outlines.push_back(c);
  const auto stations = SymbolStations(store);
  ASSERT_EQ(outlines.size(), stations.size() + 2);
  for (size_t n = 0; n < stations.size(); ++n) {
    EXPECT_EQ(outlines[n].a, store.TitenXY[stations[n]][0]);
    EXPECT_EQ(outlines[n].b, store.TitenXY[stations[n]][1]);
  }
  EXPECT_EQ(outlines[24].a, 300);
  EXPECT_EQ(outlines[25].b, 330);
  // Only 足摺岬's thunder bar and the second ship's sunshine line.
  const auto lines = canvas.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].a, store.TitenXY[7][0] + 5);
  EXPECT_EQ(lines[1].a, 320);
  EXPECT_EQ(lines[1].b, 335);
}

TEST(DrawWeatherSymbols, AStationWithoutAReportGetsNoSymbol) {
  // Fields 1..5: direction, force, weather, pressure, temperature.
  struct Case {
    const char* what;
    std::array<int32_t, 6> data;
    size_t shapes;  // outline and sign
  };
  const Case cases[] = {
      {"nothing entered", {0, 0, 0, 0, 0, 0}, 0},          {"read back as 不明", {0, 0, 0, 10, 0, 0}, 0},
      {"only the weather chosen", {0, 3, 0, 1, 0, 0}, 0},  {"a wind force", {0, 3, 2, 0, 0, 0}, 1},
      {"a pressure, clear sky", {0, 0, 0, 0, 1013, 0}, 1}, {"a temperature, sunny", {0, 0, 0, 1, 0, -3}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservationStore store = StoreWithColours();
    store.TenkiData[7] = c.data;
    // A ship with nothing but its position still shows its weather.
    store.SenpakuSu = 1;
    store.KiatuTen[55] = {300, 310};
    RecordingCanvas canvas;
    DrawWeatherSymbols(store, canvas);
    ASSERT_EQ(canvas.primitives.size(), c.shapes + 1);
    if (c.shapes > 0) {
      EXPECT_EQ(canvas.primitives[0].a, store.TitenXY[7][0]);
    }
    EXPECT_EQ(canvas.primitives.back().a, 300);
  }
}

TEST(DrawWeatherSymbols, ShipsStopAtTheEndOfThePointList) {
  ObservationStore store;
  store.TitenSu = 95;
  store.SenpakuSu = 20;
  for (int k = 96; k <= kLastPointIndex; ++k) store.KiatuTen[k] = {k, k};
  RecordingCanvas canvas;
  DrawWeatherSymbols(store, canvas);
  const auto circles = canvas.Of(Kind::Circle);
  // No station reported: only the five ships inside the point list.
  ASSERT_EQ(circles.size(), 5u);
  EXPECT_EQ(circles.back().a, kLastPointIndex);
}

TEST(DrawWindSymbols, UsesDirectionAndForceOfStationsAndShips) {
  ObservationStore store = StoreWithColours();
  store.TenkiData[43] = {0, 0, 1, 0, 0, 0};  // 北京: north wind, force 1
  store.TenkiData[12] = {0, 0, 5, 0, 0, 0};  // 大阪 is not drawn
  store.SenpakuSu = 1;
  store.KiatuTen[55] = {263, 200};
  store.SenpakuData[0] = {0, 4, 2, 0, 0, 0};  // 西, force 2
  RecordingCanvas canvas;
  DrawWindSymbols(store, canvas);
  const auto lines = canvas.Lines();
  ASSERT_EQ(lines.size(), 4u + 5u);
  EXPECT_NEAR(std::hypot(lines[0].a - 148, lines[0].b - 126), 6, 1e-4);
  ExpectShapes({lines[4]}, {{Kind::Line, 257, 200, 253, 200}}, kWindColour, 1e-4);
}

}  // namespace
}  // namespace soraz
