// The chart page on the recording canvas: where the map and the table go,
// the map scaled into its box and cut off at its edge, and the reports in
// the order of the broadcast.
#include "engine/chart_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/map_geometry.h"
#include "engine/recording_canvas.h"
#include "store/codes.h"

namespace soraz {
namespace {

using Kind = Primitive::Kind;

// The sides of an A4 sheet in points; passing them in the other order gives the portrait page.
constexpr double kA4Long = 841.9, kA4Short = 595.3;

// Boxes that share an edge count as inside. The slack of 1e-9 absorbs rounding in sums such as x +
// width, which could otherwise push an exactly fitting box out by the last bit.
bool Inside(const PageBox& outer, const PageBox& inner) {
  return inner.x >= outer.x - 1e-9 && inner.y >= outer.y - 1e-9 &&
         inner.x + inner.width <= outer.x + outer.width + 1e-9 &&
         inner.y + inner.height <= outer.y + outer.height + 1e-9;
}

TEST(ChartPage, TheMapBesideTheTableOnLandscapeAndAboveItOnPortrait) {
  struct Case {
    double width, height;
    bool beside;
  };
  // The square page is the boundary case: with width equal to height the layout has to choose the
  // portrait arrangement. The 100 is the number of table rows to make room for.
  for (const Case& c : {Case{kA4Long, kA4Short, true}, Case{kA4Short, kA4Long, false}, Case{400, 400, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const ChartPageLayout l = LayOutChartPage(c.width, c.height, 100);
    const PageBox page{0, 0, c.width, c.height};
    for (const PageBox& b : {l.title, l.map, l.table}) EXPECT_TRUE(Inside(page, b));
    EXPECT_DOUBLE_EQ(l.map.width, l.map.height);
    EXPECT_GE(l.map.y, l.title.y + l.title.height);
    if (c.beside) {
      EXPECT_GE(l.table.x, l.map.x + l.map.width);
      // A lower bound on the map's size, since the checks on order and containment alone would
      // also pass with a tiny map.
      EXPECT_GT(l.map.width, c.width / 2);
    } else {
      EXPECT_GE(l.table.y, l.map.y + l.map.height);
      EXPECT_GT(l.map.width, c.height / 2 - l.title.height);
    }
    // Every row of the table fits its area.
    ASSERT_GT(l.columns, 0);
    // The division into columns has to round up: 100 rows in 3 columns at 33 a column would hold
    // only 99 and lose the last one.
    EXPECT_GE(l.columns * l.rows_per_column, 100);
    EXPECT_LE(l.rows_per_column * l.row_height, l.table.height + 1e-9);
    EXPECT_GT(l.text_size, 4);
  }
  // Few rows: one column of rows no taller than a line of text needs.
  const ChartPageLayout few = LayOutChartPage(kA4Long, kA4Short, 10);
  EXPECT_EQ(few.columns, 1);
  EXPECT_LE(few.row_height, 14);
}

// Stations 0 and 2 report and station 1 keeps its defaults, so a gap lies between two filled rows.
// Positions are longitude first, then latitude, the reverse of the printed columns. The cold front
// gets no pressure, and its printed cell is expected to be empty.
ObservationStore Reported() {
  ObservationStore s;
  s.TenkiData[0] = {0, 14, 4, 2, 1021, 19};  // 石垣島 北東 4 くもり
  s.TenkiData[2] = {0, 0, 0, 1, 1019, 18};   // 南大東島, calm
  s.SenpakuSu = 1;
  s.SenpakuIti[0] = {146, 41};
  s.SenpakuData[0] = {0, 2, 7, 3, 984, 0};
  s.GyogyouSu = 2;
  s.GyogyouSyurui[0] = std::string(kLow);
  s.GyogyouIti[0] = {153, 45};
  s.GyogyouKiatu[0] = 970;
  s.GyogyouSyurui[1] = std::string(kColdFront);
  s.GyogyouIti[1] = {157, 43};
  return s;
}

TEST(ChartPage, TheReportsAsEnteredInBroadcastOrder) {
  const ObservationStore s = Reported();
  const auto sections = ReportSections(s, false);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].heading, "各地の天気");
  ASSERT_EQ(sections[0].rows.size(), 54u);
  using Row = std::vector<std::string>;
  EXPECT_EQ(sections[0].rows[0], (Row{"石垣島", "北東", "4", "くもり", "1021", "19"}));
  EXPECT_EQ(sections[0].rows[1], (Row{"那覇", "", "", "", "", ""}));  // not reported
  // A calm station prints force 0 with an empty direction, which keeps it apart from the silent
  // station above, whose force is empty too.
  EXPECT_EQ(sections[0].rows[2], (Row{"南大東島", "", "0", "晴れ", "1019", "18"}));
  EXPECT_EQ(sections[0].rows[53][0], "富士山");
  EXPECT_EQ(sections[1].rows, (std::vector<Row>{{"41", "146", "北西", "7", "雨", "984"}}));
  EXPECT_EQ(sections[2].rows, (std::vector<Row>{{"低気圧", "45", "153", "970"}, {"寒冷前線", "43", "157", ""}}));
  for (const auto& section : sections) {
    EXPECT_EQ(section.columns.size(), section.widths.size());
    EXPECT_EQ(section.columns.size(), section.aligns.size());
  }

  // Without ships or items their sections are left out; the blank form has
  // the names only and rows to fill in.
  EXPECT_EQ(ReportSections(ObservationStore{}, false).size(), 1u);
  const auto blank = ReportSections(s, true);
  ASSERT_EQ(blank.size(), 3u);
  EXPECT_EQ(blank[0].rows[0], (Row{"石垣島", "", "", "", "", ""}));
  // The one ship in the store would give a single row, so this checks that the form is padded with
  // lines to write on.
  EXPECT_GT(blank[1].rows.size(), 3u);
  // Four empty strings: the low and the cold front in the store must not show up on the blank
  // form.
  for (const auto& row : blank[2].rows) EXPECT_EQ(row, Row(4));
}

TEST(ChartPage, EveryCellHoldsItsLongestText) {
  // Full-width characters take an em, digits and signs half of one; a cell
  // keeps 0.15 em free on each side.
  auto ems = [](const std::string& s) {
    double e = 0;
    for (std::size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      e += n == 1 ? 0.5 : 1;
      i += n;
    }
    return e;
  };
  ObservationStore s;
  s.TenkiData[0] = {0, 1, 12, 2, 1026, -22};  // 北北西, force 12, くもり
  s.SenpakuSu = 1;
  s.SenpakuIti[0] = {145, 41};
  s.SenpakuData[0] = {0, 13, 12, 5, 1026, 0};  // 東北東, みぞれ
  const auto sections = ReportSections(s, false);
  ASSERT_GE(sections.size(), 2u);
  for (const auto& section : {sections[0], sections[1]}) {
    SCOPED_TRACE(section.heading);
    for (std::size_t c = 0; c < section.widths.size(); ++c) {
      // A caption of two at least within its cell, as it always stood.
      EXPECT_LE(ems(section.columns[c]), section.widths[c]) << section.columns[c];
      for (const auto& row : section.rows) {
        if (c > 0 || section.heading != "各地の天気") {  // the names: their own test
          EXPECT_LE(ems(row[c]) + 0.3, section.widths[c]) << row[c];
        }
      }
    }
  }
  EXPECT_EQ(sections[0].rows[0][1], "北北西");
  EXPECT_EQ(sections[1].rows[0][2], "東北東");
}

TEST(ChartPage, TheMapIsScaledIntoItsBoxAndCutOffAtItsEdge) {
  const ObservationStore s = Reported();
  ChartPageSetup setup{kA4Long, kA4Short, "1月5日 16時", false};
  // Built from the same sections the page shows, because the row count is an input of the layout
  // and the coordinates expected below rest on l.map.
  const ChartPageLayout l = LayOutChartPage(kA4Long, kA4Short, TableRows(ReportSections(s, false)));
  // The map is drawn in units from 0 to 400, so k is the page length of one map unit; map height
  // 200 lands at l.map.y + 200 * k.
  const double k = l.map.width / 400;
  RecordingCanvas page;
  DrawChartPage(
      s, setup,
      [](Canvas& map) {
        map.Line(0, 0, 400, 400, Rgb(1, 0, 0));      // corner to corner
        map.Line(200, 200, 600, 200, Rgb(2, 0, 0));  // out through the right edge
        map.Line(500, 10, 600, 20, Rgb(3, 0, 0));    // beside the map: left out
        map.Circle(410, 100, 5, Rgb(4, 0, 0));       // a symbol off the map: left out
        map.SetStroke({2, true});
        map.Circle(100, 100, 5, Rgb(5, 0, 0));
        map.SetForeColour(Rgb(6, 0, 0));
        map.Text(50, 60, "高");
        map.Clear();  // the page is not erased
      },
      page);
  std::vector<Primitive> map_part;
  // The callback's colours serve as tags that pick its primitives out of the page's own. Of its
  // six coloured calls, the line from x = 500 and the circle at x = 410 must vanish, leaving two
  // lines, a circle and a text in the order drawn.
  for (const Primitive& p : page.primitives)
    if (p.colour >= Rgb(1, 0, 0) && p.colour <= Rgb(6, 0, 0)) map_part.push_back(p);
  ASSERT_EQ(map_part.size(), 4u);
  EXPECT_DOUBLE_EQ(map_part[0].a, l.map.x);
  EXPECT_DOUBLE_EQ(map_part[0].d, l.map.y + l.map.height);
  EXPECT_DOUBLE_EQ(map_part[1].c, l.map.x + l.map.width);  // cut at the edge
  EXPECT_DOUBLE_EQ(map_part[1].b, l.map.y + 200 * k);
  EXPECT_EQ(map_part[2].kind, Kind::Circle);
  EXPECT_DOUBLE_EQ(map_part[2].c, 5 * k);
  EXPECT_TRUE(map_part[2].stroke.dashed);
  EXPECT_LT(map_part[2].stroke.width, 2 * k);  // printed thinner than scaled
  EXPECT_EQ(map_part[3].text, "高");
  EXPECT_DOUBLE_EQ(map_part[3].text_size, 12 * k);
  EXPECT_TRUE(page.Of(Kind::Clear).empty());

  // The title first, then the table's texts in the order of the broadcast.
  const auto boxes = page.Of(Kind::TextBox);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "天気図　1月5日 16時");
  std::vector<std::string> names;
  // Walks the boxes in drawing order, so the comparison below fails on a wrong order and also on a
  // name printed twice.
  for (const Primitive& b : boxes)
    for (int i : {0, 1, 2, 53})
      if (b.text == PrintedStationName(s.TitenMei[i])) names.push_back(b.text);
  EXPECT_EQ(names, (std::vector<std::string>{"石垣島", "那覇", "南大東島", "富士山"}));
  for (const Primitive& b : boxes) {
    EXPECT_GE(std::min(b.a, b.c), 0);
    EXPECT_LE(std::max(b.a, b.c), kA4Long + 1e-9) << b.text;
    EXPECT_LE(std::max(b.b, b.d), kA4Short + 1e-9) << b.text;
  }
}

TEST(ChartPage, StationsGoByTheNamesTheAnnouncerUsesToday) {
  const struct {
    int station;
    const char* printed;
  } cases[] = {
      {45, "青島"},           {46, "上海"},   {47, "武漢"},     {34, "ウラジオストク"}, {50, "バスコ"},
      {33, "ダリネゴルスク"}, {39, "済州島"}, {36, "鬱陵島"},   {38, "木浦"},           {30, "シムシル島"},
      {31, "マツア島"},       {48, "厦門"},   {49, "ホンコン"}, {29, "ポロナイスク"},   {32, "ハバロフスク"},
      {0, "石垣島"},          {53, "富士山"},
  };
  const ObservationStore s = Reported();
  for (const bool blank : {false, true}) {
    // Section 0 holds the stations, with the row index equal to the station number and the name in
    // column 0. The names must be the same on the blank form and the filled one.
    const auto stations = ReportSections(s, blank)[0].rows;
    for (const auto& c : cases) EXPECT_EQ(stations[c.station][0], c.printed) << c.station << (blank ? " blank" : "");
  }
}

TEST(ChartPage, TheBlankFormMarksEveryStationOnItsMap) {
  const ObservationStore s = Reported();
  for (const bool blank : {true, false}) {
    SCOPED_TRACE(blank ? "blank" : "filled in");
    const ChartPageLayout l = LayOutChartPage(kA4Long, kA4Short, TableRows(ReportSections(s, blank)));
    const double k = l.map.width / 400;
    RecordingCanvas page;
    DrawChartPage(
        s, {kA4Long, kA4Short, "", blank}, [](Canvas&) {}, page);
    std::vector<std::pair<double, double>> marks;
    for (const Primitive& p : page.Of(Kind::Circle)) marks.emplace_back(p.a, p.b);
    if (!blank) {
      EXPECT_TRUE(marks.empty());
      continue;
    }
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(kStationCount));
    for (int i = 0; i < kStationCount; ++i) {
      EXPECT_DOUBLE_EQ(marks[i].first, l.map.x + s.TitenXY[i][0] * k) << i;
      EXPECT_DOUBLE_EQ(marks[i].second, l.map.y + s.TitenXY[i][1] * k) << i;
    }
    // Each mark named at its right, as the table prints the name, unless
    // the map's edge cuts it off.
    int named = 0;
    for (int i = 0; i < kStationCount; ++i) {
      const std::string name = PrintedStationName(s.TitenMei[i]);
      for (const Primitive& p : page.Of(Kind::Text)) {
        if (p.text != name) continue;
        EXPECT_GT(p.a, marks[i].first) << name;
        EXPECT_LT(p.a - marks[i].first, 6 * k) << name;
        EXPECT_LT(std::abs(p.b - marks[i].second), 6 * k) << name;
        ++named;
        break;
      }
    }
    EXPECT_GE(named, kStationCount - 4) << "names on the map";
  }
}

