// Teisei: the isobar correction window. It sets the click mode of the map
// (query, raise, lower) and runs the whole-map operations: smoothing,
// redrawing, the interval and saving the grid as an isobar file. The presses
// themselves reach the map window, which corrects the node and shows its
// pressure here.
//
// Loaded when first shown; closing it, by whatever means, unloads it and
// leaves the map's click mode empty.
#pragma once

#include <QWidget>
#include <string>

#include "engine/canvas.h"
#include "store/observation_store.h"
#include "ui/ui.h"

class QPlainTextEdit;

namespace soraz {

class Teisei : public QWidget {
  Q_OBJECT
 public:
  // `click_mode` is the map window's ClickMode and must outlive the window;
  // `owner`, the map window, keeps it in front of itself. The window
  // deletes itself when it closes.
  Teisei(ObservationStore& store, Ui& ui, Canvas& map, std::string& click_mode, QWidget* owner = nullptr);
  ~Teisei() override;

  // Text1 as the program wrote it, lines ended by CR LF.
  std::string Text1() const;
  void SetText1(const std::string& text);

  // A node's value (hundredths of hPa) in hPa, the short number form.
  void ShowPressure(int32_t value);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdPlus();
  void cmdMinus();
  void cmdKiatu();
  void cmdKankaku();
  void cmdHelp();
  void cmdHeikin();
  void cmdDLine();
  void cmdSave();
  void cmdEnd();

  ObservationStore& store_;
  Ui& ui_;
  Canvas& map_;
  std::string& ClickMode;
  QPlainTextEdit* text1_ = nullptr;
};

}  // namespace soraz
