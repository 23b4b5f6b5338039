// The entry windows as views of the bulletin model, as the listener meets
// them in the program: an entry in one window shows in every other, choosing
// a row to correct brings its report into the inputs, undo and redo reach
// every change, and the row being written stays in sight.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/TENKU10.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "entry/buddy_check_window.h"
#include "store/file_io.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

constexpr int kOsaka = 12;
const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

class EntryViews : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedUi ui;
  Tenku10 w{ui};
  ObservationStore& s = w.store();

  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

  ComboList* Rows(QWidget* window) { return Find<ComboList>(window, "KansokuData"); }
  NumericBox* Box(QWidget* window, const char* name) { return Find<NumericBox>(window, name); }
  ComboList* Codes(QWidget* window, const char* name) { return Find<ComboList>(window, name); }

  void Open(const char* command, QWidget* window) {
    w.Run(command);
    ShowActive(window);
  }
  void Read(const std::string& file) {
    ui.save_answers.push_back(SaveAnswer::DontSave);
    ui.files.push_back(ScriptedUi::Chosen(file));
    w.Run("cntLoad");
  }
  // The bytes "気象観測データ保存" writes now.
  std::string Saved() {
    const std::string path = Path("state.DAT");
    ui.files.push_back(ScriptedUi::Chosen(path));
    w.Run("cntSave");
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

// Correcting one value of a report that is there keeps every other value:
// choosing its row, by typing its name, by a click or from the check, puts
// its report into the inputs.
TEST_F(EntryViews, CorrectingOneValueKeepsTheOthers) {
  Read(kSamples + "WINTER.DAT");
  Tenki1* t = w.tenki();
  Open("cntTenki", t);
  const StationReport osaka = w.model().stations()[kOsaka].report;
  ASSERT_GT(osaka.force, 0);
  struct Way {
    const char* what;
    std::function<void()> choose;
  } ways[] = {
      {"typed",
       [&] {
         FocusOn(t, "KansokuData");
         // The listener clears the field (Ctrl+A, or a triple click) and types.
         Rows(t)->findChild<QLineEdit*>()->clear();
         Type(QString::fromStdString(s.TitenMei[kOsaka]));
       }},
      {"clicked",
       [&] {
         QListWidget* list = Rows(t)->List();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(kOsaka)).center());
       }},
      {"from the check",
       [&] {
         w.Run("cntTenken");
         ShowActive(w.tenki());  // the check's line was chosen
         Rows(t)->Select(-1);
         emit w.tenken()->reportChosen(ReportKind::Station, kOsaka);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // The inputs hold another station's values, as after entering one.
    Rows(t)->Select(0);
    Codes(t, "Huukou")->Select(3);
    Box(t, "Huuryoku")->setText("9");
    Codes(t, "Tenki")->Select(5);
    Box(t, "Ondo")->setText("-7");
    way.choose();
    ASSERT_EQ(Rows(t)->Selected(), kOsaka);
    Box(t, "Kiatu")->setText("1001");
    Click(t, "Tugi");
    const StationReport now = w.model().stations()[kOsaka].report;
    EXPECT_EQ(now.pressure, 1001);
    EXPECT_EQ(now.direction, osaka.direction);
    EXPECT_EQ(now.force, osaka.force);
    EXPECT_EQ(now.weather, osaka.weather);
    EXPECT_EQ(now.temperature, osaka.temperature);
    w.Run("cntUndo");
  }
  if (w.tenken()) w.tenken()->close();
}

// The row the list shows selected when the entries change under it (a file
// read with the window open, or the window opened after it) shows its own
// report: "データ入力" after changing only the pressure keeps the rest.
TEST_F(EntryViews, TheSelectedRowShowsItsReportWhenTheEntriesChangeUnderIt) {
  for (bool open_first : {true, false}) {
    SCOPED_TRACE(open_first ? "the window open while reading" : "the window opened after reading");
    Tenki1* t = w.tenki();
    if (open_first) Open("cntTenki", t);
    Read(kSamples + "WINTER.DAT");
    if (!open_first) Open("cntTenki", t);
    const StationReport first = w.model().stations()[0].report;
    ASSERT_GT(first.pressure, 0);
    Box(t, "Kiatu")->setText(QString::number(first.pressure - 3));
    Click(t, "Tugi");
    const StationReport now = w.model().stations()[0].report;
    EXPECT_EQ(now.pressure, first.pressure - 3);
    EXPECT_EQ(now.direction, first.direction);
    EXPECT_EQ(now.force, first.force);
    EXPECT_EQ(now.weather, first.weather);
    EXPECT_EQ(now.temperature, first.temperature);
    t->close();
    w.Run("cntNew2");
  }
}

// Taking the bulletin down in order: a station without a report leaves the
// inputs as the last entry left them.
TEST_F(EntryViews, ARowWithoutAReportLeavesTheInputs) {
  Tenki1* t = w.tenki();
  Open("cntTenki", t);
  Rows(t)->Select(3);
  Codes(t, "Huukou")->Select(2);
  Box(t, "Huuryoku")->setText("4");
  Box(t, "Kiatu")->setText("1008");
  Box(t, "Ondo")->setText("12");
  Click(t, "Tugi");
  ASSERT_EQ(Rows(t)->Selected(), 4);
  EXPECT_EQ(Box(t, "Kiatu")->text(), "1008");
  Rows(t)->Select(9);
  EXPECT_EQ(Codes(t, "Huukou")->Selected(), 2);
  EXPECT_EQ(Box(t, "Huuryoku")->text(), "4");
  EXPECT_EQ(Box(t, "Ondo")->text(), "12");
}

// The same for a ship and a fishery item.
TEST_F(EntryViews, CorrectingAShipOrAnItemKeepsTheOtherValues) {
  Read(kSamples + "WINTER.DAT");
  ASSERT_GE(w.model().ships().size(), 3u);
  ASSERT_GE(w.model().items().size(), 2u);
  Kaiyou1* k = w.kaiyou();
  Open("cntSenpaku", k);
  const ShipReport ship = w.model().ships()[1].report;
  Box(k, "Hokui")->setText("59");
  Box(k, "Huuryoku")->setText("11");
  Rows(k)->Select(1);
  Box(k, "Kiatu")->setText("999");
  Click(k, "Tugi");
  ShipReport corrected = ship;
  corrected.pressure = 999;
  const ShipReport now = w.model().ships()[1].report;
  EXPECT_EQ(std::tie(now.latitude, now.longitude, now.direction, now.force, now.weather, now.pressure),
            std::tie(corrected.latitude, corrected.longitude, corrected.direction, corrected.force, corrected.weather,
                     corrected.pressure));

  Gyogyou* g = w.gyogyou();
  Open("cntGyogyou", g);
  int centre = -1;
  for (std::size_t i = 0; i + 1 < w.model().items().size(); ++i)
    if (w.model().items()[i].pressure > 0) centre = static_cast<int>(i);
  ASSERT_GE(centre, 0);
  const FisheryLine item = w.model().items()[centre];
  Box(g, "Hokui")->setText("15");
  Rows(g)->Select(centre);
  Box(g, "Kiatu")->setText("1044");
  Click(g, "Tugi");
  const FisheryLine& after = w.model().items()[centre];
  EXPECT_EQ(after.kind, item.kind);
  EXPECT_EQ(after.latitude, item.latitude);
  EXPECT_EQ(after.longitude, item.longitude);
  EXPECT_EQ(after.pressure, 1044);
}

// Two views of one model: what one window enters, the other shows.
TEST_F(EntryViews, AnEntryInOneWindowShowsInEveryOther) {
  Kaiyou1 second(w.model(), ui);
  second.Load();
  Kaiyou1* k = w.kaiyou();
  Open("cntSenpaku", k);
  Box(k, "Hokui")->setText("41");
  Click(k, "Tugi");
  ASSERT_EQ(second.RowCount(), 1);
  EXPECT_EQ(second.RowText(0), k->RowText(0));
  // A file read and an undo reach every window.
  Read(kSamples + "SPRING.DAT");
  EXPECT_EQ(second.RowCount(), static_cast<int>(w.model().ships().size()));
  EXPECT_EQ(w.tenki()->RowText(kOsaka), QString::fromStdString(w.model().stations()[kOsaka].row));
  w.Run("cntUndo");
  EXPECT_EQ(second.RowCount(), 1);
  EXPECT_EQ(w.tenki()->RowText(kOsaka), QString::fromStdString(s.TitenMei[kOsaka]));
}

// A session as a listener might have it: every step taken back returns the
// file saved before it, byte for byte, and every step redone the one after.
TEST_F(EntryViews, UndoAndRedoWalkTheWholeSessionByteForByte) {
  const std::string text = kSamples + "TYPHOON.TXT";
  std::vector<std::string> states{Saved()};
  Tenki1* t = w.tenki();
  Kaiyou1* k = w.kaiyou();
  const std::function<void()> steps[] = {
      [&] {
        Open("cntTenki", t);
        Rows(t)->Select(kOsaka);
        Box(t, "Kiatu")->setText("1012");
        Click(t, "Tugi");
      },
      [&] {
        Open("cntSenpaku", k);
        Box(k, "Hokui")->setText("30");
        Click(k, "Tugi");
      },
      [&] {
        Box(k, "Hokui")->setText("33");
        Click(k, "Tugi");
      },
      [&] {
        Rows(k)->Select(0);
        Click(k, "cmdDelete");
      },
      [&] { w.Run("cntNew2"); },
      [&] { Read(kSamples + "WINTER.DAT"); },
      [&] {
        ui.save_answers.push_back(SaveAnswer::DontSave);
        ui.files.push_back(ScriptedUi::Chosen(text));
        w.Run("cntBunLoad");
      },
  };
  for (const auto& step : steps) {
    step();
    states.push_back(Saved());
    ASSERT_NE(states.back(), states[states.size() - 2]);
  }
  EXPECT_TRUE(w.Action("cntUndo")->isEnabled());
  EXPECT_FALSE(w.Action("cntRedo")->isEnabled());
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    w.Run("cntUndo");
    EXPECT_EQ(Saved(), states[i]) << "undone to " << i;
  }
  EXPECT_FALSE(w.Action("cntUndo")->isEnabled());
  for (std::size_t i = 1; i < states.size(); ++i) {
    w.Run("cntRedo");
    EXPECT_EQ(Saved(), states[i]) << "redone to " << i;
  }
  EXPECT_EQ(ui.Messages().size(), 0u);
}

