// The drawing rules of the official chart style ("気象庁式") beside the
// program's own: which isobars are thick, thin or dashed, the colours of the
// fronts, and the grey of the map outline and grid. The classic style takes
// everything from the colour settings and draws every line one pixel wide.
#pragma once

#include <cstdint>

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// Grey enough to stay behind the isobars.
inline constexpr Colour kOfficialMapColour = Rgb(160, 160, 160);
inline constexpr Colour kOfficialWarmColour = Rgb(255, 0, 0);
inline constexpr Colour kOfficialColdColour = Rgb(0, 0, 255);
inline constexpr Colour kOfficialOccludedColour = Rgb(160, 0, 160);
// Dark and of no hue: the isobars are told apart from the cold front's blue
// and the warm front's red at a glance.
inline constexpr Colour kOfficialIsobarColour = Rgb(64, 64, 64);
// The width of the isobars every 20 hPa.
inline constexpr double kThickIsobarWidth = 2;

// The stroke of the isobar at `level` (hundredths of hPa) when isobars are
// drawn every `interval` hundredths. Official: every 20 hPa thick, every
// 4 hPa (counted from 1000 hPa) thin, and the lines between them dashed when
// the interval is 2 hPa; every other line thin. Classic: all thin.
Stroke IsobarStroke(ChartStyle style, double level, double interval);

// The colour of the map outline and its grid.
Colour MapColour(const ObservationStore& store);

// The colour of the isobars: IroSettei(4) in the classic style.
Colour IsobarColour(const ObservationStore& store);

// The front colours: warm, cold, stationary (its warm half; the cold half is
// StationaryColdColour) and occluded, by their colour setting index 7..10.
Colour FrontColour(const ObservationStore& store, int colour_index);
Colour StationaryColdColour(const ObservationStore& store);

}  // namespace soraz
