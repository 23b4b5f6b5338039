#include "dialogs/OPENSAVE.h"

#include <QFileDialog>

namespace soraz {

// Interim chooser until the program's own dialog is in place.
FileChoice RunOpenSaveDialog(const FileRequest& request, QWidget* parent) {
  FileChoice choice;
  QString name = QFileDialog::getOpenFileName(parent, QString::fromStdString(request.title), QString(),
                                              QString::fromStdString(request.pattern));
  if (name.isEmpty()) {
    choice.DialogMode = -1;
    return choice;
  }
  choice.DialogMode = request.DialogMode;
  choice.FileMei = name.toStdString();
  return choice;
}

}  // namespace soraz
