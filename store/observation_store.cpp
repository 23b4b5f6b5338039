/*
 * Sets the shared observation data to its start-up state, zeroes observations on request and
 * derives the isobar spacing. The constructor runs Initialise, which assigns every field of the
 * store. ClearAllObservations relies on the counts to know which rows to zero.
 */
#include "store/observation_store.h"

namespace soraz {

const std::array<Colour, 11> kDefaultColours = {
    0,
    Rgb(255, 255, 255),  // background
    Rgb(0, 0, 0),        // text
    Rgb(0, 0, 255),      // map outline
    Rgb(0, 0, 255),      // isobars
    Rgb(0, 0, 255),      // weather symbols
    Rgb(0, 0, 255),      // wind symbols
    Rgb(255, 0, 0),      // warm front
    Rgb(255, 0, 0),      // cold front
    Rgb(255, 0, 0),      // stationary front
    Rgb(255, 0, 0),      // occluded front
};

void ObservationStore::Initialise() {
  GridNX = 25;
  GridNY = 25;
  GridDX = 400 / GridNX;
  GridDY = 400 / GridNY;
  TitenSu = kStationCount;
  SenpakuSu = 0;
  GyogyouSu = 0;
  KiatuTenSu = 0;
  KiatuScale = 100;
  // Reads KiatuScale, so the scale must be set first: 2 hPa at scale 100 gives 200, and 100 for
  // the half.
  SetInterval(2);
  IroSettei = kDefaultColours;
  Style = ChartStyle::Classic;

  TitenMei.fill(std::string());
  TitenXY = {};
  TenkiData = {};
  SenpakuIti = {};
  SenpakuData = {};
  GyogyouSyurui.fill(std::string());
  GyogyouIti = {};
  GyogyouKiatu = {};
  KiatuTen = {};
  KiatuTenData = {};
  KiatuGrid = {};
  KiatuGrid2 = {};
  KoteiGrid = {};
  for (int i = 0; i < kStationCount; ++i) {
    TitenMei[i] = kStations[i].name;
    TitenXY[i][0] = kStations[i].x;
    TitenXY[i][1] = kStations[i].y;
  }
  // The table is longer than the outline, so the zeroed rest reads as polyline ends.
  TizuSen = {};
  for (int i = 0; i < kOutlinePoints; ++i) TizuSen[i] = kMapOutline[i];
}

void ObservationStore::ClearAllObservations() {
  // Rows at or beyond a count keep their values, so clear before lowering the count.
  for (int i = 0; i < TitenSu && i < kCapacity; ++i)
    for (int f = field::kDirection; f <= field::kTemperature; ++f) TenkiData[i][f] = 0;
  for (int i = 0; i < SenpakuSu && i < kCapacity; ++i)
    for (int f = field::kDirection; f <= field::kPressure; ++f) SenpakuData[i][f] = 0;
  for (int i = 0; i < GyogyouSu && i < kCapacity; ++i) GyogyouKiatu[i] = 0;
  // A zero first node makes FieldComputed false, so the next isobar command recomputes.
  for (auto& column : KiatuGrid) column.fill(0);
  for (auto& column : KiatuGrid2) column.fill(0);
}

void ObservationStore::SetInterval(double hpa) {
  TouatuKankaku = static_cast<float>(hpa * KiatuScale);
  TouatuHanbun = static_cast<float>((hpa - hpa / 2) * KiatuScale);
}

}  // namespace soraz
