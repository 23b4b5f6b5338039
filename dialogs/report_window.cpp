#include "dialogs/report_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/file_fields.h"
#include "store/file_io.h"
#include "ui/access_keys.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

// Report lines end in "\n" inside; files end their lines with CR LF.
std::string WithLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      out += kLineEnd;
    else
      out += c;
  }
  return out;
}

}  // namespace

ReportWindow::ReportWindow(const ReportDesign& design, Ui& ui, QWidget* owner)
    : QWidget(owner, kOwnedWindowType), design_(design), ui_(ui) {
  setObjectName(QString::fromUtf8(design.name));
  setWindowTitle(QString::fromUtf8(design.caption));
  auto* layout = new QVBoxLayout(this);
  Naiyou = new QPlainTextEdit(this);
  Naiyou->setObjectName(QStringLiteral("Naiyou"));
  Naiyou->setReadOnly(true);
  Naiyou->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Read from the keyboard too (a read-only text otherwise takes no focus);
  // nothing is typed into it, so Tab goes on to the buttons.
  Naiyou->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Naiyou->setFocusPolicy(Qt::StrongFocus);
  Naiyou->setTabChangesFocus(true);
  layout->addWidget(Naiyou);
  // Alt+S saves and Alt+C closes, as the entry windows' buttons answer.
  auto* keys = new AccessKeys(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (design.save_title) {
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    // Return on the focused button saves; anywhere else it closes.
    save->setAutoDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    keys->Add(save, 'S');
    buttons->addWidget(save);
  }
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  close->setAutoDefault(true);
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  keys->Add(close, 'C');
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(640, 420);
}

void ReportWindow::ShowReport(const std::string& text) {
  text_ = text;
  Naiyou->setPlainText(QString::fromStdString(text));
  if (parentWidget()) PlaceBesideOnce(this, parentWidget(), Beside::Right);
  show();
  raise();
  activateWindow();
  // The report first, to be read with the cursor keys; Tab goes on to the
  // buttons.
  Naiyou->setFocus();
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
  // A report is read and put away: Esc and Return close it, as a message
  // box closes.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      hide();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

namespace {

// The file dialog and the question hand the front back to the map window
// when they close; the report window takes it back with the focus where it
// was, so the next Alt+S reaches its button.
class FocusComesBack {
 public:
  explicit FocusComesBack(QWidget* window) : window_(window), focus_(QApplication::focusWidget()) {}
  ~FocusComesBack() {
    if (!window_ || !window_->isVisible()) return;
    window_->raise();
    window_->activateWindow();
    if (focus_ && focus_->window() == window_) focus_->setFocus(Qt::OtherFocusReason);
  }

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace

bool ReportWindow::Save() {
  if (!design_.save_title) return false;
  const FocusComesBack back(this);
  FileChoice choice = ui_.ChooseFile({design_.save_title, "*.TXT", kSaveDialogColour, false, 0});
  if (choice.Cancelled()) return false;
  std::optional<std::string> path = FixExtension(choice.FileMei, ".TXT");
  if (!path) return false;
  // The extension may name another file than the one chosen; whichever it
  // is, a report replaces no file without a question.
  if (QFileInfo::exists(QString::fromStdString(*path)) &&
      !ui_.Question(JoinLines({Quoted(*path) + "は、もうあります。", "置き換えますか？"}), design_.save_title,
                    MessageIcon::Warning))
    return false;
  if (auto e = SaveAtomically(*path, ShiftJisForFile(WithLineEnds(text_)))) {
    ui_.Message(JoinLines({Quoted(*path) + "に保存できませんでした。", e->message}), design_.save_title,
                MessageIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace soraz
