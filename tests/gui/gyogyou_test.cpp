/*
 * Works the entry window for fishery weather items through its own controls and compares what the
 * list shows with what the store holds. The fixture gives each test its own store, scripted UI and
 * loaded window; Enter types one item and presses Tugi, while the marker buttons add a row at a
 * place already in the list. The store keeps kind, position and pressure in arrays under one
 * index, with GyogyouSu as the count. The selected row is state carried from step to step: it
 * decides whether the next item replaces a row or is appended, so the order of calls in a test
 * matters.
 */
#include "entry/GYOGYOU.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

// The order is that of the items in the Syurui list, since Enter passes the value to Select as an
// index: 0 is 高気圧 and 7 is 等圧線. A kind added or moved there has to move here too.
enum Kind { kHighKind, kLowKind, kTyphoonKind, kWarm, kCold, kStationary, kOccluded, kIsobar };

class GyogyouTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<Gyogyou>(store, ui);
    w->Load();
    ShowActive(w.get());
  }

  ComboList* Rows() { return Find<ComboList>(w.get(), "KansokuData"); }
  NumericBox* Box(const char* name) { return Find<NumericBox>(w.get(), name); }
  QString Row(int i) { return w->RowText(i); }

  // Types the position (and a pressure), chooses the kind, presses Tugi.
  void Enter(Kind kind, int latitude, int longitude, const char* pressure = "") {
    // The typing goes to whatever has the focus, so each box is focused before its text. With an
    // empty pressure nothing is typed and the box keeps the last value, which lets the front tests
    // check that a leftover 990 isn't stored.
    FocusOn(w.get(), "Hokui");
    Type(QString::number(latitude));
    FocusOn(w.get(), "Toukei");
    Type(QString::number(longitude));
    FocusOn(w.get(), "Kiatu");
    Type(pressure);
    Find<ComboList>(w.get(), "Syurui")->Select(kind);
    Click(w.get(), "Tugi");
  }
  // The kinds the store counts.
  std::vector<std::string> Kinds() {
    // Entries past the count are left out, so a test that cares whether a freed entry was cleared
    // has to look at the array itself.
    return std::vector<std::string>(store.GyogyouSyurui.begin(), store.GyogyouSyurui.begin() + store.GyogyouSu);
  }
  // Asks the window for its rows, not the list widget; after a close the two can differ until the
  // window has been asked.
  QStringList AllRows() {
    QStringList out;
    for (int i = 0; i < w->RowCount(); ++i) out << Row(i);
    return out;
  }

  // The store and the UI stand before the window because members are destroyed in reverse order:
  // the window built on them goes first.
  ObservationStore store;
  ScriptedUi ui;
  std::unique_ptr<Gyogyou> w;
};

using Strings = std::vector<std::string>;

TEST_F(GyogyouTest, ControlsSitWhereTheLayoutPutsThem) {
  EXPECT_EQ(w->windowTitle(), "漁業気象データの入力");
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 255, 224));
  EXPECT_EQ(w->pos(), Twips(45, 390, 0, 0).topLeft());
  EXPECT_EQ(w->size(), Twips(0, 0, 9495, 5610).size());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowSystemMenuHint);
  struct Control {
    const char* name;
    // A null caption skips the text check, while an empty one demands that the text is empty.
    const char* caption;
    QRect rect;
  } controls[] = {
      {"kansokubi", "", Twips(0, 0, 2070, 585)},
      {"Tugi", "データ入力", Twips(4560, 0, 1470, 585)},
      {"cmdDelete", "削除", Twips(6120, 0, 855, 585)},
      {"Setumei", "説明", Twips(7080, 0, 810, 585)},
      {"Modoru", "もどる", Twips(8040, 0, 975, 585)},
      {"Label1", "北緯", Twips(4200, 600, 525, 255)},
      {"Label2", "東経", Twips(4920, 600, 600, 255)},
      {"Label3", "気 圧", Twips(5640, 600, 780, 255)},
      {"Label4", "種　類", Twips(6600, 600, 975, 255)},
      {"KansokuData", nullptr, Twips(0, 840, 4095, 4335)},
      {"Hokui", nullptr, Twips(4200, 840, 570, 405)},
      {"HokuiVS", nullptr, Twips(4320, 1320, 270, 2730)},
      {"Toukei", nullptr, Twips(4800, 840, 660, 405)},
      {"ToukeiVS", nullptr, Twips(5040, 1320, 270, 2730)},
      {"Kiatu", nullptr, Twips(5520, 840, 750, 405)},
      {"KiatuVS", nullptr, Twips(5760, 1320, 270, 2730)},
      {"Syurui", nullptr, Twips(6360, 840, 1380, 3135)},
      {"cmdTyuusin", "中心から", Twips(7920, 1200, 1080, 585)},
      {"cmdSoko", "そこから", Twips(7920, 1920, 1080, 585)},
  };
  for (const Control& c : controls) {
    QWidget* control = Find<QWidget>(w.get(), c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), c.rect) << c.name;
    if (c.caption) {
      EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(c.caption)) << c.name;
    }
  }
  EXPECT_EQ(Find<QPushButton>(w.get(), "cmdSoko")->palette().color(QPalette::Button), QColor(192, 192, 192));
  ComboList* kinds = Find<ComboList>(w.get(), "Syurui");
  ASSERT_EQ(kinds->Count(), 8);
  EXPECT_EQ(kinds->Item(7), "等圧線");
  EXPECT_EQ(kinds->Text(), "高気圧");
}

