// Gyogyou: the fishery weather entry window ("漁業気象"). One row per item
// (high, low, typhoon, front point, isobar point); row k is item k of the
// bulletin model. The marker buttons add a point that starts a front at the low
// before it ("中心から") or continues from the point before it ("そこから");
// the next front point entered right after a marker gives it its kind.
#pragma once

#include <string_view>

#include "entry/entry_window.h"

namespace soraz {

class Gyogyou : public EntryWindow {
  Q_OBJECT
 public:
  Gyogyou(BulletinModel& model, Ui& ui, QWidget* parent = nullptr);
  Gyogyou(ObservationStore& store, Ui& ui, QWidget* parent = nullptr);

  // The kinds, the design values of the inputs, one row per item (converted
  // markers show their front kind), the last row selected, the focus in
  // `Hokui`.
  void Load() override;

 protected:
  std::vector<std::string> ModelRows() const override;
  EntryList Which() const override { return EntryList::Items; }
  bool AdoptRow(const QString& text) override;

 private:
  void Build();
  void Tugi();
  void AddMarker(std::string_view marker);
  void AfterMarker(const DeskChange& change);
  void Delete();
  void Modoru();
  void Setumei();
};

}  // namespace soraz
