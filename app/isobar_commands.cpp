#include "app/TENKU10.h"
#include "app/help_texts.h"
#include "engine/correction.h"
#include "engine/map_commands.h"
#include "engine/view3d.h"
#include "ui/isobar_interval.h"

namespace soraz {

void Tenku10::ShowIsobars() {
  commands::ShowIsobars(Scope(), [this] { return CheckBeforeDrawing(); });
}

bool Tenku10::FieldReady(commands::NeedsField then) { return commands::FieldReady(Scope(), then); }

void Tenku10::ShowPressureRelief() {
  if (!FieldReady(commands::NeedsField::ReliefView)) return;
  // The view reaches over the whole picture; a satellite image under it
  // would only confuse the wire frame.
  RemoveSatelliteImage();
  WaitScope wait(ui_, "ちょっと待ってね。（計算中）");
  Draw3DView(store_, canvas());
}

void Tenku10::ChangeIsobarInterval() { commands::ChangeIsobarInterval(Scope()); }

}  // namespace soraz