TEST_F(EntryViews, UndoingBackToTheSavedEntriesLeavesNothingUnsaved) {
  Read(kSamples + "WINTER.DAT");
  EXPECT_FALSE(w.ObservationsUnsaved());
  w.Run("cntNew2");
  EXPECT_TRUE(w.ObservationsUnsaved());
  w.Run("cntUndo");
  EXPECT_FALSE(w.ObservationsUnsaved()) << "the entries read are back";
  // And so closing the map window asks nothing.
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(ui.asked.empty() || ui.asked.back().kind != Asked::Kind::SaveQuestion);
}

// Ctrl+Z takes the last entry back from the window it was typed in, with
// the focus in a number box too, and Ctrl+Y brings it again.
TEST_F(EntryViews, CtrlZAndCtrlYWorkInTheEntryWindows) {
  Kaiyou1* k = w.kaiyou();
  Open("cntSenpaku", k);
  Box(k, "Hokui")->setText("44");
  Click(k, "Tugi");
  ASSERT_EQ(k->RowCount(), 1);
  FocusOn(k, "Kiatu");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(k->RowCount(), 0);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(k->RowCount(), 1);
  EXPECT_EQ(s.SenpakuIti[0][field::kLatitude], 44);
}

// The row about to be written is in sight however long the list has grown.
TEST_F(EntryViews, TheRowBeingWrittenStaysInSight) {
  struct Case {
    const char* command;
    QWidget* window;
  } cases[] = {{"cntSenpaku", w.kaiyou()}, {"cntGyogyou", w.gyogyou()}, {"cntTenki", w.tenki()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Open(c.command, c.window);
    for (int i = 0; i < 40; ++i) {
      Click(c.window, "Tugi");
      QCoreApplication::processEvents();
      QListWidget* list = Rows(c.window)->List();
      const int row = Rows(c.window)->Selected();
      ASSERT_GE(row, 0);
      const QRect item = list->visualItemRect(list->item(row));
      const QRect in_window(list->viewport()->mapTo(c.window, item.topLeft()), item.size());
      ASSERT_TRUE(list->viewport()->rect().contains(item)) << "row " << row << " within the list";
      ASSERT_TRUE(c.window->rect().contains(in_window)) << "row " << row << " within the window";
    }
  }
}

}  // namespace
}  // namespace soraz
