/*
 * Puts the map's steps in order on a cleared canvas, each layer painting over the ones before. The
 * redraw functions share DrawLayers, which picks layers from a bit mask and reuses a field already
 * computed. DrawWholeMap takes separate flags and computes the field afresh unless one is given.
 * On both paths the field or the point list must be ready before symbols and fronts, which take
 * their places from it.
 */
#include "engine/map_commands.h"

#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/symbols.h"

namespace soraz {

int StationsReportingPressure(const ObservationStore& store) {
  int reporting = 0;
  // Each comparison adds 0 or 1, so a pressure of 0 counts as not reported; kCapacity keeps the
  // index inside the table if TitenSu is larger.
  for (int i = 0; i < store.TitenSu && i < kCapacity; ++i) reporting += store.TenkiData[i][field::kPressure] > 0;
  return reporting;
}

void EnsurePointList(ObservationStore& store) {
  if (!store.FieldComputed()) BuildPointList(store);
}

void DrawIsobarsAtInterval(const ObservationStore& store, Canvas& canvas) {
  DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
}

FieldResult ComputeAndDrawIsobars(ObservationStore& store, Canvas& canvas) {
  const FieldResult field = ComputePressureField(store);
  DrawIsobarsAtInterval(store, canvas);
  return field;
}

namespace {

void DrawLayers(ObservationStore& store, Canvas& canvas, unsigned layers) {
  ClearMap(canvas);
  if (layers & kOutlineLayer) DrawMap(store, canvas);
  if (layers & kIsobarLayer) {
    if (!store.FieldComputed() && StationsReportingPressure(store) > 0) ComputePressureField(store);
    if (store.FieldComputed()) DrawIsobarsAtInterval(store, canvas);
    // Entries with no pressure have no isobars, yet the map still shows
    // them: the next entries (or an undo of the clearing) bring them back.
    canvas.MarkDrawn(kIsobarLayer);
  }
  // Tested after the isobar step, so a field just computed there is kept and the list is not built
  // again.
  if (layers & (kWeatherLayer | kWindLayer | kFrontLayer)) EnsurePointList(store);
  if (layers & kWeatherLayer) DrawWeatherSymbols(store, canvas);
  if (layers & kWindLayer) DrawWindSymbols(store, canvas);
  if (layers & kFrontLayer) DrawFronts(store, canvas);
}

}  // namespace

bool RedrawDrawnLayers(ObservationStore& store, Canvas& canvas) {
  // Read before DrawLayers clears the canvas, as the mask tells what to restore.
  const unsigned layers = canvas.DrawnLayers();
  if (layers == 0) return false;
  DrawLayers(store, canvas, layers);
  return true;
}

void DrawLayerAnew(ObservationStore& store, Canvas& canvas, MapLayer layer) {
  // With outline and isobars drawn, asking for winds redraws all three.
  DrawLayers(store, canvas, canvas.DrawnLayers() | layer);
}

FieldOutcome DrawWholeMap(ObservationStore& store, Canvas& canvas, const MapLayers& layers, bool field_given) {
  ClearMap(canvas);
  if (layers.map) DrawMap(store, canvas);

  FieldOutcome outcome = FieldOutcome::Given;
  if (!field_given) {
    if (StationsReportingPressure(store) == 0) {
      // The isobar command would draw nothing; the point list is still built
      // so that the symbols and fronts land where they belong.
      BuildPointList(store);
      outcome = FieldOutcome::NoPressure;
    } else {
      // Computed even when layers.isobars is off, since the outcome is still reported.
      outcome = ComputePressureField(store).complete ? FieldOutcome::Complete : FieldOutcome::Partial;
    }
  }
  if (layers.isobars) DrawIsobarsAtInterval(store, canvas);
  if (!field_given && layers.symbols) DrawWeatherSymbols(store, canvas);
  if (!field_given && layers.winds) DrawWindSymbols(store, canvas);
  if (layers.fronts) DrawFronts(store, canvas);
  return outcome;
}

}  // namespace soraz
