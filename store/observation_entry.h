// Putting one report into the store: what the entry windows do with their
// controls when "データ入力" is pressed, and what reading an observation
// file does with each of its rows. No screen involved.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/observation_store.h"

namespace soraz {

struct StationReport {
  int32_t direction = 0;
  int32_t force = 0;
  int32_t weather = 0;
  int32_t pressure = 0;
  int32_t temperature = 0;
  bool operator==(const StationReport&) const = default;
};

struct ShipReport {
  int32_t latitude = 0;
  int32_t longitude = 0;
  int32_t direction = 0;
  int32_t force = 0;
  int32_t weather = 0;
  int32_t pressure = 0;
  bool operator==(const ShipReport&) const = default;
};

// The fields of station i (0 <= i < kCapacity; others change nothing).
void PutStationReport(ObservationStore& store, int i, const StationReport& report);
// Position and fields of ship entry t (0 <= t < kCapacity; others change
// nothing). The count SenpakuSu stays the caller's: it follows the list.
void PutShipReport(ObservationStore& store, int t, const ShipReport& report);

// False for the summit station (富士山): its pressure is not a sea-level
// pressure, so it is neither taken down nor saved; it would only spoil the
// isobars.
bool ReportsSeaLevelPressure(std::string_view station);

// A station report as its window's controls hold it: the codes selected in
// the lists, the numbers as the boxes' texts read (their leading integer).
// Without force, pressure and temperature there is nothing to report, and
// the weather selected goes with it.
StationReport TypedStationReport(int32_t direction, std::string_view force, int32_t weather, std::string_view pressure,
                                 std::string_view temperature);
// The same for a ship; its weather always stays as selected.
ShipReport TypedShipReport(std::string_view latitude, std::string_view longitude, int32_t direction,
                           std::string_view force, int32_t weather, std::string_view pressure);

}  // namespace soraz
