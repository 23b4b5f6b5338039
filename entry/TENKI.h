// Tenki1: the station weather entry window ("各地の天気"). One row per
// station of the station table in `KansokuData`; `Tugi` writes the values of
// the input controls into TenkiData of the selected station and rebuilds its
// row.
#pragma once

#include "entry/entry_window.h"

namespace soraz {

class Tenki1 : public EntryWindow {
  Q_OBJECT
 public:
  Tenki1(ObservationStore& store, Ui& ui, QWidget* parent = nullptr);

  // One row per station (bare names), the design values of the inputs, then
  // the rows of the first KiatuTenSu stations rebuilt from the store; no row
  // selected, the focus in `Huukou`.
  void Load() override;

  // Replaces row i when the list has it, else appends (the observation file
  // rebuilds the rows this way).
  void SetRow(int i, const QString& text);

  // The window's side of clearing all observations: every station row back
  // to the bare station name.
  void ClearAll();

 private:
  void Tugi();
  void Setumei();
};

}  // namespace soraz
