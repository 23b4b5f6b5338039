// One report into the store, as the entry windows and the file reader put it.
#include "store/observation_entry.h"

#include <gtest/gtest.h>

namespace soraz {
namespace {

TEST(ObservationEntry, ATypedStationReportKeepsItsWeatherOnlyWithSomethingReported) {
  struct Case {
    const char *force, *pressure, *temperature;
    StationReport want;
  };
  const Case cases[] = {
      {"3", "1012", "15", {7, 3, 2, 1012, 15}},
      {"0", "0", "0", {7, 0, 0, 0, 0}},    // nothing reported: no weather either
      {"", "", "", {7, 0, 0, 0, 0}},       // empty boxes read 0
      {"0", "0", "-1", {7, 0, 2, 0, -1}},  // a frost is a report
      {"0", "1012", "0", {7, 0, 2, 1012, 0}},
      {" 2.5x", "998.5", "0.4", {7, 2, 2, 998, 0}},  // leading numbers, halves to even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.force) + "/" + c.pressure + "/" + c.temperature);
    const StationReport r = TypedStationReport(7, c.force, 2, c.pressure, c.temperature);
    EXPECT_EQ(r.direction, c.want.direction);
    EXPECT_EQ(r.force, c.want.force);
    EXPECT_EQ(r.weather, c.want.weather);
    EXPECT_EQ(r.pressure, c.want.pressure);
    EXPECT_EQ(r.temperature, c.want.temperature);
  }
  // A ship's weather stays whatever it reports.
  const ShipReport ship = TypedShipReport("34", "135", 16, "0", 9, "0");
  EXPECT_EQ(ship.latitude, 34);
  EXPECT_EQ(ship.longitude, 135);
  EXPECT_EQ(ship.weather, 9);
}

TEST(ObservationEntry, ReportsLandInTheirNamedFieldsAndNeverPastTheTables) {
  ObservationStore s;
  PutStationReport(s, 3, {1, 2, 3, 1004, -5});
  EXPECT_EQ(s.TenkiData[3], (std::array<int32_t, 6>{0, 1, 2, 3, 1004, -5}));
  PutShipReport(s, 0, {34, 135, 4, 5, 6, 1007});
  EXPECT_EQ(s.SenpakuIti[0], (std::array<int32_t, 2>{135, 34}));  // longitude first
  EXPECT_EQ(s.SenpakuData[0], (std::array<int32_t, 6>{0, 4, 5, 6, 1007, 0}));

  const ObservationStore before = s;
  for (int i : {-1, kCapacity}) {
    PutStationReport(s, i, {1, 1, 1, 1, 1});
    PutShipReport(s, i, {1, 1, 1, 1, 1, 1});
  }
  EXPECT_EQ(s.TenkiData, before.TenkiData);
  EXPECT_EQ(s.SenpakuIti, before.SenpakuIti);
  EXPECT_EQ(s.SenpakuData, before.SenpakuData);
}

}  // namespace
}  // namespace soraz
