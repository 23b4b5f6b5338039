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

inline PointListLayout LayoutOf(const ObservationStore& store) {
  PointListLayout l;
  l.stations = std::clamp<int>(store.TitenSu, 0, kLastPointIndex);
  l.ships = std::clamp<int>(store.SenpakuSu, 0, kLastPointIndex - l.stations);
  l.items = std::clamp<int>(store.GyogyouSu, 0, kLastPointIndex - l.ShipsEnd());
  return l;
}

// Index of the last point in use, as the steps after BuildPointList read it
// (an isobar file sets KiatuTenSu too).
inline int LastPoint(const ObservationStore& store) { return std::min<int>(store.KiatuTenSu, kLastPointIndex); }

}  // namespace soraz
