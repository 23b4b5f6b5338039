// The hand correction of the pressure grid: a press on the map raises,
// lowers or only asks the grid node nearest to it.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// For a press at map pixel (x, y): the nearest node (Int(x / GridDX + 0.5),
// Int(y / GridDY + 0.5)) is raised ('+') or lowered ('-') by 2 hPa for the
// left button and 0.5 hPa for any other, and the four cells around it are
// traced again; any other mode leaves it alone. Returns the node's value
// afterwards (hundredths of hPa), or nullopt when the press lies beyond the
// map (x or y > 400) or its nearest node outside the grid: then nothing
// changes.
std::optional<int32_t> CorrectAtPoint(ObservationStore& store, Canvas& canvas, char mode, bool left_button, int x,
                                      int y);

// The whole map afresh from the grid: ClearMap, DrawMap, then DrawIsobars at
// TouatuKankaku and TouatuHanbun. Opening the correction window, its redraw
// button and each file of the continuous display start from this.
void RedrawMapAndIsobars(const ObservationStore& store, Canvas& canvas);

}  // namespace soraz