// Where the projection of a degree meets the frame side `side` ('t' top,
// 'r' right, 'l' left): x along the top, y along a side. Sampled from
// ProjectPoint itself, independently of how the labels were placed.
double ProjectedAtFrame(bool meridian, int degrees, char side) {
  double best = 1e9, at = 1e9;
  for (double t = 0; t <= 1; t += 1.0 / 20000) {
    const auto p = meridian ? ProjectPoint(degrees, 10 + 46 * t) : ProjectPoint(80 + 100 * t, degrees);
    if (p[0] == 0 && p[1] == 0) continue;
    const double off =
        side == 't' ? std::abs(p[1] - kGridTop) : std::abs(p[0] - (side == 'r' ? kGridRight : kGridLeft));
    if (off < best) best = off, at = side == 't' ? p[0] : p[1];
  }
  return best <= 2 ? at : 1e9;
}

TEST(ChartPage, TheBlankFormNamesEachGridLineWhereItMeetsTheFrame) {
  ObservationStore s;
  const struct {
    bool meridian;
    int degrees;
    char side;
  } expected[] = {
      {true, 90, 't'},  {true, 100, 't'}, {true, 110, 't'}, {true, 120, 't'}, {true, 130, 't'},
      {true, 140, 't'}, {true, 150, 't'}, {true, 160, 't'}, {false, 50, 'r'}, {false, 40, 'r'},
      {false, 30, 'r'}, {false, 20, 'r'}, {false, 10, 'l'},
  };
  const std::vector<GridLabel> labels = GridLabels(s);
  ASSERT_EQ(labels.size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE((e.meridian ? "meridian " : "parallel ") + std::to_string(e.degrees));
    const auto l = std::find_if(labels.begin(), labels.end(),
                                [&](const GridLabel& g) { return g.meridian == e.meridian && g.degrees == e.degrees; });
    ASSERT_NE(l, labels.end());
    EXPECT_EQ(l->text, std::to_string(e.degrees) + "°");
    // The label's line is one the outline draws: its end is an end of one of
    // the outline's lines, on the frame side the label names it at.
    bool drawn = false;
    for (int i = 0; i < kOutlinePoints; ++i) {
      const MapPoint& p = s.TizuSen[i];
      const bool end = (i == 0 || s.TizuSen[i - 1].x == 0) || s.TizuSen[i + 1].x == 0;
      drawn = drawn || (p.x > 0 && end && p.x == l->end_x && p.y == l->end_y);
    }
    EXPECT_TRUE(drawn) << l->end_x << "," << l->end_y;
    const double along = e.side == 't' ? l->end_x : l->end_y;
    const double across = e.side == 't' ? l->end_y : l->end_x;
    EXPECT_EQ(across, e.side == 't' ? kGridTop : e.side == 'r' ? kGridRight : kGridLeft);
    // Its degree's projection meets the frame on that line, and farther
    // from the lines of the degrees beside it.
    const double own = std::abs(ProjectedAtFrame(e.meridian, e.degrees, e.side) - along);
    EXPECT_LE(own, 16);
    for (int next : {e.degrees - 10, e.degrees + 10}) {
      const double other = ProjectedAtFrame(e.meridian, next, e.side);
      if (other < 1e8) {
        EXPECT_LT(own, std::abs(other - along)) << next;
      }
    }
    // The text beside that end: over the frame above a meridian, past it
    // right of a parallel, just over the line at its left end.
    if (e.side == 't') {
      EXPECT_DOUBLE_EQ((l->x1 + l->x2) / 2, l->end_x);
      EXPECT_EQ(l->align, TextAlign::Centre);
      EXPECT_LT(l->y2, l->end_y);
      EXPECT_GE(l->y1, 0);
    } else {
      EXPECT_EQ(l->align, TextAlign::Left);
      EXPECT_GT(l->x1, l->end_x);
      EXPECT_LT(l->x1 - l->end_x, 3);
      EXPECT_LE(l->y1, l->end_y);
      EXPECT_GE(l->y2 + 3, l->end_y);
    }
  }

  // Only where a line is: without the outline's 130° meridian, no label
  // of it, and the others stay.
  ObservationStore without = s;
  for (int i = 0; i + 1 < kOutlinePoints; ++i) {
    if (without.TizuSen[i].x == 243 && without.TizuSen[i].y == 29) {
      without.TizuSen[i] = {};
      without.TizuSen[i + 1] = {};
    }
  }
  const std::vector<GridLabel> fewer = GridLabels(without);
  EXPECT_EQ(fewer.size(), labels.size() - 1);
  for (const GridLabel& l : fewer) EXPECT_FALSE(l.meridian && l.degrees == 130);
}

