// The check from the menu: its list, the way from a line to the row that
// needs correcting, and the switch that checks before the isobars.
#include "entry/buddy_check_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/TENKU10.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "entry/combo_list.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "support/render_run.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

class BuddyCheckWindow : public ::testing::Test {
 protected:
  ScriptedUi ui;
  Tenku10 w{ui};
  ObservationStore& s = w.store();

  void SetUp() override {
    ui.files = {ScriptedUi::Chosen(std::string(SORAZ_SOURCE_DIR) + "/samples/WINTER.DAT")};
    w.Run("cntLoad");
    ASSERT_EQ(s.TenkiData[StationIndex("大阪")][4] > 0, true);
    ui.asked.clear();
  }

  int StationIndex(std::string_view name) const {
    for (int k = 0; k < s.TitenSu; ++k)
      if (s.TitenMei[k] == name) return k;
    return -1;
  }

  QTreeWidget* List() const { return w.tenken()->findChild<QTreeWidget*>("lstTenken"); }

  // A slip planted as a correction in the window would make it: through the
  // model, which the check reads.
  void Station(int i, int field, int value) {
    StationReport r = w.model().stations()[i].report;
    int32_t* fields[] = {nullptr, &r.direction, &r.force, &r.weather, &r.pressure, &r.temperature};
    *fields[field] = value;
    ASSERT_EQ(w.model().PutStation(i, r, w.model().stations()[i].row), EditResult::Done);
  }
  void ShipPressure(int k, int value) {
    ShipReport r = w.model().ships()[k].report;
    r.pressure = value;
    ASSERT_EQ(w.model().PutShip(k, r, w.model().ships()[k].row), EditResult::Done);
  }

  // The line of the list that names `name`, -1 when none does.
  int LineOf(const QString& name) const {
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      if (List()->topLevelItem(i)->text(1) == name) return i;
    return -1;
  }
};

TEST_F(BuddyCheckWindow, ListsWhatDoesNotFitAndChangesNothing) {
  const int osaka = StationIndex("大阪");
  Station(osaka, 4, s.TenkiData[osaka][4] + 10);
  const std::string before = WriteObservationFile(s);
  const Grid grid = s.KiatuGrid;
  w.Run("cntTenken");
  ASSERT_NE(w.tenken(), nullptr);
  EXPECT_TRUE(w.tenken()->isVisible());
  EXPECT_EQ(w.tenken()->parentWidget(), &w) << "a tool window of the map window";
  const int line = LineOf("大阪");
  ASSERT_GE(line, 0);
  EXPECT_EQ(List()->topLevelItem(line)->text(0), "気圧");
  EXPECT_EQ(List()->topLevelItem(line)->text(2), QString::number(s.TenkiData[osaka][4]));
  EXPECT_EQ(WriteObservationFile(s), before);
  EXPECT_EQ(s.KiatuGrid, grid);
  EXPECT_TRUE(ui.asked.empty());
}

TEST_F(BuddyCheckWindow, ChoosingALineSelectsItsRowInItsEntryWindow) {
  const int osaka = StationIndex("大阪");
  Station(osaka, 4, s.TenkiData[osaka][4] + 10);
  ShipPressure(3, s.SenpakuData[3][4] + 12);
  w.Run("cntTenken");

  List()->setCurrentItem(List()->topLevelItem(LineOf("大阪")));
  QTest::keyClick(List(), Qt::Key_Return);
  EXPECT_TRUE(w.tenki()->isVisible());
  EXPECT_EQ(w.tenki()->findChild<ComboList*>("KansokuData")->Selected(), osaka);

  int ship_line = -1;
  for (int i = 0; i < static_cast<int>(w.tenken()->findings().size()); ++i)
    if (w.tenken()->findings()[i].report == ReportKind::Ship) ship_line = i;
  ASSERT_GE(ship_line, 0) << FormatFindings(w.tenken()->findings());
  List()->setCurrentItem(List()->topLevelItem(ship_line));
  QTest::keyClick(List(), Qt::Key_Return);
  EXPECT_TRUE(w.kaiyou()->isVisible());
  EXPECT_EQ(w.kaiyou()->findChild<ComboList*>("KansokuData")->Selected(), 3);
}

