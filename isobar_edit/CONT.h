// Cont: the isobar file list window. It keeps a list of isobar files and
// shows them one after another on the map, each file's grid and pressure
// systems replacing the last, each for the time set in `txtJikan`. Closing
// it only hides it: the list lasts as long as the program.
#pragma once

#include <QWidget>
#include <string>

#include "engine/canvas.h"
#include "isobar_edit/sequence_display.h"
#include "store/bulletin_model.h"
#include "ui/ui.h"

class QDoubleSpinBox;
class QListWidget;

namespace soraz {

class Cont : public QWidget {
  Q_OBJECT
 public:
  // `map` is the map area of `map_window`, which is shown after each file
  // and owns this window.
  // Each file read becomes the model's field (ReadIsobarFile); the entries
  // stay.
  Cont(BulletinModel& model, Ui& ui, Canvas& map, QWidget* map_window);

  // A running display ends after the file on the map now.
  void StopDisplay();
  bool DisplayRunning() const { return sequence_.Running(); }

 signals:
  // File `index` of the list is on the screen.
  void FileShown(int index);

 protected:
  // While the display runs, Esc stops it and other input waits.
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdLoad();
  void cmdDelete();
  void cmdHyouzi();
  void cmdEnd();
  // One file of the display; false (with a message) when it cannot be used.
  bool ShowFile(const std::string& path);
  void ShowMapWindow();
  // Keeps the file on the screen for the set time, or until stopped.

  BulletinModel& model_;
  Ui& ui_;
  Canvas& map_;
  QWidget* map_window_;
  QListWidget* lstFiles = nullptr;
  QDoubleSpinBox* txtJikan = nullptr;  // seconds each file stays; 0 = at once
  SequenceDisplay sequence_;
};

}  // namespace soraz
