// Map geometry: the picture's coordinate system, the conic projection of
// longitude and latitude into map pixels, and the base map.
#pragma once

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// The engine's pi. Every angle of the map is computed with this value, not a
// full-precision one, so drawings stay where they have always been.
inline constexpr double kPi = 3.141592;

// Radius in pixels of the latitude circle `lat` around the projection pole
// (263, -237); 0 when the latitude lies outside the map.
double LatitudeRadius(double lat);

// Turns the (east longitude, north latitude) in KiatuTen(first..last) into
// map pixels; (0, 0) where the latitude is outside the projection.
void ProjectPoints(ObservationStore& store, int first, int last);
// The same for one place.
std::array<int32_t, 2> ProjectPoint(double lon, double lat);

// Erases all drawing (a background picture stays); current position (0, 0).
void ClearMap(Canvas& canvas);

// The built-in outline map with its meridians and parallels, over whatever
// is drawn already.
void DrawMap(const ObservationStore& store, Canvas& canvas);

// The frame the outline's meridians and parallels run to, in map pixels.
inline constexpr double kGridLeft = 7, kGridRight = 386, kGridTop = 29, kGridBottom = 398;

// A degree label of the grid, for the blank form a ship is plotted on by
// hand: the outline line it names (a meridian every ten degrees east, a
// parallel every ten degrees north, as the projection places them), the end
// of that line at the frame it is written at, and the box of its text (map
// pixels). A meridian is named above the frame; a parallel to the right of
// it, or where it does not reach the right, at its left end just above it.
struct GridLabel {
  bool meridian = false;
  int degrees = 0;
  double end_x = 0, end_y = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TextAlign align = TextAlign::Left;
  std::string text;  // "130°", "40°": the place on the frame tells which
};
// Only the lines the outline has get a label, each one at most; a line of
// the outline no degree's projection runs along gets none.
std::vector<GridLabel> GridLabels(const ObservationStore& store);

}  // namespace soraz
