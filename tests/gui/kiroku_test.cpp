// The archive as the listener meets it in the program: evenings filed when a
// new bulletin starts, when one is saved and when the program closes; the
// program started again lists them all and opens each back byte for byte;
// deleting asks; the days played on the map in turn; a failed filing loses
// nothing; the scores of the comparisons plotted.
#include "isobar_edit/KIROKU.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>

#include "app/TENKU10.h"
#include "app/archive_settings.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/archive.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Every file under a folder with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(folder)) return tree;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      tree[fs::relative(e.path(), folder).string()] = std::get<std::string>(ReadWholeFile(e.path().string()));
  return tree;
}

class Archive : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder button remembers its choice in the settings: never the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    folder_ = dir_.path().toStdString() + "/Soraz";
    Start();
  }

  // The program started (again) with the archive in the test's folder.
  void Start() {
    w_.reset();
    w_ = std::make_unique<Tenku10>(ui_);
    w_->SetArchiveFolder(folder_);
  }
  Tenku10& w() { return *w_; }

  // Bulletin `n`: its own pressures, ships and items, so no two are alike.
  void TakeDown(int n) {
    for (int i = 0; i < 30 + n; ++i) w().model().PutStation(i, {1 + i % 16, 1 + n, 1, 1000 + i % 20 + n, 5}, "row");
    for (int k = 0; k < n; ++k) w().model().PutShip(k, {30 + k, 135 + k, 2, 4, 3, 1004 + k}, "ship");
    w().model().EnterItem(0, {"低気圧", 40, 140, 990 + n, "item"});
  }
  void Note(const std::string& date) {
    w().tenki()->findChild<QLineEdit*>("kansokubi")->setText(QString::fromStdString(date));
  }
  // What the entries are saved as.
  std::string Saved() {
    ObservationStore s = StoreOfEntries(w().model());
    NormaliseNegatives(s);
    return WriteObservationFile(s);
  }

  Kiroku* k() { return w().kiroku(); }
  QListWidget* List() { return k()->findChild<QListWidget*>("lstKiroku"); }
  void Click(const char* name) { k()->findChild<QPushButton*>(name)->click(); }
  void Select(std::initializer_list<int> rows) {
    List()->clearSelection();
    for (int r : rows) {
      List()->item(r)->setSelected(true);
      List()->setCurrentRow(r, QItemSelectionModel::Select);
    }
  }

  QTemporaryDir dir_;
  std::string folder_;
  ScriptedUi ui_;
  std::unique_ptr<Tenku10> w_;
};

