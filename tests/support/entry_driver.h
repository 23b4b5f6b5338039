// Driving an entry window from the keyboard and the mouse, headless: the
// window shown and active so focus events fire, keys sent to whatever holds
// the focus, and the control holding it named.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest/QTest>

#include "entry/combo_list.h"
#include "entry/entry_window.h"
#include "entry/numeric_box.h"

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace soraz {

inline void ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The control of `window` that holds the focus: the focus widget itself or
// the control it is part of (the edit field of a list).
inline QString Focused(QWidget* window) {
  for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
    if (w->parentWidget() == window) return w->objectName();
  return QString();
}

inline QWidget* FocusTarget() { return QApplication::focusWidget(); }

inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(FocusTarget(), key, modifiers);
}
inline void Tab() { Key(Qt::Key_Tab); }
inline void BackTab() { Key(Qt::Key_Backtab, Qt::ShiftModifier); }
// ASCII goes key by key; Japanese text arrives as the input method commits it.
inline void Type(const QString& keys) {
  bool ascii = true;
  for (QChar c : keys) ascii = ascii && c.unicode() < 0x80;
  if (ascii) {
    QTest::keyClicks(FocusTarget(), keys);
    return;
  }
  QInputMethodEvent commit;
  commit.setCommitString(keys);
  QApplication::sendEvent(FocusTarget(), &commit);
}

template <class T>
T* Find(QWidget* window, const char* name) {
  T* w = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// A click as the mouse gives it: the button takes the focus first.
inline void Click(QWidget* window, const char* button) {
  QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
}

// Gives a control the focus the way a click would.
inline void FocusOn(QWidget* window, const char* name) {
  QWidget* w = Find<QWidget>(window, name);
  w->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
}

// Clicks the top or the bottom arrow of a scroll bar.
inline void ClickArrow(RisingScrollBar* bar, bool top) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                               top ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine, bar);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
}

// Where the thumb sits, from the top of the bar.
inline int ThumbTop(RisingScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).top();
}

// The twips of a layout table as pixels.
inline QRect Twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace soraz
