// The cloud cross-section: the brightness of the satellite image along one
// row or column of the map, drawn as white bars on a light-blue panel that
// ends at the clicked row (above it) or column (left of it). Bright cloud
// gives bars up to 255 / 8 pixels long, clear sky none. The frame is drawn in
// colours of the standard 16-colour palette: 1 dark blue, 3 dark cyan,
// 9 light blue; the bars in 15 white.
#pragma once

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// (red + green + blue) / 3, to the nearest integer.
int Brightness(Colour colour);

// Clears the drawing and draws the east-west section through row `y`,
// sampling the background pixels (10..380, y). Nothing is checked against
// the map's size: what lies outside the picture is clipped by it.
void DrawEastWestSection(Canvas& canvas, int y);

// Clears the drawing and draws the north-south section through column `x`,
// sampling the background pixels (x, 40..380).
void DrawNorthSouthSection(Canvas& canvas, int x);

}  // namespace soraz
