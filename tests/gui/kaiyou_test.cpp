/*
 * Drives the entry window for ship reports through its own controls and checks that the rows shown
 * and the reports in the store stay in step. The fixture loads the window on a store and a
 * scripted UI and makes it active; the tests then type, tab and click, and read back the tables,
 * the count SenpakuSu and the selection. The selected row decides what an entry does: on the last
 * row it appends, on an earlier one it replaces. The number of reports is also limited by the
 * points and fishery items in the same store.
 */
#include "entry/KAIYOU.h"

#include <gtest/gtest.h>

#include <memory>

#include "entry/GYOGYOU.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

class Kaiyou1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<Kaiyou1>(store, ui);
    w->Load();
    // The tests work with keyboard focus, which belongs to the active window, so it is shown and
    // activated before each of them.
    ShowActive(w.get());
  }

  ComboList* List(const char* name) { return Find<ComboList>(w.get(), name); }
  ComboList* Rows() { return List("KansokuData"); }
  NumericBox* Box(const char* name) { return Find<NumericBox>(w.get(), name); }
  RisingScrollBar* Bar(const char* name) { return Find<RisingScrollBar>(w.get(), name); }
  QString Row(int i) { return w->RowText(i); }

  // Types a latitude (which tells the reports apart) and presses Tugi.
  void Enter(int latitude) {
    // Hokui is emptied when it gets the focus, so the digits replace the old value. The other
    // boxes keep what they hold. Pass 15 to 60 only, since other values are clamped and the
    // reports could no longer be told apart.
    FocusOn(w.get(), "Hokui");
    Type(QString::number(latitude));
    Click(w.get(), "Tugi");
  }
  // Reads the store and not the rows, so a test sees what was really kept. Position entries hold
  // longitude at 0 and latitude at 1.
  std::vector<int> Latitudes() {
    std::vector<int> out;
    for (int k = 0; k < store.SenpakuSu; ++k) out.push_back(store.SenpakuIti[k][1]);
    return out;
  }

  // The window works on store and ui, so both are declared before it and outlive it.
  ObservationStore store;
  ScriptedUi ui;
  std::unique_ptr<Kaiyou1> w;
};

TEST_F(Kaiyou1Test, ControlsSitWhereTheLayoutPutsThem) {
  EXPECT_EQ(w->windowTitle(), "船舶からの報告データの入力");
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(192, 255, 255));
  EXPECT_EQ(w->pos(), Twips(60, 390, 0, 0).topLeft());
  EXPECT_EQ(w->size(), Twips(0, 0, 9510, 5640).size());
  // A null caption means that the text is not compared; an empty one, as for kansokubi, must
  // really be empty.
  struct Control {
    const char* name;
    const char* caption;
    QRect rect;
  } controls[] = {
      {"kansokubi", "", Twips(0, 0, 2250, 585)},
      {"Tugi", "データ入力", Twips(4440, 0, 1635, 495)},
      {"cmdDelete", "削除", Twips(6120, 0, 1005, 495)},
      {"Setumei", "説明", Twips(7200, 0, 975, 495)},
      {"Modoru", "もどる", Twips(8280, 0, 960, 495)},
      {"Label1", "北緯", Twips(3960, 480, 645, 255)},
      {"Label2", "東経", Twips(4560, 480, 585, 255)},
      {"Label5", "風　向", Twips(5520, 480, 855, 255)},
      {"Label3", "風力", Twips(6600, 480, 585, 255)},
      {"Label6", "天　気", Twips(7320, 480, 975, 255)},
      {"Label4", "気圧", Twips(8520, 480, 615, 255)},
      {"KansokuData", nullptr, Twips(0, 720, 3855, 4815)},
      {"Hokui", nullptr, Twips(3960, 720, 510, 405)},
      {"HokuiVS", nullptr, Twips(4080, 1200, 270, 2730)},
      {"Toukei", nullptr, Twips(4560, 720, 660, 405)},
      {"ToukeiVS", nullptr, Twips(4800, 1200, 270, 2730)},
      {"Huukou", nullptr, Twips(5280, 720, 1335, 4815)},
      {"Huuryoku", nullptr, Twips(6600, 720, 585, 405)},
      {"HuuryokuVS", nullptr, Twips(6720, 1200, 270, 2730)},
      {"Tenki", nullptr, Twips(7200, 720, 1335, 3495)},
      {"Kiatu", nullptr, Twips(8520, 720, 750, 405)},
      {"KiatuVS", nullptr, Twips(8760, 1200, 270, 2730)},
  };
  for (const Control& c : controls) {
    QWidget* control = Find<QWidget>(w.get(), c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), c.rect) << c.name;
    // Labels and buttons both offer a "text" property, so one lookup serves for the two kinds.
    if (c.caption) {
      EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(c.caption)) << c.name;
    }
  }
  EXPECT_EQ(Find<QPushButton>(w.get(), "Tugi")->palette().color(QPalette::Button), QColor(255, 255, 0));
  EXPECT_EQ(Find<QPushButton>(w.get(), "cmdDelete")->palette().color(QPalette::Button), QColor(192, 192, 192));
  // The bars run from a high top to a low bottom and reach beyond the boxes: 14 to 60 here against
  // a least latitude of 15, and 100 to 168 below against a greatest longitude of 160.
  EXPECT_EQ(Bar("HokuiVS")->Top(), 60);
  EXPECT_EQ(Bar("HokuiVS")->Bottom(), 14);
  EXPECT_EQ(Bar("ToukeiVS")->Top(), 168);
  EXPECT_EQ(Bar("ToukeiVS")->Bottom(), 100);
}

