// Danmen: the small window of the cloud cross-section. It chooses the
// direction by setting the main window's ClickMode ("H" east-west, "V"
// north-south); the main window draws the section where the map is pressed.
// Every button clears the drawing of the map area, keeping which layers of
// the map it set aside; a loaded satellite image stays. Esc closes it, and
// the map comes back then.
#pragma once

#include <QWidget>
#include <string>

#include "engine/canvas.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace soraz {

class Danmen : public QWidget {
  Q_OBJECT
 public:
  // Loads the window from its design values: the drawing is cleared and the
  // east-west direction chosen, as cmdDYoko does. The window deletes itself
  // when closed; the next use loads a new one.
  // With `replaces_map` the map area showed a map, which the window sets
  // aside while open; its text says so.
  Danmen(std::string& click_mode, Canvas& canvas, bool replaces_map, QWidget* parent = nullptr);

  void cmdDYoko_Click();  // "東西の断面図"
  void cmdDTate_Click();  // "南北の断面図"
  void cmdDcls_Click();   // "図をもとへ"
  void cmdEnd_Click();    // "もどる"

 signals:
  // The picture is the map's again.
  void closed();

 protected:
  // However the window is closed: clicks on the map do nothing any more.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Choose(const char* mode);

  std::string& ClickMode;
  Canvas& canvas_;
  bool replaces_map_;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QPushButton* cmdDYoko = nullptr;
  QPushButton* cmdDTate = nullptr;
  QPushButton* cmdDcls = nullptr;
  QPushButton* cmdEnd = nullptr;
};

}  // namespace soraz
