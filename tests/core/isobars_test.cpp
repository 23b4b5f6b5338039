/*
 * Checks isobar drawing in two ways: against segments worked out by hand for single cells, and
 * against a plain step-by-step tracer kept here in the reference namespace. Both tracers draw onto
 * a RecordingCanvas, and ExpectSameDrawing compares the recordings primitive by primitive, so the
 * drawing order counts as well as the geometry. The comparison runs over fixture bulletins, whose
 * grids ComputePressureField must fill first, and over seeded random grids. One test switches the
 * process-wide vector setting and puts it back at the end.
 */
#include "engine/isobars.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "engine/vector_lanes.h"
#include "store/text_rules.h"
#include "support/bulletin_fixtures.h"

namespace soraz {
namespace {

// ---------------------------------------------------------------------------
// The tracer as written down, step by step, with the crossing lists numbered
// from 1. The engine's tracer must draw exactly what this one draws.
namespace reference {

// Traces one 16-pixel cell. For each level it walks the edges in the order top, right, bottom,
// left, collects the points where the level crosses them, and joins those points with one line or
// two.
void TraceCell(const Grid& g, Canvas& canvas, int ix, int iy, double I, double h, Colour colour) {
  const double a = g[ix][iy], b = g[ix + 1][iy], c = g[ix + 1][iy + 1], d = g[ix][iy + 1];
  // Both bounds are strict and one corner outside them drops the whole cell: 80001 is traced,
  // 80000 is not. Nodes without a value, held as 0, are left out this way too.
  if (!(a > 80000 && b > 80000 && c > 80000 && d > 80000 && a < 120000 && b < 120000 && c < 120000 && d < 120000))
    return;
  // A flat cell has no line to draw, and leaving here keeps eps above 0 for the steps below.
  if (a == b && b == c && c == d) return;
  double mn = a, mx = a;
  for (double v : {b, c, d}) {
    if (v < mn) mn = v;
    if (v > mx) mx = v;
  }
  // A corner exactly on a level would give a product of 0 and lose its crossing, so it is treated
  // as lying just above the level. For corners from 101000 to 101300 the nudge is 0.3.
  const double eps = (mx - mn) / 1000;
  // The rounded values are whole numbers and their quotient is cut to a whole number, so levels
  // are multiples of I. With mn = 101150, h = 100 and I = 200, 101250 / 200 gives 506 and lo is
  // 101200; with h = 260 it is 101400.
  const double lo = (RoundHalfEven(mn + h) / RoundHalfEven(I)) * I;
  const double hi = (RoundHalfEven(mx) / RoundHalfEven(I)) * I;
  const int x0 = 16 * ix, y0 = 16 * iy;
  for (double lev = lo; lev <= hi; lev += I) {
    // The cut quotient can put the first level below the cell: mn = 101100, h = 3 and I = 400
    // start at 100800, which is skipped.
    if (lev < mn || lev > mx) continue;
    double da = a - lev, db = b - lev, dc = c - lev, dd = d - lev;
    if (da == 0) da = eps;
    if (db == 0) db = eps;
    if (dc == 0) dc = eps;
    if (dd == 0) dd = eps;
    int KoutenX[5], KoutenY[5], n = 0;
    // Opposite signs mean the level passes between the two corners, and linear interpolation
    // places it. With a = 101000, b = 101300, level 101200 and x0 = 80, the point is 80 + 200 * 16
    // / 300 = 90.67, rounded to 91.
    if (da * db < 0) {
      n = n + 1;
      KoutenX[n] = RoundHalfEven(x0 - da * 16 / (b - a));
      KoutenY[n] = y0;
    }
    if (db * dc < 0) {
      n = n + 1;
      KoutenX[n] = x0 + 16;
      KoutenY[n] = RoundHalfEven(y0 - db * 16 / (c - b));
    }
    // The bottom edge is measured from corner d, the left one, so the offset is again added to x0.
    if (dc * dd < 0) {
      n = n + 1;
      KoutenX[n] = RoundHalfEven(x0 + dd * 16 / (d - c));
      KoutenY[n] = y0 + 16;
    }
    if (dd * da < 0) {
      n = n + 1;
      KoutenX[n] = x0;
      KoutenY[n] = RoundHalfEven(y0 + da * 16 / (a - d));
    }
    auto line = [&](int i, int j) { canvas.Line(KoutenX[i], KoutenY[i], KoutenX[j], KoutenY[j], colour); };
    // The nudge leaves no zero differences, so going round the four corners the sign changes an
    // even number of times: n is 0, 2 or 4.
    if (n == 2) line(1, 2);
    // A saddle: the level crosses all four edges and the points can be paired in two ways. Point 1
    // on the top edge is joined to the nearer of its neighbours, 2 on the right or 4 on the left.
    // For corners 101000, 101300, 101000, 101300 at level 101200 the points are (91,80), (96,85),
    // (85,96) and (80,91), so s12 = 50 and s14 = 242 and the lines are 3-4 and 1-2. A tie takes
    // the other branch.
    if (n == 4) {
      const int s12 =
          (KoutenX[1] - KoutenX[2]) * (KoutenX[1] - KoutenX[2]) + (KoutenY[1] - KoutenY[2]) * (KoutenY[1] - KoutenY[2]);
      const int s14 =
          (KoutenX[1] - KoutenX[4]) * (KoutenX[1] - KoutenX[4]) + (KoutenY[1] - KoutenY[4]) * (KoutenY[1] - KoutenY[4]);
      if (s12 < s14) {
        // The order of the two lines matters, because recordings are compared in sequence.
        line(3, 4);
        line(1, 2);
      } else {
        line(1, 4);
        line(2, 3);
      }
    }
  }
}

// Cells 1 to 23 in each direction are traced row by row, leaving out the outer ring of the grid,
// and the labels follow so that they lie on top of the lines.
void DrawIsobars(const ObservationStore& s, Canvas& canvas, double interval, double half) {
  for (int iy = 1; iy <= 25 - 2; ++iy)
    for (int ix = 1; ix <= 25 - 2; ++ix)
      reference::TraceCell(s.KiatuGrid, canvas, ix, iy, interval, half, s.IroSettei[4]);
  // Station and ship slots are passed over; the slot at KiatuTenSu itself is still scanned.
  for (int k = s.TitenSu + s.SenpakuSu; k <= s.KiatuTenSu; ++k) {
    const int x = s.KiatuTen[k][0], y = s.KiatuTen[k][1];
    // Labels are written for positions 8 to 391 in both directions; anything nearer the edge of
    // the map gets none.
    if (7 < x && x < 392 && 7 < y && y < 392) {
      if (s.TitenMei[k] == "高気圧") canvas.Text(x, y, "高");
      if (s.TitenMei[k] == "低気圧") canvas.Text(x, y, "低");
      if (s.TitenMei[k] == "台風") canvas.Text(x, y, "台");
    }
  }
}

}  // namespace reference

// ---------------------------------------------------------------------------

struct Segment {
  double x1, y1, x2, y2;
  // Coordinates are compared exactly, without a tolerance, since the tracer rounds them to whole
  // pixels.
  bool operator==(const Segment&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Segment& s) {
  return os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

// Keeps lines alone, in drawing order; labels and filled boxes are dropped.
std::vector<Segment> Segments(const RecordingCanvas& canvas) {
  std::vector<Segment> out;
  for (const auto& p : canvas.Lines()) out.push_back({p.a, p.b, p.c, p.d});
  return out;
}

// The size check comes first so that the loop can index both lists. A failed assertion leaves this
// helper but not the test that called it.
void ExpectSameDrawing(const RecordingCanvas& got, const RecordingCanvas& want, const std::string& what) {
  ASSERT_EQ(got.primitives.size(), want.primitives.size()) << what;
  for (size_t i = 0; i < got.primitives.size(); ++i) {
    const Primitive &g = got.primitives[i], &w = want.primitives[i];
    ASSERT_TRUE(g.kind == w.kind && g.a == w.a && g.b == w.b && g.c == w.c && g.d == w.d && g.colour == w.colour &&
                g.text == w.text)
        << what << ": primitive " << i << " (" << g.a << ", " << g.b << ", " << g.c << ", " << g.d << ") wanted ("
        << w.a << ", " << w.b << ", " << w.c << ", " << w.d << ")";
  }
}

// Corner values of one cell, clockwise from the top left: a b / d c.
Grid CellGrid(int ix, int iy, int32_t a, int32_t b, int32_t c, int32_t d) {
  // The other nodes stay 0, so the neighbouring cells fall under the pressure limit and draw
  // nothing even when the whole grid is traced.
  Grid g{};
  g[ix][iy] = a;
  g[ix + 1][iy] = b;
  g[ix + 1][iy + 1] = c;
  g[ix][iy + 1] = d;
  return g;
}

constexpr Colour kIsobar = Rgb(0, 0, 255);

// ---------------------------------------------------------------------------
// Tracing one cell

TEST(TraceCell, DrawsTheCrossingsOfEachLevel) {
  // Cell (5, 5) covers pixels 80 to 96 in both directions, so the expected points can be checked
  // by hand. For the corner below the level, 101300 to 101100 crosses 101200 halfway along the
  // bottom and left edges, at 88.
  struct Case {
    const char* what;
    int32_t a, b, c, d;
    double interval, half;
    std::vector<Segment> segments;
  } cases[] = {
      // 101000 touches the left corners only (nudged up by 0.3): no line.
      {"vertical isobar", 101000, 101300, 101300, 101000, 200, 100, {{91, 80, 91, 96}}},
      {"level at the largest corner runs along the edge", 101000, 101200, 101200, 101000, 200, 100, {{96, 80, 96, 96}}},
      {"two levels", 101150, 101150, 101450, 101450, 200, 100, {{96, 83, 80, 83}, {96, 93, 80, 93}}},
      {"first level from smallest + half", 101150, 101150, 101450, 101450, 200, 260, {{96, 93, 80, 93}}},
      {"a corner below the level", 101300, 101300, 101300, 101100, 200, 100, {{88, 96, 80, 88}}},
      {"interval 1.5 hPa",
       101000,
       101000,
       101400,
       101400,
       150,
       75,
       {{96, 84, 80, 84}, {96, 90, 80, 90}, {96, 96, 80, 96}}},
      // Saddle: s12 = 242 is not below s14 = 50, so the high corners a and c
      // are cut off.
      {"saddle cutting off a and c", 101300, 101000, 101300, 101000, 200, 100, {{85, 80, 80, 85}, {96, 91, 91, 96}}},
      // The other saddle: s12 = 50 below s14 = 242, lines 3-4 then 1-2.
      {"saddle cutting off b and d", 101000, 101300, 101000, 101300, 200, 100, {{85, 96, 80, 91}, {91, 80, 96, 85}}},
  };
  for (const auto& c : cases) {
    RecordingCanvas canvas;
    TraceCell(CellGrid(5, 5, c.a, c.b, c.c, c.d), canvas, 5, 5, c.interval, c.half, kIsobar);
    EXPECT_EQ(Segments(canvas), c.segments) << c.what;
    for (const auto& p : canvas.primitives) EXPECT_EQ(p.colour, kIsobar) << c.what;
  }
}

TEST(TraceCell, LeavesOutCellsOutside800To1200HpaAndFlatCells) {
  // The low value goes to the two left corners and the high one to the right, so one pair tests a
  // limit while the other stays in range.
  struct Case {
    int32_t low_corner, high_corner;
    bool traced;
  } cases[] = {
      {80001, 101300, true},  {80000, 101300, false},  {0, 101300, false},
      {101000, 119999, true}, {101000, 120000, false}, {101000, 101000, false},
  };
  for (const auto& c : cases) {
    RecordingCanvas canvas;
    TraceCell(CellGrid(5, 5, c.low_corner, c.high_corner, c.high_corner, c.low_corner), canvas, 5, 5, 200, 100,
              kIsobar);
    EXPECT_EQ(!canvas.primitives.empty(), c.traced) << c.low_corner << " " << c.high_corner;
  }
  RecordingCanvas canvas;
  // The rounded interval is the divisor when the first level is worked out, so one that rounds to
  // 0 has to end in an empty drawing.
  TraceCell(CellGrid(5, 5, 101000, 101300, 101300, 101000), canvas, 5, 5, 0.4, 0.2, kIsobar);
  EXPECT_TRUE(canvas.primitives.empty()) << "an interval that rounds to 0";
}

// ---------------------------------------------------------------------------
// DrawIsobars

TEST(DrawIsobars, TracesOnlyTheInnerCells) {
  auto s = std::make_unique<ObservationStore>();
  // The slope gives values from 100000 to 101200, so no cell is flat or out of range and the
  // choice of cells alone decides what is drawn.
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s->KiatuGrid[ix][iy] = 100000 + 37 * ix + 11 * iy;
  RecordingCanvas canvas;
  DrawIsobars(*s, canvas, 200, 100);
  RecordingCanvas cells;
  // Rows on the outside and columns on the inside, the order in which DrawIsobars must visit the
  // cells.
  for (int iy = 1; iy <= 23; ++iy)
    for (int ix = 1; ix <= 23; ++ix) TraceCell(s->KiatuGrid, cells, ix, iy, 200, 100, s->IroSettei[4]);
  // Without this, two empty recordings would pass as equal.
  ASSERT_FALSE(cells.primitives.empty());
  ExpectSameDrawing(canvas, cells, "cells 1..23");
  for (const auto& seg : Segments(canvas)) {
    // Cell 1 starts at pixel 16 and cell 23 ends at 384.
    EXPECT_GE(std::min(seg.x1, seg.x2), 16);
    EXPECT_LE(std::max(seg.x1, seg.x2), 384);
  }
}

TEST(DrawIsobars, LabelsHighsLowsAndTyphoonsInsideTheMapInTheForeColour) {
  struct Case {
    const char* kind;
    int x, y;
    const char* label;  // nullptr: none
  } cases[] = {
      {"高気圧", 8, 100, "高"},        {"高気圧", 7, 100, nullptr},   {"高気圧", 391, 100, "高"},
      {"高気圧", 392, 100, nullptr},   {"低気圧", 100, 8, "低"},      {"低気圧", 100, 7, nullptr},
      {"台風", 100, 391, "台"},        {"台風", 100, 392, nullptr},   {"高気圧", 0, 0, nullptr},
      {"寒冷前線", 100, 100, nullptr}, {"等圧線", 100, 100, nullptr},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<ObservationStore>();
    s->GyogyouSu = 1;
    // Puts the tested point in the last slot of the scan, past the stations. The grid is left at
    // its start values, so the point's kind and position are what the test varies.
    s->KiatuTenSu = kStationCount + 1;
    s->KiatuTen[kStationCount + 1] = {c.x, c.y};
    s->TitenMei[kStationCount + 1] = c.kind;
    RecordingCanvas canvas;
    canvas.SetForeColour(Rgb(10, 20, 30));
    DrawIsobars(*s, canvas, 200, 100);
    const auto texts = canvas.Of(Primitive::Kind::Text);
    if (!c.label) {
      EXPECT_TRUE(texts.empty()) << c.kind << " at " << c.x << ", " << c.y;
      continue;
    }
    ASSERT_EQ(texts.size(), 1u) << c.kind << " at " << c.x << ", " << c.y;
    EXPECT_EQ(texts[0].text, c.label);
    EXPECT_EQ(texts[0].a, c.x);
    EXPECT_EQ(texts[0].b, c.y);
    EXPECT_EQ(texts[0].colour, Rgb(10, 20, 30));
  }
}

TEST(DrawIsobars, WritesTheLabelsAfterTheIsobars) {
  auto s = std::make_unique<ObservationStore>();
  fixtures::LoadFullBulletin(*s);
  ComputePressureField(*s);
  RecordingCanvas canvas;
  DrawIsobars(*s, canvas, s->TouatuKankaku, s->TouatuHanbun);
  std::vector<std::string> labels;
  // Once a label has been seen, any later primitive that is not text fails the test.
  bool text_seen = false;
  for (const auto& p : canvas.primitives) {
    if (p.kind == Primitive::Kind::Text) {
      text_seen = true;
      labels.push_back(p.text);
    } else {
      EXPECT_FALSE(text_seen) << "a line after the labels";
    }
  }
  // The high over China, the low off Hokkaido, the typhoon, and the Pacific
  // high at x = 383, just inside the label window.
  EXPECT_EQ(labels, (std::vector<std::string>{"高", "低", "台", "高"}));
}

// ---------------------------------------------------------------------------
// RedrawIsobarsAround

TEST(RedrawIsobarsAround, BlanksAndRetracesTheInnerCellsAroundTheNode) {
  auto s = std::make_unique<ObservationStore>();
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s->KiatuGrid[ix][iy] = 100000 + 97 * ix + 31 * iy;
  s->IroSettei[1] = Rgb(0, 0, 0);  // the blank is white whatever the background
  // Node (ix, iy) is a corner of cells ix - 1 and ix across, iy - 1 and iy down, cut to the inner
  // cells 1 to 23. Node (24, 24) therefore leaves just (23, 23), while columns 0 and 25 touch no
  // inner cell.
  struct Case {
    int ix, iy;
    std::vector<std::pair<int, int>> cells;
  } cases[] = {
      {0, 5, {}}, {1, 1, {{1, 1}}}, {5, 5, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}}, {24, 24, {{23, 23}}}, {25, 10, {}},
  };
  for (const auto& c : cases) {
    RecordingCanvas canvas;
    RedrawIsobarsAround(*s, canvas, c.ix, c.iy);
    RecordingCanvas want;
    // Each cell is blanked and then traced before the next one is begun, so fills and lines
    // alternate in the recording.
    for (const auto& [x, y] : c.cells) {
      want.FillBox(16 * x, 16 * y, 16 * x + 16, 16 * y + 16, Rgb(255, 255, 255));
      TraceCell(s->KiatuGrid, want, x, y, s->TouatuKankaku, 3, s->IroSettei[4]);
    }
    ExpectSameDrawing(canvas, want, "around " + std::to_string(c.ix) + ", " + std::to_string(c.iy));
  }
}

TEST(RedrawIsobarsAround, UsesTheIntervalSettingAndItsOwnStartOffset) {
  auto s = std::make_unique<ObservationStore>();
  // Node (6, 6) has cell (5, 5) at its upper left. From 101100 the offset 3 finds the levels
  // 101200 and 101600, while 500 starts at 101600 / 400 = 254 intervals and finds 101600 alone.
  s->KiatuGrid = CellGrid(5, 5, 101100, 101100, 101800, 101800);
  s->TouatuKankaku = 400;
  // A start offset this large skips the level 101200; the redraw's own
  // offset of 3 does not.
  s->TouatuHanbun = 500;
  RecordingCanvas canvas;
  RedrawIsobarsAround(*s, canvas, 6, 6);
  EXPECT_EQ(Segments(canvas), (std::vector<Segment>{{96, 82, 80, 82}, {96, 91, 80, 91}}));
  RecordingCanvas full;
  DrawIsobars(*s, full, s->TouatuKankaku, s->TouatuHanbun);
  EXPECT_EQ(Segments(full), (std::vector<Segment>{{96, 91, 80, 91}}));
}

// ---------------------------------------------------------------------------
// The engine's tracer against the transcription

struct Fixture {
  const char* name;
  void (*load)(ObservationStore&);
};
const Fixture kFixtures[] = {
    {"full bulletin", fixtures::LoadFullBulletin},
    {"with isobar points", fixtures::LoadBulletinWithIsobars},
    {"centres", fixtures::LoadCentresBulletin},
    {"sparse", fixtures::LoadSparseBulletin},
};

TEST(DrawIsobars, DrawsExactlyWhatTheTranscriptionDraws) {
  // Whole intervals with their halves, as the settings give them, and odd
  // ones that take the tracer's step-by-step path: a start offset of a whole
  // interval or more, an interval that is not a whole number.
  const double intervals[][2] = {{200, 100}, {400, 200}, {100, 50},    {150, 75},   {250, 125}, {200, 3},
                                 {300, 150}, {200, 250}, {200, 199.5}, {150.5, 75}, {99.6, 50}, {200, -30}};
  // The field is computed once per bulletin and then traced at each interval by both tracers.
  for (const auto& f : kFixtures) {
    auto s = std::make_unique<ObservationStore>();
    f.load(*s);
    ComputePressureField(*s);
    for (const auto& iv : intervals) {
      RecordingCanvas got, want;
      DrawIsobars(*s, got, iv[0], iv[1]);
      reference::DrawIsobars(*s, want, iv[0], iv[1]);
      // The sparse bulletin may have no isobars; the others must, so that equal recordings prove
      // something.
      if (std::string(f.name) != "sparse") {
        EXPECT_FALSE(got.Lines().empty()) << f.name;
      }
      ExpectSameDrawing(got, want, std::string(f.name) + " every " + std::to_string(iv[0]));
    }
  }
}

TEST(DrawIsobars, MatchesTheTranscriptionOnRoughGrids) {
  // Rough values make saddles, corners exactly on levels and cells at the
  // ends of the 800..1200 hPa range.
  std::mt19937 random(17);
  for (int trial = 0; trial < 40; ++trial) {
    auto s = std::make_unique<ObservationStore>();
    for (int ix = 0; ix <= 25; ++ix)
      for (int iy = 0; iy <= 25; ++iy) {
        // Of 20 rolls, 0 gives an empty node, 1 and 2 the values around the two limits, 3 to 7
        // multiples of 200 that fall exactly on many levels, and the rest values from 99000 to
        // 101499.
        const int roll = static_cast<int>(random() % 20);
        s->KiatuGrid[ix][iy] = roll == 0   ? 0
                               : roll == 1 ? 80000 + static_cast<int32_t>(random() % 3)
                               : roll == 2 ? 119998 + static_cast<int32_t>(random() % 3)
                               : roll < 8  ? 100000 + 200 * static_cast<int32_t>(random() % 8)
                                           : 99000 + static_cast<int32_t>(random() % 2500);
      }
    // Intervals run from 50 to 400, and one trial in five adds a quarter: trial 4 uses 250.25.
    const double interval = 50.0 * (1 + trial % 8) + (trial % 5 == 4 ? 0.25 : 0);
    // The first matching rule wins: trial 6 gets 3, while trial 13 gets its interval of 300 plus
    // 10, an offset longer than the interval.
    const double half = trial % 3 == 0 ? 3 : trial % 7 == 6 ? interval + 10 : interval / 2;
    RecordingCanvas got, want;
    DrawIsobars(*s, got, interval, half);
    reference::DrawIsobars(*s, want, interval, half);
    ExpectSameDrawing(got, want, "trial " + std::to_string(trial));
  }
}

// The four-lane versions of the vector loops against the transcription: the
// portable code that arm64 and x86-64 without AVX2 run, here where this
// processor would run eight lanes.
TEST(DrawIsobars, DrawsTheSameWithFourLaneVectors) {
  // The setting outlives this test, so it is restored on the last line. The fatal assertions sit
  // inside ExpectSameDrawing, and a mismatch there still lets control reach the restore.
  SetAvx2ForTesting(false);
  for (const auto& f : kFixtures) {
    auto s = std::make_unique<ObservationStore>();
    f.load(*s);
    ComputePressureField(*s);
    for (const double interval : {200.0, 100.0, 50.0}) {
      RecordingCanvas got, want;
      DrawIsobars(*s, got, interval, interval / 2);
      reference::DrawIsobars(*s, want, interval, interval / 2);
      ExpectSameDrawing(got, want, std::string(f.name) + " every " + std::to_string(interval));
    }
  }
  std::mt19937 random(19);
  for (int trial = 0; trial < 10; ++trial) {
    auto s = std::make_unique<ObservationStore>();
    // The values stay between 99000 and 101499, so no cell is left out for its range.
    for (int ix = 0; ix <= 25; ++ix)
      for (int iy = 0; iy <= 25; ++iy) s->KiatuGrid[ix][iy] = 99000 + static_cast<int32_t>(random() % 2500);
    RecordingCanvas got, want;
    DrawIsobars(*s, got, 100, 50);
    reference::DrawIsobars(*s, want, 100, 50);
    ExpectSameDrawing(got, want, "trial " + std::to_string(trial));
  }
  SetAvx2ForTesting(true);
}

}  // namespace
}  // namespace soraz
