#include "app/TENKU10.h"
#include "engine/fronts.h"
#include "engine/map_commands.h"
#include "engine/symbols.h"

namespace soraz {

void Tenku10::ShowWeatherSymbols() {
  EnsurePointList(store_);
  DrawWeatherSymbols(store_, canvas());
}

void Tenku10::ShowWindSymbols() {
  EnsurePointList(store_);
  DrawWindSymbols(store_, canvas());
}

void Tenku10::ShowFronts() {
  EnsurePointList(store_);
  DrawFronts(store_, canvas());
}

}  // namespace soraz