TEST_F(GyogyouTest, FocusStartsInHokuiAndTabCycles) {
  EXPECT_EQ(Focused(w.get()), "Hokui");
  // Six presses come back to Hokui, so the marker buttons, cmdDelete, Setumei and Modoru are not
  // stops on the way.
  const char* cycle[] = {"Toukei", "Kiatu", "Syurui", "Tugi", "KansokuData", "Hokui"};
  for (const char* next : cycle) {
    Tab();
    EXPECT_EQ(Focused(w.get()), next);
  }
}

TEST_F(GyogyouTest, AFrontFromTheCentreOfALow) {
  Enter(kLowKind, 40, 140, "990");
  Click(w.get(), "cmdTyuusin");
  // Until a front follows, the marker is an entry of its own, named 中心から in the store.
  EXPECT_EQ(store.GyogyouSu, 2) << "the marker counts at once, as its row does";
  EXPECT_EQ(Rows()->Selected(), 1);
  Enter(kCold, 35, 135);
  // The list goes on showing the marker under its own name, while the store already has it as the
  // first point of the cold front, at the low's 40N 140E.
  EXPECT_EQ(AllRows(), QStringList({"  40 140  990 低気圧", "  40 140      中心から", "  35 135      寒冷前線"}));
  EXPECT_EQ(Kinds(), (Strings{"低気圧", "寒冷前線", "寒冷前線"}));
  // A position is stored longitude first, the reverse of the order in which Enter takes it.
  EXPECT_EQ(store.GyogyouIti[1][0], 140);
  EXPECT_EQ(store.GyogyouIti[1][1], 40);
  EXPECT_EQ(store.GyogyouKiatu[0], 990);
  EXPECT_EQ(store.GyogyouKiatu[1], 0);
  EXPECT_EQ(store.GyogyouKiatu[2], 0) << "the pressure box held 990";
  EXPECT_EQ(Rows()->Selected(), 2);
}

TEST_F(GyogyouTest, MarkersNeedTheRightRowBeforeThemAndARefusalSaysWhy) {
  const struct {
    const char* button;
    bool two_rows;  // a warm front after the high, the first row chosen
    const char* says;
  } refused[] = {
      {"cmdTyuusin", false, "「中心から」は低気圧の次にだけ入ります（選んだ行は高気圧です）。"},
      {"cmdSoko", false, "「そこから」は低気圧か前線の次にだけ入ります（選んだ行は高気圧です）。"},
      {"cmdAgainFromThere", false, "「また、そこから」は前線の次にだけ入ります（選んだ行は高気圧です）。"},
      {"cmdSoko", true, "「そこから」は、前線が出る低気圧か前線の行を選んでから押してください。"},
      {"cmdTyuusin", true, "「中心から」は、前線が出る低気圧の行を選んでから押してください。"},
      {"cmdAgainFromThere", true, "「また、そこから」は、前線が出る低気圧か前線の行を選んでから押してください。"},
  };
  Enter(kHighKind, 40, 140, "1030");
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.button) + (r.two_rows ? " at the first of two rows" : " after the high"));
    if (r.two_rows && w->RowCount() == 1) Enter(kWarm, 35, 135);
    Rows()->Select(r.two_rows ? 0 : w->RowCount() - 1);
    const QStringList rows = AllRows();
    // Cleared so that the count of one below covers this press alone.
    ui.asked.clear();
    Click(w.get(), r.button);
    EXPECT_EQ(AllRows(), rows);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, r.says);
    EXPECT_EQ(ui.Messages()[0].title, "注　意");
  }
  EXPECT_EQ(AllRows(), QStringList({"  40 140 1030 高気圧", "  35 135      温暖前線"}));
}

