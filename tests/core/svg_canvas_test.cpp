/*
 * Checks the drawing canvas by comparing the exact SVG text of its elements, so a changed digit,
 * attribute order or space fails a test. Each drawing call appends to the list that Elements()
 * returns, and Document() wraps that list in a page. Colours, stroke and text size are state on
 * the canvas: a setter affects the calls after it, so the order of calls matters. The span of an
 * arc and the formatting of numbers are also tested directly, because the element text depends on
 * both.
 */
#include "engine/svg_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace soraz {
namespace {

constexpr double kPiHere = std::numbers::pi;

TEST(SvgCanvas, WritesOneElementPerPrimitiveWithTheEnginesCoordinates) {
  SvgCanvas c;
  c.Line(1, 2.5, 399.125, 0.0004, Rgb(0, 0, 255));
  c.Circle(200, 100.3333333, 4, Rgb(255, 0, 0));
  // The corners may come in either order and both belong to the box: x from 5 to 10 gives x="5"
  // and width 10 - 5 + 1 = 6.
  c.FillBox(10, 25, 5, 20, Rgb(1, 2, 3));
  c.SetForeColour(Rgb(0x12, 0x34, 0x56));
  // Text takes its colour from SetForeColour, unlike the shapes, which get theirs as an argument.
  // Markup characters must be escaped or the SVG would not parse.
  c.Text(16.5, 32, "高 <&> \"x\"");
  const std::vector<std::string> expected = {
      R"(<line x1="1" y1="2.5" x2="399.125" y2="0" stroke="#0000ff"/>)",
      R"(<circle cx="200" cy="100.333" r="4" stroke="#ff0000" fill="none"/>)",
      R"(<rect x="5" y="20" width="6" height="6" fill="#010203"/>)",
      R"(<text x="16.5" y="32" fill="#123456" dominant-baseline="hanging">高 &lt;&amp;&gt; &quot;x&quot;</text>)",
  };
  EXPECT_EQ(c.Elements(), expected);
}

TEST(SvgCanvas, DrawsArcsCounterClockwiseOnTheScreenWithTheirRadii) {
  struct Case {
    double start, end;
    bool radius_at_start, radius_at_end;
    const char* path;
  } cases[] = {
      // A quarter from +x up to the top of the screen.
      {0, kPiHere / 2, false, false, "M 110 100 A 10 10 0 0 0 100 90"},
      {0, kPiHere / 2, true, true, "M 100 100 L 110 100 A 10 10 0 0 0 100 90 L 100 100"},
      {kPiHere / 2, kPiHere, false, true, "M 100 90 A 10 10 0 0 0 90 100 L 100 100"},
      // From the bottom round past +x: an end angle below the start wraps.
      {3 * kPiHere / 2, kPiHere / 4, false, false, "M 100 110 A 10 10 0 0 0 107.071 92.929"},
      // Over half a turn, and a whole turn, go as two halves.
      {0, 3 * kPiHere / 2, false, false, "M 110 100 A 10 10 0 0 0 92.929 92.929 A 10 10 0 0 0 100 110"},
      {0, 2 * kPiHere, false, false, "M 110 100 A 10 10 0 0 0 90 100 A 10 10 0 0 0 110 100"},
  };
  for (const auto& a : cases) {
    SvgCanvas c;
    // Angles grow counter-clockwise while y grows downwards, so a quarter turn from (110, 100)
    // ends at (100, 90). A radius flag adds a line from or to the centre. Three quarters of a turn
    // splits at 135 degrees, giving 92.929 for both coordinates; a whole turn must be split
    // because SVG draws nothing for an arc whose ends coincide.
    c.Arc(100, 100, 10, a.start, a.end, a.radius_at_start, a.radius_at_end, Rgb(255, 0, 0));
    ASSERT_EQ(c.Elements().size(), 1u);
    EXPECT_EQ(c.Elements()[0], std::string("<path d=\"") + a.path + "\" stroke=\"#ff0000\" fill=\"none\"/>")
        << a.start << " " << a.end;
  }
}

// Every canvas takes an arc's span from here; the old step-by-a-turn loop
// never ended for an infinite angle and took 1e300 / 2 pi steps for a huge
// one, and for the angles the engine passes the span must not change a bit.
TEST(ArcSpan, IsCounterClockwiseWithinOneTurnForAnyAngle) {
  const double two_pi = 2 * kPiHere;
  struct Case {
    double start, end, span;
  } cases[] = {
      {0, kPiHere / 2, kPiHere / 2},
      {kPiHere / 2, 0, 3 * kPiHere / 2},
      {0, two_pi, two_pi},
      {0, 2 * two_pi, two_pi},
      {1, 1 + two_pi + 0.25, (1 + two_pi + 0.25 - 1) - two_pi},
      {0.5, 0.5 - 0.75 - two_pi, (-0.75 - two_pi) + two_pi + two_pi},
  };
  // The comparison is exact, so the expected spans are written as sums whose rounding matters;
  // simplifying 1 + two_pi + 0.25 - 1 could change the last bit.
  for (const Case& c : cases) EXPECT_EQ(ArcSpan(c.start, c.end), c.span) << c.start << " to " << c.end;
  for (double far : {1e300, -1e300, 123456789.0, -98765.4321}) {
    const double span = ArcSpan(0, far);
    EXPECT_GE(span, 0) << far;
    EXPECT_LE(span, two_pi) << far;
  }
  // NaN never equals itself, so these results need isnan rather than EXPECT_EQ.
  EXPECT_TRUE(std::isnan(ArcSpan(0, INFINITY)));
  EXPECT_TRUE(std::isnan(ArcSpan(0, NAN)));
}

TEST(SvgCanvas, ClearErasesTheDrawingAndTheDocumentHasItsPage) {
  SvgCanvas c;
  c.SetBackColour(Rgb(255, 255, 224));
  EXPECT_EQ(c.BackgroundPixel(3, 4), Rgb(255, 255, 224));
  c.Line(0, 0, 1, 1, 0);
  c.Clear();
  EXPECT_TRUE(c.Elements().empty());
  c.Line(0, 0, 1, 1, 0);
  c.Circle(5, 5, 2, 0);
  // The page colour comes from this argument, not from SetBackColour. Its rectangle precedes the
  // elements because SVG paints in document order and it would otherwise cover them.
  const std::string doc = c.Document(400, 300, Rgb(255, 255, 255));
  EXPECT_EQ(doc,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\" "
            "font-family=\"IPAGothic, monospace\" font-size=\"12\" xml:space=\"preserve\">\n"
            "<rect x=\"0\" y=\"0\" width=\"400\" height=\"300\" fill=\"#ffffff\"/>\n"
            "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" stroke=\"#000000\"/>\n"
            "<circle cx=\"5\" cy=\"5\" r=\"2\" stroke=\"#000000\" fill=\"none\"/>\n"
            "</svg>\n");
}

TEST(SvgCanvas, WritesStrokesTextSizesAndTextBoxesOnlyWhereTheyDifferFromThePictureArea) {
  SvgCanvas c;
  c.SetStroke({2, false});
  c.Line(0, 0, 10, 0, 0);
  c.SetStroke({1, true});
  c.Circle(5, 5, 2, 0);
  // Dashes scale with the width: "4 3" at width 1 becomes "2 1.5" at 0.5. Width 1 is the default
  // and writes no attribute.
  c.SetStroke({0.5, true});
  c.Arc(0, 0, 1, 0, kPiHere / 2, false, false, 0);
  c.SetStroke({});
  c.Line(0, 0, 1, 1, 0);
  c.SetTextSize(8);
  // The box becomes a nested svg of 50 - 10 by 30 - 20, without the extra pixel of FillBox. Text
  // positions are relative to it: right-aligned text is anchored at x = 40, centred text at 20,
  // both at half the height, 5.
  c.TextInBox(10, 20, 50, 30, "那覇", TextAlign::Right);
  c.TextInBox(10, 20, 50, 30, "x", TextAlign::Centre);
  // Size 12 is what the document's root element sets, so the text after this carries no font-size.
  c.SetTextSize(12);
  c.Text(1, 2, "高");
  const std::vector<std::string> expected = {
      R"(<line x1="0" y1="0" x2="10" y2="0" stroke="#000000" stroke-width="2"/>)",
      R"(<circle cx="5" cy="5" r="2" stroke="#000000" fill="none" stroke-dasharray="4 3"/>)",
      R"(<path d="M 1 0 A 1 1 0 0 0 0 -1" stroke="#000000" fill="none" stroke-width="0.5" stroke-dasharray="2 1.5"/>)",
      R"(<line x1="0" y1="0" x2="1" y2="1" stroke="#000000"/>)",
      R"(<svg x="10" y="20" width="40" height="10"><text x="40" y="5" fill="#000000" text-anchor="end" )"
      R"(dominant-baseline="central" font-size="8">那覇</text></svg>)",
      R"(<svg x="10" y="20" width="40" height="10"><text x="20" y="5" fill="#000000" text-anchor="middle" )"
      R"(dominant-baseline="central" font-size="8">x</text></svg>)",
      R"(<text x="1" y="2" fill="#000000" dominant-baseline="hanging">高</text>)",
  };
  EXPECT_EQ(c.Elements(), expected);
}

TEST(SvgNumber, KeepsThreeFractionalDigitsAndDropsTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, "0"},          {12, "12"},     {12.5, "12.5"},   {-0.125, "-0.125"}, {0.1 + 0.2, "0.3"},
               {2.0005, "2.001"}, {-0.0004, "0"}, {1e6, "1000000"}, {399.9996, "400"}};
  for (const auto& c : cases) EXPECT_EQ(SvgNumber(c.value), c.text) << c.value;
}

