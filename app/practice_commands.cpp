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
        [this] {
          // The rows of the entry windows are the entries, as saving counts them.
          store_.TitenSu = static_cast<int16_t>(tenki_->RowCount());
          store_.SenpakuSu = static_cast<int16_t>(kaiyou_->RowCount());
          store_.GyogyouSu = static_cast<int16_t>(gyogyou_->RowCount());
          return EntriesOfStore(store_);
        },
    };
    rensyuu_ =
        new Rensyuu(std::move(host), make_speech_engine ? make_speech_engine() : MakeQtSpeechEngine(), ui_, this);
  }
  PlaceBesideOnce(rensyuu_, this, Beside::Right);
  rensyuu_->show();
  rensyuu_->raise();
  rensyuu_->activateWindow();
}

}  // namespace soraz
