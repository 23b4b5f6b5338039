// The isobar file list window: building the list, deleting from it, and the
// continuous display on the main window's map, file after file, with broken
// files skipped and reported.
#include "isobar_edit/CONT.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/TENKU10.h"
#include "engine/correction.h"
#include "store/isobar_file.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Watches the map area and notes, at each paint, how many items the map's
// point list then had: one note per file that reached the screen.
class PaintWatch : public QObject {
 public:
  // The filter sees the picture's events until this object is destroyed. Start watching after the
  // window is exposed, or its first paint, with no file loaded, may be noted too.
  PaintWatch(QWidget* picture, const ObservationStore& s) : s_(s) { picture->installEventFilter(this); }
  std::vector<int> seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && (seen.empty() || seen.back() != s_.ItemsInPointList()))
      seen.push_back(s_.ItemsInPointList());
    return false;
  }

 private:
  const ObservationStore& s_;
};

class ContWindow : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // The order matters: the main window is given ui, and s is a reference into that window's store,
  // so the three have to be made in this sequence.
  ScriptedUi ui;
  Tenku10 w{ui};
  ObservationStore& s = w.store();

  void SetUp() override {
    w.Run("cntRenzoku");
    ASSERT_DOUBLE_EQ(Seconds()->value(), 1);
    Seconds()->setValue(0);  // at once: the tests need not watch
  }

  Cont* c() { return w.cont(); }
  void PutTwoShips() {
    for (int k = 0; k < 2; ++k) ASSERT_EQ(w.model().PutShip(k, {30, 140, 1, 2, 3, 1004}, "row"), EditResult::Done);
  }
  QDoubleSpinBox* Seconds() { return c()->findChild<QDoubleSpinBox*>("txtJikan"); }
  QListWidget* List() { return c()->findChild<QListWidget*>("lstFiles"); }
  void Click(const char* name) { c()->findChild<QPushButton*>(name)->click(); }
  QStringList Entries() {
    QStringList out;
    for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
    return out;
  }
  void Add(std::initializer_list<const char*> names) {
    for (const char* n : names) ui.files.push_back(ScriptedUi::Chosen(n));
    Click("cmdLoad");  // the dialog is cancelled once the names run out
  }
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }

  // An isobar file whose grid starts at `base` and which holds `highs` highs.
  std::string IsobarFile(const std::string& name, int32_t base, int highs) {
    ObservationStore f;
    // Rising by 30 with ix and 20 with iy, the grid has a slope to draw isobars from: base 100000
    // gives 100000 at [0][0] and 100000 + 750 + 500 = 101250 at [25][25]. Different bases and
    // numbers of highs tell the files apart in the store and on the map.
    for (int ix = 0; ix <= 25; ++ix)
      for (int iy = 0; iy <= 25; ++iy) f.KiatuGrid[ix][iy] = base + 30 * ix + 20 * iy;
    // The first 54 places of the point list belong to the stations, so the highs start at index 54
    // and the count is 54 + highs; three highs give 57.
    for (int k = 0; k < highs; ++k) {
      f.TitenMei[54 + k] = "高気圧";
      f.KiatuTen[54 + k] = {100 + 40 * k, 150};
    }
    f.KiatuTenSu = 54 + highs;
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << WriteIsobarFile(f);
    return path;
  }
};

TEST_F(ContWindow, IsBuiltAsItsLayoutTableSays) {
  EXPECT_EQ(c()->objectName(), "Cont");
  EXPECT_EQ(c()->windowTitle(), QString::fromUtf8("等圧線連続表示"));
  // One row taller than the list and its buttons: the time each file stays.
  EXPECT_EQ(c()->size(), QSize(256, 250));
  EXPECT_TRUE(c()->isVisible());
  // Places are in twips at 15 to the pixel, and every number in the table divides evenly: the
  // buttons' 1080 by 585 is 72 by 39 pixels. The list and the number box have an empty text
  // because the loop compares texts only for buttons and labels.
  struct Control {
    const char* name;
    const char* text;
    int left, top, width, height;  // twips
  };
  const Control controls[] = {
      {"Label1", "「追加」でファイルを選んでから", 0, 0, 3735, 255},
      {"Label2", "表示をクリックすると連続で等圧", 0, 240, 3765, 255},
      {"Label3", "線を表示します。", 0, 480, 3750, 255},
      {"lstFiles", "", 0, 840, 2775, 2460},
      {"cmdLoad", "追　加", 2760, 840, 1080, 585},
      {"cmdDelete", "削　除", 2760, 1440, 1080, 585},
      {"cmdHyouzi", "表　示", 2760, 2040, 1080, 585},
      {"cmdEnd", "もどる", 2760, 2640, 1080, 585},
      {"Label4", "１枚の表示時間（秒）", 0, 3390, 2640, 255},
      {"txtJikan", "", 2760, 3300, 1080, 405},
  };
  for (const Control& k : controls) {
    SCOPED_TRACE(k.name);
    auto* widget = c()->findChild<QWidget*>(k.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), QRect(k.left / 15, k.top / 15, k.width / 15, k.height / 15));
    if (auto* b = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(b->text(), QString::fromUtf8(k.text));
      EXPECT_EQ(b->palette().color(QPalette::Button), QColor(192, 192, 192));
    }
    if (auto* l = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(l->text(), QString::fromUtf8(k.text));
    }
  }
  EXPECT_EQ(c()->palette().color(QPalette::Window), QColor(255, 255, 255));
}

