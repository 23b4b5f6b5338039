/*
 * Moves single reports from typed text or file rows into the store's tables. The typed functions
 * build a report from window values without touching the store, and the put functions then write
 * it field by field into the row the caller names.
 */
#include "store/observation_entry.h"

#include "store/text_rules.h"

namespace soraz {

void PutStationReport(ObservationStore& store, int i, const StationReport& report) {
  // An index outside the table is ignored silently, so the caller gets no sign that nothing was
  // stored.
  if (i < 0 || i >= kCapacity) return;
  auto& d = store.TenkiData[i];
  d[field::kDirection] = report.direction;
  d[field::kForce] = report.force;
  d[field::kWeather] = report.weather;
  d[field::kPressure] = report.pressure;
  d[field::kTemperature] = report.temperature;
}

void PutShipReport(ObservationStore& store, int t, const ShipReport& report) {
  if (t < 0 || t >= kCapacity) return;
  store.SenpakuIti[t][field::kLatitude] = report.latitude;
  store.SenpakuIti[t][field::kLongitude] = report.longitude;
  // Only these four fields are set; the rest of the row keeps its old values unless the caller
  // clears it first.
  auto& d = store.SenpakuData[t];
  d[field::kDirection] = report.direction;
  d[field::kForce] = report.force;
  d[field::kWeather] = report.weather;
  d[field::kPressure] = report.pressure;
}

StationReport TypedStationReport(int32_t direction, std::string_view force, int32_t weather, std::string_view pressure,
                                 std::string_view temperature) {
  StationReport r{direction, LeadingInteger(force), weather, LeadingInteger(pressure), LeadingInteger(temperature)};
  // With force, pressure and temperature all 0, a selected weather 3 becomes 0, but the direction
  // stays as selected.
  if (!StationReported(r)) r.weather = 0;
  return r;
}

ShipReport TypedShipReport(std::string_view latitude, std::string_view longitude, int32_t direction,
                           std::string_view force, int32_t weather, std::string_view pressure) {
  return {LeadingInteger(latitude), LeadingInteger(longitude), direction, LeadingInteger(force), weather,
          LeadingInteger(pressure)};
}

// The whole name must match; with a space added it would count as an ordinary station.
bool ReportsSeaLevelPressure(std::string_view station) { return station != "富士山"; }

}  // namespace soraz
