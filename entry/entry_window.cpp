#include "entry/entry_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "paint/image_canvas.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/text_rules.h"
#include "ui/access_keys.h"
#include "ui/twips.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

// The buttons' access keys, the same in the three windows. Tugi is a tab
// stop besides; Esc is もどる as well.
constexpr struct {
  const char* button;
  char key;
} kAccessKeys[] = {
    {"Tugi", 'N'},       {"cmdDelete", 'D'}, {"Setumei", 'H'},           {"Modoru", 'M'},
    {"cmdTyuusin", 'C'}, {"cmdSoko", 'S'},   {"cmdAgainFromThere", 'A'},
};

void SetBack(QWidget* w, QPalette::ColorRole role, Colour back) {
  if (back == kDefaultBack) return;
  QPalette p = w->palette();
  p.setColor(role, ToQColor(back));
  w->setPalette(p);
  w->setAutoFillBackground(role == QPalette::Window);
}

}  // namespace

EntryWindow::EntryWindow(BulletinModel& model, Ui& ui, const WindowLayout& layout, QWidget* parent)
    : EntryWindow(nullptr, &model, ui, layout, parent) {}

EntryWindow::EntryWindow(ObservationStore& store, Ui& ui, const WindowLayout& layout, QWidget* parent)
    : EntryWindow(std::make_unique<BulletinModel>(store), nullptr, ui, layout, parent) {}

EntryWindow::EntryWindow(std::unique_ptr<BulletinModel> own, BulletinModel* shared, Ui& ui, const WindowLayout& layout,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      own_model_(std::move(own)),
      model_(shared ? *shared : *own_model_),
      desk_(model_),
      store_(model_.store()),
      ui_(ui),
      closable_(layout.closable),
      access_keys_(new AccessKeys(this)) {
  // A closed window shows nothing; Load shows the rows again.
  listener_ = model_.Listen([this] {
    if (!loaded_) return;
    ShowModelRows();
    // The row shown selected is where "データ入力" writes: whatever changed
    // the entries under it (a file, a text, undo), its inputs show its report.
    if (!loading_) ShowReport(std::max(Rows()->Selected(), 0));
  });
  setObjectName(QString::fromLatin1(layout.name));
  setWindowTitle(QString::fromUtf8(layout.caption));
  // Owned by the map window, minimised with it: no button of its own.
  Qt::WindowFlags flags = kOwnedWindowType | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closable_) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  // Only the map window ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  SetBack(this, QPalette::Window, layout.back);
  // Full-width characters twice as wide as half-width ones keep the columns
  // of the rows in line.
  setFont(FixedJapaneseFont(12));
  move(Px(layout.left), Px(layout.top));
  setFixedSize(Px(layout.width), Px(layout.height));
}

EntryWindow::~EntryWindow() { model_.Unlisten(listener_); }

void EntryWindow::AddControls(std::initializer_list<ControlLayout> controls) {
  for (const ControlLayout& c : controls) {
    const QString caption = QString::fromUtf8(c.caption);
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::TextBox: {
        auto* box = new QLineEdit(caption, this);
        box->setFocusPolicy(Qt::ClickFocus);
        SetBack(box, QPalette::Base, c.back);
        w = box;
        break;
      }
      case ControlKind::Button:
      case ControlKind::TabButton: {
        auto* button = new QPushButton(caption, this);
        if (c.kind == ControlKind::TabButton) {
          button->setFocusPolicy(Qt::StrongFocus);
          // Outside a dialog only an auto-default button answers Return.
          button->setAutoDefault(true);
        } else {
          button->setFocusPolicy(Qt::ClickFocus);
        }
        SetBack(button, QPalette::Button, c.back);
        for (const auto& k : kAccessKeys)
          if (std::string_view(k.button) == c.name) access_keys_->Add(button, k.key);
        if (std::string_view(c.name) == "Modoru") access_keys_->SetEscape(button);
        w = button;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(caption, this);
        SetBack(label, QPalette::Window, c.back);
        w = label;
        break;
      }
      case ControlKind::RowList:
      case ControlKind::CodeList: {
        auto* list =
            new ComboList(c.kind == ControlKind::RowList ? ComboList::Kind::Rows : ComboList::Kind::Codes, this);
        if (c.kind == ControlKind::RowList)
          connect(list, &ComboList::chosen, this, [this](int row) {
            if (!loading_) ShowReport(row);
          });
        w = list;
        break;
      }
    }
    w->setObjectName(QString::fromLatin1(c.name));
    Place(w, c.left, c.top, c.width, c.height);
    controls_.insert(w->objectName(), w);
  }
}

void EntryWindow::AddNumericBoxes(std::initializer_list<NumericLayout> boxes) {
  for (const NumericLayout& n : boxes) {
    auto* bar = new RisingScrollBar(n.bar_top_value, n.bar_bottom_value, this);
    bar->setObjectName(QString::fromLatin1(n.bar));
    Place(bar, n.bar_left, n.bar_top, n.bar_width, n.bar_height);
    auto* box = new NumericBox(n.limits, bar, &MaeText, this);
    box->setObjectName(QString::fromLatin1(n.box));
    Place(box, n.left, n.top, n.width, n.height);
    controls_.insert(bar->objectName(), bar);
    controls_.insert(box->objectName(), box);
  }
}

