#include "engine/chart_style.h"

#include <cmath>

namespace soraz {

namespace {

// Whether `level` is a multiple of `step`; levels are whole hundredths of
// hPa or halves of them, so a tolerance far below that is exact enough.
bool MultipleOf(double level, double step) {
  const double q = level / step;
  return std::abs(q - std::round(q)) < 1e-6;
}

}  // namespace

Stroke IsobarStroke(ChartStyle style, double level, double interval) {
  if (style == ChartStyle::Classic) return {};
  // 1000 hPa is itself a multiple of both 4 and 20 hPa: counting from it is
  // counting multiples.
  if (MultipleOf(level, 2000)) return {kThickIsobarWidth, false};
  if (MultipleOf(level, 400)) return {};
  if (interval == 200) return {1, true};
  return {};
}

Colour MapColour(const ObservationStore& store) {
  return store.Style == ChartStyle::Official ? kOfficialMapColour : store.IroSettei[3];
}

Colour IsobarColour(const ObservationStore& store) {
  return store.Style == ChartStyle::Official ? kOfficialIsobarColour : store.IroSettei[4];
}

Colour FrontColour(const ObservationStore& store, int colour_index) {
  if (store.Style == ChartStyle::Classic) return store.IroSettei[colour_index];
  switch (colour_index) {
    case 8:
      return kOfficialColdColour;
    case 10:
      return kOfficialOccludedColour;
    default:  // warm, and the warm half of the stationary front
      return kOfficialWarmColour;
  }
}

Colour StationaryColdColour(const ObservationStore& store) {
  return store.Style == ChartStyle::Classic ? store.IroSettei[9] : kOfficialColdColour;
}

}  // namespace soraz
