/*
 * Exercises the window where weather observations are entered station by station, mostly through
 * the focus changes, keys and clicks a user would make. Values are collected in code lists and in
 * number boxes paired with scroll bars; pressing データ入力 writes them to one record of
 * store.TenkiData and rebuilds that station's row text, so tests look at both. A number box
 * applies its rules when it loses the focus, so a Tab or a click has to come before its value is
 * read. Closing the window unloads rows and inputs, while もどる merely hides it; the store outlives
 * both.
 */
#include "entry/TENKI.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "store/entry_rows.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

class Tenki1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<Tenki1>(store, ui);
    // Loading comes first so that rows and design values are in place; ShowActive then gives the
    // window the focus that the key helpers rely on.
    w->Load();
    ShowActive(w.get());
  }

  ComboList* List(const char* name) { return Find<ComboList>(w.get(), name); }
  ComboList* Rows() { return List("KansokuData"); }
  NumericBox* Box(const char* name) { return Find<NumericBox>(w.get(), name); }
  RisingScrollBar* Bar(const char* name) { return Find<RisingScrollBar>(w.get(), name); }
  QString Row(int i) { return w->RowText(i); }

  // store and ui are declared before w, which is handed both, so the window is destroyed while
  // they still exist.
  ObservationStore store;
  ScriptedUi ui;
  std::unique_ptr<Tenki1> w;
};

TEST_F(Tenki1Test, ControlsSitWhereTheLayoutPutsThem) {
  EXPECT_EQ(w->objectName(), "Tenki1");
  EXPECT_EQ(w->windowTitle(), "気象データの入力");
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(192, 255, 192));
  EXPECT_EQ(w->pos(), Twips(45, 375, 0, 0).topLeft());
  EXPECT_EQ(w->size(), Twips(0, 0, 9510, 5595).size());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowSystemMenuHint);
  struct Control {
    const char* name;
    const char* type;
    const char* caption;
    QRect rect;
  } controls[] = {
      {"kansokubi", "QLineEdit", "", Twips(0, 0, 2700, 585)},
      {"Tugi", "QPushButton", "データ入力", Twips(5520, 0, 1770, 495)},
      {"Setumei", "QPushButton", "説明", Twips(7440, 0, 810, 495)},
      {"Modoru", "QPushButton", "もどる", Twips(8400, 0, 975, 495)},
      {"Label4", "QLabel", "観　測　地", Twips(600, 600, 1455, 255)},
      {"Label5", "QLabel", "風　向", Twips(4440, 600, 855, 255)},
      {"Label1", "QLabel", "風力", Twips(5880, 600, 615, 255)},
      {"Label6", "QLabel", "天　気", Twips(6720, 600, 855, 255)},
      {"Label2", "QLabel", "気圧", Twips(7920, 600, 645, 255)},
      {"Label3", "QLabel", "気温", Twips(8760, 600, 615, 255)},
      {"KansokuData", "soraz::ComboList", nullptr, Twips(0, 840, 4335, 4815)},
      {"Huukou", "soraz::ComboList", nullptr, Twips(4440, 840, 1290, 4815)},
      {"Huuryoku", "soraz::NumericBox", nullptr, Twips(5760, 840, 615, 405)},
      {"HuuryokuVS", "soraz::RisingScrollBar", nullptr, Twips(6000, 1320, 255, 2730)},
      {"Tenki", "soraz::ComboList", nullptr, Twips(6480, 840, 1260, 3735)},
      {"Kiatu", "soraz::NumericBox", nullptr, Twips(7800, 840, 750, 405)},
      {"KiatuVS", "soraz::RisingScrollBar", nullptr, Twips(8040, 1320, 270, 2730)},
      {"Ondo", "soraz::NumericBox", nullptr, Twips(8640, 840, 735, 405)},
      {"OndoVS", "soraz::RisingScrollBar", nullptr, Twips(8880, 1320, 270, 2730)},
  };
  for (const Control& c : controls) {
    QWidget* control = Find<QWidget>(w.get(), c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->inherits(c.type)) << c.name;
    EXPECT_EQ(control->geometry(), c.rect) << c.name;
    // A null caption marks the controls whose contents other tests check, whereas "" is compared
    // and demands an empty kansokubi. Reading the text property serves line edits, labels and
    // buttons alike.
    if (c.caption) {
      EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(c.caption)) << c.name;
    }
  }
  for (const char* grey : {"Label1", "Label2", "Label3"})
    EXPECT_EQ(Find<QLabel>(w.get(), grey)->palette().color(QPalette::Window), QColor(192, 192, 192)) << grey;
  struct Range {
    const char* bar;
    int top, bottom;
  } ranges[] = {{"HuuryokuVS", 12, 0}, {"KiatuVS", 1070, 900}, {"OndoVS", 40, -40}};
  // Top is the larger number, because values rise upwards: the pressure bar runs from 1070 at the
  // top down to 900.
  for (const Range& r : ranges) {
    EXPECT_EQ(Bar(r.bar)->Top(), r.top) << r.bar;
    EXPECT_EQ(Bar(r.bar)->Bottom(), r.bottom) << r.bar;
  }
}

