#include "app/TENKU10.h"
#include "engine/fronts.h"
#include "engine/pressure_field.h"
#include "engine/symbols.h"

namespace soraz {

void Tenku10::EnsurePointList() {
  // Ships, fronts and the fishery items are drawn at the projected places of
  // the pressure point list; before the first computation (or after an edit
  // invalidated it) the list is built afresh from what the user entered.
  if (!store_.FieldComputed()) BuildPointList(store_);
}

void Tenku10::ShowWeatherSymbols() {
  EnsurePointList();
  DrawWeatherSymbols(store_, canvas());
}

void Tenku10::ShowWindSymbols() {
  EnsurePointList();
  DrawWindSymbols(store_, canvas());
}

void Tenku10::ShowFronts() {
  EnsurePointList();
  DrawFronts(store_, canvas());
}

}  // namespace soraz
