/*
 * Checks the step from typed text to list rows for stations, ships and fishery items. Text leaving
 * a box yields a shown text and a whole number; rows come either from box texts or from the
 * numeric tables of an ObservationStore, and the expected strings pin where the two layouts agree
 * or differ. The last tests cover the places shared by the point list and the removal of entries
 * from parallel tables.
 */
#include "store/entry_rows.h"

#include <gtest/gtest.h>

#include "store/codes.h"

namespace soraz {
namespace {

// Text and value are compared separately because they can differ: "12.5" stays in the box while
// the value is 12, and "-" stays while the value is 0. For pressure the shorthand comes before the
// limits, so "5" becomes 1005 instead of being raised to 900; in the longitude box the same "5"
// becomes 100.
TEST(NumericBoxLeave, RestoresAppliesShorthandRoundsAndClamps) {
  struct Case {
    const char* text;
    const char* mae;
    NumericLimits limits;
    const char* shown;
    int32_t value;
  } cases[] = {
      // Pressure shorthand: one digit gets "100", two digits "9" above 80
      // and "10" otherwise, three or more stay.
      {"1", "", kKiatuLimits, "1001", 1001},
      {"0", "", kKiatuLimits, "1000", 1000},
      {"5", "", kKiatuLimits, "1005", 1005},
      {"05", "", kKiatuLimits, "1005", 1005},
      {"12", "", kKiatuLimits, "1012", 1012},
      {"80", "", kKiatuLimits, "1080", 1080},
      {"81", "", kKiatuLimits, "981", 981},
      {"98", "", kKiatuLimits, "998", 998},
      {"99", "", kKiatuLimits, "999", 999},
      {"996", "", kKiatuLimits, "996", 996},
      {"850", "", kKiatuLimits, "900", 900},
      {"1200", "", kKiatuLimits, "1100", 1100},
      // Left empty: the text it had when entered, and no shorthand on it.
      {"", "1013", kKiatuLimits, "1013", 1013},
      {"", " 1008", kKiatuLimits, " 1008", 1008},
      {"15", "", kHuuryokuLimits, "12", 12},
      {"", " 3", kHuuryokuLimits, " 3", 3},
      {"45", "", kOndoLimits, "40", 40},
      {"-45", "", kOndoLimits, "-40", -40},
      // A fraction is rounded halves to even, the text stays as typed.
      {"12.5", "", kOndoLimits, "12.5", 12},
      {"13.5", "", kOndoLimits, "13.5", 14},
      {"-", "", kOndoLimits, "-", 0},
      {"70", "", kHokuiLimits, "60", 60},
      {"9", "", kHokuiLimits, "15", 15},
      {"99", "", kToukeiLimits, "100", 100},
      {"170", "", kToukeiLimits, "160", 160},
      {"5", "", kToukeiLimits, "100", 100},
  };
  for (const Case& c : cases) {
    const LeftBox left = NumericBoxLeave(c.text, c.mae, c.limits);
    EXPECT_EQ(left.text, c.shown) << '"' << c.text << '"';
    EXPECT_EQ(left.value, c.value) << '"' << c.text << '"';
  }
}

TEST(NumericKeyPasses, LetsControlCharactersAndTheBoxsCharactersThrough) {
  for (char32_t c : {U'\b', U'\t', U'\r', U'\x16', U'0', U'5', U'9'}) {
    EXPECT_TRUE(NumericKeyPasses(c, kKiatuLimits)) << static_cast<int>(c);
    EXPECT_TRUE(NumericKeyPasses(c, kOndoLimits)) << static_cast<int>(c);
  }
  for (char32_t c : {U'-', U'.', U'/'}) {
    EXPECT_FALSE(NumericKeyPasses(c, kHuuryokuLimits)) << static_cast<int>(c);
    EXPECT_TRUE(NumericKeyPasses(c, kOndoLimits)) << static_cast<int>(c);
  }
  // In ASCII '-', '.', '/' and the digits form one unbroken range; ',' and ':' are its direct
  // neighbours and catch a bound that is off by one. U'０' is the full-width zero, a different code
  // point from the digit '0'.
  for (char32_t c : {U' ', U'+', U',', U':', U'a', U'E', U'０'}) {
    EXPECT_FALSE(NumericKeyPasses(c, kHokuiLimits)) << static_cast<int>(c);
    EXPECT_FALSE(NumericKeyPasses(c, kOndoLimits)) << static_cast<int>(c);
  }
}

// Widths count Shift-JIS bytes, two for a kanji and one for a half-width kana: name 10, direction
// 6, force 3, one blank, weather 6, pressure 5, temperature 3. 那覇 takes 4 bytes and gets 6 blanks,
// ﾎﾟﾛﾅｲｽｸ takes 7 and gets 3. Numbers are right-aligned, so a leading blank in the box text
// changes nothing.
TEST(StationRow, LaysOutTheColumnsInShiftJisBytes) {
  // 那覇, direction 北, force 3, 晴れ, 1013 hPa, 20 degrees: the same row
  // whether the boxes hold what was typed or what the scroll bars wrote.
  const std::string naha = "那覇      北      3 晴れ   1013 20";
  EXPECT_EQ(StationRowFromTugi("那覇", "北", "3", "晴れ", "1013", "20"), naha);
  EXPECT_EQ(StationRowFromTugi("那覇", "北", " 3", "晴れ", " 1013", " 20"), naha);
  // Calm: three full-width blanks for the direction; with pressure and
  // temperature 0 as well, no weather.
  EXPECT_EQ(StationRowFromTugi("ﾎﾟﾛﾅｲｽｸ", "北", "0", "雨", " 1002", "-3"), "ﾎﾟﾛﾅｲｽｸ   　　　  0 雨     1002 -3");
  // The 11 blanks are the separator, the empty 6-byte weather column and the 4 blanks in front of
  // a one-digit pressure.
  EXPECT_EQ(StationRowFromTugi("那覇", "北", "0", "雨", "0", "0"),
            "那覇      　　　  0" + std::string(11, ' ') + "0  0");
  // A temperature typed with a fraction is not cut.
  EXPECT_EQ(StationRowFromTugi("那覇", "北", "3", "晴れ", "1013", "12.5"), "那覇      北      3 晴れ   101312.5");
}

TEST(StationRow, RebuiltAtLoadHasAnEightWideName) {
  ObservationStore store;
  store.TenkiData[1] = {0, 14, 3, 1, 1013, 20};
  EXPECT_EQ(StationRowAtLoad(store, 1), "那覇    北東    3 晴れ   1013 20");
  // Direction code 5 is not shown because the force is 0. 南大東島 fills its 8 bytes exactly, so no
  // blank follows the name.
  store.TenkiData[2] = {0, 5, 0, 4, 0, 0};  // calm, nothing reported
  EXPECT_EQ(StationRowAtLoad(store, 2), "南大東島　　　  0" + std::string(11, ' ') + "0  0");
  store.TenkiData[3] = {0, 0, 2, 11, 990, -5};  // a weather code without a name
  EXPECT_EQ(StationRowAtLoad(store, 3), "名瀬    北      2         990 -5");
  EXPECT_EQ(StationRowAtLoad(store, kCapacity), "");
}

TEST(ShipRow, MatchesBetweenTugiAndLoad) {
  const std::string row = "  34 135北西    5 くもり 1008";
  EXPECT_EQ(ShipRow("34", "135", "北西", "5", "くもり", "1008"), row);
  EXPECT_EQ(ShipRow(" 34", " 135", "北西", " 5", "くもり", " 1008"), row);
  ObservationStore store;
  // Positions are stored longitude first, but the row prints the latitude first.
  store.SenpakuIti[0] = {135, 34};
  store.SenpakuData[0] = {0, 2, 5, 2, 1008, 0};
  EXPECT_EQ(ShipRowAtLoad(store, 0), row);
  store.SenpakuData[0][2] = 0;
  EXPECT_EQ(ShipRowAtLoad(store, 0), "  34 135　　　  0 くもり 1008");
}

TEST(FisheryRow, LeavesThePressureOutForFrontsAndMarkers) {
  EXPECT_EQ(FisheryRowFromTugi(" 40", " 140", " 990", "低気圧"), "  40 140  990 低気圧");
  EXPECT_EQ(FisheryRowFromTugi(" 35", " 135", " 1013", "寒冷前線"), "  35 135      寒冷前線");
  EXPECT_EQ(FisheryRowFromTugi("35", "135", "1016", "等圧線"), "  35 135 1016 等圧線");
  EXPECT_EQ(FisheryPressure("温暖前線", " 1013"), 0);
  EXPECT_EQ(FisheryPressure("台風", " 965"), 965);

  ObservationStore store;
  store.GyogyouIti[0] = {135, 34};
  store.GyogyouKiatu[0] = 1020;
  store.GyogyouSyurui[0] = "高気圧";
  store.GyogyouIti[1] = {140, 40};
  store.GyogyouSyurui[1] = "中心から";
  // Rebuilt at load: the longitude one column wider than in a Tugi row.
  EXPECT_EQ(FisheryRowAtLoad(store, 0), "  34  135 1020 高気圧");
  EXPECT_EQ(FisheryRowAtLoad(store, 1), "  40  140      中心から");
  // MarkerRow reads the same entry as the load row above but keeps the 4-wide longitude of a Tugi
  // row.
  EXPECT_EQ(MarkerRow(store, 1), "  40 140      中心から");
}

TEST(PointListRoom, CountsStationsShipsAndItemsTogether) {
  ObservationStore store;  // 54 stations: ships and items share 46 places
  EXPECT_TRUE(PointListHasRoom(store, 46, 0));
  EXPECT_TRUE(PointListHasRoom(store, 20, 26));
  EXPECT_FALSE(PointListHasRoom(store, 20, 27));
  EXPECT_FALSE(PointListHasRoom(store, 47, 0));
  store.TitenSu = 0;
  EXPECT_TRUE(PointListHasRoom(store, 100, 0));
  EXPECT_FALSE(PointListHasRoom(store, 101, 0));
  EXPECT_NE(TablesFullMessage(store).find("100"), std::string::npos);
}

TEST(PointListRoom, CountsAMarkerWaitingBehindTheFisheryCount) {
  ObservationStore store;
  store.GyogyouSu = 1;
  store.GyogyouSyurui[0] = "低気圧";
  EXPECT_EQ(FisheryEntriesInUse(store), 1);
  // Index 1 lies just behind a count of 1; the marker there makes the place count as taken.
  store.GyogyouSyurui[1] = "中心から";
  EXPECT_EQ(FisheryEntriesInUse(store), 2);
  store.GyogyouSu = kCapacity;
  EXPECT_EQ(FisheryEntriesInUse(store), kCapacity);
}

TEST(RemoveEntry, MovesTheLaterEntriesUpAndClearsTheFreedOne) {
  ObservationStore store;
  for (int k = 0; k < 3; ++k) {
    store.SenpakuIti[k] = {130 + k, 30 + k};
    store.SenpakuData[k] = {0, k, 1, 2, 1000 + k, 0};
    store.GyogyouIti[k] = {130 + k, 30 + k};
    store.GyogyouKiatu[k] = 1000 + k;
    // Kinds 1 and 2 are 低気圧 and 台風, the names expected in places 0 and 1 once entry 0 is removed.
    store.GyogyouSyurui[k] = std::string(kFisheryKinds[k]);
  }
  // The arguments are the index and the number of entries in use: entry 2 moves to place 1 in both
  // ship tables, and place 2 is zeroed so that no stale copy remains.
  RemoveShipEntry(store, 1, 3);
  EXPECT_EQ(store.SenpakuIti[0][0], 130);
  EXPECT_EQ(store.SenpakuIti[1][0], 132);
  EXPECT_EQ(store.SenpakuData[1][4], 1002);
  EXPECT_EQ(store.SenpakuIti[2][0], 0);
  EXPECT_EQ(store.SenpakuData[2][4], 0);

  RemoveFisheryEntry(store, 0, 3);
  EXPECT_EQ(store.GyogyouSyurui[0], "低気圧");
  EXPECT_EQ(store.GyogyouSyurui[1], "台風");
  EXPECT_EQ(store.GyogyouKiatu[1], 1002);
  EXPECT_EQ(store.GyogyouIti[1][1], 32);
  EXPECT_EQ(store.GyogyouSyurui[2], "");
  EXPECT_EQ(store.GyogyouKiatu[2], 0);

  // Out of range: nothing moves.
  RemoveShipEntry(store, 5, 3);
  RemoveShipEntry(store, -1, 3);
  EXPECT_EQ(store.SenpakuIti[1][0], 132);
}

}  // namespace
}  // namespace soraz
