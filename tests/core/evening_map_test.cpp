/*
 * Checks the map of one evening by drawing the same bulletin a second way and comparing the SVG
 * text or the pressure grid. The helpers build a store of their own on each call, so nothing
 * carries over from the one under test. Kept isobars replace the field but not the weather and
 * wind symbols, and isobars that do not parse leave the entries' own map and a note. Entries that
 * do not parse stop the drawing before the store or the canvas changes.
 */
#include "engine/evening_map.h"

#include <gtest/gtest.h>

#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "engine/svg_canvas.h"
#include "engine/symbols.h"
#include "render/picture.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

std::string Sample(const char* name) {
  return std::get<std::string>(ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name));
}

// The map of an observation file as the renderer draws it.
std::string MapOf(const std::string& dat) {
  ObservationStore store;
  ApplyObservationFile(store, std::get<ObservationFileData>(ParseObservationFile(dat)));
  SvgCanvas svg;
  DrawWholeMap(store, svg, MapLayers{}, false);
  return svg.Document(kPictureWidth, kPictureHeight, store.IroSettei[1]);
}

// The isobar file of another bulletin's computed field: a grid that is not
// the entries' own.
std::string IsobarsOf(const std::string& dat) {
  ObservationStore store;
  ApplyObservationFile(store, std::get<ObservationFileData>(ParseObservationFile(dat)));
  // The drawing itself is thrown away; it is needed because it puts the computed field into the
  // store, from which the isobar file is then written.
  NullCanvas nothing;
  DrawWholeMap(store, nothing, MapLayers{}, false);
  return WriteIsobarFile(store);
}

// The elements of the entries' weather and wind symbols alone.
std::vector<std::string> SymbolsOf(const std::string& dat) {
  ObservationStore store;
  ApplyObservationFile(store, std::get<ObservationFileData>(ParseObservationFile(dat)));
  NullCanvas nothing;
  DrawWholeMap(store, nothing, MapLayers{}, false);
  SvgCanvas symbols;
  DrawWeatherSymbols(store, symbols);
  DrawWindSymbols(store, symbols);
  return symbols.Elements();
}

TEST(EveningMap, TheEntriesMapOrTheKeptField) {
  const std::string winter = Sample("WINTER.DAT"), spring = Sample("SPRING.DAT");
  struct Case {
    const char* what;
    std::optional<std::string> isobars;
    bool kept_field;  // the map shows the isobar file's field
    bool noted;
  } cases[] = {
      {"entries only", std::nullopt, false, false},
      {"with another field kept", IsobarsOf(spring), true, false},
      {"with a broken isobar file", IsobarsOf(spring).substr(0, 50), false, true},
  };
  for (const auto& c : cases) {
    EveningFiles files;
    files.entries = winter;
    files.isobars = c.isobars;
    ObservationStore store;
    SvgCanvas svg;
    std::string note;
    ASSERT_FALSE(DrawEvening(files, store, svg, &note)) << c.what;
    const std::string map = svg.Document(kPictureWidth, kPictureHeight, store.IroSettei[1]);
    EXPECT_EQ(!note.empty(), c.noted) << c.what;
    // The whole documents are compared, so a kept field must change the map, and a missing or
    // broken one must leave it exactly as the entries alone give it.
    EXPECT_EQ(map == MapOf(winter), !c.kept_field) << c.what;
    if (c.kept_field) {
      auto kept = std::get<IsobarFileData>(ParseIsobarFile(*c.isobars, kStationCount));
      ObservationStore expected;
      ApplyIsobarFile(expected, kept);
      EXPECT_EQ(store.KiatuGrid, expected.KiatuGrid);
      // The entries' weather and wind symbols are there all the same.
      for (const std::string& symbol : SymbolsOf(winter))
        EXPECT_NE(map.find(symbol), std::string::npos) << c.what << ": " << symbol;
      // An empty symbol list would let the loop above pass without a check.
      EXPECT_GT(SymbolsOf(winter).size(), 50u);
    }
  }
}

TEST(EveningMap, EntriesThatDoNotReadChangeNothing) {
  EveningFiles files;
  files.entries = Sample("WINTER.DAT").substr(0, 200);
  ObservationStore store;
  // A value set beforehand shows whether a failed reading touches the store.
  store.TenkiData[3][4] = 1004;
  SvgCanvas svg;
  EXPECT_TRUE(DrawEvening(files, store, svg));
  EXPECT_EQ(store.TenkiData[3][4], 1004);
  EXPECT_TRUE(svg.Elements().empty());
}

}  // namespace
}  // namespace soraz
