/*
 * Runs the window over the folder of archived evenings and the small graph of their scores.
 * Refresh lists the folder into listing_ and fills the list from it in the same order, so a list
 * row is also an index into listing_.evenings; DisplayRange and the playing loop rest on that.
 * Opening just emits a signal with the evening's name, while deleting works on the folder and then
 * lists it again. Playing reads the evenings afresh, draws them on the shared map and lets
 * sequence_ hold them there, with this window hidden meanwhile. Opening, deleting and a second
 * playing are refused while sequence_ runs.
 */
#include "isobar_edit/KIROKU.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "engine/evening_map.h"
#include "isobar_edit/tool_window.h"
#include "paint/image_canvas.h"
#include "ui/message_text.h"

namespace soraz {

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr const char* kTitle = "記録";
// Indexed by the worst part of a score, so the order must follow the numbers that WorstPart and
// ScorePoint::worst give. Each name has to begin with a three-byte UTF-8 character, because the
// plot cuts its letter out by bytes.
constexpr std::string_view kPartNames[3] = {"各地の天気", "船舶の報告", "漁業気象"};
constexpr int kIconWidth = 96;

// The take is written from the second on: 2027, 1, 4, 16 with take 2 gives "2027年1月4日 16時(2回目)",
// with take 1 the same without the brackets.
std::string DateText(const EveningKey& k, int take) {
  return std::to_string(k.year) + "年" + std::to_string(k.month) + "月" + std::to_string(k.day) + "日 " +
         std::to_string(k.hour) + "時" + (take > 1 ? "(" + std::to_string(take) + "回目)" : "");
}

// Without a score the row ends after the report count. With 30 right of 36 published and part 1
// the worst, it goes on with "照合 30/36（船舶の報告）"; the brackets are left out when WorstPart gives
// nothing.
std::string RowText(const ArchivedEvening& e) {
  std::string row = DateText(e.key, e.take) + "　報告 " + std::to_string(e.reports);
  if (e.score) {
    row += "　照合 " + std::to_string(e.score->right) + "/" + std::to_string(e.score->published);
    if (auto worst = WorstPart(*e.score)) row += "（" + std::string(kPartNames[*worst]) + "）";
  }
  return row;
}

}  // namespace

ScorePlot::ScorePlot(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void ScorePlot::SetPoints(std::vector<ScorePoint> points) {
  points_ = std::move(points);
  update();
}

// A single point sits in the middle, which also keeps n - 1 from dividing by zero. In a plot of
// 496 by 144 pixels with 5 points, point 1 has x = 30 + 456 * 1 / 4 = 144; a share of 0.5 gives
// 114 * 0.5 + 0.5 = 57.5, cut to 57, so y = 122 - 57 = 65. The index must be one of points_.
QPoint ScorePlot::PointAt(int i) const {
  const int n = static_cast<int>(points_.size());
  const int left = 30, right = width() - 10, top = 8, bottom = height() - 22;
  const int x = n <= 1 ? (left + right) / 2 : left + (right - left) * i / (n - 1);
  const int y = bottom - static_cast<int>((bottom - top) * points_[i].share + 0.5);
  return {x, y};
}

void ScorePlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The same margins as in PointAt; change them together, or the points no longer fit the axes.
  // The strip below the bottom line has room for the letters.
  const int left = 30, right = width() - 10, top = 8, bottom = height() - 22;
  p.setPen(Qt::gray);
  p.drawLine(left, top, left, bottom);
  p.drawLine(left, bottom, right, bottom);
  p.drawText(0, top + 10, QStringLiteral("100"));
  p.drawText(10, bottom, QStringLiteral("0"));
  if (points_.empty()) {
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("照合の結果はまだありません"));
    return;
  }
  p.setPen(QPen(Qt::blue, 2));
  // The lines go first so that the dots lie on top of them.
  for (int i = 1; i < static_cast<int>(points_.size()); ++i) p.drawLine(PointAt(i - 1), PointAt(i));
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
    const QPoint at = PointAt(i);
    p.setBrush(Qt::blue);
    p.drawEllipse(at, 3, 3);
    // The part that lost most, by its first letter: 各, 船 or 漁.
    if (points_[i].worst) {
      p.setPen(Qt::red);
      p.drawText(at.x() - 6, bottom + 16, QString::fromUtf8(std::string(kPartNames[*points_[i].worst].substr(0, 3))));
      p.setPen(QPen(Qt::blue, 2));
    }
  }
}

