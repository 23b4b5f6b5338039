// The observation store: the one body of data every window and the engine
// share. Field names are those of the bulletin forms (Titen station, Senpaku
// ship, Gyogyou fishery, Kiatu pressure, Touatu isobar, Iro colour, Tizu map).
//
// Tables are fixed-size; every writer checks against kCapacity itself so no
// table is ever written past its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace soraz {

// Colour as 0x00BBGGRR.
using Colour = uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Entries 0..100 of every per-station, per-ship, per-item and per-point table.
constexpr int kCapacity = 101;
// The pressure point list holds stations 0..TitenSu, then ships, then items,
// with KiatuTenSu the index of its last entry; so TitenSu + SenpakuSu +
// GyogyouSu may not exceed kCapacity - 1.
constexpr int kLastPointIndex = kCapacity - 1;
constexpr int kGridTable = 31;
constexpr int kOutlineTable = 341;
constexpr int kOutlinePoints = 332;
constexpr int kStationCount = 54;

struct MapPoint {
  float x = 0;
  float y = 0;
};

using Grid = std::array<std::array<int32_t, kGridTable>, kGridTable>;  // [ix][iy]

// How the map is drawn: as the program has always drawn it, or in the style
// of the official weather charts ("気象庁式").
enum class ChartStyle { Classic, Official };
// The fields of a report in TenkiData, SenpakuData and KiatuTenData. Field 0
// is unused, as it always was in the bulletin forms' tables; ships report no
// temperature, and the point list holds only the pressure (in hundredths).
namespace field {
enum : int {
  kDirection = 1,    // index into kDirectionNames
  kForce = 2,        // wind force; 0 is calm
  kWeather = 3,      // index into kWeatherNames
  kPressure = 4,     // hPa; 0 when not reported
  kTemperature = 5,  // degrees Celsius
};
// The two entries of a position in SenpakuIti and GyogyouIti, degrees.
enum : int {
  kLongitude = 0,
  kLatitude = 1,
};
}  // namespace field

struct ObservationStore {
  // Counts.
  int16_t TitenSu = kStationCount;
  int16_t SenpakuSu = 0;
  int16_t GyogyouSu = 0;
  int32_t KiatuTenSu = 0;
  // The parts of the point list when it was not built from the entries: an
  // isobar file's list has its own items and no ships. -1 while the list
  // follows the counts above; the engine's to write, as the list is.
  int16_t PointShips = -1;
  int16_t PointItems = -1;
  int ShipsInPointList() const { return PointShips >= 0 ? PointShips : SenpakuSu; }
  int ItemsInPointList() const { return PointItems >= 0 ? PointItems : GyogyouSu; }

  // Station table; TitenMei beyond the stations holds the point-list names.
  std::array<std::string, kCapacity> TitenMei{};
  std::array<std::array<int32_t, 2>, kCapacity> TitenXY{};
  // Fields 1..5: direction code, force, weather code, pressure hPa, temperature.
  std::array<std::array<int32_t, 6>, kCapacity> TenkiData{};

  // Ship and buoy reports: position (0 east longitude, 1 north latitude) and
  // fields 1..4 as for stations.
  std::array<std::array<int32_t, 2>, kCapacity> SenpakuIti{};
  std::array<std::array<int32_t, 6>, kCapacity> SenpakuData{};

  // Fishery-bulletin items.
  std::array<std::string, kCapacity> GyogyouSyurui{};
  std::array<std::array<int32_t, 2>, kCapacity> GyogyouIti{};
  std::array<int32_t, kCapacity> GyogyouKiatu{};

  // Pressure point list, built by the engine: map position, and pressure in
  // hundredths of hPa in field 4.
  std::array<std::array<int32_t, 2>, kCapacity> KiatuTen{};
  std::array<std::array<int32_t, 6>, kCapacity> KiatuTenData{};

  // Pressure grid and work grid, hundredths of hPa; nodes 0..25 used.
  Grid KiatuGrid{};
  Grid KiatuGrid2{};
  // -1 where the centre of a high, low or typhoon was averaged onto a node.
  Grid KoteiGrid{};

  int32_t GridNX = 25;
  int32_t GridNY = 25;
  int32_t GridDX = 16;
  int32_t GridDY = 16;

  // Isobar settings, hundredths of hPa.
  int32_t KiatuScale = 100;
  float TouatuKankaku = 200;
  float TouatuHanbun = 100;

  // Colours 1..10: background, text, map outline, isobars, weather symbols,
  // wind symbols, warm, cold, stationary and occluded fronts. Entry 0 unused.
  std::array<Colour, 11> IroSettei{};

  // The drawing style of every map drawn from now on; not saved in files.
  ChartStyle Style = ChartStyle::Classic;

  // Built-in map outline; a point (0, 0) ends a polyline.
  std::array<MapPoint, kOutlineTable> TizuSen{};

  ObservationStore() { Initialise(); }

  // Start-up values: counts, station table, grid shape, scale, isobar
  // settings, colours and map outline; every observation 0.
  void Initialise();

  // The store's side of "clear all observations": station, ship and fishery
  // values and both grids to 0; counts, positions and names stay.
  void ClearAllObservations();

  // The next isobar command recomputes the field.
  void InvalidatePressureField() { KiatuGrid[0][0] = 0; }

  bool FieldComputed() const { return KiatuGrid[0][0] > 0; }

  // Sets the isobar interval of v hPa together with its half.
  void SetInterval(double hpa);
  double IntervalHpa() const { return TouatuKankaku / KiatuScale; }
};

// A station whose wind force, pressure and temperature are all 0 sent no
// report: the observation file writes its weather as "不明" and the map
// gives it no weather symbol. `d` is a row of TenkiData.
constexpr bool StationReported(const std::array<int32_t, 6>& d) {
  return d[field::kForce] != 0 || d[field::kPressure] != 0 || d[field::kTemperature] != 0;
}
// The same rule for a report that names its values (an entry, a file's row).
template <typename Report>
requires requires(const Report& r) { r.force + r.pressure + r.temperature; }
constexpr bool StationReported(const Report& r) { return r.force != 0 || r.pressure != 0 || r.temperature != 0; }

// The 54 stations of the bulletin in table order.
struct StationEntry {
  const char* name;
  int x;
  int y;
};
extern const std::array<StationEntry, kStationCount> kStations;

// The map outline as stored in TizuSen (332 points, separators included).
extern const std::array<MapPoint, kOutlinePoints> kMapOutline;

// Default colours 1..10 (index 0 unused).
extern const std::array<Colour, 11> kDefaultColours;

}  // namespace soraz
