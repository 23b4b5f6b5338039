// Alt in a window without a menu bar of its own: tapped alone (pressed and
// released with no other key between), it hands the keyboard to the menu
// bar of the window that owns it. That window comes to the front with its
// first menu marked, as Alt marks it there, so the cursor keys go on into
// the menus from any window.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace soraz {

class MenuHandover : public QObject {
 public:
  // Watches `window`'s keys; the menus are those of its parent window.
  explicit MenuHandover(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HandOver();

  QWidget* window_;
  bool alt_alone_ = false;
};

}  // namespace soraz
