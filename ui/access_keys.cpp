/*
 * Turns Alt with a letter, and Esc, into button presses, and marks the captions while Alt is down.
 * Add and SetEscape make shortcuts that end in PressAsByKey; apart from them, a filter on the
 * whole application watches Alt and drives Show, which rebuilds the captions from the texts kept
 * by Add.
 */
#include "ui/access_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace soraz {

void PressAsByKey(QAbstractButton* button) {
  if (!button->isEnabled() || !button->isVisible()) return;
  button->setFocus(Qt::ShortcutFocusReason);
  button->click();
}

AccessKeys::AccessKeys(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

void AccessKeys::Add(QAbstractButton* button, char key) {
  // The caption is copied here, so a text given to the button later is replaced at the next change
  // of Show.
  entries_.push_back({button, button->text(), key});
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_A + (key - 'A'))), window_);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, button, [button] { PressAsByKey(button); });
}

void AccessKeys::SetEscape(QAbstractButton* button) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, button, [button] { PressAsByKey(button); });
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      auto* widget = qobject_cast<QWidget*>(watched);
      if (key->key() == Qt::Key_Alt && widget && widget->window() == window_) Show(event->type() == QEvent::KeyPress);
      break;
    }
    // After Alt+Tab the release of Alt can go to another program, so the captions are put back
    // here.
    case QEvent::WindowDeactivate:
      if (watched == window_) Show(false);
      break;
    default:
      break;
  }
  return false;
}

void AccessKeys::Show(bool show) {
  if (show == showing_) return;
  showing_ = show;
  for (const Entry& e : entries_)
    e.button->setText(show ? e.caption + QLatin1Char('(') + QLatin1Char(e.key) + QLatin1Char(')') : e.caption);
}

}  // namespace soraz