TEST_F(BuddyCheckWindow, EveryColumnShowsAtItsSizeAndTheWindowGrowsWithIt) {
  // Stations far apart, マニラ out of range: its line has a value, an
  // expectation and a reason, and the line of the reports not judged lists
  // names that once widened the name column.
  w.model().Clear();
  for (auto [name, p] : {std::pair{"石垣島", 1012},
                         {"稚内", 1020},
                         {"父島", 1016},
                         {"香港", 1018},
                         {"北京", 1030},
                         {"ﾊﾊﾞﾛﾌｽｸ", 1032},
                         {"ｼﾝｼﾙ島", 1008},
                         {"漢口", 1026},
                         {"マニラ", 1095}}) {
    const int k = StationIndex(name);
    ASSERT_EQ(w.model().PutStation(k, {0, 3, 1, p, 15}, w.model().stations()[k].name), EditResult::Done);
  }
  w.Run("cntTenken");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.tenken()));
  QTreeWidget* list = List();
  const QFontMetrics fm(list->font());
  const int shown = list->viewport()->width();
  int judged = 0, spanned = 0;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    SCOPED_TRACE(item->text(0).toStdString() + " " + item->text(1).toStdString());
    if (item->isFirstColumnSpanned()) {
      ++spanned;
      EXPECT_TRUE(item->text(0).startsWith(QString::fromUtf8("点検せず："))) << item->text(0).toStdString();
      EXPECT_LE(fm.horizontalAdvance(item->text(0)),
                std::max(shown, w.tenken()->screen()->availableGeometry().width()));
      continue;
    }
    ++judged;
    for (int c = 0; c < list->columnCount(); ++c)
      EXPECT_LE(fm.horizontalAdvance(item->text(c)), list->columnWidth(c)) << "column " << c;
  }
  EXPECT_EQ(judged, 1);
  // The words the page shows too: the line above the list and the heads.
  EXPECT_EQ(w.tenken()->findChild<QLabel*>("lblTenken")->text().toStdString(),
            "周囲と合わない報告が 1 件あります。行を選ぶと入力の窓で直せます。");
  QStringList heads;
  for (int c = 0; c < list->columnCount(); ++c) heads << list->headerItem()->text(c);
  EXPECT_EQ(heads.join(QLatin1Char('|')).toStdString(), "項目|報告|入力|周囲から|理由");
  EXPECT_EQ(spanned, 1);
  // Every column in sight, the reason whole, without scrolling sideways.
  const QHeaderView* header = list->header();
  for (int c = 0; c < list->columnCount(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_LE(header->sectionViewportPosition(c) + list->columnWidth(c), shown);
  }
}

TEST_F(BuddyCheckWindow, AltAloneGoesOnToTheMapsMenusAndAltWithAKeyStays) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const struct {
    std::vector<Qt::Key> keys;  // pressed in turn, Alt held down for the whole of them
    bool to_the_menus;
  } cases[] = {
      {{}, true},            // Alt tapped alone
      {{Qt::Key_M}, false},  // Alt+M: もどる
      {{Qt::Key_X}, false},  // Alt with a key that means nothing here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.empty() ? "Alt" : "Alt+" + QKeySequence(c.keys[0]).toString().toStdString());
    w.menuBar()->setActiveAction(nullptr);
    w.Run("cntTenken");
    QWidget* check = w.tenken();
    check->activateWindow();
    QApplication::setActiveWindow(check);
    ASSERT_TRUE(QTest::qWaitForWindowActive(check));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
    for (Qt::Key k : c.keys) QTest::keyClick(focus, k, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key_Alt);
    if (c.to_the_menus) {
      // The map in front with its first menu marked: the cursor keys go on
      // from there.
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 5000));
      EXPECT_EQ(w.menuBar()->activeAction(), w.Action("cntFile"));
    } else {
      EXPECT_EQ(w.menuBar()->activeAction(), nullptr);
    }
  }
}

