// The interval question shared by the main window and the correction window.
#pragma once

#include "store/observation_store.h"
#include "ui/ui.h"

namespace soraz {

// Asks for the isobar interval; true when a valid new interval was set.
// An empty answer (or Cancel) changes nothing silently; an answer outside
// 0.5..10 hPa, or no number, is refused with a message.
bool AskIsobarInterval(ObservationStore& store, Ui& ui);

}  // namespace soraz
