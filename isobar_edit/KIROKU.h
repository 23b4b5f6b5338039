// Kiroku: the archive window. Every evening kept in the archive folder,
// newest first, with its date, its reports, its score and its map small;
// an evening opened (the main window makes it the bulletin at hand, after
// the question about unsaved entries), deleted (asked), or a range of them
// played on the map one after another, each for the time set in `txtJikan`,
// as the isobar file list plays its files. Below the list the scores of the
// comparisons over time. Closing it only hides it.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "isobar_edit/sequence_display.h"
#include "store/archive.h"
#include "store/observation_store.h"
#include "ui/ui.h"

class QDoubleSpinBox;
class QLabel;
class QListWidget;

namespace soraz {

// The scores per evening, oldest on the left, each point's share right
// from 0 (bottom) to 100 % (top), the part that lost most written under it.
class ScorePlot : public QWidget {
  Q_OBJECT
 public:
  explicit ScorePlot(QWidget* parent);
  void SetPoints(std::vector<ScorePoint> points);
  const std::vector<ScorePoint>& points() const { return points_; }
  // Where point i is drawn, in the widget's pixels.
  QPoint PointAt(int i) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<ScorePoint> points_;
};

class Kiroku : public QWidget {
  Q_OBJECT
 public:
  // `map` is the map area of `map_window`, which owns this window and is
  // shown during the display; `folder` gives the archive folder.
  Kiroku(Ui& ui, Canvas& map, QWidget* map_window, std::function<std::string()> folder);

  // Lists the folder again, naming what could not be read.
  void Refresh();
  const ArchiveListing& listing() const { return listing_; }

  // A running display ends after the evening on the map now.
  void StopDisplay();
  bool DisplayRunning() const { return sequence_.Running(); }

 signals:
  // The user asked to open the evening `name` ("2027/01-04-16").
  void openRequested(const QString& name);
  // The user asked for another archive folder.
  void folderRequested();
  // Evening `index` of the list is on the screen during the display.
  void EveningShown(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdHiraku();
  void cmdSakujo();
  void cmdHyouzi();
  // The evenings the display plays, oldest first: from the oldest to the
  // newest selected when two or more are, else every one.
  std::vector<int> DisplayRange() const;

  Ui& ui_;
  Canvas& map_;
  QWidget* map_window_;
  std::function<std::string()> folder_;
  ArchiveListing listing_;
  // The display draws from a store of its own: the bulletin at hand stays.
  std::unique_ptr<ObservationStore> display_store_;
  QListWidget* lstKiroku = nullptr;
  QDoubleSpinBox* txtJikan = nullptr;
  QLabel* lblFolder = nullptr;
  ScorePlot* picTokuten = nullptr;
  SequenceDisplay sequence_;
};

}  // namespace soraz