TEST_F(BuddyCheckWindow, CheckingBeforeDrawingAsksOnlyWhenSomethingDoesNotFit) {
  QAction* before_drawing = w.Action("cntTenkenMae");
  ASSERT_TRUE(before_drawing->isCheckable());
  EXPECT_FALSE(before_drawing->isChecked());
  const int osaka = StationIndex("大阪");
  Station(osaka, 4, s.TenkiData[osaka][4] + 10);

  // Off: the isobars are drawn as always.
  w.Run("cntTouatu2");
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_TRUE(s.FieldComputed());

  before_drawing->trigger();
  ASSERT_TRUE(before_drawing->isChecked());
  s.InvalidatePressureField();
  ui.answers = {false};
  w.Run("cntTouatu2");
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].text, "周囲と合わない報告があります。\r\nこのまま等圧線を描きますか");
  EXPECT_FALSE(s.FieldComputed()) << "No leaves the map for a look at the list first";
  EXPECT_TRUE(w.tenken()->isVisible());

  ui.answers = {true};
  w.Run("cntTouatu2");
  EXPECT_TRUE(s.FieldComputed());

  // The slip corrected, the check finds nothing that needs asking about
  // beyond 父島's warm winter, which is weather and not a slip.
  Station(osaka, 4, s.TenkiData[osaka][4] - 10);
  Station(StationIndex("父島"), 5, 8);
  ui.asked.clear();
  w.Run("cntTouatu2");
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_TRUE(s.FieldComputed());
}

// What the window lists is what soraz-render --inspect lists for the file
// the window would save, whatever the map went through meanwhile (a field
// computed and corrected by hand, an isobar file over the point list, the
// style switched), and the list follows each change of the entries.
TEST_F(BuddyCheckWindow, TheListIsWhatTheRendererFindsInTheSavedFileAtEveryMoment) {
  QTemporaryDir dir;
  int saves = 0;
  auto agree = [&](const char* moment) {
    SCOPED_TRACE(moment);
    QCoreApplication::processEvents();  // the list is judged again after the event
    const std::string path = (dir.path() + QString("/%1.DAT").arg(++saves)).toStdString();
    ui.files.push_back(ScriptedUi::Chosen(path));
    w.Run("cntSave");
    const Outcome inspect = Render({"--inspect", path});
    ASSERT_EQ(inspect.status, 0) << inspect.err;
    EXPECT_EQ(FormatFindings(w.tenken()->findings()), inspect.out);
    EXPECT_EQ(List()->topLevelItemCount(), static_cast<int>(w.tenken()->findings().size()));
  };
  const int osaka = StationIndex("大阪");
  w.Run("cntTenken");
  agree("as read");
  Station(osaka, 4, s.TenkiData[osaka][4] + 10);
  QCoreApplication::processEvents();
  ASSERT_GE(LineOf("大阪"), 0) << "the list follows a correction";
  ShipPressure(3, s.SenpakuData[3][4] + 12);
  agree("slips planted");

  // The map's own state: a field, corrected by hand, and the style.
  w.Run("cntTouatu2");
  s.KiatuGrid[10][10] += 800;
  w.Run("cntKisyoutyou");
  agree("after drawing, a hand correction and the style");
  // An isobar file puts its own points over the ships in the store.
  const std::string cnt = (dir.path() + "/A.CNT").toStdString();
  ui.files.push_back(ScriptedUi::Chosen(cnt));
  w.Run("cntTSave");
  ui.files.push_back(ScriptedUi::Chosen(cnt));
  w.Run("cntTLoad");
  agree("after an isobar file");

  Station(osaka, 4, s.TenkiData[osaka][4] - 10);
  QCoreApplication::processEvents();
  EXPECT_LT(LineOf("大阪"), 0) << "the corrected slip leaves the list";
  agree("corrected");
  w.Run("cntNew2");
  agree("cleared");
  w.Run("cntUndo");
  agree("undone");
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace soraz