TEST_F(ContWindow, AddingGoesAfterTheSelectionOverTheEntryThere) {
  Add({"A", "B", "C"});
  EXPECT_EQ(Entries(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(List()->currentRow(), 2);
  ASSERT_EQ(ui.asked.size(), 4u);  // three names and the cancel
  for (const Asked& a : ui.asked) {
    EXPECT_EQ(a.request.title, "等圧線データ連続読みこみ");
    EXPECT_EQ(a.request.pattern, "*.cnt");
    EXPECT_EQ(a.request.back_colour, Rgb(192, 192, 255));
    EXPECT_EQ(a.request.DialogMode, 0);
  }

  // A new name is written to the row after the selection and becomes the selection itself. From A,
  // the X goes over B and C stays; then Y goes over C in row 2, and Z, with no row 3 to replace,
  // is appended.
  List()->setCurrentRow(0);
  Add({"X"});
  EXPECT_EQ(Entries(), (QStringList{"A", "X", "C"}));
  EXPECT_EQ(List()->currentRow(), 1);
  Add({"Y", "Z"});
  EXPECT_EQ(Entries(), (QStringList{"A", "X", "Y", "Z"}));
  EXPECT_EQ(List()->currentRow(), 3);
  // A cancel right away adds nothing.
  Add({});
  EXPECT_EQ(Entries().size(), 4);
}

TEST_F(ContWindow, DeletingSelectsTheEntryBeforeAndNothingAfterTheFirst) {
  Add({"A", "B", "C"});
  List()->setCurrentRow(1);
  // Row 1 goes and row 0 is selected; deleting row 0 then leaves no row before it, so nothing is
  // selected although C remains.
  Click("cmdDelete");
  EXPECT_EQ(Entries(), (QStringList{"A", "C"}));
  EXPECT_EQ(List()->currentRow(), 0);
  Click("cmdDelete");
  EXPECT_EQ(Entries(), (QStringList{"C"}));
  EXPECT_EQ(List()->currentRow(), -1);
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  Click("cmdDelete");  // nothing selected: nothing happens
  EXPECT_EQ(Entries(), (QStringList{"C"}));
  // With no selection a new file goes first, over "C".
  Add({"D"});
  EXPECT_EQ(Entries(), (QStringList{"D"}));
}

TEST_F(ContWindow, BackOnlyHidesAndTheListStaysForTheNextOpening) {
  Add({"A", "B"});
  Cont* first = c();
  Click("cmdEnd");
  EXPECT_FALSE(first->isVisible());
  w.Run("cntRenzoku");
  EXPECT_EQ(c(), first);
  EXPECT_TRUE(c()->isVisible());
  EXPECT_EQ(Entries(), (QStringList{"A", "B"}));
  // Closed by the window system it is only hidden too.
  c()->close();
  // Carries out any deletion the close may have put off, so that a window destroyed by closing
  // would be found out by the next opening.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w.Run("cntRenzoku");
  EXPECT_EQ(c(), first);
  EXPECT_EQ(Entries(), (QStringList{"A", "B"}));
}

TEST_F(ContWindow, AnEmptyListHidesTheWindowAndDrawsNothing) {
  PutTwoShips();
  const QImage before = w.canvas().Composed();
  Click("cmdHyouzi");
  EXPECT_FALSE(c()->isVisible());
  EXPECT_EQ(w.canvas().Composed(), before);
  EXPECT_EQ(s.SenpakuSu, 2);
  EXPECT_TRUE(ui.asked.empty());
}

TEST_F(ContWindow, TheDisplayShowsEveryFileInTurnAndEndsWithTheLast) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  Add({IsobarFile("ONE.CNT", 100000, 1).c_str(), IsobarFile("TWO.CNT", 100400, 2).c_str(),
       IsobarFile("THREE.CNT", 100800, 3).c_str()});
  PutTwoShips();
  ASSERT_EQ(w.model().PutStation(5, {0, 3, 1, 1008, 10}, "row"), EditResult::Done);
  PaintWatch watch(w.picture(), s);
  Click("cmdHyouzi");

  // Every file reached the screen, in list order.
  EXPECT_EQ(watch.seen, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(c()->isVisible());
  EXPECT_TRUE(ui.Messages().empty());
  // The last file's point list: no ships, its three items; the entries stay.
  EXPECT_EQ(s.ShipsInPointList(), 0);
  EXPECT_EQ(s.ItemsInPointList(), 3);
  EXPECT_EQ(s.SenpakuSu, 2);
  EXPECT_EQ(s.GyogyouSu, 0);
  EXPECT_EQ(w.model().ships().size(), 2u);
  EXPECT_TRUE(w.model().FieldCurrent());
  EXPECT_EQ(s.TitenSu, 54);
  EXPECT_EQ(s.KiatuTenSu, 57);
  EXPECT_EQ(s.KiatuGrid[0][0], 100800);
  EXPECT_EQ(s.TitenMei[56], "高気圧");
  EXPECT_EQ(s.TenkiData[5][4], 1008);  // observations stay
  // The map is the last file's, drawn afresh.
  ImageCanvas expected;
  RedrawMapAndIsobars(s, expected);
  EXPECT_EQ(w.canvas().Composed(), expected.Composed());
}

TEST_F(ContWindow, EachFileStaysOnTheScreenAndEscStopsAfterTheCurrentOne) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  Add({IsobarFile("ONE.CNT", 100000, 1).c_str(), IsobarFile("TWO.CNT", 100400, 2).c_str(),
       IsobarFile("THREE.CNT", 100800, 3).c_str()});
  Seconds()->setValue(0.05);
  struct Case {
    const char* what;
    int esc_after;  // index of the file after which Esc is pressed; -1 none
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"watched to the end", -1, {1, 2, 3}}, {"Esc during the first", 0, {1}}, {"Esc during the second", 1, {1, 2}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<QImage> frames;
    std::vector<int> items;
    auto shown = QObject::connect(c(), &Cont::FileShown, [&](int index) {
      // What the screen shows now, as the window system was given it.
      frames.push_back(w.picture()->grab().toImage());
      items.push_back(s.ItemsInPointList());
      // Posted, so that it arrives while the file stays.
      if (index == k.esc_after)
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    Click("cmdHyouzi");
    QObject::disconnect(shown);
    EXPECT_EQ(items, k.frames);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]);
    EXPECT_TRUE(c()->isVisible());
    EXPECT_FALSE(c()->DisplayRunning());
  }
}

TEST_F(ContWindow, ABrokenFileIsReportedAndSkippedAndTheOthersAreShown) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::string one = IsobarFile("ONE.CNT", 100000, 1);
  const std::string cut = IsobarFile("CUT.CNT", 100400, 2);
  fs::resize_file(cut, fs::file_size(cut) / 2);
  const std::string three = IsobarFile("THREE.CNT", 100800, 3);
  const std::string missing = Path("GONE.CNT");
  Add({one.c_str(), cut.c_str(), missing.c_str(), three.c_str()});
  PaintWatch watch(w.picture(), s);
  Click("cmdHyouzi");

  EXPECT_EQ(watch.seen, (std::vector<int>{1, 3}));
  auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].text.find(cut), std::string::npos);
  EXPECT_NE(messages[1].text.find(missing), std::string::npos);
  for (const Asked& m : messages) {
    EXPECT_EQ(m.title, "等圧線連続表示のエラー");
    EXPECT_EQ(m.icon, MessageIcon::Warning);
  }
  EXPECT_EQ(s.ItemsInPointList(), 3);
  EXPECT_EQ(s.KiatuGrid[0][0], 100800);
  EXPECT_TRUE(c()->isVisible());
}

TEST_F(ContWindow, WhenTheLastFileIsBrokenTheOneBeforeStaysWhole) {
  const std::string one = IsobarFile("ONE.CNT", 100000, 1);
  const std::string bad = Path("BAD.CNT");
  std::ofstream(bad, std::ios::binary) << " 1 , 2 \r\n";
  Add({one.c_str(), bad.c_str()});
  Click("cmdHyouzi");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(s.ItemsInPointList(), 1);
  EXPECT_EQ(s.KiatuTenSu, 55);
  EXPECT_EQ(s.KiatuGrid[25][25], 100000 + 30 * 25 + 20 * 25);
  EXPECT_EQ(s.TitenMei[54], "高気圧");
}

}  // namespace
}  // namespace soraz
