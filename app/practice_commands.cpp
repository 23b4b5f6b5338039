// The practice window: built on first use, so the speech server starts only
// for a learner who practises; then kept while the program runs.
#include "app/TENKU10.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "practice/RENSYUU.h"
#include "store/transcription_check.h"
#include "ui/window_place.h"

namespace soraz {

void Tenku10::OpenPractice() {
  if (!rensyuu_) {
    PracticeHost host{
        [this] {
          if (!NothingUnsavedIsLost()) return false;
          ClearAllObservations();
          return true;
        },
        // The learner's take-down as saving would write it.
        [this] { return EntriesOfStore(StoreOfEntries(model_)); },
    };
    rensyuu_ =
        new Rensyuu(std::move(host), make_speech_engine ? make_speech_engine() : MakeQtSpeechEngine(), ui_, this);
    // Above the map and minimised with it, as every window of the map.
    MakeOwned(rensyuu_);
  }
  PlaceBesideOnce(rensyuu_, this, Beside::Right);
  rensyuu_->show();
  rensyuu_->raise();
  rensyuu_->activateWindow();
}

}  // namespace soraz
