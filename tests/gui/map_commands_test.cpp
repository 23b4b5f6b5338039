// The map commands of the main window, run with scripted answers: isobars
// with their questions, the interval, symbols and fronts.
#include <gtest/gtest.h>

#include "app/TENKU10.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

// Station pressures for the first `n` stations (富士山 left out), in a gentle
// slope so the field has isobars to draw.
void GivePressures(ObservationStore& s, int n) {
  for (int i = 0; i < n && i < 53; ++i) s.TenkiData[i][4] = 1000 + (i % 7) * 3;
}

int DrawnPixels(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == colour;
  return n;
}

class MapCommands : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};
  ObservationStore& s = w.store();
  QImage Picture() { return w.canvas().Composed(); }
};

TEST_F(MapCommands, IsobarsWithoutAnyStationPressureSayWhyAndDrawNothing) {
  s.SenpakuSu = 1;
  s.SenpakuData[0][4] = 1012;  // ships are not counted
  w.Run("cntTouatu2");
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Message);
  EXPECT_EQ(ui.asked[0].text, "気圧が入力されていません");
  EXPECT_EQ(ui.asked[0].title, "注　意");
  EXPECT_TRUE(ui.wait_captions.empty());
  EXPECT_FALSE(s.FieldComputed());
  EXPECT_EQ(DrawnPixels(Picture(), QColor(255, 255, 255)), Picture().width() * Picture().height());
}

TEST_F(MapCommands, FewPressuresAskFirstAndNoDrawsNothing) {
  GivePressures(s, 19);
  ui.answers = {false};
  w.Run("cntTouatu2");
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Question);
  EXPECT_EQ(ui.asked[0].text, "データの数が少ないですが\r\n等圧線を描きますか");
  EXPECT_EQ(ui.asked[0].title, "Soraz");
  EXPECT_FALSE(s.FieldComputed());
  EXPECT_TRUE(ui.wait_captions.empty());

  ui.answers = {true};
  w.Run("cntTouatu2");
  EXPECT_TRUE(s.FieldComputed());
  EXPECT_EQ(ui.wait_captions, std::vector<std::string>{"ちょっと待ってね。（計算中）"});
  EXPECT_EQ(ui.wait_depth, 0);
  EXPECT_GT(DrawnPixels(Picture(), QColor(0, 0, 255)), 100);
}

TEST_F(MapCommands, TwentyPressuresComputeOnceThenOnlyRedraw) {
  GivePressures(s, 20);
  w.Run("cntTouatu2");
  EXPECT_TRUE(ui.asked.empty());
  ASSERT_TRUE(s.FieldComputed());
  const Grid computed = s.KiatuGrid;
  // A pressure changed without opening an entry window is not seen: the
  // second command draws the field it has.
  s.TenkiData[10][4] = 1040;
  w.Run("cntTouatu2");
  EXPECT_EQ(s.KiatuGrid, computed);
  EXPECT_EQ(ui.wait_captions.size(), 1u);
  // Opening an entry window from the menu, even one already open, changes
  // no report: the field stays.
  w.Run("cntSenpaku");
  w.Run("cntSenpaku");
  EXPECT_TRUE(w.model().FieldCurrent());
  w.Run("cntTouatu2");
  EXPECT_EQ(s.KiatuGrid, computed);
  EXPECT_EQ(ui.wait_captions.size(), 1u);
  // An entry does: the map, showing isobars, follows it with the field of
  // the new entries, and the command then only draws it again.
  w.model().PutStation(11, StationReport{0, 0, 0, 1030, 0}, "row");
  EXPECT_TRUE(w.model().FieldCurrent());
  const Grid followed = s.KiatuGrid;
  EXPECT_NE(followed, computed);
  ObservationStore fresh = s;
  ComputePressureField(fresh);
  EXPECT_EQ(followed, fresh.KiatuGrid);
  w.Run("cntTouatu2");
  EXPECT_EQ(s.KiatuGrid, followed);
  EXPECT_EQ(ui.wait_captions.size(), 1u);
}

