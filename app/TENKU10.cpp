#include "app/TENKU10.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "app/help_texts.h"
#include "app/menu_table.h"
#include "audio/HOUSOU.h"
#include "dialogs/FRMCOLOR.h"
#include "engine/map_geometry.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "entry/buddy_check_window.h"
#include "image/DANMEN.h"
#include "isobar_edit/CONT.h"
#include "isobar_edit/TEISEI.h"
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
  tenki_ = new Tenki1(store_, ui_, this);
  kaiyou_ = new Kaiyou1(store_, ui_, this);
  gyogyou_ = new Gyogyou(store_, ui_, this);
  for (EntryWindow* w :
       {static_cast<EntryWindow*>(tenki_), static_cast<EntryWindow*>(kaiyou_), static_cast<EntryWindow*>(gyogyou_)}) {
    w->Load();
    // A window may stay open while the map is drawn: its entries must reach
    // the next isobar command, not only those made before it was opened.
    connect(w, &EntryWindow::ObservationsEdited, this, &Tenku10::ObservationsChanged);
  }
}

void Tenku10::ObservationsChanged() {
  store_.InvalidatePressureField();
  observations_unsaved_ = true;
}

Tenku10::~Tenku10() {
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
  commands_ = {
      {"cntLoad", [this] { LoadObservations(); }},
      {"cntSave", [this] { SaveObservations(); }},
      {"cntDel", [this] { DeleteObservations(); }},
      {"cntTLoad", [this] { LoadIsobars(); }},
      {"cntTSave", [this] { SaveIsobars(); }},
      {"cntTDel", [this] { DeleteIsobars(); }},
      {"cntBunLoad", [this] { LoadBulletinText(); }},
      {"cntSyougou", [this] { CheckTranscription(); }},
      {"cntTenki", [this] { OpenEntryWindow(tenki_); }},
      {"cntSenpaku", [this] { OpenEntryWindow(kaiyou_); }},
      {"cntGyogyou", [this] { OpenEntryWindow(gyogyou_); }},
      {"cntHousou", [this] { OpenBroadcast(); }},
      {"cntNew2", [this] { ClearAllObservations(); }},
      {"cntTenken", [this] { CheckReports(); }},
      {"cntTouatu2", [this] { ShowIsobars(); }},
      {"cntKigou", [this] { ShowWeatherSymbols(); }},
      {"cntHuuryoku", [this] { ShowWindSymbols(); }},
      {"cntZensen", [this] { ShowFronts(); }},
      {"cntRittai", [this] { ShowPressureRelief(); }},
      {"cntTKankaku", [this] { ChangeIsobarInterval(); }},
      {"cntSyusei", [this] { OpenCorrection(); }},
      {"cntRenzoku", [this] { OpenIsobarFileList(); }},
      {"cntTizu", [this] { DrawOutlineMap(); }},
      {"cntClsLine", [this] { EraseDrawing(); }},
      {"cntClsBMP", [this] { RemoveSatelliteImage(); }},
      {"cntColor", [this] { ShowColourWindow(); }},
      {"cntOokisa100", [this] { SetViewSize(1); }},
      {"cntOokisa150", [this] { SetViewSize(1.5); }},
      {"cntOokisa200", [this] { SetViewSize(2); }},
      {"cntOokisaFit", [this] { SetViewSize(0); }},
      {"cntDanmen", [this] { ShowDanmen(); }},
      {"cntHimawari", [this] { LoadSatelliteImage(); }},
      {"cntGazou", [this] { SaveSatelliteImage(); }},
      {"cntGDel", [this] { DeleteSatelliteImages(); }},
      {"entEnd2", [this] { End(); }},
      {"cntHelp", [this] { ShowMenuHelp(); }},
  };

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
      connect(action, &QAction::triggered, this, [this, name] { Run(name); });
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
  auto it = commands_.find(name);
  if (it != commands_.end()) (*it)();
}

void Tenku10::OpenEntryWindow(EntryWindow* window) {
  // Any edit may follow: the next isobar command computes the field afresh.
  store_.InvalidatePressureField();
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
  store_.ClearAllObservations();
  tenki_->ClearAll();
  kaiyou_->ClearAll();
  gyogyou_->ClearAll();
  // The ship and fishery lists are empty now; counts that still named the
  // removed reports would bring them back on the map as blank symbols at
  // their old positions.
  store_.SenpakuSu = static_cast<int16_t>(kaiyou_->RowCount());
  store_.GyogyouSu = static_cast<int16_t>(gyogyou_->RowCount());
  ObservationsChanged();
}

void Tenku10::CheckReports() {
  if (!tenken_) {
    tenken_ = new Tenken(this);
    connect(tenken_, &Tenken::reportChosen, this, &Tenku10::SelectReport);
  }
  PlaceBesideOnce(tenken_, this, Beside::Right);
  tenken_->Show(soraz::BuddyCheck(store_));
}

bool Tenku10::CheckBeforeDrawing() {
  if (!Action(QStringLiteral("cntTenkenMae"))->isChecked()) return true;
  CheckReports();
  for (const Finding& f : tenken_->findings())
    if (f.kind != FindingKind::NotJudged)
      return ui_.Question(JoinLines({"周囲と合わない報告があります。", "このまま等圧線を描きますか"}), kProgramName);
  return true;
}

void Tenku10::SelectReport(ReportKind kind, int row) {
  EntryWindow* window = kind == ReportKind::Station ? static_cast<EntryWindow*>(tenki_)
                        : kind == ReportKind::Ship  ? static_cast<EntryWindow*>(kaiyou_)
                                                    : static_cast<EntryWindow*>(gyogyou_);
  OpenEntryWindow(window);
  window->SelectRow(row);
}

void Tenku10::DrawOutlineMap() { DrawMap(store_, canvas()); }

void Tenku10::EraseDrawing() { ClearMap(canvas()); }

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

void Tenku10::End() { QApplication::exit(0); }

bool Tenku10::NothingUnsavedIsLost() {
  if (!observations_unsaved_) return true;
  switch (ui_.AskToSave(JoinLines({"観測データが変更されています。", "保存しますか？"}), kProgramName)) {
    case SaveAnswer::Save:
      // A cancelled or failed save leaves them unsaved, and the window open.
      SaveObservations();
      return !observations_unsaved_;
    case SaveAnswer::DontSave:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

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
