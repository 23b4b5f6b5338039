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
  // The view takes the whole picture; the map comes back with the next map
  // command or the next entry.
  if (canvas().DrawnLayers() != 0)
    ui_.Message(JoinLines({"立体表示は、地図の代わりに描きます。", "地図は、次に地図の項目を選ぶと戻ります。"}),
                kProgramName);
  canvas().SetMapAside();
  WaitScope wait(ui_, "ちょっと待ってね。（計算中）");
  Draw3DView(store_, canvas());
}

void Tenku10::ChangeIsobarInterval() { commands::ChangeIsobarInterval(Scope()); }

}  // namespace soraz
