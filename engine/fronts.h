// Fronts of the fishery bulletin: every two consecutive points of the same
// front kind in the pressure point list are joined by a straight segment with
// the front's symbols.
#pragma once

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// Walks the fishery part of the point list (k from TitenSu + SenpakuSu to
// KiatuTenSu - 1, never past the list) and draws each segment k-(k + 1)
// whose two ends share a front kind: warm, cold, stationary (semicircles and
// triangles alternating, spacing 32) or occluded (a plain line). The store is
// only read: the points of a front are drawn in the order they were entered.
void DrawFronts(const ObservationStore& store, Canvas& canvas);

// The segment routines take their end points by value; each first needs
// every coordinate > 0 (a failed projection sits at (0, 0)) and draws
// nothing otherwise. Symbols are placed walking from the left end to the
// right one; a segment whose symbol step rounds below 1 pixel gets its line
// only.

// Semicircles of radius `size` every `spacing` pixels along the line, from
// three quarters of a step, bulging to the screen's upper side.
void DrawWarmFront(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour);

// Outlined triangles of half-size size x 4 / 3 every `spacing` pixels, from a
// quarter of a step, pointing to the screen's lower side; none on a
// horizontal or vertical segment.
void DrawColdFront(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour);

// The plain line; size and spacing are not used.
void DrawFrontLine(Canvas& canvas, int x1, int y1, int x2, int y2, int size, int spacing, Colour colour);

}  // namespace soraz
