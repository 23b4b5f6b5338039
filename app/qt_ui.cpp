#include "app/qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "dialogs/OPENSAVE.h"
#include "ui/display_text.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

QMessageBox* MakeBox(QWidget* parent, const std::string& text, const std::string& title, MessageIcon icon) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  box->setWindowTitle(QString::fromStdString(title));
  box->setTextFormat(Qt::PlainText);
  box->setText(DisplayText(text));
  box->setIcon(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
  return box;
}

// A dialog as wide as its title needs, so the window manager writes it
// whole. It writes the title in its own font, which the program cannot ask
// for: the program's font in bold is no narrower on the usual desktops, and
// the title bar's icon and buttons take about five of its heights beside it.
// The dialog's margins left and right of its contents, about.
constexpr int kDialogMargins = 24;

void WideEnoughForTitle(QDialog& dialog) {
  QFont bold = dialog.font();
  bold.setBold(true);
  const QFontMetrics m(bold);
  const int needed = m.horizontalAdvance(dialog.windowTitle()) + 5 * (m.height() + 6);
  // An input dialog's layout sets its window's size from its contents:
  // its label carries the width.
  if (auto* label = dialog.findChild<QLabel*>())
    label->setMinimumWidth(std::max(label->minimumSizeHint().width(), needed - kDialogMargins));
  else
    dialog.setMinimumWidth(std::max(dialog.minimumSizeHint().width(), needed));
}

}  // namespace

// A box belongs to the window the user was working in, so it opens over it,
// and that window is in front again when the box closes: a tool window left
// behind the map after its own message would be lost to the user.
class QtUi::Returning {
 public:
  explicit Returning(QWidget* fallback) : window_(QApplication::activeWindow()) {
    if (!window_ || qobject_cast<MATTENE*>(window_)) window_ = fallback;
  }
  ~Returning() {
    if (!window_ || !window_->isVisible()) return;
    window_->raise();
    window_->activateWindow();
  }
  QWidget* owner() const { return window_; }

 private:
  QPointer<QWidget> window_;
};

void QtUi::Message(const std::string& text, const std::string& title, MessageIcon icon) {
  Returning back(parent_);
  QMessageBox* box = MakeBox(back.owner(), text, title, icon);
  box->setStandardButtons(QMessageBox::Ok);
  box->exec();
  delete box;
}

bool QtUi::Question(const std::string& text, const std::string& title, MessageIcon icon) {
  Returning back(parent_);
  QMessageBox* box = MakeBox(back.owner(), text, title, icon);
  box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(QMessageBox::Yes);
  bool yes = box->exec() == QMessageBox::Yes;
  delete box;
  return yes;
}

SaveAnswer QtUi::AskToSave(const std::string& text, const std::string& title) {
  Returning back(parent_);
  QMessageBox* box = MakeBox(back.owner(), text, title, MessageIcon::Warning);
  box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  const int answer = box->exec();
  delete box;
  if (answer == QMessageBox::Save) return SaveAnswer::Save;
  if (answer == QMessageBox::Discard) return SaveAnswer::DontSave;
  return SaveAnswer::Cancel;
}

std::string QtUi::Input(const std::string& prompt, const std::string& title, const std::string& default_text) {
  Returning back(parent_);
  QInputDialog dialog(back.owner());
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setLabelText(DisplayText(prompt));
  dialog.setTextValue(QString::fromStdString(default_text));
  WideEnoughForTitle(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::string();
  return dialog.textValue().toStdString();
}

FileChoice QtUi::ChooseFile(const FileRequest& request) {
  Returning back(parent_);
  return RunOpenSaveDialog(request, back.owner());
}

bool QtUi::ChoosePrinter(QPrinter& printer) {
  // The printer properties' page preview draws with a default-constructed
  // font at a quarter of its point size; the program's font is set in pixels
  // and has none, so Qt warns of a size of -0.25. While the dialog is open the
  // program's font is the same size in points (the same pixels on the screen).
  const QFont pixels = QApplication::font();
  if (pixels.pointSizeF() <= 0 && pixels.pixelSize() > 0 && QGuiApplication::primaryScreen()) {
    QFont points = pixels;
    points.setPointSizeF(pixels.pixelSize() * 72.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    QApplication::setFont(points);
  }
  QPrintDialog dialog(&printer, parent_);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  QApplication::setFont(pixels);
  return chosen;
}

std::string QtUi::ChooseFolder(const std::string& title, const std::string& start) {
  Returning back(parent_);
  QFileDialog dialog(back.owner(), QString::fromStdString(title), QString::fromStdString(start));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  PlaceBesideMap(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
  return dialog.selectedFiles().constFirst().toStdString();
}

void QtUi::BeginWait(const std::string& caption) {
  if (wait_depth_++ == 0 || !wait_) {
    // Every use starts from the design values.
    wait_ = new MATTENE(parent_);
    wait_->show();
    wait_->Centre();
  }
  wait_->SetCaption(QString::fromStdString(caption));
}

void QtUi::SetWaitCaption(const std::string& caption) {
  if (wait_) wait_->SetCaption(QString::fromStdString(caption));
}

void QtUi::SetWaitColour(Colour colour) {
  if (wait_) wait_->SetBackColour(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
}

void QtUi::EndWait() {
  if (wait_depth_ > 0) --wait_depth_;
  if (wait_depth_ == 0 && wait_) {
    wait_->close();  // deletes itself
    wait_ = nullptr;
  }
}

}  // namespace soraz