TEST_F(Tenki1Test, LoadFillsTheListsAndSetsTheDesignValues) {
  EXPECT_EQ(w->RowCount(), 54);
  EXPECT_EQ(Row(0), "石垣島");
  EXPECT_EQ(Row(53), "富士山");
  // Nothing chosen yet: row 0, which データ入力 writes then, is shown selected.
  EXPECT_EQ(Rows()->Selected(), 0);
  EXPECT_EQ(Rows()->Text(), "石垣島");
  // The codes go round from north against the clock: 0 is 北, 4 is 西, 7 is 南南西 and 15 is 北北東.
  EXPECT_EQ(List("Huukou")->Count(), 16);
  EXPECT_EQ(List("Huukou")->Item(15), "北北東");
  EXPECT_EQ(List("Huukou")->Selected(), 7);
  EXPECT_EQ(List("Huukou")->Text(), "南南西");
  EXPECT_EQ(List("Tenki")->Count(), 11);
  EXPECT_EQ(List("Tenki")->Item(10), "不明");
  EXPECT_EQ(List("Tenki")->Text(), "快晴");
  EXPECT_EQ(Box("Huuryoku")->text(), "0");
  EXPECT_EQ(Bar("HuuryokuVS")->Value(), 0);
  EXPECT_EQ(Box("Kiatu")->text(), "1013");
  EXPECT_EQ(Bar("KiatuVS")->Value(), 1013);
  EXPECT_EQ(Box("Ondo")->text(), "20");
  EXPECT_EQ(Bar("OndoVS")->Value(), 20);
}

TEST_F(Tenki1Test, FocusStartsInHuukouAndTabCyclesThroughTheInputs) {
  EXPECT_EQ(Focused(w.get()), "Huukou");
  // Seven Tabs lead back to Huukou, so the scroll bars, Setumei and Modoru take no part in the
  // cycle.
  const char* cycle[] = {"Huuryoku", "Tenki", "Kiatu", "Ondo", "Tugi", "KansokuData", "Huukou"};
  for (const char* next : cycle) {
    Tab();
    EXPECT_EQ(Focused(w.get()), next);
  }
  BackTab();
  EXPECT_EQ(Focused(w.get()), "KansokuData");
  BackTab();
  EXPECT_EQ(Focused(w.get()), "Tugi");
  BackTab();
  EXPECT_EQ(Focused(w.get()), "Ondo");
}

// The pressure box completes short input: up to 80 it adds 1000 (80 gives 1080), from 81 to 99 it
// adds 900 (81 gives 981). Longer input is held between 900 and 1100, so 850 becomes 900 and 1200
// becomes 1100.
TEST_F(Tenki1Test, NumericBoxesFollowTheirKeyScripts) {
  struct Script {
    const char* box;
    const char* keys;
    const char* shown;  // after leaving the box
    // A non-negative value that the bar has moved to is shown with a leading blank, as in " 1001".
    // A value the bar already had, or one above its end, is shown without.
    int bar;
  } scripts[] = {
      {"Kiatu", "1", " 1001", 1001},
      {"Kiatu", "0", " 1000", 1000},
      {"Kiatu", "05", " 1005", 1005},
      {"Kiatu", "81", " 981", 981},
      {"Kiatu", "99", " 999", 999},
      {"Kiatu", "996", " 996", 996},
      {"Kiatu", "850", " 900", 900},
      // Above the end of the bar: the typed value stays, the thumb at the top.
      {"Kiatu", "80", "1080", 1070},
      {"Kiatu", "1200", "1100", 1070},
      // Nothing typed: the old text comes back and nothing moves.
      {"Kiatu", "", "1013", 1013},
      {"Kiatu", "1013", "1013", 1013},
      // Only digits reach the box.
      {"Kiatu", " x1-0.0e8", " 1008", 1008},
      {"Huuryoku", "15", " 12", 12},
      {"Huuryoku", "a-5.", " 5", 5},
      {"Huuryoku", "", "0", 0},
      {"Ondo", "45", " 40", 40},
      {"Ondo", "-45", "-40", -40},
      {"Ondo", "-5a", "-5", -5},
      {"Ondo", "20", "20", 20},
      {"Ondo", "", "20", 20},
  };
  for (const Script& s : scripts) {
    // Puts the boxes back to 1013, 0 and 20 before each script, since the expected blank and the
    // empty inputs depend on the starting value.
    w->Load();
    FocusOn(w.get(), s.box);
    EXPECT_EQ(Box(s.box)->text(), "") << "entering " << s.box << " empties it";
    Type(QString::fromUtf8(s.keys));
    Tab();
    EXPECT_EQ(Box(s.box)->text(), QString::fromUtf8(s.shown)) << s.box << " \"" << s.keys << '"';
    EXPECT_EQ(Box(s.box)->Bar()->Value(), s.bar) << s.box << " \"" << s.keys << '"';
  }
}

