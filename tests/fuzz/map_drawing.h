// The map menu's drawing of whatever a file put into the store, on a canvas
// that keeps nothing: the isobars (computing the field first when it is not
// computed, as the isobar command does), the symbols, the fronts, the 3-D
// view and a hand correction. The sanitizers watch every table it touches.
#pragma once

#include "engine/correction.h"
#include "engine/fronts.h"
#include "engine/isobars.h"
#include "engine/map_geometry.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "engine/symbols.h"
#include "engine/view3d.h"
#include "fuzz_check.h"

namespace soraz {

inline void DrawWholeMap(ObservationStore& s) {
  NullCanvas canvas;
  ClearMap(canvas);
  DrawMap(s, canvas);
  if (!s.FieldComputed()) {
    int reporting = 0;
    for (int i = 0; i < s.TitenSu && i < kCapacity; ++i) reporting += s.TenkiData[i][4] > 0;
    // Without a station pressure the isobar command refuses; the symbol
    // commands still build the point list.
    if (reporting > 0)
      ComputePressureField(s);
    else
      BuildPointList(s);
  }
  CheckCountsInTables(s);
  DrawIsobars(s, canvas, s.TouatuKankaku, s.TouatuHanbun);
  DrawWeatherSymbols(s, canvas);
  DrawWindSymbols(s, canvas);
  DrawFronts(s, canvas);
  if (s.FieldComputed()) {
    Draw3DView(s, canvas);
    // A press in the middle of the map and one on its corner.
    CorrectAtPoint(s, canvas, '+', true, 200, 200);
    CorrectAtPoint(s, canvas, '-', false, 400, 400);
  }
  CheckCountsInTables(s);
}

}  // namespace soraz
