// The official chart style on the recording canvas: which isobars are thick,
// thin or dashed, the central pressure beside the labels, the front colours
// and the grey map; and the classic style left exactly as it draws.
#include "engine/chart_style.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "store/codes.h"

namespace soraz {
namespace {

using Kind = Primitive::Kind;

constexpr Stroke kThin{1, false};
constexpr Stroke kThick{kThickIsobarWidth, false};
constexpr Stroke kDashed{1, true};

// A field rising 2 hPa a node to the east, 977.5 hPa at x = 0: level L hPa
// crosses every row of cells in one vertical line at x = 8 L - 7820, and no
// level falls on a node.
ObservationStore EastwardRise(ChartStyle style) {
  ObservationStore store;
  store.Style = style;
  for (int ix = 0; ix <= 25; ++ix)
    for (int iy = 0; iy <= 25; ++iy) store.KiatuGrid[ix][iy] = 97750 + 200 * ix;
  store.KiatuTenSu = store.TitenSu;  // no labels
  return store;
}

// The stroke of each level drawn, read back from the x of its lines; a level
// whose lines disagree fails.
std::map<int, Stroke> StrokesByLevel(const std::vector<Primitive>& lines) {
  std::map<int, Stroke> out;
  for (const Primitive& p : lines) {
    EXPECT_EQ(p.a, p.c) << "not a vertical line";
    const int level = static_cast<int>(p.a + 7820) / 8;
    auto [it, fresh] = out.emplace(level, p.stroke);
    if (!fresh) {
      EXPECT_EQ(it->second, p.stroke) << "level " << level;
    }
  }
  return out;
}

TEST(OfficialStyle, ThickEveryTwentyThinEveryFourDashedBetweenAtTwoHpa) {
  struct Case {
    double interval_hpa;
    int level;
    std::optional<Stroke> stroke;  // none: not drawn
  };
  const Case cases[] = {
      {2, 980, kThick},   {2, 1000, kThick}, {2, 1020, kThick},  {2, 996, kThin},  {2, 1004, kThin},
      {2, 1002, kDashed}, {2, 998, kDashed}, {2, 1010, kDashed}, {2, 1001, {}},    {4, 1000, kThick},
      {4, 1020, kThick},  {4, 1004, kThin},  {4, 1016, kThin},   {4, 1002, {}},    {4, 1010, {}},
      {1, 1000, kThick},  {1, 1001, kThin},  {1, 1002, kThin},   {1, 1003, kThin}, {1, 1004, kThin},
  };
  std::map<double, std::map<int, Stroke>> drawn;
  for (double interval : {1.0, 2.0, 4.0}) {
    ObservationStore store = EastwardRise(ChartStyle::Official);
    store.SetInterval(interval);
    RecordingCanvas canvas;
    DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
    drawn[interval] = StrokesByLevel(canvas.Lines());
    // Whatever follows the isobars is drawn with the plain line again.
    EXPECT_EQ(canvas.CurrentStroke(), Stroke{});
  }
  for (const Case& c : cases) {
    const auto& levels = drawn[c.interval_hpa];
    auto it = levels.find(c.level);
    if (!c.stroke) {
      EXPECT_EQ(it, levels.end()) << c.interval_hpa << " hPa, level " << c.level;
      continue;
    }
    ASSERT_NE(it, levels.end()) << c.interval_hpa << " hPa, level " << c.level;
    EXPECT_EQ(it->second, *c.stroke) << c.interval_hpa << " hPa, level " << c.level;
  }
}

TEST(OfficialStyle, DrawsTheSameIsobarsAsTheClassicInDarkGreyStrokedByLevel) {
  for (double interval : {0.5, 1.0, 2.0, 3.0, 4.0}) {
    RecordingCanvas classic, official;
    for (auto [style, canvas] :
         {std::pair{ChartStyle::Classic, &classic}, std::pair{ChartStyle::Official, &official}}) {
      ObservationStore store = EastwardRise(style);
      // Some relief, so the cells cross levels in every direction.
      for (int ix = 0; ix <= 25; ++ix)
        for (int iy = 0; iy <= 25; ++iy) store.KiatuGrid[ix][iy] += ((ix * 7 + iy * 13) % 11) * 37 - 150 * iy;
      store.SetInterval(interval);
      DrawIsobars(store, *canvas, store.TouatuKankaku, store.TouatuHanbun);
    }
    ASSERT_EQ(classic.primitives.size(), official.primitives.size()) << interval;
    int strokes_changed = 0;
    for (std::size_t i = 0; i < classic.primitives.size(); ++i) {
      const Primitive &c = classic.primitives[i], &o = official.primitives[i];
      EXPECT_EQ(std::tie(c.a, c.b, c.c, c.d), std::tie(o.a, o.b, o.c, o.d)) << interval;
      // Dark grey, not the blue of the classic isobars and the cold front.
      EXPECT_EQ(c.colour, kDefaultColours[4]);
      EXPECT_EQ(o.colour, kOfficialIsobarColour);
      EXPECT_EQ(c.stroke, Stroke{});
      strokes_changed += !(o.stroke == Stroke{});
    }
    EXPECT_GT(strokes_changed, 0) << interval;  // the 20 hPa lines at least
  }
}

TEST(OfficialStyle, TheCorrectionRedrawsWithTheSameStrokes) {
  ObservationStore store = EastwardRise(ChartStyle::Official);
  RecordingCanvas canvas;
  // Node 12 lies at 1001.5 hPa: its four cells hold the 1000 and 1002 hPa
  // lines (x = 180 and 196).
  RedrawIsobarsAround(store, canvas, 12, 12);
  const auto strokes = StrokesByLevel(canvas.Lines());
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes.at(1000), kThick);
  EXPECT_EQ(strokes.at(1002), kDashed);
  EXPECT_EQ(canvas.CurrentStroke(), Stroke{});
}

// One fishery item of `kind` at 135 E, 35 N (map point 263, 184).
ObservationStore OneCentre(std::string_view kind, int pressure, ChartStyle style) {
  ObservationStore store;
  store.Style = style;
  store.GyogyouSu = 1;
  store.GyogyouSyurui[0] = std::string(kind);
  store.GyogyouIti[0] = {135, 35};
  store.GyogyouKiatu[0] = pressure;
  BuildPointList(store);
  return store;
}

TEST(OfficialStyle, WritesTheCentralPressureBesideTheLabel) {
  struct Case {
    std::string_view kind;
    int pressure;
    ChartStyle style;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {kLow, 996, ChartStyle::Official, {"低", "996"}},
      {kHigh, 1032, ChartStyle::Official, {"高", "1032"}},
      {kTyphoon, 950, ChartStyle::Official, {"台", "950"}},
      {kLow, 0, ChartStyle::Official, {"低"}},
      {kLow, 996, ChartStyle::Classic, {"低"}},
  };
  for (const Case& c : cases) {
    ObservationStore store = OneCentre(c.kind, c.pressure, c.style);
    RecordingCanvas canvas;
    DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
    const auto texts = canvas.Of(Kind::Text);
    ASSERT_EQ(texts.size(), c.texts.size()) << c.kind << " " << c.pressure;
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].text, c.texts[i]);
    EXPECT_EQ(texts[0].a, 263);
    EXPECT_EQ(texts[0].b, 184);
    if (texts.size() == 2) {
      EXPECT_EQ(texts[1].a, 263 + 13);  // after the full-width sign
      EXPECT_EQ(texts[1].b, 184);
    }
  }
}

