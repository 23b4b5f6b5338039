// Cont: the isobar file list window. It keeps a list of isobar files and
// shows them one after another on the map, each file's grid and pressure
// systems replacing the last. Closing it only hides it: the list lasts as
// long as the program.
#pragma once

#include <QWidget>
#include <string>

#include "engine/canvas.h"
#include "store/observation_store.h"
#include "ui/ui.h"

class QListWidget;

namespace soraz {

class Cont : public QWidget {
  Q_OBJECT
 public:
  // `map` is the map area of `map_window`, which is shown after each file.
  Cont(ObservationStore& store, Ui& ui, Canvas& map, QWidget* map_window);

 private:
  void cmdLoad();
  void cmdDelete();
  void cmdHyouzi();
  void cmdEnd();
  // One file of the display; false (with a message) when it cannot be used.
  bool ShowFile(const std::string& path);
  void ShowMapWindow();

  ObservationStore& store_;
  Ui& ui_;
  Canvas& map_;
  QWidget* map_window_;
  QListWidget* lstFiles = nullptr;
};

}  // namespace soraz
