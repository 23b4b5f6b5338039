// The isobar editing commands: the correction window with the presses on
// the map that it asks for, and the isobar file list.
#include "app/TENKU10.h"
#include "engine/correction.h"
#include "isobar_edit/CONT.h"
#include "isobar_edit/TEISEI.h"
#include "ui/window_place.h"

namespace soraz {

namespace {
void BringToFront(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}
}  // namespace

Teisei* Tenku10::teisei() const { return teisei_.data(); }

void Tenku10::OpenCorrection() {
  // The user corrects what is on the map, so the map shows the grid as it is.
  RedrawMapAndIsobars(store_, canvas());
  if (!teisei_) teisei_ = new Teisei(store_, ui_, canvas(), ClickMode, this);
  PlaceBesideOnce(teisei_, this, Beside::Right);
  BringToFront(teisei_);
}

void Tenku10::OpenIsobarFileList() {
  if (!cont_) {
    cont_ = new Cont(model_, ui_, canvas(), this);
  }
  PlaceBesideOnce(cont_, this, Beside::Right);
  BringToFront(cont_);
}

void Tenku10::CorrectPressedNode(Qt::MouseButton button, int x, int y) {
  // Without a field a correction would start from a grid of zeros and draw
  // isobars of nothing around the press.
  if (!FieldReady(commands::NeedsField::Correction)) {
    if (teisei_) teisei_->raise();
    return;
  }
  const auto value = CorrectAtPoint(store_, canvas(), ClickMode.front(), button == Qt::LeftButton, x, y);
  if (!teisei_) return;
  if (value) teisei_->ShowPressure(*value);
  // The press brought the map window forward; the correction window stays
  // in front of it.
  teisei_->show();
  teisei_->raise();
}

}  // namespace soraz
