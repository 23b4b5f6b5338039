#include "app/TENKU10.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "app/entry_commands.h"
#include "app/help_texts.h"
#include "app/menu_table.h"
#include "audio/HOUSOU.h"
#include "dialogs/FRMCOLOR.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "entry/buddy_check_window.h"
#include "image/DANMEN.h"
#include "isobar_edit/CONT.h"
#include "isobar_edit/TEISEI.h"
#include "practice/RENSYUU.h"
#include "ui/twips.h"
#include "ui/window_place.h"

static void InitResources() { Q_INIT_RESOURCE(soraz); }

namespace soraz {

Tenku10::Tenku10(Ui& ui, QWidget* parent) : QMainWindow(parent), ui_(ui) {
  setObjectName(QStringLiteral("Tenku10"));
  setWindowTitle(QString::fromUtf8(kProgramName));
  InitResources();
  setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));

  // Grid constants, counts, isobar settings, colours, station table and
  // map outline.
  store_.Initialise();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Picture1 = new PictureBox(central);
  Picture1->SetViewSize(1);
  Picture1->canvas().SetBackColour(store_.IroSettei[1]);
  Picture1->canvas().SetForeColour(store_.IroSettei[2]);
  layout->addWidget(Picture1);
  layout->addStretch(1);
  setCentralWidget(central);
  connect(Picture1, &PictureBox::pressed, this, &Tenku10::OnPicturePressed);

  BuildMenu();
  AddExportCommands();
  move(Px(75), Px(735));
  resize(Px(9525), Px(5340));

  // The entry windows are loaded hidden: each fills its own lists now and
  // keeps them while hidden.
  // They belong to the map window: the window system keeps them above it.
  tenki_ = new Tenki1(model_, ui_, this);
  kaiyou_ = new Kaiyou1(model_, ui_, this);
  gyogyou_ = new Gyogyou(model_, ui_, this);
  for (EntryWindow* w :
       {static_cast<EntryWindow*>(tenki_), static_cast<EntryWindow*>(kaiyou_), static_cast<EntryWindow*>(gyogyou_)}) {
    w->Load();
    // Ctrl+Z and Ctrl+Y reach the entries from the window being typed in.
    w->addAction(Action(QStringLiteral("cntUndo")));
    w->addAction(Action(QStringLiteral("cntRedo")));
  }
  model_.Listen([this] { EntriesChanged(); });
  EntriesChanged();
  SetUpArchive();
}

void Tenku10::EntriesChanged() {
  Action(QStringLiteral("cntUndo"))->setEnabled(model_.CanUndo());
  Action(QStringLiteral("cntRedo"))->setEnabled(model_.CanRedo());
  if (model_.Change() == map_change_) return;
  map_change_ = model_.Change();
  // The map shows the entries as they are now, whoever changed them (a
  // window, a file, a text, undo); the cross-section has the picture until
  // its window closes.
  if (!danmen_) FollowEntries();
}

void Tenku10::FollowEntries() {
  // A field the redraw computed is the field of these entries.
  if (RedrawDrawnLayers(store_, canvas()) && store_.FieldComputed()) model_.FieldMadeNow();
}

void Tenku10::UndoEntry() { commands::UndoEntry(Scope()); }

void Tenku10::RedoEntry() { commands::RedoEntry(Scope()); }

CommandScope Tenku10::Scope() { return {model_, canvas(), ui_}; }

Tenku10::~Tenku10() {
  delete rensyuu_;
  delete housou_;
  delete colour_window_;
  delete danmen_.data();
  delete teisei_.data();
  delete cont_;
  delete tenken_;
  delete tenki_;
  delete kaiyou_;
  delete gyogyou_;
}

void Tenku10::Welcome() { ui_.Message(WelcomeText(), kWelcomeTitle); }

