// Kaiyou1: the ship and buoy report entry window ("船舶、海洋ブイからの報告").
// The rows grow as reports are entered; row k is report k of the store and
// SenpakuSu equals the number of rows after every action of the window.
#pragma once

#include "entry/entry_window.h"

namespace soraz {

class Kaiyou1 : public EntryWindow {
  Q_OBJECT
 public:
  Kaiyou1(ObservationStore& store, Ui& ui, QWidget* parent = nullptr);

  // Design values of the inputs, one row per stored report, the last row
  // selected, the focus in `Hokui`.
  void Load() override;

  // Removes every row from the last to the first, setting SenpakuData(i,
  // 1..4) to 0 for each removed row i; SenpakuSu is left alone.
  void RemoveAllRows();
  // The window's side of clearing all observations.
  void ClearAll() { RemoveAllRows(); }

 private:
  void Tugi();
  void Delete();
  void Modoru();
  void Setumei();
};

}  // namespace soraz
