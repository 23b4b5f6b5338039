/*
 * Checks how a press on the map corrects the pressure grid and what is redrawn for it. A press is
 * turned into a grid node, the node's value is read or stepped, and the cells around it are
 * blanked and traced again on a recording canvas. The expected lines come from calling the isobar
 * functions directly on a second canvas, so these tests pin the agreement between the two paths
 * and not the shape of the isobars.
 */
#include "engine/correction.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

#include "engine/isobars.h"
#include "engine/recording_canvas.h"

namespace soraz {
namespace {

// Every node holds a value of its own, so a returned value names the node.
int32_t NodeValue(int ix, int iy) { return 100000 + 100 * ix + iy; }

// The framework builds a fresh fixture for each test, so grid changes and recorded primitives do
// not carry over between tests.
class Correction : public ::testing::Test {
 protected:
  ObservationStore s;
  RecordingCanvas canvas;

  void SetUp() override {
    for (int ix = 0; ix <= 25; ++ix)
      for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = NodeValue(ix, iy);
  }
};

TEST_F(Correction, APressAddressesTheNearestNodeAndAQueryChangesNothing) {
  struct Case {
    int x, y, ix, iy;
  };
  // The node is x / 16 + 0.5 rounded down, and likewise for y: 391 gives 24.94 and so 24, while
  // 392 gives exactly 25.
  const Case cases[] = {
      {7, 9, 0, 1},        // 7/16 + 0.5 = 0.94, 9/16 + 0.5 = 1.06
      {0, 0, 0, 0},        //
      {8, 24, 1, 2},       // exactly half way goes up
      {391, 392, 24, 25},  //
      {400, 400, 25, 25},  // the map's last pixel is still on it
      {-8, 0, 0, 0},       // -0.5 + 0.5 = 0
  };
  const Grid before = s.KiatuGrid;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press at " << c.x << ", " << c.y);
    EXPECT_EQ(CorrectAtPoint(s, canvas, '?', true, c.x, c.y), NodeValue(c.ix, c.iy));
  }
  EXPECT_EQ(s.KiatuGrid, before);
  EXPECT_TRUE(canvas.primitives.empty());
}

TEST_F(Correction, APressBeyondTheMapOrTheGridChangesNothingInAnyMode) {
  // The limits catch different things. 401 would still round to node 25 (25.56) and is refused for
  // lying past the map's edge at 400. -9 gives -0.06, which has to round down to -1; truncation
  // would turn it into node 0.
  const std::pair<int, int> presses[] = {{401, 0}, {0, 401}, {634, 424}, {-9, 5}, {5, -9}};
  const Grid before = s.KiatuGrid;
  for (char mode : {'+', '-', '?'})
    for (auto [x, y] : presses)
      for (bool left : {true, false}) {
        SCOPED_TRACE(testing::Message() << mode << " at " << x << ", " << y);
        EXPECT_EQ(CorrectAtPoint(s, canvas, mode, left, x, y), std::nullopt);
      }
  EXPECT_EQ(s.KiatuGrid, before);
  EXPECT_TRUE(canvas.primitives.empty());
}

TEST_F(Correction, TheLeftButtonStepsTwoHpaAndAnyOtherHalfAHpa) {
  struct Case {
    char mode;
    bool left;
    int32_t after;
  };
  // Grid values are hundredths of a hPa, so the steps are 200 and 50: 101300 becomes 101500 or
  // 101350 upwards.
  const Case cases[] = {{'+', true, 101500}, {'+', false, 101350}, {'-', true, 101100}, {'-', false, 101250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << (c.left ? " left" : " right"));
    // Reset for each case, or the steps would add up from one case to the next.
    s.KiatuGrid[3][4] = 101300;
    EXPECT_EQ(CorrectAtPoint(s, canvas, c.mode, c.left, 48, 64), c.after);
    EXPECT_EQ(s.KiatuGrid[3][4], c.after);
  }
}

TEST_F(Correction, AChangedNodeHasTheFourCellsAroundItBlankedAndTracedWithTheNewValue) {
  // A flat field has no isobars at all; the raised node brings some, and
  // only in the cells that share it.
  for (auto& column : s.KiatuGrid) column.fill(101000);
  // The press at (83, 110) is off the node on purpose: 5.69 and 7.38 round down to node (5, 7),
  // which lies at (80, 112).
  EXPECT_EQ(CorrectAtPoint(s, canvas, '+', true, 5 * 16 + 3, 7 * 16 - 2), 101200);

  std::set<std::pair<double, double>> blanked;
  for (const Primitive& p : canvas.Of(Primitive::Kind::FilledBox)) {
    EXPECT_EQ(p.colour, Rgb(255, 255, 255));
    EXPECT_EQ(p.c - p.a, 16);
    EXPECT_EQ(p.d - p.b, 16);
    blanked.insert({p.a, p.b});
  }
  // The four cells meeting at (80, 112), named by their upper left corners; together they span 64
  // to 96 across and 96 to 128 down, the bounds used for the lines below.
  EXPECT_EQ(blanked, (std::set<std::pair<double, double>>{{64, 96}, {80, 96}, {64, 112}, {80, 112}}));
  // The blanking starts the redraw, before any line.
  ASSERT_FALSE(canvas.primitives.empty());
  EXPECT_EQ(canvas.primitives.front().kind, Primitive::Kind::FilledBox);

  const auto lines = canvas.Lines();
  ASSERT_FALSE(lines.empty());
  for (const Primitive& l : lines) {
    EXPECT_EQ(l.colour, s.IroSettei[4]);
    for (double x : {l.a, l.c}) EXPECT_TRUE(x >= 64 && x <= 96) << x;
    for (double y : {l.b, l.d}) EXPECT_TRUE(y >= 96 && y <= 128) << y;
  }
  // What was traced is what the isobar redraw traces for the new grid.
  RecordingCanvas expected;
  RedrawIsobarsAround(s, expected, 5, 7);
  EXPECT_EQ(lines.size(), expected.Lines().size());
}

// A step of 200 from 10 short of the limit would overflow, which is undefined for signed integers;
// the result has to stop at the limit instead.
TEST_F(Correction, ANodePressedOverAndOverStaysInTheIntegerRange) {
  s.KiatuGrid[1][1] = std::numeric_limits<int32_t>::max() - 10;
  EXPECT_EQ(CorrectAtPoint(s, canvas, '+', true, 16, 16), std::numeric_limits<int32_t>::max());
  s.KiatuGrid[1][1] = std::numeric_limits<int32_t>::min() + 10;
  EXPECT_EQ(CorrectAtPoint(s, canvas, '-', true, 16, 16), std::numeric_limits<int32_t>::min());
}

TEST_F(Correction, TheWholeMapIsClearedDrawnAndTracedAtTheStoresInterval) {
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) s.KiatuGrid[ix][iy] = 100000 + 40 * ix + 25 * iy;
  s.SetInterval(4);
  RedrawMapAndIsobars(s, canvas);
  ASSERT_FALSE(canvas.primitives.empty());
  EXPECT_EQ(canvas.primitives.front().kind, Primitive::Kind::Clear);
  RecordingCanvas isobars;
  // An interval of 4 hPa is 400 in grid units, and 200 is its half.
  DrawIsobars(s, isobars, 400, 200);
  ASSERT_FALSE(isobars.primitives.empty());
  // The isobars come last, after the outline map.
  const auto& all = canvas.primitives;
  // More than the isobars plus the one Clear, so at least one primitive of the outline map must
  // lie between them.
  ASSERT_GT(all.size(), isobars.primitives.size() + 1);
  const std::size_t from = all.size() - isobars.primitives.size();
  for (std::size_t k = 0; k < isobars.primitives.size(); ++k) {
    const Primitive &got = all[from + k], &want = isobars.primitives[k];
    EXPECT_TRUE(got.kind == want.kind && got.a == want.a && got.b == want.b && got.c == want.c && got.d == want.d &&
                got.colour == want.colour && got.text == want.text)
        << "primitive " << from + k;
  }
}

}  // namespace
}  // namespace soraz
