// Bulletins to compute and draw maps from in tests and benchmarks: a full
// one (every station, eleven ships, two highs, a low, a typhoon and their
// fronts) and smaller ones that each stress one part of the field. Header
// only, so the core tests and the benchmarks can share it without Qt.
#pragma once

#include <array>
#include <string>

#include "store/observation_store.h"

namespace soraz::fixtures {

struct Item {
  const char* kind;
  int lon, lat, hpa;
};

inline void AddShip(ObservationStore& s, int lon, int lat, int hpa, int direction = 0, int force = 3) {
  const int i = s.SenpakuSu++;
  s.SenpakuIti[i] = {lon, lat};
  s.SenpakuData[i][1] = direction;
  s.SenpakuData[i][2] = force;
  s.SenpakuData[i][3] = 2;
  s.SenpakuData[i][4] = hpa;
}

inline void AddItem(ObservationStore& s, const Item& item) {
  const int i = s.GyogyouSu++;
  s.GyogyouSyurui[i] = item.kind;
  s.GyogyouIti[i] = {item.lon, item.lat};
  s.GyogyouKiatu[i] = item.hpa;
}

// A spring morning: a high over northern China, a low off Hokkaido with its
// fronts, a typhoon south of Okinawa, the Pacific high to the east. Every
// station reports except the summit of Fuji; one ship is east of the map.
inline void LoadFullBulletin(ObservationStore& s) {
  // direction, force, weather, pressure, temperature of stations 0..53
  static constexpr int kStations[kStationCount][5] = {
      {10, 2, 3, 1002, -2}, {2, 5, 1, 1000, 18},  {1, 5, 2, 1005, -3},  {2, 4, 3, 1014, -1},  {7, 1, 9, 1021, 22},
      {1, 5, 1, 1022, 9},   {1, 5, 3, 1022, -2},  {7, 1, 9, 1020, 3},   {9, 4, 1, 1019, 2},   {9, 5, 1, 1019, 1},
      {6, 3, 1, 1022, -1},  {1, 5, 2, 1017, 26},  {13, 3, 3, 1017, 24}, {11, 3, 2, 1018, 6},  {7, 1, 2, 1016, 26},
      {10, 6, 3, 1015, 13}, {2, 1, 9, 1016, 21},  {5, 3, 1, 1013, 26},  {13, 1, 1, 1013, 15}, {10, 6, 2, 1012, 26},
      {14, 1, 1, 1013, 12}, {15, 6, 1, 1011, -2}, {9, 6, 3, 1009, 13},  {12, 6, 2, 1008, -4}, {14, 3, 1, 1008, 2},
      {15, 1, 2, 1006, 13}, {4, 6, 2, 1005, 20},  {12, 4, 1, 1005, 5},  {14, 4, 9, 1005, 12}, {4, 4, 9, 1006, 12},
      {13, 3, 3, 1006, 9},  {4, 1, 1, 1007, 4},   {7, 6, 2, 1010, -5},  {15, 5, 1, 1009, 11}, {9, 1, 1, 1013, 21},
      {11, 5, 2, 1023, 3},  {1, 4, 9, 1018, 20},  {12, 4, 3, 1021, 1},  {15, 6, 3, 1024, -2}, {6, 1, 2, 1024, 23},
      {5, 1, 2, 1015, -2},  {3, 1, 1, 1012, 1},   {11, 5, 0, 1020, -1}, {6, 5, 3, 1029, 4},   {8, 3, 2, 1026, 25},
      {3, 1, 3, 1028, 24},  {15, 4, 2, 1026, 0},  {4, 1, 2, 1027, 11},  {15, 6, 1, 1020, -4}, {6, 5, 2, 1020, 4},
      {0, 5, 2, 1014, 0},   {8, 5, 2, 1014, 5},   {11, 2, 9, 1020, 16}, {7, 8, 2, 0, -12},
  };
  for (int i = 0; i < kStationCount; ++i)
    for (int f = 1; f <= 5; ++f) s.TenkiData[i][f] = kStations[i][f - 1];
  static constexpr int kShips[][3] = {{145, 35, 1014}, {150, 40, 1009}, {155, 45, 1009}, {140, 30, 1019},
                                      {135, 25, 1013}, {125, 28, 1016}, {160, 35, 1018}, {148, 25, 1021},
                                      {132, 36, 1019}, {138, 48, 1007}, {120, 30, 1026}};
  int direction = 0;
  for (const auto& ship : kShips) AddShip(s, ship[0], ship[1], ship[2], direction++ % 16);
  static constexpr Item kItems[] = {
      {"高気圧", 116, 38, 1030}, {"低気圧", 142, 43, 1000}, {"寒冷前線", 139, 39, 0}, {"そこから", 134, 35, 0},
      {"そこから", 129, 32, 0},  {"温暖前線", 146, 41, 0},  {"台風", 128, 22, 975},   {"高気圧", 152, 31, 1020},
  };
  for (const Item& item : kItems) AddItem(s, item);
}

// The full bulletin with two user-drawn isobars: a chain of 1016 hPa points
// (one of them off the map to the west) and a pair of unequal points that
// must not be joined.
inline void LoadBulletinWithIsobars(ObservationStore& s) {
  LoadFullBulletin(s);
  static constexpr Item kIsobars[] = {
      {"等圧線", 100, 30, 1016}, {"等圧線", 112, 28, 1016}, {"等圧線", 118, 26, 1016}, {"等圧線", 124, 25, 1016},
      {"等圧線", 131, 27, 1016}, {"等圧線", 158, 38, 1012}, {"等圧線", 156, 34, 1014},
  };
  for (const Item& item : kIsobars) AddItem(s, item);
}

// A handful of stations and the pressure-system centres: most of the grid is
// filled from the rings around the centres.
inline void LoadCentresBulletin(ObservationStore& s) {
  static constexpr int kSome[][2] = {{12, 1017}, {22, 1009}, {28, 1005}, {43, 1029}, {1, 1000}, {52, 1020}};
  for (const auto& station : kSome) s.TenkiData[station[0]][4] = station[1];
  static constexpr Item kCentres[] = {
      {"高気圧", 116, 38, 1030}, {"低気圧", 142, 43, 996},  {"台風", 128, 22, 965},
      {"高気圧", 152, 31, 1022}, {"低気圧", 128, 44, 1004},
  };
  for (const Item& item : kCentres) AddItem(s, item);
}

// The full bulletin with 26 more ships, many far off the map, 99 reports in
// all: the ships fill the border nodes, so the fill counts the grid complete
// while inner nodes are still empty, and the smoothing works on a grid with
// holes.
inline void LoadCrowdedBulletin(ObservationStore& s) {
  LoadFullBulletin(s);
  static constexpr int kMoreShips[][3] = {
      {105, 64, 994},  {108, 48, 1023}, {111, 46, 1029}, {132, 13, 999},  {176, 28, 1003}, {160, 47, 991},
      {102, 21, 1020}, {153, 31, 994},  {143, 41, 1024}, {112, 34, 1004}, {118, 61, 997},  {123, 42, 1023},
      {123, 11, 1022}, {170, 50, 999},  {125, 28, 1013}, {145, 23, 999},  {101, 9, 994},   {165, 33, 990},
      {161, 48, 1021}, {174, 62, 998},  {146, 24, 1009}, {138, 38, 1023}, {141, 52, 1002}, {108, 54, 993},
      {160, 7, 1002},  {148, 10, 1009},
  };
  for (const auto& ship : kMoreShips) AddShip(s, ship[0], ship[1], ship[2]);
}

// One report: 大阪 at 1012 hPa. No two filled nodes ever line up, so the fill
// cannot get anywhere.
inline void LoadSparseBulletin(ObservationStore& s) { s.TenkiData[12][4] = 1012; }

}  // namespace soraz::fixtures
