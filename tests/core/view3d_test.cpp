#include "engine/view3d.h"

#include <gtest/gtest.h>

#include "engine/recording_canvas.h"

namespace soraz {
namespace {

TEST(View3D, ProjectsMapPointsAndPressuresOntoThePicture) {
  ObservationStore s;
  struct Case {
    float x, y, p, vx, vy;
  } cases[] = {
      {16, 16, 101300, 208, 72.6667f},       // the base box's back left corner
      {383, 383, 101300, 391.5f, 317.333f},  // its front right corner
      {192, 192, 100000, 296, 268},          // node (12, 12) at 1000 hPa
      {192, 192, 102000, 296, 148},          // and at 1020 hPa
  };
  for (const auto& c : cases) {
    ViewPoint v = View(s, c.x, c.y, c.p);
    EXPECT_NEAR(v.x, c.vx, 1e-3) << c.x << "," << c.y << "," << c.p;
    EXPECT_NEAR(v.y, c.vy, 1e-3) << c.x << "," << c.y << "," << c.p;
  }
}

TEST(View3D, DrawsBoxPostsFloorMapAndTheInnerSurfaceInOrder) {
  ObservationStore s;
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = 101000 + 10 * ix + iy;
  // The border nodes must never be drawn: give them a height far off.
  for (int i = 0; i <= 25; ++i) s.KiatuGrid[0][i] = s.KiatuGrid[25][i] = s.KiatuGrid[i][0] = s.KiatuGrid[i][25] = 1;
  s.IroSettei[3] = Rgb(1, 2, 3);
  s.IroSettei[4] = Rgb(4, 5, 6);
  RecordingCanvas canvas;
  Draw3DView(s, canvas);
  auto lines = canvas.Lines();
  ASSERT_EQ(lines.size(), 4u + 4u + 274u + 2u * 24u * 23u);
  for (std::size_t i = 0; i < 282; ++i) EXPECT_EQ(lines[i].colour, Rgb(1, 2, 3)) << i;
  for (std::size_t i = 282; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].colour, Rgb(4, 5, 6)) << i;
    // Every surface point lies within the heights of the inner nodes.
    EXPECT_GT(lines[i].b, -2000) << i;
    EXPECT_LT(lines[i].b, 1000) << i;
  }
  EXPECT_NEAR(lines[0].a, 208, 1e-4);
  EXPECT_NEAR(lines[0].b, 72.6667, 1e-3);
  // The first post rises from the base corner to node (1, 1).
  ViewPoint top = View(s, 16, 16, static_cast<float>(s.KiatuGrid[1][1]));
  EXPECT_FLOAT_EQ(lines[4].c, top.x);
  EXPECT_FLOAT_EQ(lines[4].d, top.y);
  // The first surface line runs from node (1, 1) to node (2, 1).
  ViewPoint a = View(s, 16, 16, static_cast<float>(s.KiatuGrid[1][1]));
  ViewPoint b = View(s, 32, 16, static_cast<float>(s.KiatuGrid[2][1]));
  EXPECT_FLOAT_EQ(lines[282].a, a.x);
  EXPECT_FLOAT_EQ(lines[282].b, a.y);
  EXPECT_FLOAT_EQ(lines[282].c, b.x);
  EXPECT_FLOAT_EQ(lines[282].d, b.y);
}

}  // namespace
}  // namespace soraz