void Tenku10::BuildMenu() {
  QMenu* menus[3] = {nullptr, nullptr, nullptr};
  const int count = static_cast<int>(std::size(kMenuTable));
  for (int i = 0; i < count; ++i) {
    const MenuEntry& e = kMenuTable[i];
    const QString name = QString::fromUtf8(e.name);
    const QString caption = QString::fromUtf8(e.caption);
    const bool has_children = i + 1 < count && kMenuTable[i + 1].depth > e.depth;
    QAction* action = nullptr;
    if (caption == QLatin1String("-")) {
      action = menus[e.depth - 1]->addSeparator();
    } else if (has_children) {
      QMenu* menu = e.depth == 0 ? menuBar()->addMenu(caption) : menus[e.depth - 1]->addMenu(caption);
      menu->setObjectName(name);
      menus[e.depth] = menu;
      action = menu->menuAction();
    } else {
      action = e.depth == 0 ? menuBar()->addAction(caption) : menus[e.depth - 1]->addAction(caption);
      if (e.command != Command::Switch)
        connect(action, &QAction::triggered, this, [this, command = e.command] { RunCommand(command); });
    }
    action->setObjectName(name);
    actions_.insert(name, action);
  }
  // A switch, off at start like every setting of the program.
  Action(QStringLiteral("cntTenkenMae"))->setCheckable(true);
  // One view size at a time; 100 % at start.
  auto* sizes = new QActionGroup(this);
  for (const char* name : {"cntOokisa100", "cntOokisa150", "cntOokisa200", "cntOokisaFit"}) {
    QAction* a = Action(QString::fromLatin1(name));
    a->setCheckable(true);
    sizes->addAction(a);
  }
  Action(QStringLiteral("cntOokisa100"))->setChecked(true);
  // One key from any window of the program to each entry window: a change
  // of window cost Esc, Alt, a cursor key, another and Return. The menus
  // show the keys beside the items.
  for (auto [name, key] :
       {std::pair{"cntTenki", Qt::Key_F2}, std::pair{"cntSenpaku", Qt::Key_F3}, std::pair{"cntGyogyou", Qt::Key_F4}}) {
    QAction* a = Action(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::ApplicationShortcut);
  }
  for (auto [name, keys] : {std::pair{"cntUndo", QKeySequence::Undo}, std::pair{"cntRedo", QKeySequence::Redo}}) {
    QAction* a = Action(QString::fromLatin1(name));
    // Ctrl+Y besides the platform's own redo keys.
    QList<QKeySequence> shortcuts = QKeySequence::keyBindings(keys);
    const QKeySequence ctrl_y(Qt::CTRL | Qt::Key_Y);
    if (keys == QKeySequence::Redo && !shortcuts.contains(ctrl_y)) shortcuts.prepend(ctrl_y);
    a->setShortcuts(shortcuts);
    a->setShortcutContext(Qt::WindowShortcut);
  }
}

void Tenku10::SetViewSize(double scale) {
  Picture1->SetViewSize(scale);
  auto* layout = static_cast<QBoxLayout*>(centralWidget()->layout());
  // Fitted, the map takes the whole window; else the room below it.
  layout->setStretch(0, scale == 0 ? 1 : 0);
  layout->setStretch(1, scale == 0 ? 0 : 1);
  // The window's smallest size follows the map's at once.
  layout->activate();
  this->layout()->activate();
  const char* name = scale == 0     ? "cntOokisaFit"
                     : scale == 1   ? "cntOokisa100"
                     : scale == 1.5 ? "cntOokisa150"
                                    : "cntOokisa200";
  Action(QString::fromLatin1(name))->setChecked(true);
  if (scale == 0) return;
  // The window takes the map's size (its design width at 100 %) where the
  // screen has room.
  const QSize wanted(std::max(Px(9525), Picture1->minimumWidth()),
                     menuBar()->sizeHint().height() + Picture1->minimumHeight());
  QSize room = wanted;
  if (const QScreen* s = screen())
    room = room.boundedTo(s->availableGeometry().size() - (frameGeometry().size() - size()));
  resize(room);
  // The windows it owns stay above it, but should not hide the larger map.
  KeepBesideMap(this);
}

QAction* Tenku10::Action(const QString& name) const { return actions_.value(name, nullptr); }

void Tenku10::Run(const QString& name) {
  for (const MenuEntry& e : kMenuTable)
    if (name == QLatin1String(e.name)) return RunCommand(e.command);
}

void Tenku10::RunCommand(Command command) {
  using Member = void (Tenku10::*)();
  static constexpr Member kRun[] = {
#define SORAZ_COMMAND_MEMBER(member) &Tenku10::member,
      SORAZ_MENU_COMMANDS(SORAZ_COMMAND_MEMBER)
#undef SORAZ_COMMAND_MEMBER
  };
  static_assert(std::size(kRun) == static_cast<std::size_t>(Command::Count) - kFirstCommand);
  const int c = static_cast<int>(command) - kFirstCommand;
  if (c >= 0 && c < static_cast<int>(std::size(kRun))) (this->*kRun[c])();
}

void Tenku10::OpenStationWindow() { OpenEntryWindow(tenki_); }
void Tenku10::OpenShipWindow() { OpenEntryWindow(kaiyou_); }
void Tenku10::OpenFisheryWindow() { OpenEntryWindow(gyogyou_); }
void Tenku10::ViewAt100() { SetViewSize(1); }
void Tenku10::ViewAt150() { SetViewSize(1.5); }
void Tenku10::ViewAt200() { SetViewSize(2); }
void Tenku10::ViewFitted() { SetViewSize(0); }

