// frmColor: the colour settings window. A column of captions with swatches
// for the ten drawing colours, three bars that mix the selected swatch, and
// OK to make the swatches the program's colours. The swatches are the working
// copy: IroSettei is read when the window opens and written only by OK.
#pragma once

#include <QWidget>
#include <array>

#include "engine/canvas.h"
#include "store/observation_store.h"
#include "ui/ui.h"

class QLabel;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace soraz {

class RisingScrollBar;

class frmColor : public QWidget {
  Q_OBJECT
 public:
  // Items are this window's numbers 1..10: Label1..Label9 edit IroSettei
  // 2..10, and Label13 ("背景の色", shown at the top) edits IroSettei(1).
  static constexpr int kItems = 10;

  // Loads the window: the swatches from `store`.IroSettei, item 1 selected.
  // OK gives `map_canvas` (the main window's Picture1) the new text and back
  // colours and tells the user through `ui`. The window deletes itself when
  // closed.
  frmColor(ObservationStore& store, Canvas& map_canvas, Ui& ui, QWidget* parent = nullptr);

  // Selecting an item, as a click on its caption or swatch does.
  void Select(int item);
  int Selected() const { return selected_; }

  Colour SwatchColour(int item) const;
  // Red, green and blue as the bars show them.
  std::array<int, 3> BarValues() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnBarChange();
  void OnInitialColours();  // Command3
  void OnOk();              // Command1
  void SetSwatch(int item, Colour colour);

  ObservationStore& store_;
  Canvas& map_canvas_;
  Ui& ui_;
  int selected_ = 0;

  // By item; index 0 unused.
  std::array<QLabel*, kItems + 1> captions_{};
  std::array<QFrame*, kItems + 1> swatches_{};
  std::array<RisingScrollBar*, 3> VScroll{};  // VScroll1..VScroll3: red, green, blue
  QPlainTextEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
};

}  // namespace soraz
