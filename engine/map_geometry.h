// Map geometry: the picture's coordinate system, the conic projection of
// longitude and latitude into map pixels, and the base map.
#pragma once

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

}  // namespace soraz