TEST_F(GyogyouTest, AgainFromThereStartsTheNextFrontWhereTheLastOneBegan) {
  // 中心から寒冷前線が 35N 135E を通って 33N 130E へ、また、そこから温暖前線が
  // 38N 145E へ: the warm front leaves the low's centre too.
  Enter(kLowKind, 40, 140, "990");
  Click(w.get(), "cmdTyuusin");
  Enter(kCold, 35, 135);
  Enter(kCold, 33, 130);
  Click(w.get(), "cmdAgainFromThere");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
  Enter(kWarm, 38, 145);
  EXPECT_EQ(Kinds(), (Strings{"低気圧", "寒冷前線", "寒冷前線", "寒冷前線", "温暖前線", "温暖前線"}));
  // Each front from the centre: the cold front's first point and the warm
  // front's are both the low's place.
  EXPECT_EQ(store.GyogyouIti[1][field::kLatitude], 40);
  // Entry 4 is the second marker. It takes its place from entry 1, where the run of cold fronts
  // began, and not from entry 3 just before it at 33N 130E.
  EXPECT_EQ(store.GyogyouIti[4][field::kLatitude], 40);
  EXPECT_EQ(store.GyogyouIti[4][field::kLongitude], 140);
  EXPECT_EQ(store.GyogyouIti[5][field::kLatitude], 38);
}

TEST_F(GyogyouTest, OneFrontTurningIntoAnother) {
  Enter(kWarm, 30, 130);
  Enter(kWarm, 32, 135);
  // The marker copies the place of the selected last row, 32N 135E, and becomes the first point of
  // the front entered next, not the last point of the warm one.
  Click(w.get(), "cmdSoko");
  Enter(kStationary, 33, 140);
  EXPECT_EQ(Kinds(), (Strings{"温暖前線", "温暖前線", "停滞前線", "停滞前線"}));
  EXPECT_EQ(store.GyogyouIti[2][0], 135);
  EXPECT_EQ(store.GyogyouIti[2][1], 32);
  EXPECT_EQ(Row(2), "  32 135      そこから");
}

TEST_F(GyogyouTest, AMarkerFollowedByAHighGivesWayToIt) {
  Enter(kLowKind, 40, 140, "990");
  Click(w.get(), "cmdTyuusin");
  // Only a front can start from a marker, so the high overwrites row 1 and the count stays at 2.
  Enter(kHighKind, 45, 150, "1030");
  EXPECT_EQ(AllRows(), QStringList({"  40 140  990 低気圧", "  45 150 1030 高気圧"}));
  EXPECT_EQ(Kinds(), (Strings{"低気圧", "高気圧"}));
  EXPECT_EQ(store.GyogyouKiatu[1], 1030);
  EXPECT_EQ(Rows()->Selected(), 1);
}

