/*
 * Checks what a newly built ObservationStore holds and what its clearing and interval calls
 * change, along with the code lists and kind tests declared in codes.h. Each test builds its own
 * store, so no state passes from one to the next. The expected values are literals from the
 * built-in station, colour and outline tables, so a change to such a table or to a default has to
 * be made here as well.
 */
#include "store/observation_store.h"

#include <gtest/gtest.h>

#include "store/codes.h"

namespace soraz {
namespace {

TEST(ObservationStore, StartsWithTheStationTableAndDefaults) {
  ObservationStore s;
  EXPECT_EQ(s.TitenSu, 54);
  EXPECT_EQ(s.SenpakuSu, 0);
  EXPECT_EQ(s.GyogyouSu, 0);
  EXPECT_EQ(s.KiatuTenSu, 0);
  EXPECT_EQ(s.KiatuScale, 100);
  EXPECT_FLOAT_EQ(s.TouatuKankaku, 200);
  EXPECT_FLOAT_EQ(s.TouatuHanbun, 100);
  EXPECT_DOUBLE_EQ(s.IntervalHpa(), 2);
  EXPECT_EQ(s.GridNX, 25);
  EXPECT_EQ(s.GridNY, 25);
  EXPECT_EQ(s.GridDX, 16);
  EXPECT_EQ(s.GridDY, 16);
  EXPECT_FALSE(s.FieldComputed());
  EXPECT_EQ(s.KiatuGrid[0][0], 0);
  for (int i = 0; i < kCapacity; ++i)
    for (int f = 0; f < 6; ++f) {
      EXPECT_EQ(s.TenkiData[i][f], 0);
      EXPECT_EQ(s.SenpakuData[i][f], 0);
    }
  EXPECT_EQ(s.TitenMei[0], "石垣島");
  EXPECT_EQ(s.TitenXY[0][0], 173);
  EXPECT_EQ(s.TitenXY[0][1], 270);
  EXPECT_EQ(s.TitenMei[29], "ﾎﾟﾛﾅｲｽｸ");
  EXPECT_EQ(s.TitenMei[53], "富士山");
  EXPECT_EQ(s.TitenXY[53][0], 282);
  EXPECT_EQ(s.TitenXY[53][1], 183);
  EXPECT_EQ(s.TitenMei[54], "");
  EXPECT_EQ(s.TitenXY[54][0], 0);
}

TEST(ObservationStore, HasTheDefaultColours) {
  ObservationStore s;
  // Element 0 only pads the array so that expected[i] lines up with IroSettei[i]; the loop starts
  // at 1 and does not look at slot 0.
  const Colour expected[11] = {0, 0xFFFFFF, 0, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.IroSettei[i], expected[i]) << i;
}

TEST(ObservationStore, OutlineHasItsSeparatorsAndEmptyTail) {
  ObservationStore s;
  const int separators[] = {19,  64,  78,  89,  104, 109, 116, 123, 134, 141, 147, 217, 227, 256, 262,
                            269, 272, 275, 278, 281, 284, 287, 290, 293, 302, 312, 321, 328, 331};
  // Counts the separators met so far and so names the one due next. A missing separator fails at
  // its own index, and a stray zero point fails in the last branch.
  int next = 0;
  for (int i = 0; i < kOutlineTable; ++i) {
    bool zero = s.TizuSen[i].x == 0 && s.TizuSen[i].y == 0;
    if (i >= kOutlinePoints) {
      EXPECT_TRUE(zero) << i;
    } else if (next < 29 && i == separators[next]) {
      EXPECT_TRUE(zero) << i;
      ++next;
    } else {
      EXPECT_FALSE(zero) << i;
    }
  }
  EXPECT_EQ(next, 29);
  // 潮岬 lies on a vertex of the Honshu coast.
  bool found = false;
  for (int i = 0; i < kOutlinePoints; ++i) found |= s.TizuSen[i].x == 267 && s.TizuSen[i].y == 197;
  EXPECT_TRUE(found);
}

TEST(ObservationStore, ClearAllKeepsCountsPositionsAndNames) {
  ObservationStore s;
  s.SenpakuSu = 2;
  s.GyogyouSu = 1;
  s.TenkiData[3] = {0, 4, 5, 2, 1012, -3};
  s.SenpakuData[1] = {0, 1, 2, 3, 1008, 0};
  s.SenpakuIti[1] = {140, 30};
  s.GyogyouKiatu[0] = 990;
  s.GyogyouSyurui[0] = "低気圧";
  s.KiatuGrid[0][0] = 101300;
  s.KiatuGrid2[5][5] = 100000;
  s.ClearAllObservations();
  // Field 0 was stored as 0 above, so the check starts at 1. For the ship it stops at 4, because
  // field 5 was 0 as well.
  for (int f = 1; f <= 5; ++f) EXPECT_EQ(s.TenkiData[3][f], 0);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(s.SenpakuData[1][f], 0);
  EXPECT_EQ(s.GyogyouKiatu[0], 0);
  EXPECT_EQ(s.KiatuGrid[0][0], 0);
  EXPECT_EQ(s.KiatuGrid2[5][5], 0);
  EXPECT_EQ(s.SenpakuSu, 2);
  EXPECT_EQ(s.GyogyouSu, 1);
  EXPECT_EQ(s.SenpakuIti[1][0], 140);
  EXPECT_EQ(s.GyogyouSyurui[0], "低気圧");
  EXPECT_EQ(s.TitenMei[3], "名瀬");
}

TEST(ObservationStore, IntervalAndHalfAreSetTogether) {
  ObservationStore s;
  // SetInterval takes hPa while both fields hold hPa times KiatuScale: 0.5 x 100 = 50, and half of
  // that is 25.
  s.SetInterval(0.5);
  EXPECT_FLOAT_EQ(s.TouatuKankaku, 50);
  EXPECT_FLOAT_EQ(s.TouatuHanbun, 25);
  s.SetInterval(10);
  EXPECT_FLOAT_EQ(s.TouatuKankaku, 1000);
  EXPECT_FLOAT_EQ(s.TouatuHanbun, 500);
}

TEST(Codes, ListsAndKindTests) {
  EXPECT_EQ(kDirectionNames[7], "南南西");
  EXPECT_EQ(kDirectionNames[15], "北北東");
  EXPECT_EQ(kWeatherNames[10], "不明");
  EXPECT_EQ(WeatherName(11), "");
  EXPECT_TRUE(IsFront("閉塞前線"));
  EXPECT_FALSE(IsFront("前"));
  EXPECT_FALSE(IsFront("中心から"));
  EXPECT_TRUE(IsPressureCentre("台風"));
  EXPECT_FALSE(IsPressureCentre("等圧線"));
}

}  // namespace
}  // namespace soraz
