#include "ui/menu_handover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace soraz {

MenuHandover::MenuHandover(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

bool MenuHandover::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // A key event travels up from the focus to the window: each is seen once,
  // at the widget it was sent to.
  if (!widget || widget->window() != window_ || widget != QApplication::focusWidget()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Alt) {
    alt_alone_ = false;
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    if (!key->isAutoRepeat()) alt_alone_ = true;
  } else if (alt_alone_) {
    alt_alone_ = false;
    HandOver();
  }
  return false;
}

void MenuHandover::HandOver() {
  QWidget* owner = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
  QMenuBar* bar = owner ? owner->findChild<QMenuBar*>() : nullptr;
  if (!bar || !bar->isVisible()) return;
  owner->raise();
  owner->activateWindow();
  // The menu bar marks its first menu on an Alt tapped in its own window:
  // the press arms it (as a shortcut would be looked for), the release marks.
  QKeyEvent armed(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(owner, &armed);
  QApplication::sendEvent(owner, &press);
  QApplication::sendEvent(owner, &release);
}

}  // namespace soraz
