// The part of the picture area the map covers: the field's grid from its
// first node to its last, both included. The picture area is wider (the
// window's map box), so a map given to someone else is cut to this.
#pragma once

#include "store/observation_store.h"

namespace soraz {

struct MapArea {
  int width, height;
};

inline MapArea MapAreaOf(const ObservationStore& store) {
  return {store.GridNX * store.GridDX + 1, store.GridNY * store.GridDY + 1};
}

}  // namespace soraz