TEST_F(MapCommands, IsobarsAreDrawnOverTheMapAndTheSatelliteImage) {
  QImage satellite(400, 400, QImage::Format_RGB32);
  satellite.fill(QColor(40, 40, 40));
  w.canvas().SetBackgroundPicture(satellite);
  w.Run("cntTizu");
  GivePressures(s, 53);
  w.Run("cntTouatu2");
  QImage shown = Picture();
  EXPECT_EQ(QColor(shown.pixel(267, 197)), QColor(0, 0, 255));  // the outline stays
  EXPECT_GT(DrawnPixels(shown, QColor(40, 40, 40)), 100000);    // and the image under it
}

TEST_F(MapCommands, AFieldThatCannotBeFilledIsDrawnAndReported) {
  s.TenkiData[20][4] = 1012;  // a single report: the fill cannot spread
  ui.answers = {true};
  w.Run("cntTouatu2");
  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(ui.asked[1].kind, Asked::Kind::Message);
  EXPECT_EQ(ui.asked[1].title, "注　意");
  EXPECT_NE(ui.asked[1].text.find("計算できませんでした"), std::string::npos);
  EXPECT_EQ(ui.wait_depth, 0);
}

TEST_F(MapCommands, IntervalQuestionAcceptsHalfToTenHectopascals) {
  struct Case {
    const char* answer;
    bool accepted;
    float kankaku;
  } cases[] = {{"0.5", true, 50}, {"10", true, 1000}, {"3 hPa", true, 300}, {"0.4", false, 0},
               {"11", false, 0},  {"abc", false, 0},  {"", false, 0}};
  for (const auto& c : cases) {
    s.SetInterval(2);
    ui.asked.clear();
    ui.inputs = {c.answer};
    w.Run("cntTKankaku");
    ASSERT_GE(ui.asked.size(), 1u) << c.answer;
    EXPECT_EQ(ui.asked[0].kind, Asked::Kind::Input);
    EXPECT_EQ(ui.asked[0].title, "等圧線の間隔（かんかく）の変更");
    EXPECT_EQ(ui.asked[0].text, "等圧線は 2hPaごとに描いています。\r\n何hPaごとにしますか？\r\n（0.5から10）");
    EXPECT_EQ(ui.asked[0].default_text, "2");
    if (c.accepted) {
      EXPECT_EQ(ui.asked.size(), 1u) << c.answer;
      EXPECT_FLOAT_EQ(s.TouatuKankaku, c.kankaku) << c.answer;
      EXPECT_FLOAT_EQ(s.TouatuHanbun, c.kankaku / 2) << c.answer;
    } else {
      EXPECT_FLOAT_EQ(s.TouatuKankaku, 200) << c.answer;
      bool empty = std::string(c.answer).empty();
      ASSERT_EQ(ui.asked.size(), empty ? 1u : 2u) << c.answer;
      if (!empty) {
        EXPECT_EQ(ui.asked[1].text, "正しい入力をしてください！");
        EXPECT_EQ(ui.asked[1].title, "注意");
      }
    }
  }
  // The prompt shows the interval in the short number text.
  s.SetInterval(0.5);
  ui.asked.clear();
  w.Run("cntTKankaku");
  EXPECT_EQ(ui.asked[0].text, "等圧線は .5hPaごとに描いています。\r\n何hPaごとにしますか？\r\n（0.5から10）");
}

TEST_F(MapCommands, IntervalChangeRedrawsMapAndIsobarsFromTheExistingField) {
  GivePressures(s, 53);
  w.Run("cntTouatu2");
  const Grid computed = s.KiatuGrid;
  const int at_two = DrawnPixels(Picture(), QColor(0, 0, 255));
  ui.inputs = {"1"};
  w.Run("cntTKankaku");
  EXPECT_EQ(s.KiatuGrid, computed);
  EXPECT_EQ(ui.wait_captions.size(), 1u);
  EXPECT_GT(DrawnPixels(Picture(), QColor(0, 0, 255)), at_two);
}

