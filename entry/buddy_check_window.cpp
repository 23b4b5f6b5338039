#include "entry/buddy_check_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "entry/entry_window.h"
#include "paint/image_canvas.h"
#include "ui/menu_handover.h"
#include "ui/window_place.h"

namespace soraz {

Tenken::Tenken(BulletinModel& model, QWidget* owner) : QWidget(owner, Qt::Window), model_(model) {
  setObjectName(QStringLiteral("Tenken"));
  setWindowTitle(QStringLiteral("データの点検"));
  // Only the map window ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FixedJapaneseFont(12));
  // Owned by the map window under X11 too, above it and minimised with it.
  setWindowFlags(kOwnedWindowType);
  // With no menu of its own and no access keys but もどる's, Alt goes on to
  // the map's menus.
  new MenuHandover(this);

  auto* layout = new QVBoxLayout(this);
  lblTenken = new QLabel(this);
  lblTenken->setObjectName(QStringLiteral("lblTenken"));
  lstTenken = new QTreeWidget(this);
  lstTenken->setObjectName(QStringLiteral("lstTenken"));
  lstTenken->setRootIsDecorated(false);
  QStringList columns;
  for (std::string_view column : kFindingColumns) columns << Q(column);
  lstTenken->setHeaderLabels(columns);
  lstTenken->header()->setStretchLastSection(true);
  cmdModoru = new QPushButton(QStringLiteral("もどる(&M)"), this);
  cmdModoru->setObjectName(QStringLiteral("cmdModoru"));
  layout->addWidget(lblTenken);
  layout->addWidget(lstTenken, 1);
  layout->addWidget(cmdModoru, 0, Qt::AlignRight);
  connect(lstTenken, &QTreeWidget::itemActivated, this, [this] { Choose(); });
  connect(lstTenken, &QTreeWidget::itemClicked, this, [this] { Choose(); });
  connect(cmdModoru, &QPushButton::clicked, this, &QWidget::close);
  resize(kLeastWidth, 300);
  // Judged again once the event that changed the entries is done: a file
  // read or a run of undo steps is judged once, and an undo step does not
  // wait for the check.
  listener_ = model_.Listen([this] {
    if (!isVisible() || refill_pending_) return;
    refill_pending_ = true;
    QTimer::singleShot(0, this, [this] {
      refill_pending_ = false;
      if (isVisible()) Fill();
    });
  });
}

// The listener captures this, so it must be removed before the window goes. The model therefore
// has to outlive the window.
Tenken::~Tenken() { model_.Unlisten(listener_); }

void Tenken::Check() {
  // The listener ignores changes while the window is hidden, so each opening has to judge afresh.
  Fill();
  if (!findings_.empty()) lstTenken->setCurrentItem(lstTenken->topLevelItem(0));
  show();
  raise();
  activateWindow();
  lstTenken->setFocus();
}

void Tenken::Fill() {
  const int current = lstTenken->indexOfTopLevelItem(lstTenken->currentItem());
  findings_ = BuddyCheck(StoreAsSaved(model_));
  lstTenken->clear();
  for (const Finding& f : findings_) {
    if (f.kind == FindingKind::NotJudged) {
      const QString line = Q(NoteLine(f));
      auto* item = new QTreeWidgetItem(lstTenken, {line});
      item->setFirstColumnSpanned(true);
      item->setToolTip(0, line);
      continue;
    }
    auto* item = new QTreeWidgetItem(lstTenken, {Q(f.what), Q(f.name), Q(f.value), Q(f.expected), Q(f.reason)});
    item->setToolTip(4, Q(f.reason));
  }
  FitColumns();
  lblTenken->setText(Q(FindingsSummary(findings_)));
  if (current >= 0 && lstTenken->topLevelItemCount() > 0)
    lstTenken->setCurrentItem(lstTenken->topLevelItem(std::min(current, lstTenken->topLevelItemCount() - 1)));
}

void Tenken::FitColumns() {
  // Every column at the width of its widest text, the spanned line aside,
  // and the window as wide as they are together, within the screen.
  if (layout()) layout()->activate();
  const QFontMetrics fm(lstTenken->font());
  const int pad = fm.horizontalAdvance(QLatin1Char('M')) * 2;
  const int columns = lstTenken->columnCount();
  std::vector<int> widths(columns);
  for (int c = 0; c < columns; ++c) widths[c] = fm.horizontalAdvance(lstTenken->headerItem()->text(c)) + pad;
  int spanned = 0;
  for (int i = 0; i < lstTenken->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lstTenken->topLevelItem(i);
    if (item->isFirstColumnSpanned()) {
      spanned = std::max(spanned, fm.horizontalAdvance(item->text(0)) + pad);
      continue;
    }
    for (int c = 0; c < columns; ++c) widths[c] = std::max(widths[c], fm.horizontalAdvance(item->text(c)) + pad);
  }
  int total = 0;
  for (int c = 0; c < columns; ++c) {
    lstTenken->setColumnWidth(c, widths[c]);
    total += widths[c];
  }
  const int frame = width() - lstTenken->viewport()->width();
  int wanted = std::max({total, spanned, kLeastWidth - frame}) + frame;
  if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width());
  if (wanted > width()) resize(wanted, height());
}

void Tenken::Choose() {
  const int i = lstTenken->indexOfTopLevelItem(lstTenken->currentItem());
  // A finding with a negative index has no row to go to, so choosing it does nothing. Sorting the
  // list would break the match between lines and findings_.
  if (i < 0 || i >= static_cast<int>(findings_.size()) || findings_[i].index < 0) return;
  emit reportChosen(findings_[i].report, findings_[i].index);
}

void Tenken::keyPressEvent(QKeyEvent* event) {
  // A plain QWidget does not close on Escape, so it is handled here; other keys keep their normal
  // handling.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace soraz
