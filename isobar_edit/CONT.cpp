#include "isobar_edit/CONT.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "engine/correction.h"
#include "isobar_edit/tool_window.h"
#include "store/entry_desk.h"
#include "store/file_io.h"
#include "store/isobar_file.h"

namespace soraz {

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);

}  // namespace

Cont::Cont(BulletinModel& model, Ui& ui, Canvas& map, QWidget* map_window)
    // Owned by the map window, so the window system keeps it above the map.
    : QWidget(map_window), model_(model), ui_(ui), map_(map), map_window_(map_window) {
  // One row taller than its list and buttons: the time each file stays.
  SetUpToolWindow(this, "Cont", "等圧線連続表示", {5250, 1665, 3840, 3750}, kWhite, kBlack);

  struct LabelLayout {
    const char* name;
    const char* caption;
    Rect rect;
  };
  for (const LabelLayout& l : {LabelLayout{"Label1", "「追加」でファイルを選んでから", {0, 0, 3735, 255}},
                               LabelLayout{"Label2", "表示をクリックすると連続で等圧", {0, 240, 3765, 255}},
                               LabelLayout{"Label3", "線を表示します。", {0, 480, 3750, 255}},
                               LabelLayout{"Label4", "１枚の表示時間（秒）", {0, 3390, 2640, 255}}}) {
    auto* label = new QLabel(QString::fromUtf8(l.caption), this);
    Place(label, l.name, l.rect);
    SetColours(label, QPalette::Window, kWhite, QPalette::WindowText, kBlack);
  }

  lstFiles = new QListWidget(this);
  Place(lstFiles, "lstFiles", {0, 840, 2775, 2460});
  SetColours(lstFiles, QPalette::Base, kWhite, QPalette::Text, kBlack);

  txtJikan = new QDoubleSpinBox(this);
  Place(txtJikan, "txtJikan", {2760, 3300, 1080, 405});
  txtJikan->setRange(0, 60);
  txtJikan->setDecimals(1);
  txtJikan->setSingleStep(0.5);
  txtJikan->setValue(1);

  connect(AddButton(this, "cmdLoad", "追　加", {2760, 840, 1080, 585}), &QPushButton::clicked, this, &Cont::cmdLoad);
  connect(AddButton(this, "cmdDelete", "削　除", {2760, 1440, 1080, 585}), &QPushButton::clicked, this,
          &Cont::cmdDelete);
  connect(AddButton(this, "cmdHyouzi", "表　示", {2760, 2040, 1080, 585}), &QPushButton::clicked, this,
          &Cont::cmdHyouzi);
  connect(AddButton(this, "cmdEnd", "もどる", {2760, 2640, 1080, 585}), &QPushButton::clicked, this, &Cont::cmdEnd);
  SetTabOrder(this,
              {"lstFiles", "cmdLoad", "cmdDelete", "cmdEnd", "cmdHyouzi", "Label1", "Label2", "Label3", "txtJikan"});
}

void Cont::cmdLoad() {
  while (true) {
    const FileChoice choice = ui_.ChooseFile({"等圧線データ連続読みこみ", "*.cnt", kReadDialogColour, false, 0});
    if (choice.Cancelled()) return;
    // A file goes after the selected one, over the entry that stands there:
    // a list can be redone from any point without deleting first.
    const int k = lstFiles->currentRow() + 1;
    const QString name = QString::fromStdString(choice.FileMei);
    if (k < lstFiles->count())
      lstFiles->item(k)->setText(name);
    else
      lstFiles->addItem(name);
    lstFiles->setCurrentRow(k);
  }
}

void Cont::cmdDelete() {
  const int s = lstFiles->currentRow();
  if (s < 0 || s >= lstFiles->count()) return;
  delete lstFiles->takeItem(s);
  lstFiles->setCurrentRow(s - 1);
  if (s == 0) lstFiles->clearSelection();
}

void Cont::cmdHyouzi() {
  if (sequence_.Running()) return;
  hide();
  const int n = lstFiles->count();
  if (n == 0) return;
  sequence_.Begin();
  for (int k = 0; k < n && !sequence_.Stopped(); ++k) {
    if (!ShowFile(lstFiles->item(k)->text().toStdString())) continue;
    ShowMapWindow();
    emit FileShown(k);
    if (k + 1 < n) sequence_.Linger(static_cast<int>(txtJikan->value() * 1000));
  }
  sequence_.End();
  show();
  raise();
}

void Cont::StopDisplay() { sequence_.Stop(); }

void Cont::closeEvent(QCloseEvent* event) {
  StopDisplay();
  QWidget::closeEvent(event);
}

bool Cont::ShowFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  auto parsed = std::holds_alternative<std::string>(bytes)
                    ? ParseIsobarFile(std::get<std::string>(bytes), model_.store().TitenSu)
                    : std::variant<IsobarFileData, FileError>(std::get<FileError>(bytes));
  if (auto* e = std::get_if<FileError>(&parsed)) {
    // Nothing of this file is used; the files after it are still shown.
    ui_.Message(NotReadMessage(path, e->message) + "\r\nこのファイルはとばします。", "等圧線連続表示のエラー",
                MessageIcon::Warning);
    return false;
  }
  // The file's point list has no ships: its items follow the stations.
  model_.ReadIsobarFile(std::get<IsobarFileData>(parsed));
  RedrawMapAndIsobars(model_.engine(), map_);
  return true;
}

void Cont::ShowMapWindow() {
  map_window_->show();
  map_window_->raise();
  map_window_->activateWindow();
  // Each file is on the screen before the next replaces it: the map is
  // painted now, and the window system gets to show it.
  map_window_->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Cont::cmdEnd() { hide(); }

}  // namespace soraz