TEST_F(Tenki1Test, BackspacePassesTheKeyFilter) {
  FocusOn(w.get(), "Kiatu");
  // 12 without its last digit, then 5, makes 15, which is completed to 1015. If the filter
  // swallowed Backspace the box would hold 125.
  Type("12");
  Key(Qt::Key_Backspace);
  Type("5");
  Tab();
  EXPECT_EQ(Box("Kiatu")->text(), " 1015");
}

TEST_F(Tenki1Test, ScrollBarsRaiseTheirValueUpwards) {
  RisingScrollBar* bar = Bar("KiatuVS");
  ClickArrow(bar, true);
  EXPECT_EQ(bar->Value(), 1014);
  EXPECT_EQ(Box("Kiatu")->text(), " 1014");
  ClickArrow(bar, false);
  ClickArrow(bar, false);
  EXPECT_EQ(bar->Value(), 1012);
  EXPECT_EQ(Box("Kiatu")->text(), " 1012");
  bar->SetValue(1070);
  const int at_top = ThumbTop(bar);
  bar->SetValue(900);
  EXPECT_LT(at_top, ThumbTop(bar)) << "the larger value is at the top";
  EXPECT_EQ(Box("Kiatu")->text(), " 900");

  // Wind force: the top arrow at 12 stays at 12.
  RisingScrollBar* force = Bar("HuuryokuVS");
  force->SetValue(12);
  ClickArrow(force, true);
  EXPECT_EQ(force->Value(), 12);
  EXPECT_EQ(Box("Huuryoku")->text(), " 12");
}

TEST_F(Tenki1Test, KeyboardEntryOfNahaWritesTheStoreAndItsRow) {
  BackTab();  // KansokuData, row 0 selected
  Key(Qt::Key_Down);
  EXPECT_EQ(Rows()->Selected(), 1);
  Tab();  // Huukou: from 南南西 up to 北
  // Seven steps up from code 7 end at code 0, 北.
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Up);
  EXPECT_EQ(List("Huukou")->Text(), "北");
  Tab();
  Type("3");
  Tab();  // Tenki: 快晴 down to 晴れ
  Key(Qt::Key_Down);
  // Three Tabs follow: to Kiatu, to Ondo and on to the button.
  Tab();  // Kiatu and Ondo keep their values
  Tab();
  Tab();
  ASSERT_EQ(Focused(w.get()), "Tugi");
  Key(Qt::Key_Return);

  EXPECT_EQ(Row(1), "那覇      北      3 晴れ   1013  20");
  // Fields of a record: 1 direction, 2 force, 3 weather, 4 pressure, 5 temperature. Direction and
  // weather are list indices, so 北 is stored as 0 and 晴れ as 1.
  const auto& d = store.TenkiData[1];
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], 3);
  EXPECT_EQ(d[3], 1);
  EXPECT_EQ(d[4], 1013);
  EXPECT_EQ(d[5], 20);
  // Storing a station moves the selection down one row, so a second press writes the same inputs
  // to the next station.
  EXPECT_EQ(Rows()->Selected(), 2);
  // The inputs keep their values for the next station; the space bar
  // presses the button as well.
  EXPECT_EQ(Box("Huuryoku")->text(), " 3");
  Key(Qt::Key_Space);
  EXPECT_EQ(Row(2), "南大東島  北      3 晴れ   1013  20");
  EXPECT_EQ(store.TenkiData[2][2], 3);
  EXPECT_EQ(Rows()->Selected(), 3);
}