Kiroku::Kiroku(Ui& ui, Canvas& map, QWidget* map_window, std::function<std::string()> folder)
    : QWidget(map_window),
      ui_(ui),
      map_(map),
      map_window_(map_window),
      folder_(std::move(folder)),
      display_store_(std::make_unique<ObservationStore>()) {
  SetUpToolWindow(this, "Kiroku", kTitle, {4500, 1200, 9000, 6600}, kWhite, kBlack);

  lstKiroku = new QListWidget(this);
  Place(lstKiroku, "lstKiroku", {0, 0, 7440, 3900});
  SetColours(lstKiroku, QPalette::Base, kWhite, QPalette::Text, kBlack);
  lstKiroku->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Keeps the proportion 635 to 425 of the picture: 96 * 425 / 635 gives 64 pixels of height.
  lstKiroku->setIconSize(QSize(kIconWidth, kIconWidth * 425 / 635));

  picTokuten = new ScorePlot(this);
  Place(picTokuten, "picTokuten", {0, 3960, 7440, 2160});

  lblFolder = new QLabel(this);
  Place(lblFolder, "lblFolder", {0, 6180, 9000, 300});

  auto* label = new QLabel(QString::fromUtf8("１枚の表示時間（秒）"), this);
  Place(label, "Label1", {7500, 3000, 1500, 495});
  label->setWordWrap(true);
  txtJikan = new QDoubleSpinBox(this);
  Place(txtJikan, "txtJikan", {7500, 3510, 1440, 405});
  txtJikan->setRange(0, 60);
  txtJikan->setDecimals(1);
  txtJikan->setSingleStep(0.5);
  txtJikan->setValue(1);

  connect(AddButton(this, "cmdHiraku", "開　く", {7500, 0, 1440, 585}), &QPushButton::clicked, this,
          &Kiroku::cmdHiraku);
  connect(AddButton(this, "cmdSakujo", "削　除", {7500, 600, 1440, 585}), &QPushButton::clicked, this,
          &Kiroku::cmdSakujo);
  connect(AddButton(this, "cmdHyouzi", "連続表示", {7500, 1200, 1440, 585}), &QPushButton::clicked, this,
          &Kiroku::cmdHyouzi);
  connect(AddButton(this, "cmdFolder", "フォルダー", {7500, 1800, 1440, 585}), &QPushButton::clicked, this,
          &Kiroku::folderRequested);
  connect(AddButton(this, "cmdEnd", "もどる", {7500, 2400, 1440, 585}), &QPushButton::clicked, this, &QWidget::hide);
  connect(lstKiroku, &QListWidget::itemDoubleClicked, this, &Kiroku::cmdHiraku);
  SetTabOrder(this, {"lstKiroku", "cmdHiraku", "cmdSakujo", "cmdHyouzi", "txtJikan", "cmdFolder", "cmdEnd"});
}

void Kiroku::Refresh() {
  const std::string folder = folder_();
  listing_ = ListArchive(folder);
  lblFolder->setText(QString::fromStdString(folder));
  lstKiroku->clear();
  for (const ArchivedEvening& e : listing_.evenings) {
    auto* item = new QListWidgetItem(QString::fromStdString(RowText(e)), lstKiroku);
    item->setData(Qt::UserRole, QString::fromStdString(e.name));
    // The map small, drawn from the evening's files as the display draws it.
    auto files = ReadEvening(folder, e.name);
    // An evening that cannot be read or drawn still keeps its row, just without a picture, so rows
    // and listing_ stay in step. DrawEvening returns a problem or nothing, hence the negated test.
    if (auto* f = std::get_if<EveningFiles>(&files)) {
      ImageCanvas picture;
      // A new store for each evening, so that nothing of one evening's data is left in the next
      // picture. The background colour comes from the store's initial settings and is set before
      // drawing.
      ObservationStore store;
      picture.SetBackColour(store.IroSettei[1]);
      if (!DrawEvening(*f, store, picture))
        item->setIcon(QPixmap::fromImage(picture.Composed().scaledToWidth(kIconWidth, Qt::SmoothTransformation)));
    }
  }
  picTokuten->SetPoints(ScoreSeries(listing_.evenings));
  if (!listing_.problems.empty()) {
    std::vector<std::string_view> lines = {"読めない記録があります。"};
    lines.insert(lines.end(), listing_.problems.begin(), listing_.problems.end());
    ui_.Message(JoinLines(lines), kTitle, MessageIcon::Warning);
  }
}

