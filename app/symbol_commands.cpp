/*
 * Tenku10's weather, wind and front symbol commands each forward to commands with the current
 * Scope().
 */
#include "app/TENKU10.h"
#include "app/entry_commands.h"

namespace soraz {

void Tenku10::ShowWeatherSymbols() { commands::ShowWeatherSymbols(Scope()); }

void Tenku10::ShowWindSymbols() { commands::ShowWindSymbols(Scope()); }

void Tenku10::ShowFronts() { commands::ShowFronts(Scope()); }

}  // namespace soraz