TEST_F(Kaiyou1Test, HasNoSystemMenuAndLeavesOnlyThroughModoru) {
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  Enter(30);
  // close() returns false when the window refuses. The row entered before must survive the refused
  // attempt.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->RowCount(), 1);
  Click(w.get(), "Modoru");
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(store.SenpakuSu, 1);
}

TEST_F(Kaiyou1Test, FocusStartsInAnEmptiedHokuiAndTabCycles) {
  EXPECT_EQ(Focused(w.get()), "Hokui");
  EXPECT_EQ(Box("Hokui")->text(), "");
  // Starts with the control after Hokui and ends on Hokui, so the eight steps make one full round.
  const char* cycle[] = {"Toukei", "Huukou", "Huuryoku", "Tenki", "Kiatu", "Tugi", "KansokuData", "Hokui"};
  for (const char* next : cycle) {
    Tab();
    EXPECT_EQ(Focused(w.get()), next);
  }
  EXPECT_EQ(Box("Toukei")->text(), "135");
  BackTab();
  // Leaving the emptied box without typing brings its old value back.
  EXPECT_EQ(Box("Hokui")->text(), "34");
  EXPECT_EQ(Focused(w.get()), "KansokuData");
}

TEST_F(Kaiyou1Test, PositionBoxesClampToTheirRanges) {
  // A typed value is shown with a leading blank, an untouched one without. Values beyond the range
  // go to the nearest limit, so 70 becomes 60. Letters are dropped, so 1a4b2 becomes 142, and a
  // short pressure is completed, so 08 becomes 1008.
  struct Script {
    const char* box;
    const char* keys;
    const char* shown;
    int bar;
  } scripts[] = {
      {"Hokui", "70", " 60", 60},     {"Hokui", "9", " 15", 15},        {"Hokui", "35", " 35", 35},
      {"Hokui", "-3", " 15", 15},     {"Hokui", "", "34", 34},          {"Toukei", "99", " 100", 100},
      {"Toukei", "170", " 160", 160}, {"Toukei", "1a4b2", " 142", 142}, {"Kiatu", "08", " 1008", 1008},
  };
  for (const Script& s : scripts) {
    // Puts the default values back, so that no script starts from the result of the one before;
    // the empty entry relies on finding 34.
    w->Load();
    FocusOn(w.get(), s.box);
    Type(s.keys);
    Tab();
    EXPECT_EQ(Box(s.box)->text(), QString::fromUtf8(s.shown)) << s.box << " \"" << s.keys << '"';
    EXPECT_EQ(Box(s.box)->Bar()->Value(), s.bar) << s.box << " \"" << s.keys << '"';
  }
  // The bar goes one lower than the box: 14 shows until the box is left.
  w->Load();
  // The focus must be elsewhere while the bar moves, because leaving Hokui is what brings the
  // value back into range.
  FocusOn(w.get(), "Toukei");
  Bar("HokuiVS")->SetValue(15);
  ClickArrow(Bar("HokuiVS"), false);
  EXPECT_EQ(Box("Hokui")->text(), " 14");
  FocusOn(w.get(), "Hokui");
  Tab();
  EXPECT_EQ(Box("Hokui")->text(), " 15");
  EXPECT_EQ(Bar("HokuiVS")->Value(), 15);
}

