// Weather symbols and wind-force symbols at the stations and ships, in the
// Japanese weather-map style: a small circle with a sign for the weather, and
// a shaft pointing into the wind with feathers counting the force 0..12.
#pragma once

#include <vector>

#include "engine/canvas.h"
#include "store/observation_store.h"

namespace soraz {

// The circle of radius 5 around (x, y) with the sign of weather `code`
// (0..10); any other code draws the bare circle. Colour IroSettei[5].
void DrawWeatherSymbol(const ObservationStore& store, Canvas& canvas, double x, double y, int code);

// The wind shaft from (x, y) into the wind `direction` (0..15, counter-
// clockwise from north, turned towards the projection pole) with the feathers
// of `force`. Force 0 draws nothing (calm), forces outside 0..11 look like 12,
// a direction outside 0..15 draws nothing at all. Colour IroSettei[6].
void DrawWindSymbol(const ObservationStore& store, Canvas& canvas, double x, double y, int direction, int force);

// The stations that get a symbol, in drawing order: 0 to 4, every fourth from
// 7 to 43, then 44 to TitenSu - 2. Only stations that exist (below TitenSu)
// and fit the tables are listed.
std::vector<int> SymbolStations(const ObservationStore& store);

// The symbol commands: the selected stations at TitenXY, then every ship at
// its pressure point KiatuTen(TitenSu + 1 + j). A station that sent no report
// (StationReported) gets no weather symbol. Nothing is erased first and the
// point list is taken as it stands.
void DrawWeatherSymbols(const ObservationStore& store, Canvas& canvas);
void DrawWindSymbols(const ObservationStore& store, Canvas& canvas);

}  // namespace soraz
