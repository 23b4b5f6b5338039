// A drawing kept as primitives and drawn again is the same drawing: the
// export and the printed page of the window depend on it.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/recording_canvas.h"

namespace soraz {
namespace {

auto Fields(const Primitive& p) {
  return std::tie(p.kind, p.a, p.b, p.c, p.d, p.start, p.end, p.radius_at_start, p.radius_at_end, p.colour, p.text,
                  p.stroke, p.text_size, p.align);
}

TEST(Replay, DrawsEveryPrimitiveWithItsOwnStrokeSizeAndColour) {
  RecordingCanvas first;
  first.Line(1, 2, 3, 4, Rgb(1, 0, 0));
  first.SetStroke({2, true});
  first.Circle(5, 6, 7, Rgb(2, 0, 0));
  first.Arc(8, 9, 10, 0.5, 1.5, true, false, Rgb(3, 0, 0));
  first.SetStroke({});
  first.Clear();
  first.FillBox(1, 1, 2, 2, Rgb(4, 0, 0));
  first.SetForeColour(Rgb(5, 0, 0));
  first.Text(11, 12, "低");
  first.SetTextSize(7.5);
  first.SetForeColour(Rgb(6, 0, 0));
  first.TextInBox(1, 2, 30, 12, "石垣島", TextAlign::Right);

  RecordingCanvas again;
  again.SetForeColour(Rgb(9, 9, 9));
  again.SetStroke({3, false});
  Replay(first.primitives, again);
  ASSERT_EQ(again.primitives.size(), first.primitives.size());
  for (std::size_t i = 0; i < first.primitives.size(); ++i)
    EXPECT_EQ(Fields(again.primitives[i]), Fields(first.primitives[i])) << i;
}

}  // namespace
}  // namespace soraz