TEST(OfficialStyle, TheLabelsStayClearOfTheLinesUnderThem) {
  for (const ChartStyle style : {ChartStyle::Official, ChartStyle::Classic}) {
    SCOPED_TRACE(style == ChartStyle::Official ? "official" : "classic");
    // A low of 970 hPa with an occluded front starting at it.
    ObservationStore store = OneCentre(kLow, 970, style);
    store.GyogyouSu = 3;
    for (int i : {1, 2}) {
      store.GyogyouSyurui[i] = std::string(kOccludedFront);
      store.GyogyouIti[i] = {135 + i, 35 - i};
    }
    store.GyogyouIti[1] = {135, 35};
    BuildPointList(store);
    RecordingCanvas canvas;
    DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
    DrawFronts(store, canvas);
    const auto& p = canvas.primitives;
    std::vector<std::size_t> signs;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (p[i].kind == Kind::Text && p[i].text == "低") signs.push_back(i);
    if (style == ChartStyle::Classic) {
      // As it always drew: the sign once, no box, the front over it.
      EXPECT_EQ(signs.size(), 1u);
      EXPECT_TRUE(canvas.Of(Kind::FilledBox).empty());
      continue;
    }
    // Once with the isobars, again over the front, each time on a box of
    // the background colour that holds the sign and its pressure.
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[1] + 1, p.size() - 1) << "the front is drawn over the label";
    for (std::size_t at : signs) {
      ASSERT_GE(at, 1u);
      const Primitive& box = p[at - 1];
      ASSERT_EQ(box.kind, Kind::FilledBox);
      EXPECT_EQ(box.colour, store.IroSettei[1]);
      EXPECT_LT(box.a, 263);
      EXPECT_LT(box.b, 184);
      EXPECT_GT(box.c, 263 + 13 + 3 * 6 - 1);  // "970" after the sign
      EXPECT_GT(box.d, 184 + 12);
      EXPECT_EQ(p[at + 1].text, "970");
    }
  }
}

