// The numeric boxes of the entry windows (`Huuryoku`, `Kiatu`, `Ondo`,
// `Hokui`, `Toukei`) with the vertical scroll bar under each.
//
// Entering a box remembers its text in the window's MaeText and empties it,
// so a new number can be typed at once; leaving it puts MaeText back when
// nothing was typed, applies the pressure shorthand, rounds and clamps, and
// moves the scroll bar; moving the scroll bar writes its value into the box.
#pragma once

#include <QLineEdit>
#include <QScrollBar>

#include "store/entry_rows.h"

namespace soraz {

// A vertical scroll bar with its larger value at the top: the top arrow and
// moving the thumb up raise the value, one per arrow click. Qt's inverted
// appearance would turn the thumb but not the arrows, so the bar runs
// internally over the negated range; read and set it through Value and
// SetValue, never through QScrollBar::value.
class RisingScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  RisingScrollBar(int top, int bottom, QWidget* parent = nullptr);

  int Value() const { return -value(); }
  void SetValue(int v) { setValue(-v); }
  // Moves the thumb without telling anyone (nearest end for a value beyond).
  void SetValueQuietly(int v);
  int Top() const { return -minimum(); }
  int Bottom() const { return -maximum(); }
  bool Reaches(int v) const { return v <= Top() && v >= Bottom(); }

 signals:
  void ValueChanged(int value);
};

// Ctrl+Z, Ctrl+Y and the platform's undo and redo keys take back entries,
// not the typing in one box: a text box lets them pass to the window.
bool IsEntryUndoKey(const QKeyEvent* event);

class NumericBox : public QLineEdit {
  Q_OBJECT
 public:
  // mae_text is the one MaeText of the window, shared by all its boxes.
  NumericBox(const NumericLimits& limits, RisingScrollBar* bar, QString* mae_text, QWidget* parent = nullptr);

  // The design text and the thumb position, as the window's Load sets them.
  void SetInitial(const QString& text, int value);

  RisingScrollBar* Bar() const { return bar_; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Leave();

  NumericLimits limits_;
  RisingScrollBar* bar_;
  QString* mae_text_;
};

}  // namespace soraz