void EntryWindow::SetTabCycle(std::initializer_list<const char*> names) {
  tab_cycle_.clear();
  for (const char* name : names) tab_cycle_.push_back(controls_.value(QString::fromLatin1(name)));
}

bool EntryWindow::focusNextPrevChild(bool next) {
  const int n = static_cast<int>(tab_cycle_.size());
  if (n == 0) return QWidget::focusNextPrevChild(next);
  // Qt's focus chain has no clean place for the lists, which are compound
  // widgets, so the window walks its own cycle. From a control outside it
  // (a button that was clicked) Tab starts at the beginning.
  QWidget* focus = QApplication::focusWidget();
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (tab_cycle_[i] == focus || tab_cycle_[i]->isAncestorOf(focus)) at = i;
  int target = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  for (int tries = 0; tries < n; ++tries, target = (target + (next ? 1 : n - 1)) % n) {
    QWidget* w = tab_cycle_[target];
    if (w->isEnabled() && w->isVisibleTo(this)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

QPushButton* EntryWindow::Button(const char* name) const { return Control<QPushButton>(name); }

void EntryWindow::EnsureLoaded() {
  if (!loaded_) Load();
}

// Reading a closed window's rows loads it first, as touching any of its
// controls always has; the rows read are then those of the fresh window.
int EntryWindow::RowCount() const {
  const_cast<EntryWindow*>(this)->EnsureLoaded();
  return Rows()->Count();
}

QString EntryWindow::RowText(int i) const {
  const_cast<EntryWindow*>(this)->EnsureLoaded();
  return Rows()->Item(i);
}

bool EntryWindow::AppendRow(const QString& text) {
  EnsureLoaded();
  return AdoptRow(text);
}

void EntryWindow::ClearSelection() {
  EnsureLoaded();
  Rows()->Select(-1);
}

void EntryWindow::SelectRow(int i) {
  EnsureLoaded();
  if (i < 0 || i >= Rows()->Count()) return;
  Rows()->Select(i);
  Rows()->setFocus();
}

void EntryWindow::SelectLastRow() {
  EnsureLoaded();
  Rows()->Select(Rows()->Count() - 1);
}

void EntryWindow::BeginLoad() {
  for (QWidget* w : controls_)
    if (auto* list = qobject_cast<ComboList*>(w)) list->Clear();
  MaeText.clear();
  loaded_ = true;
}

void EntryWindow::AdoptStoreIfOwn() {
  if (own_model_) own_model_->AdoptStore();
}

void EntryWindow::ShowNumber(const char* box, int value) {
  NumericBox* b = Box(box);
  if (LeadingInteger(S(b->text())) != value) b->SetInitial(QString::number(value), value);
}

void EntryWindow::ShowModelRows() {
  ComboList* rows = Rows();
  const std::vector<std::string> wanted = ModelRows();
  const int n = static_cast<int>(wanted.size());
  const int selected = rows->Selected();
  // Row by row, so the list keeps its place and the selection its row; the
  // window moves the selection after its own entries.
  const QSignalBlocker quiet(rows);
  for (int i = 0; i < n && i < rows->Count(); ++i)
    if (rows->Item(i) != Q(wanted[i])) rows->SetItem(i, Q(wanted[i]));
  for (int i = rows->Count(); i < n; ++i) rows->AddItem(Q(wanted[i]));
  for (int i = rows->Count() - 1; i >= n; --i) rows->RemoveItem(i);
  if (rows->Selected() != selected && selected >= 0) rows->Select(std::min(selected, n - 1));
}

void EntryWindow::ShowReport(int row) {
  for (const ShownInput& in : desk_.Shown(Which(), row)) {
    const std::string control(in.control);
    if (in.list)
      List(control.c_str())->Select(in.value);
    else
      ShowNumber(control.c_str(), in.value);
  }
}

void EntryWindow::ShowHelp() {
  const EntryList list = Which();
  ui_.Message(EntryDesk::HelpMessage(list), std::string(EntryDesk::Help(list).title));
}

bool EntryWindow::Applied(const DeskChange& change) {
  if (!change.message.empty()) ui_.Message(change.message, change.title, MessageIcon::Warning);
  if (!change.ok) return false;
  Rows()->Select(change.selected);
  emit ObservationsEdited();
  return true;
}

void EntryWindow::showEvent(QShowEvent* event) {
  EnsureLoaded();
  QWidget::showEvent(event);
}

void EntryWindow::closeEvent(QCloseEvent* event) {
  if (!closable_) {
    event->ignore();
    return;
  }
  // Closing unloads the window: its rows are gone (the model keeps the
  // reports) and the next use loads it afresh.
  for (QWidget* w : controls_)
    if (auto* list = qobject_cast<ComboList*>(w)) list->Clear();
  loaded_ = false;
  event->accept();
}

void FillDirections(ComboList* list) {
  for (std::string_view name : kDirectionNames) list->AddItem(QString::fromUtf8(name.data(), name.size()));
  list->SetWraps(true);
}

void FillWeathers(ComboList* list) {
  for (std::string_view name : kWeatherNames) list->AddItem(QString::fromUtf8(name.data(), name.size()));
  // A weather typed in kana or kanji finds its name, as a station's does.
  list->SetFinder([](const QString& typed) { return EntryDesk::FindWeather(typed.toStdString()); });
}

}  // namespace soraz