TEST_F(MapCommands, IntervalChangeBeforeAnyFieldDrawsOnlyTheMap) {
  w.canvas().Line(390, 410, 600, 410, Rgb(255, 0, 0));
  ui.inputs = {"4"};
  w.Run("cntTKankaku");
  RecordingCanvas map;
  DrawMap(s, map);
  QImage shown = Picture();
  EXPECT_EQ(DrawnPixels(shown, QColor(255, 0, 0)), 0);  // erased first
  EXPECT_EQ(QColor(shown.pixel(267, 197)), QColor(0, 0, 255));
  EXPECT_FALSE(s.FieldComputed());
}

TEST_F(MapCommands, SymbolsAndFrontsBeforeAnyComputationUseProjectedPositions) {
  // A ship at 30N 140E and a cold front from 40N 140E to 35N 135E.
  s.SenpakuSu = 1;
  s.SenpakuIti[0] = {140, 30};
  s.SenpakuData[0] = {0, 0, 5, 2, 1010, 0};
  s.GyogyouSu = 2;
  s.GyogyouSyurui[0] = "寒冷前線";
  s.GyogyouIti[0] = {140, 40};
  s.GyogyouSyurui[1] = "寒冷前線";
  s.GyogyouIti[1] = {135, 35};
  ObservationStore projected = s;
  projected.KiatuTen[0] = {140, 30};
  ProjectPoints(projected, 0, 0);
  const int ship_x = projected.KiatuTen[0][0], ship_y = projected.KiatuTen[0][1];

  w.Run("cntKigou");
  QImage shown = Picture();
  // The ship's weather circle (radius 5) around its map position.
  EXPECT_EQ(QColor(shown.pixel(ship_x + 5, ship_y)), QColor(0, 0, 255));
  EXPECT_EQ(s.KiatuTen[s.TitenSu + 1][0], ship_x);
  EXPECT_EQ(s.KiatuTen[s.TitenSu + 1][1], ship_y);

  w.Run("cntZensen");
  // The cold front runs from (293, 141) to (263, 184): red on its way.
  EXPECT_GT(DrawnPixels(Picture(), QColor(255, 0, 0)), 30);
  EXPECT_TRUE(ui.asked.empty());
}

}  // namespace
}  // namespace soraz

namespace soraz {
namespace {

TEST_F(MapCommands, ReliefNeedsAComputedFieldAndRemovesTheSatelliteImage) {
  QImage satellite(400, 400, QImage::Format_RGB32);
  satellite.fill(QColor(40, 40, 40));
  w.canvas().SetBackgroundPicture(satellite);
  w.Run("cntRittai");
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].text, "「天気図」の「等圧線」で計算してから\r\n「立体表示」を選んでください。");
  EXPECT_EQ(ui.asked[0].title, "注　意");
  EXPECT_TRUE(w.canvas().HasBackgroundPicture());
  EXPECT_TRUE(ui.wait_captions.empty());

  GivePressures(s, 53);
  w.Run("cntTouatu2");
  const QImage map = w.canvas().DrawingLayer();
  w.canvas().Line(620, 5, 630, 5, Rgb(255, 0, 0));
  ui.asked.clear();
  w.Run("cntRittai");
  EXPECT_FALSE(w.canvas().HasBackgroundPicture());
  EXPECT_EQ(ui.wait_captions.back(), "ちょっと待ってね。（計算中）");
  // It says what it replaces, and replaces it.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "立体表示は、地図の代わりに描きます。\r\n地図は、次に地図の項目を選ぶと戻ります。");
  QImage shown = Picture();
  EXPECT_EQ(QColor(shown.pixel(625, 5)), QColor(255, 255, 255));  // the isobars' picture erased
  EXPECT_EQ(QColor(shown.pixel(208, 73)), QColor(0, 0, 255));     // the base box's corner
  // The next map command brings the map back, without the view.
  w.Run("cntTouatu2");
  EXPECT_EQ(w.canvas().DrawingLayer(), map);
}

}  // namespace
}  // namespace soraz