TEST_F(Tenki1Test, TugiTargetsTheSelectedStationOrStationZero) {
  // A box left by the click on the button is read after its rules ran.
  FocusOn(w.get(), "Kiatu");
  Type("5");
  // The click takes the focus from Kiatu first, which turns 5 into 1005 before the button stores
  // it.
  Click(w.get(), "Tugi");
  EXPECT_EQ(store.TenkiData[0][4], 1005);
  EXPECT_EQ(Box("Kiatu")->text(), " 1005");
  // Force 0: a blank direction column, the direction code still stored.
  EXPECT_EQ(Row(0), "石垣島    　　　  0 快晴   1005  20");
  EXPECT_EQ(store.TenkiData[0][1], 7);
  EXPECT_EQ(Rows()->Selected(), 1);

  Rows()->Select(53);
  Click(w.get(), "Tugi");
  // Row 53 has no successor, so the selection stays where it is instead of running past the end.
  EXPECT_EQ(Rows()->Selected(), 53);
  // The last station, 富士山, takes no pressure: the box's value was the
  // station's before.
  EXPECT_EQ(Row(53), "富士山    　　　  0 快晴         20");
  EXPECT_EQ(store.TenkiData[53][4], 0);
}

TEST_F(Tenki1Test, ArrowKeysInTheRowsOnlyMoveTheSelection) {
  store.TenkiData[3] = {0, 4, 5, 3, 999, 10};
  BackTab();
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Up);
  EXPECT_EQ(Rows()->Selected(), 1);
  EXPECT_EQ(Rows()->Text(), "那覇");
  Key(Qt::Key_PageDown);
  // A page is ten rows, from 1 to 11. Two up and seven down then lead through 9 to 16.
  EXPECT_EQ(Rows()->Selected(), 11);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(Rows()->Selected(), 16);
  // The inputs did not take the selected row's values.
  EXPECT_EQ(Box("Huuryoku")->text(), "0");
  EXPECT_EQ(List("Huukou")->Selected(), 7);
  EXPECT_EQ(store.TenkiData[3][2], 5);
  // A click on a row selects it too.
  QListWidget* list = Rows()->List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(Rows()->Selected(), 2);
  EXPECT_EQ(Focused(w.get()), "KansokuData");
}

TEST_F(Tenki1Test, TextNamingNoItemNeverBecomesACode) {
  ComboList* huukou = List("Huukou");
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("xyz");
  EXPECT_EQ(huukou->Text(), "xyz");
  // While the text matches no item the last valid code stays selected, and leaving the box brings
  // that item's text back.
  EXPECT_EQ(huukou->Selected(), 7);
  Tab();
  EXPECT_EQ(huukou->Text(), "南南西");
  BackTab();
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("西");
  // An exact item name selects its code at once, before the focus moves on.
  EXPECT_EQ(huukou->Selected(), 4);
  Tab();
  Type("2");
  Tab();
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("雪");
  EXPECT_EQ(List("Tenki")->Selected(), 4);
  Click(w.get(), "Tugi");
  EXPECT_EQ(store.TenkiData[0][1], 4);
  EXPECT_EQ(store.TenkiData[0][3], 4);
  EXPECT_EQ(Row(0), "石垣島    西      2 雪     1013  20");

  // A control-click cannot leave a code list without a selection.
  QListWidget* list = huukou->List();
  // In a Qt list a control-click on the selected row can clear the selection. Code 4 has to
  // survive it, because the button stores whatever code is selected.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(4)).center());
  EXPECT_EQ(huukou->Selected(), 4);
}

TEST_F(Tenki1Test, PressureAboveTheBarIsStoredAsTyped) {
  FocusOn(w.get(), "Kiatu");
  Type("1100");
  Click(w.get(), "Tugi");
  EXPECT_EQ(Box("Kiatu")->text(), "1100");
  EXPECT_EQ(Bar("KiatuVS")->Value(), 1070);
  EXPECT_EQ(store.TenkiData[0][4], 1100);
  EXPECT_EQ(Row(0), "石垣島    　　　  0 快晴   1100  20");
  // The arrow steps from the bar's 1070 and not from the typed 1100, so the box drops to 1069.
  ClickArrow(Bar("KiatuVS"), false);
  EXPECT_EQ(Box("Kiatu")->text(), " 1069");
}