void Kiroku::cmdHiraku() {
  QListWidgetItem* item = lstKiroku->currentItem();
  if (!item || sequence_.Running()) return;
  emit openRequested(item->data(Qt::UserRole).toString());
}

// Works on names copied from the selected rows, since Refresh at the end destroys the items
// themselves. One question covers the whole selection and names each evening by its date.
void Kiroku::cmdSakujo() {
  const auto selected = lstKiroku->selectedItems();
  if (selected.isEmpty() || sequence_.Running()) return;
  std::vector<std::string> names;
  for (QListWidgetItem* item : selected) names.push_back(item->data(Qt::UserRole).toString().toStdString());
  std::string text;
  for (const std::string& name : names) {
    auto key = ParseEveningName(name);
    text += (text.empty() ? "" : "\r\n") + DateText(key->first, key->second);
  }
  if (!ui_.Question(text + "\r\nの記録を削除しますか？", kTitle, MessageIcon::Warning)) return;
  // The first failure ends the loop. Evenings deleted before it stay deleted, and Refresh runs
  // either way, so the list shows what is really left.
  for (const std::string& name : names)
    if (auto e = DeleteEvening(folder_(), name)) {
      ui_.Message(JoinLines({name + "を削除できませんでした。", e->message}), kTitle, MessageIcon::Warning);
      break;
    }
  Refresh();
}

// Selected rows come in no promised order, so their smallest and largest bound the range, and
// unselected rows between them are played too: rows 2 and 5 give 5, 4, 3, 2. An empty list makes
// last -1 and the result empty.
std::vector<int> Kiroku::DisplayRange() const {
  std::vector<int> rows;
  for (QListWidgetItem* item : lstKiroku->selectedItems()) rows.push_back(lstKiroku->row(item));
  int first = 0, last = lstKiroku->count() - 1;
  if (rows.size() >= 2) {
    first = *std::min_element(rows.begin(), rows.end());
    last = *std::max_element(rows.begin(), rows.end());
  }
  // The list is newest first; the days go by oldest first.
  std::vector<int> range;
  for (int row = last; row >= first; --row) range.push_back(row);
  return range;
}

// The range holds rows of listing_.evenings, so listing_ must not be listed anew before the loop
// ends. Begin and End have to stay paired, as input is held back between them; the return for an
// empty range therefore comes before Begin.
void Kiroku::cmdHyouzi() {
  if (sequence_.Running()) return;
  const std::vector<int> range = DisplayRange();
  if (range.empty()) return;
  hide();
  sequence_.Begin();
  const std::string folder = folder_();
  for (std::size_t k = 0; k < range.size() && !sequence_.Stopped(); ++k) {
    const ArchivedEvening& e = listing_.evenings[range[k]];
    auto files = ReadEvening(folder, e.name);
    std::optional<FileError> problem;
    if (auto* f = std::get_if<EveningFiles>(&files))
      problem = DrawEvening(*f, *display_store_, map_);
    else
      problem = std::get<FileError>(files);
    if (problem) {
      // Nothing of this evening is shown; the days after it still are.
      ui_.Message(JoinLines({DateText(e.key, e.take) + "の記録を読みこめませんでした。", problem->message,
                             "この日はとばします。"}),
                  "記録の連続表示のエラー", MessageIcon::Warning);
      continue;
    }
    map_window_->show();
    map_window_->raise();
    map_window_->repaint();
    // Lets pending painting through so the map is really on the screen before EveningShown is
    // emitted. User input is left in the queue here and is handled during Linger, where Esc can
    // stop the display.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    emit EveningShown(range[k]);
    // The spin box holds seconds: 1.5 waits 1500 ms. There is no wait after the last evening, so
    // this window comes back at once while the map keeps that evening.
    if (k + 1 < range.size()) sequence_.Linger(static_cast<int>(txtJikan->value() * 1000));
  }
  sequence_.End();
  show();
  raise();
}

void Kiroku::StopDisplay() { sequence_.Stop(); }

void Kiroku::closeEvent(QCloseEvent* event) {
  StopDisplay();
  QWidget::closeEvent(event);
}

}  // namespace soraz
