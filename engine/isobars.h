// Isobars: the contour lines of KiatuGrid at every multiple of the isobar
// interval, traced cell by cell as straight segments, and the one-character
// labels of highs, lows and typhoons.
#pragma once

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// Traces cell (ix, iy) of `grid`, the square between nodes ix..ix+1 and
// iy..iy+1 at (16 ix, 16 iy), at the levels lo, lo + interval, ... up to the
// largest corner value that lie within its corner values, in `colour`; lo is
// the multiple of the interval at (smallest corner + half). A cell with a
// corner outside 800..1200 hPa (an unfilled corner among them) or with four
// equal corners is left out, as is every cell when the interval is not
// positive or rounds to 0.
void TraceCell(const Grid& grid, Canvas& canvas, int ix, int iy, double interval, double half, Colour colour);

// Every inner cell (1..23 both ways) in IsobarColour (IroSettei(4) in the
// classic style), then the labels (DrawPressureLabels). interval and half are
// hundredths of hPa (TouatuKankaku, TouatuHanbun).
void DrawIsobars(const ObservationStore& store, Canvas& canvas, double interval, double half);

// "高", "低" and "台" with their top left corner at each high, low and typhoon
// inside the map. The official style writes the central pressure after the
// sign, both on a box of the background colour, so that no line drawn
// before crosses them.
void DrawPressureLabels(const ObservationStore& store, Canvas& canvas);

// After a correction of node (ix, iy): blanks in white and re-traces the four
// cells that share the node, those of them that are inner cells.
void RedrawIsobarsAround(const ObservationStore& store, Canvas& canvas, int ix, int iy);

}  // namespace soraz
