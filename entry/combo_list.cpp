#include "entry/combo_list.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "entry/numeric_box.h"

namespace soraz {

namespace {
// The edit field is one text line high; the list takes the rest.
constexpr int kEditHeight = 20;
}  // namespace

ComboList::ComboList(Kind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  // The edit field holds the focus; a click in the list hands it there.
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->setFocusProxy(edit_);
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  connect(list_, &QListWidget::itemSelectionChanged, this, &ComboList::OnSelectionChanged);
  connect(edit_, &QLineEdit::textEdited, this, &ComboList::OnTextEdited);
}

void ComboList::AddItem(const QString& text) {
  list_->addItem(text);
  KeepTarget();
}

void ComboList::SetItem(int i, const QString& text) {
  if (QListWidgetItem* item = list_->item(i)) item->setText(text);
}

void ComboList::RemoveItem(int i) {
  if (i < 0 || i >= list_->count()) return;
  const QSignalBlocker block(list_);
  delete list_->takeItem(i);
  if (last_selected_ >= list_->count()) last_selected_ = list_->count() - 1;
  KeepTarget();
}

void ComboList::Clear() {
  const QSignalBlocker block(list_);
  list_->clear();
  last_selected_ = -1;
}

int ComboList::Count() const { return list_->count(); }

QString ComboList::Item(int i) const {
  const QListWidgetItem* item = list_->item(i);
  return item ? item->text() : QString();
}

int ComboList::Selected() const {
  const QList<QListWidgetItem*> items = list_->selectedItems();
  return items.isEmpty() ? -1 : list_->row(items.first());
}

void ComboList::Select(int i) {
  if (i < 0 || i >= list_->count()) {
    const QSignalBlocker block(list_);
    list_->clearSelection();
    list_->setCurrentRow(-1, QItemSelectionModel::Clear);
    last_selected_ = -1;
    KeepTarget();
    return;
  }
  list_->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  list_->scrollToItem(list_->item(i));
  // Selecting the item already selected changes nothing in the list, but the
  // edit field must show it all the same.
  OnSelectionChanged();
}

QString ComboList::Text() const { return edit_->text(); }

void ComboList::SetText(const QString& text) { edit_->setText(text); }

void ComboList::Settle() {
  const int s = Selected();
  if (s >= 0 && edit_->text() != Item(s)) edit_->setText(Item(s));
}

void ComboList::resizeEvent(QResizeEvent*) { FitList(); }

void ComboList::moveEvent(QMoveEvent*) { FitList(); }

void ComboList::FitList() {
  edit_->setGeometry(0, 0, width(), kEditHeight);
  int height_left = height() - kEditHeight;
  // A list reaching below the bottom of its window would keep the row it
  // scrolls to there, half cut off by the window's edge.
  if (const QWidget* window = parentWidget()) height_left = std::min(height_left, window->height() - y() - kEditHeight);
  list_->setGeometry(0, kEditHeight, width(), std::max(0, height_left));
}

bool ComboList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::ShortcutOverride && IsEntryUndoKey(static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
        Step(-1);
        return true;
      case Qt::Key_Down:
        Step(1);
        return true;
      case Qt::Key_PageUp:
        Step(-10);
        return true;
      case Qt::Key_PageDown:
        Step(10);
        return true;
      default:
        break;
    }
  }
  if (watched == edit_ && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    Settle();
  return QWidget::eventFilter(watched, event);
}

void ComboList::OnSelectionChanged() {
  const int s = Selected();
  if (s < 0 && kind_ == Kind::Codes && last_selected_ >= 0 && last_selected_ < list_->count()) {
    // A control-click can take the selection away; a code list keeps it.
    Select(last_selected_);
    return;
  }
  if (s < 0 && kind_ == Kind::Rows && list_->count() > 0) {
    KeepTarget();
    return;
  }
  last_selected_ = s;
  if (s >= 0 && edit_->text() != Item(s)) edit_->setText(Item(s));
  if (s >= 0) emit chosen(s);
}

void ComboList::OnTextEdited(const QString& text) {
  auto choose = [this](int i) {
    const QSignalBlocker block(list_);
    list_->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    list_->scrollToItem(list_->item(i));
    last_selected_ = i;
    emit chosen(i);
  };
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->text() == text) return choose(i);
  // A list with a finder (the stations' rows, the weathers) finds by its
  // rule; rows without one by their first characters. The typed text
  // stays, so the next character narrows the search.
  if (text.isEmpty()) return;
  if (finder_) {
    const int found = finder_(text);
    if (found >= 0 && found < list_->count()) choose(found);
    return;
  }
  if (kind_ != Kind::Rows) return;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->text().startsWith(text)) return choose(i);
}

void ComboList::KeepTarget() {
  if (kind_ != Kind::Rows || list_->count() == 0 || Selected() >= 0) return;
  Select(0);
}

void ComboList::Step(int delta) {
  const int n = list_->count();
  if (n == 0) return;
  const int s = Selected();
  // A list that is a circle (the compass) goes on past its ends by one
  // step: 北 and 北北東 are neighbours.
  const bool around = wraps_ && (delta == 1 || delta == -1);
  const int target = s < 0 ? 0 : around ? (s + delta + n) % n : std::clamp(s + delta, 0, n - 1);
  Select(target);
}

}  // namespace soraz
