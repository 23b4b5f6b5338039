/*
 * Starts the program: the Ui is built before the window that uses it, and so is destroyed after
 * it.
 */
#include <QApplication>

#include "app/TENKU10.h"
#include "app/archive_settings.h"
#include "app/program_style.h"
#include "app/qt_ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  soraz::ApplyProgramStyle(app);
  soraz::InstallJapaneseTranslations(app);
  soraz::QtUi ui;
  soraz::Tenku10 window(ui);
  window.SetArchiveFolder(soraz::RememberedArchiveFolder());
  ui.SetParent(&window);
  window.Welcome();
  window.show();
  return app.exec();
}