TEST_F(GyogyouTest, AMarkerDroppedInsideTheListTakesTheStoreAlong) {
  Enter(kLowKind, 40, 140, "990");
  Enter(kHighKind, 41, 141, "1020");
  Enter(kHighKind, 42, 142, "1021");
  Enter(kHighKind, 43, 143, "1022");
  Rows()->Select(1);
  // On a row that isn't the last, the marker overwrites that row and takes its place from the row
  // before, here the low in row 0. The high at 41N is lost.
  Click(w.get(), "cmdTyuusin");  // replaces row 1
  EXPECT_EQ(Row(1), "  40 140      中心から");
  EXPECT_EQ(Rows()->Selected(), 2);
  // Two of the highs are gone after this: the marker had overwritten the one at 41N, and once its
  // row is removed the one at 42N slides into row 1 and is overwritten by the typhoon. Four
  // entries become three, so index 3 is freed.
  Enter(kTyphoonKind, 25, 130, "960");
  // The marker row went, the new item took the row that moved into its place.
  EXPECT_EQ(AllRows(), QStringList({"  40 140  990 低気圧", "  25 130  960 台風", "  43 143 1022 高気圧"}));
  EXPECT_EQ(Kinds(), (Strings{"低気圧", "台風", "高気圧"}));
  EXPECT_EQ(store.GyogyouIti[2][1], 43);
  EXPECT_EQ(store.GyogyouKiatu[2], 1022);
  EXPECT_EQ(store.GyogyouSyurui[3], "") << "the freed entry is cleared";
  EXPECT_EQ(Rows()->Selected(), 1);
}

TEST_F(GyogyouTest, OnlyFrontsLoseTheirPressure) {
  Enter(kIsobar, 35, 135, "1016");
  // No pressure is typed here, so the stored 0 comes from the kind and not from the box.
  Enter(kOccluded, 36, 136);
  EXPECT_EQ(AllRows(), QStringList({"  35 135 1016 等圧線", "  36 136      閉塞前線"}));
  EXPECT_EQ(store.GyogyouKiatu[0], 1016);
  EXPECT_EQ(store.GyogyouKiatu[1], 0);
}

TEST_F(GyogyouTest, TugiReplacesEarlierRowsAndAppendsAfterTheLast) {
  Enter(kHighKind, 20, 120, "1020");
  Enter(kHighKind, 21, 121, "1021");
  Enter(kHighKind, 22, 122, "1022");
  Rows()->Select(-1);  // no selection: row 0, and the list shows it
  EXPECT_EQ(Rows()->Selected(), 0);
  Enter(kLowKind, 30, 130, "1000");
  EXPECT_EQ(Row(0), "  30 130 1000 低気圧");
  EXPECT_EQ(Rows()->Selected(), 1);
  Rows()->Select(1);
  Enter(kLowKind, 31, 131, "1001");
  EXPECT_EQ(Row(1), "  31 131 1001 低気圧");
  EXPECT_EQ(w->RowCount(), 3);
  // Row 2 is the last of three, so the entry goes in behind it as row 3 and row 2 keeps its high.
  // On rows 0 and 1 the same press replaced the row and moved the selection on by one.
  Rows()->Select(2);
  Enter(kLowKind, 32, 132, "1002");
  EXPECT_EQ(w->RowCount(), 4);
  EXPECT_EQ(store.GyogyouSu, 4);
  EXPECT_EQ(Rows()->Selected(), 3);
}

TEST_F(GyogyouTest, DeletingARowMovesTheLaterItemsUp) {
  Enter(kHighKind, 20, 120, "1020");
  Enter(kLowKind, 21, 121, "1000");
  Enter(kWarm, 22, 122);
  Enter(kCold, 23, 123);
  Rows()->Select(1);
  Click(w.get(), "cmdDelete");
  EXPECT_EQ(Kinds(), (Strings{"高気圧", "温暖前線", "寒冷前線"}));
  // The selection steps to the row before the deleted one and stops at 0, so a second press
  // deletes the first row.
  EXPECT_EQ(Rows()->Selected(), 0);
  Click(w.get(), "cmdDelete");
  EXPECT_EQ(Kinds(), (Strings{"温暖前線", "寒冷前線"}));
  EXPECT_EQ(store.GyogyouIti[0][1], 22);
  EXPECT_EQ(Rows()->Selected(), 0) << "the first row is shown as the target";
  Rows()->Select(1);
  Click(w.get(), "cmdDelete");
  EXPECT_EQ(Kinds(), (Strings{"温暖前線"}));
  EXPECT_EQ(AllRows(), QStringList({"  22 122      温暖前線"}));
  EXPECT_EQ(Rows()->Selected(), 0);
}

