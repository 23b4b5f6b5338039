/*
 * Checks the step from degrees to map pixels and the drawing of the coast outline. LatitudeRadius
 * gives the radius for a latitude, and ProjectPoints rewrites a range of the store's point list
 * from longitude and latitude to x and y. DrawMap turns the outline table into lines, which a
 * RecordingCanvas keeps so they can be compared with the table itself.
 */
#include "engine/map_geometry.h"

#include <gtest/gtest.h>

#include "engine/recording_canvas.h"

namespace soraz {
namespace {

TEST(LatitudeRadius, FollowsTheBandTableWithItsSinglePrecisionSteps) {
  // Entry 0 is latitude 10 and the last one 56. The radii do not fall evenly: between 14 and 15
  // they drop from 617 to 557.
  const double expected[] = {657,   647, 637,   627,   617,   557,   557,   557,   557,   557,   559,   549,
                             539,   529, 519,   511,   501.4, 491.8, 482.2, 472.6, 465,   455.8, 446.6, 437.4,
                             428.2, 421, 412.2, 403.4, 394.6, 385.8, 379,   370.6, 362.2, 353.8, 345.4, 339,
                             331,   323, 315,   307,   303,   295.4, 287.8, 280.2, 272.6, 299,   292.2};
  for (int lat = 10; lat <= 56; ++lat) EXPECT_NEAR(LatitudeRadius(lat), expected[lat - 10], 1e-5) << lat;
  // The single-precision c / 5 shows in the fractional radii.
  EXPECT_NE(LatitudeRadius(26), 501.4);
  EXPECT_NEAR(LatitudeRadius(26), 501.4, 1e-6);
  EXPECT_EQ(LatitudeRadius(9), 0);
  EXPECT_EQ(LatitudeRadius(57), 0);
  // A latitude just under the table is not rounded up into it.
  EXPECT_EQ(LatitudeRadius(9.99), 0);
}

TEST(ProjectPoints, PutsDegreesOnTheMap) {
  // The last two rows lie outside latitudes 10 to 56 and land on (0, 0).
  struct Case {
    int lon, lat, x, y;
  } cases[] = {{135, 35, 263, 184}, {135, 34, 263, 191}, {136, 33, 270, 200}, {140, 40, 293, 141},
               {130, 30, 227, 226}, {120, 20, 133, 303}, {150, 50, 334, 56},  {145, 56, 309, 51},
               {125, 10, 160, 410}, {135, 9, 0, 0},      {135, 57, 0, 0}};
  ObservationStore store;
  int k = 0;
  for (const auto& c : cases) {
    store.KiatuTen[k][0] = c.lon;
    store.KiatuTen[k][1] = c.lat;
    ++k;
  }
  // The last index is included, hence k - 1. The points are projected in place, so the degrees are
  // gone afterwards and the messages below take them from cases.
  ProjectPoints(store, 0, k - 1);
  k = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(store.KiatuTen[k][0], c.x) << c.lon << "E " << c.lat << "N";
    EXPECT_EQ(store.KiatuTen[k][1], c.y) << c.lon << "E " << c.lat << "N";
    ++k;
  }
}

TEST(ProjectPoints, StaysInsideThePointList) {
  ObservationStore store;
  store.KiatuTen[kLastPointIndex] = {135, 35};
  // The range runs 50 slots past the list; the last real slot must be projected and the rest left
  // out.
  ProjectPoints(store, kLastPointIndex, kLastPointIndex + 50);
  EXPECT_EQ(store.KiatuTen[kLastPointIndex][0], 263);
}

TEST(DrawMap, DrawsEveryOutlineSegmentAndNeverJoinsTwoPolylines) {
  ObservationStore store;
  RecordingCanvas canvas;
  DrawMap(store, canvas);
  auto lines = canvas.Lines();
  // 332 entries: 29 separators and 303 points in 29 polylines.
  ASSERT_EQ(lines.size(), 303u - 29u);
  EXPECT_EQ(lines.front().a, 299);
  EXPECT_EQ(lines.front().b, 99);
  EXPECT_EQ(lines.front().c, 296);
  EXPECT_EQ(lines.front().d, 101);
  EXPECT_EQ(lines.back().a, 7);
  EXPECT_EQ(lines.back().b, 366);
  EXPECT_EQ(lines.back().c, 87);
  EXPECT_EQ(lines.back().d, 398);
  // Every line joins two consecutive outline points of one polyline.
  std::size_t n = 0;
  for (int i = 0; i + 1 < kOutlinePoints; ++i) {
    const MapPoint p = store.TizuSen[i], q = store.TizuSen[i + 1];
    // An x of 0 marks a separator. Skipping pairs that touch one keeps n in step with the lines
    // drawn.
    if (p.x == 0 || q.x == 0) continue;
    ASSERT_LT(n, lines.size());
    EXPECT_EQ(lines[n].a, p.x);
    EXPECT_EQ(lines[n].b, p.y);
    EXPECT_EQ(lines[n].c, q.x);
    EXPECT_EQ(lines[n].d, q.y);
    ++n;
  }
  EXPECT_EQ(n, lines.size());
  for (const auto& l : lines) {
    EXPECT_EQ(l.colour, Rgb(0, 0, 255));
    EXPECT_GT(l.a, 0);
    EXPECT_GT(l.c, 0);
  }
}

TEST(DrawMap, UsesTheMapColourSetting) {
  ObservationStore store;
  store.IroSettei[3] = Rgb(10, 20, 30);
  RecordingCanvas canvas;
  DrawMap(store, canvas);
  for (const auto& l : canvas.Lines()) ASSERT_EQ(l.colour, Rgb(10, 20, 30));
}

TEST(ClearMap, ErasesAndResetsTheCurrentPosition) {
  RecordingCanvas canvas;
  // A line is drawn first so that there is something to erase before the position is checked.
  canvas.Line(1, 2, 30, 40, 0);
  ClearMap(canvas);
  EXPECT_EQ(canvas.primitives.back().kind, Primitive::Kind::Clear);
  EXPECT_EQ(canvas.CurrentX(), 0);
  EXPECT_EQ(canvas.CurrentY(), 0);
}

}  // namespace
}  // namespace soraz