TEST_F(Kaiyou1Test, KeyboardEntryOfAShipReport) {
  Tab();  // Hokui keeps 34, Toukei keeps 135
  Tab();
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Up);  // 南南西 up to 北西
  Tab();
  Type("5");
  Tab();
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);  // くもり
  Tab();
  Type("08");
  Tab();
  ASSERT_EQ(Focused(w.get()), "Tugi");
  // Return presses the focused button, so the whole report is entered without the mouse.
  Key(Qt::Key_Return);
  EXPECT_EQ(w->RowCount(), 1);
  EXPECT_EQ(Row(0), "  34 135北西    5 くもり 1008");
  EXPECT_EQ(store.SenpakuSu, 1);
  // The row shows latitude first, but the store keeps longitude first.
  EXPECT_EQ(store.SenpakuIti[0][0], 135);
  EXPECT_EQ(store.SenpakuIti[0][1], 34);
  // Fields 1 to 4 are wind direction, wind force, weather and pressure. Pressure is stored in
  // full, 1008, and not as the typed 08.
  const auto& d = store.SenpakuData[0];
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 5);
  EXPECT_EQ(d[3], 2);
  EXPECT_EQ(d[4], 1008);
  EXPECT_EQ(Rows()->Selected(), 0);
}

TEST_F(Kaiyou1Test, TheLastRowAppendsAndEarlierRowsAreReplaced) {
  Enter(20);
  Enter(21);
  Enter(22);
  EXPECT_EQ(Latitudes(), (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(Rows()->Selected(), 2);
  // The last row selected: a correction becomes a new report.
  Enter(40);
  EXPECT_EQ(Latitudes(), (std::vector<int>{20, 21, 22, 40}));
  EXPECT_EQ(Rows()->Selected(), 3);
  Rows()->Select(0);
  Enter(30);
  EXPECT_EQ(Latitudes(), (std::vector<int>{30, 21, 22, 40}));
  EXPECT_EQ(Row(0), "  30 135　　　  0 快晴   1013");
  // A replacement moves the selection on to the next row, so several reports can be corrected in
  // turn.
  EXPECT_EQ(Rows()->Selected(), 1);
  // No selection counts as row 0, and the list shows it selected.
  Rows()->Select(-1);
  EXPECT_EQ(Rows()->Selected(), 0);
  Enter(31);
  EXPECT_EQ(Latitudes(), (std::vector<int>{31, 21, 22, 40}));
  EXPECT_EQ(Rows()->Selected(), 1);
}

TEST_F(Kaiyou1Test, DeletingARowMovesTheLaterReportsUp) {
  for (int lat : {20, 21, 22, 23}) Enter(lat);
  Rows()->Select(1);
  Click(w.get(), "cmdDelete");
  EXPECT_EQ(Latitudes(), (std::vector<int>{20, 22, 23}));
  // The latitude fills the first four columns, aligned to the right.
  EXPECT_EQ(Row(1).left(4), "  22");
  // The selection moves to the row before the deleted one, or stays at 0 when the first row goes.
  EXPECT_EQ(Rows()->Selected(), 0);
  EXPECT_EQ(store.SenpakuIti[3][1], 0) << "the freed entry is cleared";

  Click(w.get(), "cmdDelete");  // row 0
  EXPECT_EQ(Latitudes(), (std::vector<int>{22, 23}));
  EXPECT_EQ(Rows()->Selected(), 0) << "the new first row is shown as the target";

  Rows()->Select(1);
  Click(w.get(), "cmdDelete");  // the last row
  EXPECT_EQ(Latitudes(), (std::vector<int>{22}));
  EXPECT_EQ(Rows()->Selected(), 0);
  // Each remaining row must still show the report at its own index in the store.
  for (int k = 0; k < w->RowCount(); ++k)
    EXPECT_EQ(Row(k).left(4), QString::number(store.SenpakuIti[k][1]).rightJustified(4));
  // An empty list has nothing to delete.
  Click(w.get(), "cmdDelete");
  // The click before this one removes the last report; this one meets an empty list and must not
  // take the count below zero.
  Click(w.get(), "cmdDelete");
  EXPECT_EQ(store.SenpakuSu, 0);
  EXPECT_EQ(Rows()->Selected(), -1);
}

TEST_F(Kaiyou1Test, AFullPointListRefusesANewReport) {
  // Points, ships and items may add up to 100 together: 97 + 3 is accepted, and the fourth ship is
  // refused.
  store.TitenSu = 97;  // room for three ships and items together
  for (int lat : {20, 21, 22}) Enter(lat);
  EXPECT_TRUE(ui.Messages().empty());
  Enter(23);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "注　意");
  EXPECT_EQ(ui.Messages()[0].icon, MessageIcon::Warning);
  EXPECT_EQ(Latitudes(), (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(w->RowCount(), 3);
  // Replacing needs no room.
  Rows()->Select(0);
  Enter(30);
  EXPECT_EQ(Latitudes(), (std::vector<int>{30, 21, 22}));
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(Kaiyou1Test, ShipsLeaveRoomForAMarkerWaitingInTheFisheryWindow) {
  // The two fishery items added below bring the total to 98, so two ships fit and the third is
  // refused.
  store.TitenSu = 96;  // four places for ships and items
  Gyogyou fishery(store, ui);
  fishery.Load();
  ShowActive(&fishery);
  Find<ComboList>(&fishery, "Syurui")->Select(1);  // 低気圧
  Click(&fishery, "Tugi");
  Click(&fishery, "cmdTyuusin");
  ASSERT_EQ(fishery.RowCount(), 2);
  ASSERT_EQ(store.GyogyouSu, 2) << "the marker counts at once";

  ShowActive(w.get());
  Enter(20);
  Enter(21);
  EXPECT_TRUE(ui.Messages().empty());
  Enter(22);
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(store.SenpakuSu, 2);
  Click(&fishery, "Modoru");
  // 96 points, 2 ships and 2 items make exactly 100; leaving the fishery window must not add to
  // that.
  EXPECT_LE(store.TitenSu + store.SenpakuSu + store.GyogyouSu, kLastPointIndex);
}

TEST_F(Kaiyou1Test, ClearingTheModelRemovesTheRowsAndTheReports) {
  for (int lat : {20, 21, 22}) Enter(lat);
  // Clears through the row model and not with the delete button, so the store has to follow the
  // model itself.
  w->model().Clear();
  EXPECT_EQ(w->RowCount(), 0);
  for (int k = 0; k < 3; ++k)
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(store.SenpakuData[k][f], 0) << k << ' ' << f;
  EXPECT_EQ(store.SenpakuSu, 0) << "no count names the removed reports";
  w->model().Clear();  // an empty list: nothing to do
  EXPECT_EQ(w->RowCount(), 0);
  // Entry must start again at the first row, with no trace of the old selection.
  Enter(25);
  EXPECT_EQ(store.SenpakuSu, 1);
  EXPECT_EQ(Rows()->Selected(), 0);
}

TEST_F(Kaiyou1Test, LoadAndTheFileOperationsKeepRowsInStep) {
  store.SenpakuSu = 2;
  store.SenpakuIti[0] = {135, 34};
  store.SenpakuData[0] = {0, 2, 5, 2, 1008, 0};
  store.SenpakuIti[1] = {140, 40};
  store.SenpakuData[1] = {0, 12, 0, 3, 996, 0};
  w->Load();
  EXPECT_EQ(Row(0), "  34 135北西    5 くもり 1008");
  EXPECT_EQ(Row(1), "  40 140　　　  0 雨      996");
  // Loading selects the last row, so the next entry appends and does not overwrite a loaded
  // report.
  EXPECT_EQ(Rows()->Selected(), 1);

  w->model().Clear();
  EXPECT_TRUE(w->AppendRow("a"));
  EXPECT_TRUE(w->AppendRow("b"));
  // Clearing the selection also ends on row 0, not on none, as long as the list has rows.
  w->ClearSelection();
  EXPECT_EQ(w->RowCount(), 2);
  EXPECT_EQ(Rows()->Selected(), 0);
  // Two rows are there already, so this fills the list exactly; the next append must return false
  // and add nothing.
  for (int i = 2; i < kCapacity; ++i) ASSERT_TRUE(w->AppendRow("x"));
  EXPECT_FALSE(w->AppendRow("y"));
  EXPECT_EQ(w->RowCount(), kCapacity);

  store.SenpakuSu = 300;  // a count no table holds
  w->Load();
  // The count from the store is cut to the capacity, so loading does not make rows beyond the
  // tables.
  EXPECT_EQ(w->RowCount(), kCapacity);
}

TEST_F(Kaiyou1Test, SetumeiShowsTheHelpMessage) {
  Click(w.get(), "Setumei");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, " 「船舶、海洋ブイからの報告」の説明 ");
  const QStringList lines = QString::fromStdString(ui.Messages()[0].text).split("\r\n");
  // Splitting at CR LF gives one part more than there are line ends, so the last part, lines[19],
  // is empty.
  ASSERT_EQ(lines.size(), 20) << "19 lines, each followed by CR LF";
  EXPECT_EQ(lines[7], "　　(SHIFT+TABで前の項目に戻ります）");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[15], "最後の行のデータは変更できません。削除して入力してください。");
  EXPECT_EQ(lines[19], "");
}

}  // namespace
}  // namespace soraz
