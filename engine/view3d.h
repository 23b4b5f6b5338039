// The pressure field as a wire frame seen obliquely from the south: a base
// box at standard pressure with the map outline on its floor, four corner
// posts, and the grid lines of the surface whose height is the pressure.
// Lows are pits, highs hills.
#pragma once

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

struct ViewPoint {
  float x;
  float y;
};

// A map point (x, y) in pixels at pressure p (hundredths of hPa) on the
// picture: one hPa is 6 pixels of height, the 850 hPa plane 1040 pixels
// down. Single precision, as the view has always been drawn.
float ViewX(float x, float y, float p);
float ViewY(float x, float y, float p, int32_t scale);
ViewPoint View(const ObservationStore& store, float x, float y, float p);

// Draws the view over whatever the picture shows; the grid must be computed.
void Draw3DView(const ObservationStore& store, Canvas& canvas);

}  // namespace soraz
