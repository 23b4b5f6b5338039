// The data-entry menu of the main window: opening the windows and clearing
// all observations.
#include <gtest/gtest.h>

#include "app/TENKU10.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

// Nothing is shown or run here, so this is the state the constructor leaves. The weather list
// already has its 54 station rows, while the other two lists start empty.
TEST(EntryCommands, TheWindowsAreLoadedHiddenAtStartUp) {
  ScriptedUi ui;
  Tenku10 w(ui);
  EXPECT_FALSE(w.tenki()->isVisible());
  EXPECT_FALSE(w.kaiyou()->isVisible());
  EXPECT_FALSE(w.gyogyou()->isVisible());
  EXPECT_EQ(w.tenki()->objectName(), "Tenki1");
  EXPECT_EQ(w.kaiyou()->objectName(), "Kaiyou1");
  EXPECT_EQ(w.gyogyou()->objectName(), "Gyogyou");
  ASSERT_EQ(w.tenki()->RowCount(), 54);
  EXPECT_EQ(w.tenki()->RowText(0), "石垣島");
  EXPECT_EQ(w.kaiyou()->RowCount(), 0);
  EXPECT_EQ(w.gyogyou()->RowCount(), 0);
}

TEST(EntryCommands, OpeningAWindowEvenWhenItIsOpenKeepsTheFieldOfTheEntries) {
  ScriptedUi ui;
  Tenku10 w(ui);
  // Pressures run from 1000 to 1008 and start over at the tenth station, so the field has
  // differences to work with.
  for (int i = 0; i < 30; ++i) w.model().PutStation(i, StationReport{0, 0, 0, 1000 + i % 9, 0}, "row");
  w.Run("cntTouatu2");
  ASSERT_TRUE(w.model().FieldCurrent());
  // Written straight into the store, past the model, so a field computed anew from the entries
  // would lose it and the comparison below would notice.
  w.store().KiatuGrid[8][8] += 300;  // as a hand correction leaves it
  const Grid field = w.store().KiatuGrid;
  const struct {
    const char* command;
    QWidget* window;
  } cases[] = {{"cntTenki", w.tenki()}, {"cntSenpaku", w.kaiyou()}, {"cntGyogyou", w.gyogyou()}};
  for (const auto& c : cases) {
    // The first round opens the hidden window, and the second runs the command while it is already
    // open.
    for (int twice = 0; twice < 2; ++twice) {
      w.Run(c.command);
      EXPECT_TRUE(w.model().FieldCurrent()) << c.command;
      EXPECT_EQ(w.store().KiatuGrid, field) << c.command;
      EXPECT_TRUE(c.window->isVisible()) << c.command;
    }
  }
}

TEST(EntryCommands, ClearingAllObservationsEmptiesTheStoreAndTheLists) {
  ScriptedUi ui;
  Tenku10 w(ui);
  ObservationStore& s = w.store();
  // The store and the list rows are filled directly, without the model, so the test sets texts and
  // counts itself and clearing has to reset each of them.
  s.TenkiData[5] = {0, 3, 4, 1, 1012, 9};
  w.tenki()->SetRow(5, "福江      北西     4 晴れ   1012  9");
  s.SenpakuIti[0] = {140, 30};
  s.SenpakuData[0] = {0, 2, 3, 4, 1004, 0};
  w.kaiyou()->AppendRow("ship");
  s.SenpakuSu = 1;
  s.GyogyouSyurui[0] = "台風";
  s.GyogyouKiatu[0] = 960;
  w.gyogyou()->AppendRow("item");
  s.GyogyouSu = 1;
  s.KiatuGrid[4][4] = 100800;
  s.KiatuGrid2[4][4] = 100800;
  w.Run("cntNew2");
  // Clearing runs at once, without putting a question to the user.
  EXPECT_TRUE(ui.asked.empty());
  for (int f = 1; f <= 5; ++f) EXPECT_EQ(s.TenkiData[5][f], 0);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(s.SenpakuData[0][f], 0);
  EXPECT_EQ(s.GyogyouKiatu[0], 0);
  EXPECT_EQ(s.KiatuGrid[4][4], 0);
  EXPECT_EQ(s.KiatuGrid2[4][4], 0);
  EXPECT_EQ(w.tenki()->RowCount(), 54);
  // Only the station's name is left: the row stays and the report text is gone.
  EXPECT_EQ(w.tenki()->RowText(5), "福江");
  EXPECT_EQ(w.kaiyou()->RowCount(), 0);
  EXPECT_EQ(w.gyogyou()->RowCount(), 0);
  // The removed reports do not come back on the map.
  EXPECT_EQ(s.SenpakuSu, 0);
  EXPECT_EQ(s.GyogyouSu, 0);
  // The stations are not observations, so their count and names outlive the clearing.
  EXPECT_EQ(s.TitenSu, 54);
  EXPECT_EQ(s.TitenMei[5], "福江");
  // Clearing empty lists is no error either.
  w.Run("cntNew2");
  EXPECT_TRUE(ui.asked.empty());
}

}  // namespace
}  // namespace soraz
