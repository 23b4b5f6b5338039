// Kaiyou1: the ship and buoy report entry window ("船舶、海洋ブイからの報告").
// The rows grow as reports are entered; row k is ship report k of the
// bulletin model.
#pragma once

#include "entry/entry_window.h"

namespace soraz {

class Kaiyou1 : public EntryWindow {
  Q_OBJECT
 public:
  Kaiyou1(BulletinModel& model, Ui& ui, QWidget* parent = nullptr);
  Kaiyou1(ObservationStore& store, Ui& ui, QWidget* parent = nullptr);

  // Design values of the inputs, one row per report, the last row selected,
  // the focus in `Hokui`.
  void Load() override;

 protected:
  std::vector<std::string> ModelRows() const override;
  EntryList Which() const override { return EntryList::Ships; }
  bool AdoptRow(const QString& text) override;

 private:
  void Build();
  void Tugi();
  void Delete();
  void Modoru();
  void Setumei();
};

}  // namespace soraz
