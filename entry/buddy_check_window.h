// Tenken: the list of reports that do not fit their neighbours or the
// isobars. It only shows; choosing a line asks for that report's row in its
// entry window, where the listener corrects it (or leaves it, when the
// weather really was like that).
#pragma once

#include <QWidget>
#include <vector>

#include "engine/buddy_check.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace soraz {

class Tenken : public QWidget {
  Q_OBJECT
 public:
  // A tool window of `owner`: it stays above the map window.
  explicit Tenken(QWidget* owner);

  void Show(std::vector<Finding> findings);
  const std::vector<Finding>& findings() const { return findings_; }

 signals:
  // A line of a station, ship or fishery item was chosen.
  void reportChosen(soraz::ReportKind kind, int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose();

  std::vector<Finding> findings_;
  QTreeWidget* lstTenken;
  QLabel* lblTenken;
  QPushButton* cmdModoru;
};

}  // namespace soraz