TEST_F(Archive, ThreeEveningsTakenDownListedAfterARestartAndOpenedBack) {
  struct Evening {
    const char* noted;
    const char* name;
    std::string bytes;
  };
  std::vector<Evening> evenings = {{"2026年12月29日16時", "2026/12-29-16", ""},
                                   {"2026/12/30 16:00", "2026/12-30-16", ""},
                                   {"２０２６年１２月３１日　１６時", "2026/12-31-16", ""}};
  // The first ends with a new bulletin, the second is saved, the third is
  // still at hand when the program closes.
  TakeDown(1);
  Note(evenings[0].noted);
  evenings[0].bytes = Saved();
  w().Run("cntNew2");
  EXPECT_TRUE(w().model().Empty());

  TakeDown(2);
  Note(evenings[1].noted);
  evenings[1].bytes = Saved();
  ui_.files = {ScriptedUi::Chosen(dir_.path().toStdString() + "/second.DAT")};
  w().Run("cntSave");

  w().Run("cntNew2");
  TakeDown(3);
  Note(evenings[2].noted);
  evenings[2].bytes = Saved();
  ui_.save_answers = {SaveAnswer::DontSave};
  w().close();
  // Closing ends the program's event loop, and without one running, every
  // later loop of this test program (a day lingering on the map) would end
  // at once; one run of the loop clears that.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_TRUE(ui_.Messages().empty());

  Start();
  w().Run("cntKiroku");
  ASSERT_TRUE(k());
  EXPECT_EQ(k()->objectName(), "Kiroku");
  EXPECT_EQ(k()->parentWidget(), &w());
  ASSERT_EQ(List()->count(), 3);
  for (int row = 0; row < 3; ++row) {
    const Evening& e = evenings[2 - row];  // newest first
    EXPECT_EQ(k()->listing().evenings[row].name, e.name);
    EXPECT_TRUE(List()->item(row)->text().startsWith(
        QString::fromUtf8(std::to_string(2026) + "年12月" + std::to_string(31 - row) + "日 16時")))
        << List()->item(row)->text().toStdString();
    EXPECT_FALSE(List()->item(row)->icon().isNull());
  }
  // A date left in the box from before: an evening opened is its own date.
  Note("2027年5月5日16時");
  const std::size_t asked_before = ui_.Of(Asked::Kind::SaveQuestion).size();
  for (int row = 0; row < 3; ++row) {
    const Evening& e = evenings[2 - row];
    Select({row});
    Click("cmdHiraku");
    EXPECT_EQ(Saved(), e.bytes) << e.name;
    EXPECT_EQ(std::get<std::string>(ReadWholeFile(folder_ + "/" + e.name + ".DAT")), e.bytes) << e.name;
    EXPECT_FALSE(w().ObservationsUnsaved());
  }
  // Nothing asked on the way: each opened evening was as kept.
  EXPECT_EQ(ui_.Of(Asked::Kind::SaveQuestion).size(), asked_before);
  EXPECT_TRUE(ui_.Messages().empty());
  // Opened and filed again: still the three evenings under their names.
  w().Run("cntNew2");
  std::vector<std::string> names;
  for (const auto& e : ListArchive(folder_).evenings) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{evenings[2].name, evenings[1].name, evenings[0].name}));
}

TEST_F(Archive, OpeningOverUnsavedEntriesAsksAndLosesNothing) {
  TakeDown(1);
  Note("2026年12月29日16時");
  w().Run("cntNew2");
  TakeDown(2);
  Note("2026年12月30日16時");
  const std::string typed = Saved();
  w().Run("cntKiroku");
  ASSERT_EQ(List()->count(), 1);

  struct Case {
    SaveAnswer answer;
    bool opened;
  } cases[] = {{SaveAnswer::Cancel, false}, {SaveAnswer::DontSave, true}};
  for (const auto& c : cases) {
    const int row = k()->listing().evenings.size() - 1;  // the oldest, the first evening
    ASSERT_EQ(k()->listing().evenings[row].name, "2026/12-29-16");
    Select({row});
    ui_.save_answers = {c.answer};
    Click("cmdHiraku");
    ASSERT_EQ(ui_.Of(Asked::Kind::SaveQuestion).size(), c.opened ? 2u : 1u);
    EXPECT_EQ(Saved() != typed, c.opened);
    // The entries at hand were filed before the question: kept either way.
    auto listing = ListArchive(folder_);
    ASSERT_EQ(listing.evenings.size(), 2u);
    EXPECT_EQ(std::get<EveningFiles>(ReadEvening(folder_, "2026/12-30-16")).entries, typed);
  }
}

TEST_F(Archive, DeletingAsksFirst) {
  for (int n = 1; n <= 2; ++n) {
    TakeDown(n);
    Note("2026年12月" + std::to_string(28 + n) + "日16時");
    w().Run("cntNew2");
  }
  w().Run("cntKiroku");
  ASSERT_EQ(List()->count(), 2);
  struct Case {
    bool yes;
    int left;
  } cases[] = {{false, 2}, {true, 1}};
  for (const auto& c : cases) {
    Select({0});
    ui_.answers = {c.yes};
    Click("cmdSakujo");
    auto questions = ui_.Of(Asked::Kind::Question);
    ASSERT_FALSE(questions.empty());
    EXPECT_NE(questions.back().text.find("2026年12月30日 16時"), std::string::npos);
    EXPECT_EQ(questions.back().title, "記録");
    EXPECT_EQ(List()->count(), c.left);
    EXPECT_EQ(ListArchive(folder_).evenings.size(), static_cast<std::size_t>(c.left));
  }
  EXPECT_FALSE(fs::exists(folder_ + "/2026/12-30-16.DAT"));
  EXPECT_TRUE(fs::exists(folder_ + "/2026/12-29-16.DAT"));
}