TEST_F(GyogyouTest, ClosingAndReloadingShowsConvertedMarkersAsTheirFront) {
  Enter(kLowKind, 40, 140, "990");
  Click(w.get(), "cmdTyuusin");
  Enter(kCold, 35, 135);
  EXPECT_TRUE(w->close());
  // Has to be checked before AllRows: nothing calls Load here, and asking the closed window for
  // its rows is what fills the list again from the store. The store holds only the converted kind,
  // so the marker's name doesn't come back.
  EXPECT_EQ(Rows()->Count(), 0);
  EXPECT_EQ(AllRows(), QStringList({"  40 140  990 低気圧", "  40 140      寒冷前線", "  35 135      寒冷前線"}));
  EXPECT_EQ(Rows()->Selected(), 2);
  // The boxes start afresh as well and don't keep the 35 and 990 typed last.
  EXPECT_EQ(Box("Hokui")->text(), "34");
  EXPECT_EQ(Box("Kiatu")->text(), "1013");
}

TEST_F(GyogyouTest, AFullPointListRefusesNewItemsButNotADroppedMarker) {
  // Fishery items share a limit of 100 points with those counted in TitenSu: 98 and the low and
  // its marker make 100.
  store.TitenSu = 98;  // two places
  Enter(kLowKind, 40, 140, "990");
  Click(w.get(), "cmdTyuusin");
  ASSERT_EQ(w->RowCount(), 2);
  Enter(kCold, 35, 135);  // would be a third point
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "注　意");
  EXPECT_EQ(w->RowCount(), 2);
  EXPECT_EQ(store.GyogyouSyurui[1], "中心から") << "a refused entry converts nothing";
  Enter(kHighKind, 45, 150, "1030");  // takes the marker's place
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(Kinds(), (Strings{"低気圧", "高気圧"}));

  // With the one row left after the delete the list is full again, 99 and 1. The messages are not
  // cleared in between, so index 0 is still the earlier refusal.
  store.TitenSu = 99;
  Rows()->Select(0);
  Click(w.get(), "cmdDelete");
  Rows()->Select(-1);
  Enter(kLowKind, 40, 140, "990");  // replaces row 0
  Click(w.get(), "cmdTyuusin");
  // Full: said once for the item, and the dropped marker says why too.
  ASSERT_EQ(ui.Messages().size(), 3u);
  EXPECT_NE(ui.Messages()[1].text.find("これ以上は入力できません"), std::string::npos) << ui.Messages()[1].text;
  EXPECT_EQ(w->RowCount(), 1);
}

TEST_F(GyogyouTest, ClearingTheModelRemovesTheRowsAndTheItems) {
  Enter(kLowKind, 40, 140, "990");
  Enter(kHighKind, 45, 150, "1030");
  w->model().Clear();
  EXPECT_EQ(w->RowCount(), 0);
  EXPECT_EQ(store.GyogyouKiatu[0], 0);
  EXPECT_EQ(store.GyogyouKiatu[1], 0);
  EXPECT_EQ(store.GyogyouSu, 0) << "no count names the removed items";
  // The row text carries the whole item, so a row can be added without going through the boxes.
  EXPECT_TRUE(w->AppendRow("  40  140    0 低気圧"));
  w->ClearSelection();
  EXPECT_EQ(Rows()->Selected(), 0);
  EXPECT_EQ(w->RowCount(), 1);
}

TEST_F(GyogyouTest, SetumeiShowsTheHelpMessage) {
  Click(w.get(), "Setumei");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "漁業気象の説明 ");
  const QStringList lines = QString::fromStdString(ui.Messages()[0].text).split("\r\n");
  // Each of the 21 lines of help ends in a line break, so the split yields an empty 22nd piece.
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines[9], "　　高気圧や低気圧はカーソルキーで選んで［ＴＡＢ］");
  EXPECT_EQ(lines[14], "「ここから」は前線がべつの前線に変化するときに使います。");
  EXPECT_EQ(lines[15], "　　　　どちらもあとで前線のデータに変換されます。");
  EXPECT_EQ(lines[16], "「また、そこから」は前の前線が出たところから次の前線が出るときに使います。");
  EXPECT_EQ(lines[21], "");
}

}  // namespace
}  // namespace soraz
