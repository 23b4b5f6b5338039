#include "dialogs/report_window.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/file_fields.h"
#include "store/file_io.h"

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
    : QWidget(owner, Qt::Window), design_(design), ui_(ui) {
  setObjectName(QString::fromUtf8(design.name));
  setWindowTitle(QString::fromUtf8(design.caption));
  auto* layout = new QVBoxLayout(this);
  Naiyou = new QPlainTextEdit(this);
  Naiyou->setObjectName(QStringLiteral("Naiyou"));
  Naiyou->setReadOnly(true);
  Naiyou->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Naiyou);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (design.save_title) {
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    buttons->addWidget(save);
  }
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(640, 420);
}

void ReportWindow::ShowReport(const std::string& text) {
  text_ = text;
  Naiyou->setPlainText(QString::fromStdString(text));
  show();
  raise();
  activateWindow();
}

bool ReportWindow::Save() {
  if (!design_.save_title) return false;
  FileChoice choice = ui_.ChooseFile({design_.save_title, "*.TXT", kSaveDialogColour, false, 0});
  if (choice.Cancelled()) return false;
  std::optional<std::string> path = FixExtension(choice.FileMei, ".TXT");
  if (!path) return false;
  if (auto e = SaveAtomically(*path, ShiftJisForFile(WithLineEnds(text_)))) {
    ui_.Message(JoinLines({Quoted(*path) + "に保存できませんでした。", e->message}), design_.save_title,
                MessageIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace soraz
