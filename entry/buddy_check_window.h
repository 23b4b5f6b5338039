// Tenken: the list of reports that do not fit their neighbours or the
// isobars. It only shows; choosing a line asks for that report's row in its
// entry window, where the listener corrects it (or leaves it, when the
// weather really was like that).
//
// It judges the entries of the bulletin model as the file saved from them
// reads back, so it says what `soraz-render --inspect` says of that file,
// whatever the map's field, point list or settings are; and while it is
// shown it judges again after every change of the entries.
#pragma once

#include <QWidget>
#include <vector>

#include "engine/buddy_check.h"
#include "store/bulletin_model.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace soraz {

class Tenken : public QWidget {
  Q_OBJECT
 public:
  // A tool window of `owner`: it stays above the map window.
  Tenken(BulletinModel& model, QWidget* owner);
  ~Tenken() override;

  // Judges the entries and shows the list.
  void Check();
  const std::vector<Finding>& findings() const { return findings_; }

 signals:
  // A line of a station, ship or fishery item was chosen.
  void reportChosen(soraz::ReportKind kind, int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose();
  // The list judged afresh; the line chosen stays where it was.
  void Fill();
  void FitColumns();
  static constexpr int kLeastWidth = 640;

  BulletinModel& model_;
  int listener_ = 0;
  bool refill_pending_ = false;
  std::vector<Finding> findings_;
  QTreeWidget* lstTenken;
  QLabel* lblTenken;
  QPushButton* cmdModoru;
};

}  // namespace soraz
