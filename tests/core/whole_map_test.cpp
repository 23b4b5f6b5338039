// The map steps the main window and soraz-render share.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/chart_style.h"
#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "engine/recording_canvas.h"
#include "engine/symbols.h"
#include "support/bulletin_fixtures.h"

namespace soraz {
namespace {

TEST(WholeMap, OnlyStationsWithinTheCountAndWithAPressureAreCounted) {
  ObservationStore s;
  EXPECT_EQ(StationsReportingPressure(s), 0);
  s.TenkiData[0][field::kPressure] = 1012;
  s.TenkiData[5][field::kPressure] = -3;  // nothing chosen
  s.TenkiData[53][field::kPressure] = 900;
  s.SenpakuSu = 1;
  s.SenpakuData[0][field::kPressure] = 1000;  // ships do not count
  EXPECT_EQ(StationsReportingPressure(s), 2);
  s.TitenSu = 53;
  EXPECT_EQ(StationsReportingPressure(s), 1);
  s.TitenSu = 400;  // a count past the tables reads only the tables
  s.TenkiData[kCapacity - 1][field::kPressure] = 1000;
  EXPECT_EQ(StationsReportingPressure(s), 3);
}

TEST(WholeMap, TheOutcomeSaysWhatTheFieldCameTo) {
  struct Case {
    const char* name;
    void (*load)(ObservationStore&);
    FieldOutcome want;
  };
  const Case cases[] = {
      {"full", fixtures::LoadFullBulletin, FieldOutcome::Complete},
      {"sparse", fixtures::LoadSparseBulletin, FieldOutcome::Partial},
      {"empty", [](ObservationStore&) {}, FieldOutcome::NoPressure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObservationStore s;
    c.load(s);
    RecordingCanvas canvas;
    EXPECT_EQ(DrawWholeMap(s, canvas, {}, false), c.want);
  }
}

TEST(WholeMap, WithoutAPressureTheShipsStillStandOnTheMap) {
  ObservationStore s;
  fixtures::AddShip(s, 135, 34, 0, 4, 5);
  RecordingCanvas canvas;
  ASSERT_EQ(DrawWholeMap(s, canvas, {}, false), FieldOutcome::NoPressure);
  // The point list was built, so the ship's wind symbol has its place; no
  // station reports a wind, so the ship's is all there is.
  const int k = s.TitenSu + 1;
  ASSERT_NE(s.KiatuTen[k][0], 0);
  RecordingCanvas winds, expected;
  DrawWholeMap(s, winds, {false, false, false, true, false}, false);
  ClearMap(expected);
  DrawWindSymbol(s, expected, s.KiatuTen[k][0], s.KiatuTen[k][1], 4, 5);
  ASSERT_GT(expected.primitives.size(), 1u);
  ASSERT_EQ(winds.primitives.size(), expected.primitives.size());
  for (std::size_t i = 0; i < expected.primitives.size(); ++i) {
    EXPECT_EQ(winds.primitives[i].a, expected.primitives[i].a);
    EXPECT_EQ(winds.primitives[i].d, expected.primitives[i].d);
  }
}

TEST(WholeMap, AGivenFieldIsDrawnAsItStandsWithoutSymbols) {
  ObservationStore s;
  fixtures::LoadFullBulletin(s);
  RecordingCanvas computed;
  ASSERT_EQ(DrawWholeMap(s, computed, {false, true, false, false, false}, false), FieldOutcome::Complete);
  const Grid grid = s.KiatuGrid;
  // Symbols asked for, but a given field brings no observations to draw.
  RecordingCanvas given;
  EXPECT_EQ(DrawWholeMap(s, given, {false, true, true, true, false}, true), FieldOutcome::Given);
  EXPECT_EQ(s.KiatuGrid, grid);
  EXPECT_EQ(given.primitives.size(), computed.primitives.size());
  EXPECT_TRUE(given.Of(Primitive::Kind::Circle).empty());
}

// The primitives after the last erasure, as comparable tuples.
auto AfterClear(const std::vector<Primitive>& primitives) {
  std::vector<std::tuple<Primitive::Kind, double, double, double, double, Colour, std::string, double, bool>> out;
  for (const Primitive& p : primitives) {
    if (p.kind == Primitive::Kind::Clear) {
      out.clear();
      continue;
    }
    out.emplace_back(p.kind, p.a, p.b, p.c, p.d, p.colour, p.text, p.stroke.width, p.stroke.dashed);
  }
  return out;
}

// What the menu commands draw of each layer, one after the other.
void DrawLayers(ObservationStore& s, Canvas& canvas, unsigned layers) {
  if (layers & kOutlineLayer) DrawMap(s, canvas);
  if (layers & kIsobarLayer) {
    if (!s.FieldComputed()) ComputePressureField(s);
    DrawIsobarsAtInterval(s, canvas);
  }
  EnsurePointList(s);
  if (layers & kWeatherLayer) DrawWeatherSymbols(s, canvas);
  if (layers & kWindLayer) DrawWindSymbols(s, canvas);
  if (layers & kFrontLayer) DrawFronts(s, canvas);
}

TEST(WholeMap, AStyleChangeDrawsAgainEveryLayerShownAndNoOther) {
  constexpr unsigned kAll = kOutlineLayer | kIsobarLayer | kWeatherLayer | kWindLayer | kFrontLayer;
  const unsigned cases[] = {kAll, kOutlineLayer | kFrontLayer, kWeatherLayer | kWindLayer, kIsobarLayer};
  for (const unsigned layers : cases) {
    for (const bool edited : {false, true}) {
      SCOPED_TRACE(std::to_string(layers) + (edited ? " after an edit" : ""));
      ObservationStore shown;
      fixtures::LoadFullBulletin(shown);
      RecordingCanvas canvas;
      DrawLayers(shown, canvas, layers);
      EXPECT_EQ(canvas.DrawnLayers(), layers);
      // Opening an entry window invalidates the field; the isobars shown
      // stay shown.
      if (edited) shown.InvalidatePressureField();
      shown.Style = ChartStyle::Official;
      ASSERT_TRUE(RedrawDrawnLayers(shown, canvas));

      ObservationStore fresh;
      fixtures::LoadFullBulletin(fresh);
      fresh.Style = ChartStyle::Official;
      RecordingCanvas want;
      DrawLayers(fresh, want, layers);
      EXPECT_EQ(AfterClear(canvas.primitives), AfterClear(want.primitives));
      EXPECT_EQ(canvas.DrawnLayers(), layers);
    }
  }
  // An erased map has nothing to draw again.
  ObservationStore s;
  fixtures::LoadFullBulletin(s);
  RecordingCanvas canvas;
  DrawLayers(s, canvas, kAll);
  canvas.Clear();
  const std::size_t erased = canvas.primitives.size();
  EXPECT_EQ(canvas.DrawnLayers(), 0u);
  EXPECT_FALSE(RedrawDrawnLayers(s, canvas));
  EXPECT_EQ(canvas.primitives.size(), erased);
}

TEST(WholeMap, IsobarsShownStayShownWhileTheEntriesHaveNoPressure) {
  const unsigned cases[] = {kIsobarLayer, kOutlineLayer | kIsobarLayer,
                            kOutlineLayer | kIsobarLayer | kWeatherLayer | kWindLayer | kFrontLayer};
  for (const unsigned layers : cases) {
    SCOPED_TRACE(layers);
    ObservationStore s;
    fixtures::LoadFullBulletin(s);
    RecordingCanvas canvas;
    DrawLayers(s, canvas, layers);
    // Every entry cleared: the map follows, with nothing to draw isobars
    // from.
    s = ObservationStore{};
    ASSERT_TRUE(RedrawDrawnLayers(s, canvas));
    EXPECT_EQ(canvas.DrawnLayers(), layers);
    // The entries back (an undo): the isobars come back with them.
    fixtures::LoadFullBulletin(s);
    ASSERT_TRUE(RedrawDrawnLayers(s, canvas));
    ObservationStore fresh;
    fixtures::LoadFullBulletin(fresh);
    RecordingCanvas want;
    DrawLayers(fresh, want, layers);
    EXPECT_EQ(AfterClear(canvas.primitives), AfterClear(want.primitives));
  }
}

}  // namespace
}  // namespace soraz
