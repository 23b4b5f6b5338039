// The broadcast window: built on first use, so a machine without sound
// starts as fast as any; then kept, with its recording, while the program
// runs.
#include "app/TENKU10.h"
#include "audio/HOUSOU.h"
#include "ui/window_place.h"

namespace soraz {

void Tenku10::OpenBroadcast() {
  if (!housou_) {
    housou_ = new Housou(ui_, this);
    MakeOwned(housou_);
  }
  PlaceBesideOnce(housou_, this, Beside::Right);
  housou_->show();
  housou_->raise();
  housou_->activateWindow();
}

}  // namespace soraz
