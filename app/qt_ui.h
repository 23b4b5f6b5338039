// The real boxes: QMessageBox, QInputDialog, the program's file dialog and
// the please-wait window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "dialogs/MATTENE.h"
#include "ui/ui.h"

namespace soraz {

class QtUi : public Ui {
 public:
  void Message(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool Question(const std::string& text, const std::string& title, MessageIcon icon) override;
  SaveAnswer AskToSave(const std::string& text, const std::string& title) override;
  std::string Input(const std::string& prompt, const std::string& title, const std::string& default_text) override;
  FileChoice ChooseFile(const FileRequest& request) override;
  bool ChoosePrinter(QPrinter& printer) override;
  std::string ChooseFolder(const std::string& title, const std::string& start) override;
  void BeginWait(const std::string& caption) override;
  void SetWaitCaption(const std::string& caption) override;
  void SetWaitColour(Colour colour) override;
  void EndWait() override;

  // The please-wait window while a task runs (for tests and the screen).
  MATTENE* waitWindow() const { return wait_; }

  // Boxes are shown over this window.
  void SetParent(QWidget* parent) { parent_ = parent; }

 private:
  class Returning;
  QPointer<QWidget> parent_;
  QPointer<MATTENE> wait_;
  int wait_depth_ = 0;
};

}  // namespace soraz