// The days go by on the map as the isobar file list plays its files: each
// on the screen in turn, oldest first, for the time set; Esc stops after the
// day on the screen; a broken day is said and skipped; the bulletin at hand
// stays as it was.
TEST_F(Archive, TheDaysPlayedInTurnOnTheMap) {
  for (int n = 1; n <= 4; ++n) {
    TakeDown(n);
    Note("2026年12月" + std::to_string(26 + n) + "日16時");
    w().Run("cntNew2");
  }
  TakeDown(5);
  const std::string at_hand = Saved();
  w().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
  w().Run("cntKiroku");
  ASSERT_EQ(List()->count(), 4);
  auto* seconds = k()->findChild<QDoubleSpinBox*>("txtJikan");
  ASSERT_DOUBLE_EQ(seconds->value(), 1);
  seconds->setValue(0.05);

  struct Case {
    const char* what;
    std::vector<int> selected;
    int esc_after;  // the day (list row) after which Esc is pressed; -1 none
    std::vector<int> shown;
  } cases[] = {
      {"every day", {}, -1, {3, 2, 1, 0}},
      {"one selected is every day", {1}, -1, {3, 2, 1, 0}},
      {"from one selected to another", {0, 2}, -1, {2, 1, 0}},
      {"Esc during the first", {}, 3, {3}},
      {"Esc during the third", {}, 1, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select({});
    List()->clearSelection();
    for (int r : c.selected) List()->item(r)->setSelected(true);
    std::vector<int> shown;
    std::vector<QImage> frames;
    auto connection = QObject::connect(k(), &Kiroku::EveningShown, [&](int row) {
      shown.push_back(row);
      frames.push_back(w().picture()->grab().toImage());
      if (row == c.esc_after)
        QCoreApplication::postEvent(&w(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    Click("cmdHyouzi");
    QObject::disconnect(connection);
    EXPECT_EQ(shown, c.shown);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << i;
    EXPECT_TRUE(k()->isVisible());
    EXPECT_FALSE(k()->DisplayRunning());
  }
  EXPECT_EQ(Saved(), at_hand);
  EXPECT_TRUE(ui_.Messages().empty());

  // A day whose entries were cut short since: said, skipped, the rest shown.
  const std::string broken = folder_ + "/2026/12-28-16.DAT";
  const std::string bytes = std::get<std::string>(ReadWholeFile(broken));
  ASSERT_FALSE(SaveAtomically(broken, bytes.substr(0, bytes.size() / 3)));
  seconds->setValue(0);
  std::vector<int> shown;
  auto connection = QObject::connect(k(), &Kiroku::EveningShown, [&](int row) { shown.push_back(row); });
  Click("cmdHyouzi");
  QObject::disconnect(connection);
  EXPECT_EQ(shown, (std::vector<int>{3, 1, 0}));
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0].title, "記録の連続表示のエラー");
  EXPECT_NE(ui_.Messages()[0].text.find("2026年12月28日 16時"), std::string::npos);
}

TEST_F(Archive, AFailedFilingLosesNothing) {
  TakeDown(1);
  Note("2026年12月29日16時");
  const std::string typed = Saved();
  // A file where the evening's year folder would go.
  fs::create_directories(folder_);
  ASSERT_FALSE(SaveAtomically(folder_ + "/2026", "not a folder"));
  const auto before = Tree(folder_);
  struct Case {
    bool clear_anyway;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    ui_.answers = {c.clear_anyway};
    w().Run("cntNew2");
    auto messages = ui_.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.find("記録のフォルダーを作れませんでした。"), std::string::npos);
    EXPECT_EQ(w().model().Empty(), c.clear_anyway);
    if (!c.clear_anyway) {
      EXPECT_EQ(Saved(), typed);
    }
    EXPECT_EQ(Tree(folder_), before);
  }
}

TEST_F(Archive, AnEveningKeepsItsScoreMapAndIsobars) {
  TakeDown(2);
  Note("2026年12月29日16時");
  // The published bulletin: the same with one pressure different.
  const std::string typed = Saved();
  w().model().PutStation(0, {1, 3, 1, 1018, 5}, "row");
  const std::string published_path = dir_.path().toStdString() + "/published.DAT";
  ASSERT_FALSE(SaveAtomically(published_path, Saved()));
  w().model().Undo();
  ASSERT_EQ(Saved(), typed);
  ui_.files = {ScriptedUi::Chosen(published_path)};
  w().Run("cntSyougou");
  w().Run("cntTouatu2");
  w().Run("cntNew2");

  const auto listing = ListArchive(folder_);
  ASSERT_EQ(listing.evenings.size(), 1u);
  const ArchivedEvening& e = listing.evenings[0];
  ASSERT_TRUE(e.score);
  EXPECT_EQ(e.score->published - e.score->right, 1);
  EXPECT_EQ(WorstPart(*e.score), 0);
  EXPECT_TRUE(e.has_isobars);
  EXPECT_TRUE(e.has_thumbnail);
  auto files = std::get<EveningFiles>(ReadEvening(folder_, e.name));
  EXPECT_NE(files.score->find("気圧"), std::string::npos);
  EXPECT_NE(files.thumbnail->find("width=\"160\""), std::string::npos);

  w().Run("cntKiroku");
  auto* plot = k()->findChild<ScorePlot*>("picTokuten");
  ASSERT_TRUE(plot);
  ASSERT_EQ(plot->points().size(), 1u);
  EXPECT_DOUBLE_EQ(plot->points()[0].share, double(e.score->right) / e.score->published);
  EXPECT_EQ(plot->points()[0].worst, 0);
  // Opened back, the kept field is the entries' field again.
  Select({0});
  Click("cmdHiraku");
  EXPECT_TRUE(w().model().FieldCurrent());
}

// A new bulletin starts with its observation date box empty in every entry
// window: the evening after is filed under its own take-down's hour, not as
// another take of the date left from before, and a date noted anew is its own.
TEST_F(Archive, ANewBulletinDoesNotCarryTheDateBefore) {
  TakeDown(1);
  Note("2026年12月29日16時");
  w().Run("cntNew2");
  for (QWidget* win :
       {static_cast<QWidget*>(w().tenki()), static_cast<QWidget*>(w().kaiyou()), static_cast<QWidget*>(w().gyogyou())})
    EXPECT_EQ(win->findChild<QLineEdit*>("kansokubi")->text(), "") << win->objectName().toStdString();
  TakeDown(2);
  w().Run("cntNew2");
  TakeDown(3);
  Note("2025年1月2日18時");
  w().Run("cntNew2");
  std::vector<std::string> names;
  for (const auto& e : ListArchive(folder_).evenings) names.push_back(e.name);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "2026/12-29-16"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "2025/01-02-18"), 1);
  // The one not noted: under the hour it began, a first take.
  for (const std::string& n : names) EXPECT_EQ(ParseEveningName(n)->second, 1) << n;
  EXPECT_TRUE(ui_.Messages().empty());
}

// The folder is chosen once and remembered: the next start lists what is
// kept there; a choice cancelled changes nothing.
TEST_F(Archive, TheFolderChosenIsRemembered) {
  const std::string other = dir_.path().toStdString() + "/other";
  ASSERT_TRUE(fs::create_directories(other));
  EveningFiles kept;
  kept.entries = std::get<std::string>(ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/WINTER.DAT"));
  ASSERT_FALSE(soraz::FileEvening(other, "2026/12-29-16", kept));
  w().Run("cntKiroku");
  EXPECT_EQ(List()->count(), 0);
  ui_.folders = {};  // cancelled
  Click("cmdFolder");
  EXPECT_EQ(w().ArchiveFolder(), folder_);
  ui_.folders = {other};
  Click("cmdFolder");
  EXPECT_EQ(w().ArchiveFolder(), other);
  EXPECT_EQ(List()->count(), 1);
  EXPECT_EQ(RememberedArchiveFolder(), other);
  // Without a choice remembered, the user's documents.
  RememberArchiveFolder("");
  EXPECT_EQ(RememberedArchiveFolder(),
            (QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Soraz").toStdString());
}

}  // namespace
}  // namespace soraz
