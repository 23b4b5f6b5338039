// Where the parts of the pressure point list start and end. The list holds
// stations 0..TitenSu, then the ships, then the fishery items, and every
// table has room for indices 0..kLastPointIndex only, so the counts are
// clamped here once for every step that walks the list.
#pragma once

#include <algorithm>

#include "store/observation_store.h"

namespace soraz {

struct PointListLayout {
  int stations;  // the slot past the stations, TitenSu
  int ships;     // ship reports at stations + 1 .. stations + ships
  int items;     // fishery items after the ships
  int ShipsEnd() const { return stations + ships; }
};

inline PointListLayout Layout(int stations, int ships, int items) {
  PointListLayout l;
  l.stations = std::clamp<int>(stations, 0, kLastPointIndex);
  l.ships = std::clamp<int>(ships, 0, kLastPointIndex - l.stations);
  l.items = std::clamp<int>(items, 0, kLastPointIndex - l.ShipsEnd());
  return l;
}

// The point list as it stands (an isobar file's has its own parts).
inline PointListLayout LayoutOf(const ObservationStore& store) {
  return Layout(store.TitenSu, store.ShipsInPointList(), store.ItemsInPointList());
}

// The list the entries make: what BuildPointList builds, and what a table
// of the reports lists.
inline PointListLayout EntriesLayoutOf(const ObservationStore& store) {
  return Layout(store.TitenSu, store.SenpakuSu, store.GyogyouSu);
}

// Index of the last point in use, as the steps after BuildPointList read it
// (an isobar file sets KiatuTenSu too).
inline int LastPoint(const ObservationStore& store) { return std::min<int>(store.KiatuTenSu, kLastPointIndex); }

}  // namespace soraz