// The number is made without printf; it must round as "%.3f" does, also on
// exact binary ties (0.0625) and far from the map's range.
TEST(SvgNumber, RoundsAsPrintfDoes) {
  // Builds the reference text: "100.000" loses its zeros down to "100.", then the point. The point
  // stops the loop, so zeros of the whole part survive. A tiny negative value ends as "-0" and
  // must read "0".
  auto plain = [](double v) {
    // The largest double has 309 digits before the point, so sign, point, three decimals and
    // terminator still fit.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? std::string("0") : s;
  };
  std::vector<double> values = {0.0625,        0.1875,         -0.0625,  2.5e-4,     1.0005,
                                635.0625,      1e300,          -1e300,   4.9e-324,   0.0005,
                                0.00050000001, -0.0004999,     999.9995, 0x1p52 + 1, 0x1p53,
                                0x1p63,        0x1p64 - 2048,  0x1p64,   0x1p100,    1.7976931348623157e308,
                                -0x1p1023,     123456789.0625, 0.9995,   9.9995};
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> pixels(-1000, 1000);
  for (int i = 0; i < 20000; ++i) values.push_back(pixels(random));
  // Sixteenths end in an exact tie at the fourth digit (x.0625, x.1875, ...).
  for (int i = 0; i < 4000; ++i) values.push_back(std::round(pixels(random) * 16) / 16);
  // Scales sixteenths by 1 up to 2 to the 39th, so the values run from exact ties to large whole
  // numbers.
  for (int i = 0; i < 2000; ++i) values.push_back(std::ldexp(std::round(pixels(random) * 16), -4 + i % 40));
  // Any bit pattern: every magnitude from the subnormals to the largest.
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  // ASSERT stops at the first mismatch instead of reporting thousands.
  for (double v : values) ASSERT_EQ(SvgNumber(v), plain(v)) << v;
  // Non-finite values are checked apart, since printf would write a word where an SVG attribute
  // needs a number.
  EXPECT_EQ(SvgNumber(NAN), "0");
  EXPECT_EQ(SvgNumber(-INFINITY), "0");
}

}  // namespace
}  // namespace soraz
