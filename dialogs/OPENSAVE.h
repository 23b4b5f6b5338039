// frmOpenSave: the program's own modal file dialog.
#pragma once

#include <QWidget>

#include "app/ui.h"

namespace soraz {

// Prepares the dialog as the caller asks, shows it modally and returns what
// it leaves behind (FileMei, DialogMode, ImageKind).
FileChoice RunOpenSaveDialog(const FileRequest& request, QWidget* parent);

}  // namespace soraz
