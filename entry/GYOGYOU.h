// Gyogyou: the fishery weather entry window ("漁業気象"). One row per item
// (high, low, typhoon, front point, isobar point); row k is item k of the
// store. The marker buttons add a point that starts a front at the low
// before it ("中心から") or continues from the point before it ("そこから");
// the next front point entered right after a marker gives it its kind.
#pragma once

#include <string_view>

#include "entry/entry_window.h"

namespace soraz {

class Gyogyou : public EntryWindow {
  Q_OBJECT
 public:
  Gyogyou(ObservationStore& store, Ui& ui, QWidget* parent = nullptr);

  // The kinds, the design values of the inputs, one row per stored item
  // (converted markers show their front kind), the last row selected, the
  // focus in `Hokui`.
  void Load() override;

  // Removes every row from the last to the first, setting GyogyouKiatu(i) to
  // 0 for each removed row i; GyogyouSu is left alone.
  void RemoveAllRows();
  // The window's side of clearing all observations.
  void ClearAll() { RemoveAllRows(); }

 private:
  void Tugi();
  void AddMarker(std::string_view marker);
  void Delete();
  void Modoru();
  void Setumei();
};

}  // namespace soraz