TEST_F(Tenki1Test, LoadRebuildsOnlyTheStationRowsTheStoreCounts) {
  store.TenkiData[1] = {0, 14, 3, 1, 1013, 20};
  store.TenkiData[2] = {0, 2, 4, 3, 1002, 18};
  // With a count of 2, rows 0 and 1 are rebuilt from their records, while row 2 shows its bare
  // name although its record is filled.
  store.KiatuTenSu = 2;
  w->Load();
  EXPECT_EQ(Row(0), "石垣島    　　　  0" + QString(11, ' ') + "0   0");
  EXPECT_EQ(Row(1), "那覇      北東    3 晴れ   1013  20");
  EXPECT_EQ(Row(2), "南大東島");

  // A point list counting ships and items adds no rows, and the store is
  // never read past its end.
  store.KiatuTenSu = 150;
  w->Load();
  EXPECT_EQ(w->RowCount(), 54);
  EXPECT_EQ(Row(2), "南大東島  北西    4 雨     1002  18");
  // TitenSu sets how many station rows there are, even with KiatuTenSu far above it.
  store.TitenSu = 10;
  w->Load();
  EXPECT_EQ(w->RowCount(), 10);
}

TEST_F(Tenki1Test, ClosingThroughTheSystemMenuUnloadsTheWindow) {
  Rows()->Select(1);
  FocusOn(w.get(), "Huuryoku");
  Type("4");
  Click(w.get(), "Tugi");
  ASSERT_EQ(Row(1).left(2), "那覇");
  // Makes sure the row carries data first; otherwise finding the bare name after the reload would
  // prove nothing.
  ASSERT_NE(Row(1), "那覇");

  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w->isVisible());
  // Asks the list widget directly, because w->RowCount() would load the rows again.
  EXPECT_EQ(Rows()->Count(), 0) << "the rows are gone with the window";
  // The next use loads it again; with KiatuTenSu = 0 only bare names.
  EXPECT_EQ(w->RowCount(), 54);
  EXPECT_EQ(Row(1), "那覇");
  // Unloading drops rows and inputs but not the records: the force typed above is still stored,
  // though its box is back at 0.
  EXPECT_EQ(store.TenkiData[1][2], 4);
  EXPECT_EQ(Box("Huuryoku")->text(), "0");
  EXPECT_EQ(List("Huukou")->Selected(), 7);

  // Opened again without anything touching it first: loaded as it shows.
  w->close();
  ShowActive(w.get());
  EXPECT_EQ(Rows()->Count(), 54);
  EXPECT_EQ(Focused(w.get()), "Huukou");
}

TEST_F(Tenki1Test, ModoruOnlyHidesTheWindow) {
  Click(w.get(), "Tugi");
  const QString row = Row(0);
  Click(w.get(), "Modoru");
  EXPECT_FALSE(w->isVisible());
  // After a mere hide the window still counts as loaded, so this call must not rebuild anything:
  // the row text stays, and so does the selection, which the button had moved on to 1.
  w->EnsureLoaded();
  EXPECT_EQ(Row(0), row);
  EXPECT_EQ(Rows()->Selected(), 1);
}

TEST_F(Tenki1Test, SetRowAndClearingWorkOnTheStationRows) {
  w->SetRow(1, "那覇      北東    3 晴れ   1013  20");
  EXPECT_EQ(Row(1), "那覇      北東    3 晴れ   1013  20");
  // Index 54 is one past the last station, so this adds a row instead of replacing one.
  w->SetRow(54, "extra");
  EXPECT_EQ(w->RowCount(), 55);
  // Clearing puts the bare station names back rather than leaving the rows blank.
  w->model().Clear();
  EXPECT_EQ(Row(1), "那覇");
  EXPECT_EQ(Row(53), "富士山");
  // The loop goes five indices past the limit; those writes are dropped and the count stops at
  // kCapacity.
  for (int i = 55; i < kCapacity + 5; ++i) w->SetRow(i, "x");
  EXPECT_EQ(w->RowCount(), kCapacity);
}

TEST_F(Tenki1Test, SetumeiShowsTheHelpMessage) {
  Click(w.get(), "Setumei");
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, " 「各地の天気」の説明 ");
  EXPECT_EQ(messages[0].icon, MessageIcon::None);
  const QStringList lines = QString::fromStdString(messages[0].text).split("\r\n");
  ASSERT_EQ(lines.size(), 20) << "19 lines, each followed by CR LF";
  EXPECT_EQ(lines[0], "マウスを使うとき");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[7], "　　(SHIFT+TABで前の項目に戻ります)");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[14], "データがないときにはマウスで地名を選んでとばして下さい。");
  // The empty piece after the last CR LF; it would hold text if the final line were not
  // terminated.
  EXPECT_EQ(lines[19], "");
}

}  // namespace
}  // namespace soraz
