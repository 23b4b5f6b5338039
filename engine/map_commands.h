// The map commands' steps that need no window: the main window's menu
// commands and soraz-render run them, so a map drawn by either comes from the
// same sequence.
#pragma once

#include "engine/canvas.h"
#include "engine/pressure_field.h"
#include "store/observation_store.h"

namespace soraz {

// Stations among the first TitenSu that report a pressure. The isobar
// command asks before computing a field from fewer than
// kEnoughPressures of them, and computes none without any.
int StationsReportingPressure(const ObservationStore& store);
inline constexpr int kEnoughPressures = 20;

// Ships, fronts and the fishery items are drawn at the projected places of
// the pressure point list; before the first computation (or after an edit
// invalidated it) the list is built afresh from what was entered.
void EnsurePointList(ObservationStore& store);

// The isobars of the grid at the store's interval.
void DrawIsobarsAtInterval(const ObservationStore& store, Canvas& canvas);

// The isobar command once it has decided to compute: the field from the
// reports, then its isobars.
FieldResult ComputeAndDrawIsobars(ObservationStore& store, Canvas& canvas);

// After a change of the chart style: every layer drawn on `canvas` since it
// was last erased, drawn again in the order of the whole map (outline,
// isobars, weather and wind symbols, fronts). Isobars of a field that an
// edit has invalidated come from the field computed afresh. False, with the
// canvas as it was, when no layer was drawn.
bool RedrawDrawnLayers(ObservationStore& store, Canvas& canvas);

// A map command's layer drawn together with every layer the map shows (or
// showed before a view set it aside), all afresh from the store on a cleared
// canvas in the order of the whole map: a second bulletin leaves no label,
// symbol or front of the first. Isobars as RedrawDrawnLayers draws them.
void DrawLayerAnew(ObservationStore& store, Canvas& canvas, MapLayer layer);

// Which parts of the whole map to draw.
struct MapLayers {
  bool map = true;
  bool isobars = true;
  bool symbols = true;
  bool winds = true;
  bool fronts = true;
};

enum class FieldOutcome {
  Given,       // the grid came with an isobar file; nothing computed
  NoPressure,  // no station reports a pressure: no field, the point list only
  Partial,     // computed, but the reports did not reach the whole map
  Complete,
};

// The whole map of a bulletin, as the menu commands draw it one after the
// other: the outline map, the field and its isobars, the weather and wind
// symbols, the fronts. With field_given the grid in the store is drawn as it
// stands and there are no observations, so no symbols either.
FieldOutcome DrawWholeMap(ObservationStore& store, Canvas& canvas, const MapLayers& layers, bool field_given);

}  // namespace soraz