struct FrontPoint {
  std::string_view kind;
  int x, y;
};

std::vector<Primitive> Fronts(ChartStyle style, const std::vector<FrontPoint>& points) {
  ObservationStore store;
  store.Style = style;
  int k = store.TitenSu + 1;
  for (const auto& p : points) {
    store.TitenMei[k] = std::string(p.kind);
    store.KiatuTen[k++] = {p.x, p.y};
  }
  store.KiatuTenSu = k - 1;
  RecordingCanvas canvas;
  DrawFronts(store, canvas);
  return canvas.primitives;
}

TEST(OfficialStyle, FrontsInTheColoursOfTheOfficialCharts) {
  struct Case {
    std::string_view kind;
    Colour official;
    int classic_index;
  };
  const Case cases[] = {
      {kWarmFront, Rgb(255, 0, 0), 7},
      {kColdFront, Rgb(0, 0, 255), 8},
      {kOccludedFront, kOfficialOccludedColour, 10},
  };
  const ObservationStore defaults;
  for (const Case& c : cases) {
    for (const Primitive& p : Fronts(ChartStyle::Official, {{c.kind, 100, 100}, {c.kind, 200, 150}}))
      EXPECT_EQ(p.colour, c.official) << c.kind;
    for (const Primitive& p : Fronts(ChartStyle::Classic, {{c.kind, 100, 100}, {c.kind, 200, 150}}))
      EXPECT_EQ(p.colour, defaults.IroSettei[c.classic_index]) << c.kind;
  }
}

TEST(OfficialStyle, TheStationaryFrontAlternatesRedAndBlue) {
  // 160 pixels along x at spacing 32: ten pieces of 16, blue first.
  const auto drawn = Fronts(ChartStyle::Official, {{kStationaryFront, 100, 200}, {kStationaryFront, 260, 200}});
  std::vector<Primitive> pieces;
  for (const Primitive& p : drawn)
    if (p.kind == Kind::Line && p.b == 200 && p.d == 200) pieces.push_back(p);
  ASSERT_EQ(pieces.size(), 10u);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_DOUBLE_EQ(pieces[i].a, 100 + 16.0 * i);
    EXPECT_DOUBLE_EQ(pieces[i].c, 116 + 16.0 * i);
    EXPECT_EQ(pieces[i].colour, i % 2 == 0 ? kOfficialColdColour : kOfficialWarmColour) << i;
  }
  // Semicircles red on the warm pieces, the triangles' strokes blue on the
  // cold ones (the triangles' bases lie off y = 200).
  int arcs = 0;
  for (const Primitive& p : drawn) {
    if (p.kind == Kind::Arc) {
      ++arcs;
      EXPECT_EQ(p.colour, kOfficialWarmColour);
      EXPECT_EQ(static_cast<int>(p.a - 100) / 16 % 2, 1) << p.a;
    }
  }
  EXPECT_EQ(arcs, 5);
  // A horizontal front has no triangles; a sloping one has blue ones.
  int triangle_strokes = 0;
  for (const Primitive& p : Fronts(ChartStyle::Official, {{kStationaryFront, 100, 100}, {kStationaryFront, 260, 180}}))
    if (p.kind == Kind::Line && p.colour == kOfficialColdColour) ++triangle_strokes;
  EXPECT_GT(triangle_strokes, 10);
}

TEST(OfficialStyle, TheMapOutlineAndGridGrey) {
  for (ChartStyle style : {ChartStyle::Classic, ChartStyle::Official}) {
    ObservationStore store;
    store.Style = style;
    RecordingCanvas canvas;
    DrawMap(store, canvas);
    ASSERT_EQ(canvas.Lines().size(), 274u);
    for (const Primitive& p : canvas.Lines())
      EXPECT_EQ(p.colour, style == ChartStyle::Official ? kOfficialMapColour : store.IroSettei[3]);
  }
}

}  // namespace
}  // namespace soraz
