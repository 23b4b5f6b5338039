#include "entry/numeric_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

#include "store/text_rules.h"

namespace soraz {

RisingScrollBar::RisingScrollBar(int top, int bottom, QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
  setRange(-top, -bottom);
  setSingleStep(1);
  setPageStep(1);
  // The scroll bars are worked with the mouse only; the keyboard goes from
  // box to box.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QScrollBar::valueChanged, this, [this](int raw) { emit ValueChanged(-raw); });
}

void RisingScrollBar::SetValueQuietly(int v) {
  const QSignalBlocker block(this);
  setValue(-std::clamp(v, Bottom(), Top()));
}

NumericBox::NumericBox(const NumericLimits& limits, RisingScrollBar* bar, QString* mae_text, QWidget* parent)
    : QLineEdit(parent), limits_(limits), bar_(bar), mae_text_(mae_text) {
  // Digits come from the key filter alone; no input method composes text.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  connect(bar_, &RisingScrollBar::ValueChanged, this,
          [this](int v) { setText(QString::fromStdString(ShortNumber(v))); });
}

void NumericBox::SetInitial(const QString& text, int value) {
  setText(text);
  bar_->SetValueQuietly(value);
}

void NumericBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A context menu taking the focus for a moment is no visit to the box.
  if (event->reason() == Qt::PopupFocusReason) return;
  *mae_text_ = text();
  clear();
}

void NumericBox::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) Leave();
  QLineEdit::focusOutEvent(event);
}

bool IsEntryUndoKey(const QKeyEvent* event) {
  const QKeyCombination ctrl_y(Qt::ControlModifier, Qt::Key_Y);
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         (event->key() == Qt::Key_Y && event->modifiers() == ctrl_y.keyboardModifiers());
}

bool NumericBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && IsEntryUndoKey(static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QLineEdit::event(event);
}

void NumericBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  for (QChar c : typed)
    if (!NumericKeyPasses(c.unicode(), limits_)) {
      event->accept();
      return;
    }
  QLineEdit::keyPressEvent(event);
}

void NumericBox::Leave() {
  const LeftBox left = NumericBoxLeave(text().toStdString(), mae_text_->toStdString(), limits_);
  const QString shown = QString::fromStdString(left.text);
  if (shown != text()) setText(shown);
  if (left.value == bar_->Value()) return;
  if (bar_->Reaches(left.value)) {
    bar_->SetValue(left.value);
  } else {
    // A pressure the bar cannot show (1071..1100) keeps its text; the thumb
    // goes to the end.
    bar_->SetValueQuietly(left.value);
  }
}

}  // namespace soraz
