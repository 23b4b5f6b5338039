// Tenki1: the station weather entry window ("各地の天気"). One row per
// station of the bulletin model in `KansokuData`; `Tugi` puts the values of
// the input controls as the selected station's report into the model.
#pragma once

#include "entry/entry_window.h"

namespace soraz {

class Tenki1 : public EntryWindow {
  Q_OBJECT
 public:
  Tenki1(BulletinModel& model, Ui& ui, QWidget* parent = nullptr);
  Tenki1(ObservationStore& store, Ui& ui, QWidget* parent = nullptr);

  // One row per station (bare names), the design values of the inputs, then
  // the rows of the first KiatuTenSu stations rebuilt from their reports; no
  // row selected, the focus in `Huukou`.
  void Load() override;

  // Station i's report as the store's arrays hold it, with this row (a
  // station after the last when i is past them).
  void SetRow(int i, const QString& text);

 protected:
  std::vector<std::string> ModelRows() const override;
  EntryList Which() const override { return EntryList::Stations; }
  bool AdoptRow(const QString& text) override;

 private:
  void Build();
  void Tugi();
  void Setumei();
};

}  // namespace soraz
