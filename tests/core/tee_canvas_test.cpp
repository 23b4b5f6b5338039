#include "engine/tee_canvas.h"

#include <gtest/gtest.h>

#include "engine/recording_canvas.h"

namespace soraz {
namespace {

// Both canvases get every primitive exactly as drawn, texts in the colour the
// engine set on the tee (not the canvases' own), and the first one answers
// for the background.
TEST(TeeCanvas, EveryCanvasGetsTheSameDrawing) {
  RecordingCanvas a, b;
  a.background = [](int x, int) -> std::optional<Colour> {
    if (x == 7) return Rgb(1, 2, 3);
    return std::nullopt;
  };
  b.SetForeColour(Rgb(9, 9, 9));
  TeeCanvas tee({&a, &b});
  tee.Line(1.5, 2, 3, 4.25, Rgb(255, 0, 0));
  tee.LineTo(5, 6, Rgb(0, 255, 0));
  tee.Circle(10, 11, 2.5, Rgb(0, 0, 255));
  tee.Arc(20, 21, 3, 0.5, 2, true, false, Rgb(1, 1, 1));
  tee.FillBox(30, 31, 32, 33, Rgb(2, 2, 2));
  tee.SetForeColour(Rgb(200, 100, 50));
  tee.Text(40, 41, "高");
  tee.Clear();
  for (const RecordingCanvas* c : {&a, &b}) {
    ASSERT_EQ(c->primitives.size(), 7u);
    EXPECT_EQ(c->primitives[1].kind, Primitive::Kind::Line);
    EXPECT_EQ(c->primitives[1].a, 3);
    EXPECT_EQ(c->primitives[1].b, 4.25);
    EXPECT_EQ(c->primitives[1].colour, Rgb(0, 255, 0));
    EXPECT_EQ(c->primitives[3].kind, Primitive::Kind::Arc);
    EXPECT_EQ(c->primitives[3].end, 2);
    EXPECT_TRUE(c->primitives[3].radius_at_start);
    EXPECT_FALSE(c->primitives[3].radius_at_end);
    EXPECT_EQ(c->primitives[5].text, "高");
    EXPECT_EQ(c->primitives[5].colour, Rgb(200, 100, 50));
    EXPECT_EQ(c->primitives[6].kind, Primitive::Kind::Clear);
  }
  EXPECT_EQ(tee.BackgroundPixel(7, 0), Rgb(1, 2, 3));
  EXPECT_EQ(tee.BackgroundPixel(8, 0), a.BackColour());
}

}  // namespace
}  // namespace soraz
