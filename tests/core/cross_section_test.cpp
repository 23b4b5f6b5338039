// The cloud cross-section on a recording canvas: the frame boxes in their
// order and colours, one bar per sampled pixel as long as its brightness / 8,
// sampled from the background picture along the clicked row or column.
#include "engine/cross_section.h"

#include <gtest/gtest.h>

#include "engine/recording_canvas.h"

namespace soraz {
namespace {

constexpr Colour kDarkBlue = Rgb(0, 0, 128);
constexpr Colour kDarkCyan = Rgb(0, 128, 128);
constexpr Colour kLightBlue = Rgb(0, 0, 255);
constexpr Colour kWhite = Rgb(255, 255, 255);

struct Box {
  double x1, y1, x2, y2;
  Colour colour;
};

std::vector<Box> Boxes(const RecordingCanvas& canvas) {
  std::vector<Box> out;
  for (const Primitive& p : canvas.Of(Primitive::Kind::FilledBox)) out.push_back({p.a, p.b, p.c, p.d, p.colour});
  return out;
}

void ExpectBoxes(const RecordingCanvas& canvas, const std::vector<Box>& expected) {
  const std::vector<Box> boxes = Boxes(canvas);
  ASSERT_EQ(boxes.size(), expected.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].x1, expected[i].x1);
    EXPECT_EQ(boxes[i].y1, expected[i].y1);
    EXPECT_EQ(boxes[i].x2, expected[i].x2);
    EXPECT_EQ(boxes[i].y2, expected[i].y2);
    EXPECT_EQ(boxes[i].colour, expected[i].colour);
  }
}

// The order of the whole drawing: clear, boxes, then only lines.
void ExpectClearBoxesThenLines(const RecordingCanvas& canvas, std::size_t boxes) {
  ASSERT_GT(canvas.primitives.size(), boxes + 1);
  EXPECT_EQ(canvas.primitives[0].kind, Primitive::Kind::Clear);
  for (std::size_t i = 1; i <= boxes; ++i) EXPECT_EQ(canvas.primitives[i].kind, Primitive::Kind::FilledBox);
  for (std::size_t i = boxes + 1; i < canvas.primitives.size(); ++i)
    ASSERT_EQ(canvas.primitives[i].kind, Primitive::Kind::Line);
}

TEST(CrossSection, EastWestAtRow30DrawsThePanelFromMinus20WithWhiteBarsOfAWhiteRow) {
  RecordingCanvas canvas;  // no picture: the white back colour is sampled
  DrawEastWestSection(canvas, 30);
  ExpectClearBoxesThenLines(canvas, 4);
  ExpectBoxes(canvas, {{0, -20, 390, 30, kLightBlue},
                       {0, 28, 390, 30, kDarkBlue},
                       {0, -20, 390, -19, kDarkCyan},
                       {389, -20, 390, 30, kDarkBlue}});
  const auto lines = canvas.Lines();
  ASSERT_EQ(lines.size(), 371u);  // px = 10 .. 380
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const double px = 10.0 + static_cast<double>(i);
    EXPECT_EQ(lines[i].a, px);
    EXPECT_EQ(lines[i].b, 25);
    EXPECT_EQ(lines[i].c, px);
    EXPECT_EQ(lines[i].d, 25 - 255 / 8.0);
    EXPECT_EQ(lines[i].colour, kWhite);
  }
}

TEST(CrossSection, NorthSouthFrameHasItsFiveBoxesAndBarsToTheLeft) {
  RecordingCanvas canvas;
  canvas.SetBackColour(Rgb(0, 0, 0));  // black: bars of length 0
  canvas.primitives.clear();
  DrawNorthSouthSection(canvas, 100);
  ExpectClearBoxesThenLines(canvas, 5);
  ExpectBoxes(canvas, {{50, 32, 100, 390, kLightBlue},
                       {98, 32, 100, 390, kDarkBlue},
                       {51, 389, 100, 390, kDarkBlue},
                       {50, 32, 100, 34, kDarkCyan},
                       {50, 32, 51, 390, kDarkCyan}});
  const auto lines = canvas.Lines();
  ASSERT_EQ(lines.size(), 341u);  // py = 40 .. 380
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const double py = 40.0 + static_cast<double>(i);
    EXPECT_EQ(lines[i].a, 95);
    EXPECT_EQ(lines[i].b, py);
    EXPECT_EQ(lines[i].c, 95);  // a single point at x - 5
    EXPECT_EQ(lines[i].d, py);
  }
}

// A picture whose clicked row or column holds chosen colours at a few
// positions and is white everywhere else; everything off that line is black,
// so sampling the wrong line shows.
struct Sample {
  int at;
  Colour colour;
  double bar;
};
const std::vector<Sample> kSamples = {
    {40, Rgb(0, 0, 0), 0},                                                 // the first pixel of a column
    {57, Rgb(1, 1, 2), 1 / 8.0},                                           // 4 / 3 rounds down
    {120, Rgb(1, 2, 2), 2 / 8.0},                                          // 5 / 3 rounds up
    {200, Rgb(255, 0, 0), 85 / 8.0}, {380, Rgb(90, 120, 150), 120 / 8.0},  // the last sampled pixel
};

std::optional<Colour> ColourOnLine(int along) {
  for (const Sample& s : kSamples)
    if (s.at == along) return s.colour;
  return kWhite;
}

TEST(CrossSection, BarsFollowTheBrightnessOfTheClickedRowAndColumn) {
  RecordingCanvas east_west;
  east_west.background = [](int x, int y) { return y == 200 ? ColourOnLine(x) : Rgb(0, 0, 0); };
  DrawEastWestSection(east_west, 200);
  const auto rows = east_west.Lines();
  RecordingCanvas north_south;
  north_south.background = [](int x, int y) { return x == 300 ? ColourOnLine(y) : Rgb(0, 0, 0); };
  DrawNorthSouthSection(north_south, 300);
  const auto columns = north_south.Lines();

  ASSERT_EQ(rows.size(), 371u);
  ASSERT_EQ(columns.size(), 341u);
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.at);
    const Primitive& row_bar = rows[s.at - 10];
    EXPECT_EQ(row_bar.a, s.at);
    EXPECT_EQ(row_bar.b - row_bar.d, s.bar);
    const Primitive& column_bar = columns[s.at - 40];
    EXPECT_EQ(column_bar.b, s.at);
    EXPECT_EQ(column_bar.a - column_bar.c, s.bar);
  }
  EXPECT_EQ(rows[300 - 10].b - rows[300 - 10].d, 255 / 8.0);
}

TEST(CrossSection, BrightnessIsTheRoundedMeanOfTheChannels) {
  EXPECT_EQ(Brightness(Rgb(255, 255, 255)), 255);
  EXPECT_EQ(Brightness(Rgb(0, 0, 1)), 0);
  EXPECT_EQ(Brightness(Rgb(0, 1, 1)), 1);
  EXPECT_EQ(Brightness(Rgb(10, 20, 0)), 10);
}

}  // namespace
}  // namespace soraz