void Tenku10::OpenEntryWindow(EntryWindow* window) {
  // Opening changes no report: a field computed or corrected by hand stays
  // until an entry changes the reports (the model ends it then).
  window->EnsureLoaded();
  // Wide windows: below the map, so the map and the rows are seen together.
  PlaceBesideOnce(window, this, Beside::Below);
  window->show();
  window->raise();
  window->activateWindow();
}

void Tenku10::ShowColourWindow() {
  // One window at a time; it loads afresh from IroSettei after OK or Cancel.
  if (!colour_window_) colour_window_ = new frmColor(store_, canvas(), ui_, this);
  PlaceBesideOnce(colour_window_, this, Beside::Right);
  colour_window_->show();
  colour_window_->raise();
  colour_window_->activateWindow();
}

void Tenku10::ClearAllObservations() {
  // A new bulletin: the one at hand is kept first.
  if (!FileEvening() &&
      !ui_.Question("記録に保存できませんでした。それでもデータを消しますか？", kProgramName, MessageIcon::Warning))
    return;
  const QString noted = QString::fromStdString(commands::ClearAllObservations(Scope()));
  for (QWidget* w : {static_cast<QWidget*>(tenki_), static_cast<QWidget*>(kaiyou_), static_cast<QWidget*>(gyogyou_)})
    if (auto* box = w->findChild<QLineEdit*>(QStringLiteral("kansokubi"))) box->setText(noted);
  filed_as_.clear();
  began_.reset();
  // Kept with the evening it was made for; the next makes or opens its own.
  if (housou_) housou_->ForgetEveningRecording();
}

void Tenku10::CheckReports() {
  if (!tenken_) {
    tenken_ = new Tenken(model_, this);
    connect(tenken_, &Tenken::reportChosen, this, &Tenku10::SelectReport);
  }
  PlaceBesideOnce(tenken_, this, Beside::Right);
  tenken_->Check();
}

bool Tenku10::CheckBeforeDrawing() {
  if (!Action(QStringLiteral("cntTenkenMae"))->isChecked()) return true;
  CheckReports();
  for (const Finding& f : tenken_->findings())
    if (f.kind != FindingKind::NotJudged) return ui_.Question(CheckBeforeDrawingQuestion(), kProgramName);
  return true;
}

void Tenku10::SelectReport(ReportKind kind, int row) {
  EntryWindow* window = kind == ReportKind::Station ? static_cast<EntryWindow*>(tenki_)
                        : kind == ReportKind::Ship  ? static_cast<EntryWindow*>(kaiyou_)
                                                    : static_cast<EntryWindow*>(gyogyou_);
  OpenEntryWindow(window);
  window->SelectRow(row);
}

void Tenku10::DrawOutlineMap() { commands::DrawOutlineMap(Scope()); }

void Tenku10::EraseDrawing() { commands::EraseDrawing(Scope()); }

void Tenku10::RemoveSatelliteImage() { canvas().RemoveBackgroundPicture(); }

void Tenku10::ShowMenuHelp() {
  for (const HelpPage& page : MenuHelpPages()) {
    if (!page.ask_for_next) {
      ui_.Message(page.text, page.title);
      break;
    }
    if (!ui_.Question(page.text, page.title)) break;
  }
}

void Tenku10::End() {
  FileEvening();
  QApplication::exit(0);
}

bool Tenku10::NothingUnsavedIsLost() { return commands::NothingUnsavedIsLost(Scope()); }

bool Tenku10::NothingUnsavedIsReplaced() { return commands::NothingUnsavedIsReplaced(Scope()); }

void Tenku10::closeEvent(QCloseEvent* event) {
  // The window system's close button is easily hit by a slip; "終了ｏｋ？"
  // is its own confirmation and ends at once.
  if (!NothingUnsavedIsLost()) {
    event->ignore();
    return;
  }
  // The entry and tool windows are top-level windows of their own; closing
  // the map window ends the whole program, as choosing "終了ｏｋ？" does.
  if (cont_) cont_->StopDisplay();
  FileEvening();
  event->accept();
  QApplication::exit(0);
}

void Tenku10::OnPicturePressed(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (ClickMode == "+" || ClickMode == "-" || ClickMode == "?")
    CorrectPressedNode(button, x, y);
  else if (ClickMode == "H" || ClickMode == "V")
    DrawCrossSection(x, y);
}

}  // namespace soraz