TEST(ChartPage, OnlyTheBlankFormPrintsTheGridsDegrees) {
  const ObservationStore s = Reported();
  for (const bool blank : {true, false}) {
    SCOPED_TRACE(blank ? "blank" : "filled in");
    const ChartPageLayout l = LayOutChartPage(kA4Long, kA4Short, TableRows(ReportSections(s, blank)));
    const double k = l.map.width / 400;
    RecordingCanvas page;
    DrawChartPage(
        s, {kA4Long, kA4Short, "", blank}, [](Canvas&) {}, page);
    for (const GridLabel& g : GridLabels(s)) {
      SCOPED_TRACE(g.text + (g.meridian ? " meridian" : " parallel"));
      int found = 0;
      for (const Primitive& p : page.Of(Kind::TextBox)) {
        if (p.text != g.text) continue;
        EXPECT_DOUBLE_EQ(p.a, l.map.x + g.x1 * k);
        EXPECT_DOUBLE_EQ(p.b, l.map.y + g.y1 * k);
        EXPECT_DOUBLE_EQ(p.c, l.map.x + g.x2 * k);
        EXPECT_DOUBLE_EQ(p.d, l.map.y + g.y2 * k);
        ++found;
      }
      // Each degree printed once, at its own line.
      EXPECT_EQ(found, blank ? 1 : 0);
    }
  }
}

// An empty date leaves gaps before 年, 月, 日 and 時 to fill in by hand; a given one follows the
// heading unchanged after one full-width space.
TEST(ChartPage, TheTitleLineOfABlankFormLeavesRoomForTheDate) {
  EXPECT_EQ(TitleLine(""), "天気図　　　　年　　月　　日　　時");
  EXPECT_EQ(TitleLine("12月20日"), "天気図　12月20日");
}

}  // namespace
}  // namespace soraz
