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

TEST(StationRow, OneLayoutInShiftJisBytesWithABlankBetweenNumbers) {
  // Direction codes: 0 北, 4 西, 14 北東; weather: 1 晴れ, 2 くもり, 3 雨, 4 雪.
  const std::string nothing = std::string(11, ' ') + "0   0";  // no weather, pressure 0, temperature 0
  const struct {
    const char* name;
    StationReport report;
    std::string row;
  } cases[] = {
      {"那覇", {0, 3, 1, 1013, 20}, "那覇      北      3 晴れ   1013  20"},
      // The longest name keeps a blank before its direction.
      {"南大東島", {14, 3, 1, 1012, 25}, "南大東島  北東    3 晴れ   1012  25"},
      // Calm: three full-width blanks for the direction.
      {"ﾎﾟﾛﾅｲｽｸ", {0, 0, 3, 1002, -3}, "ﾎﾟﾛﾅｲｽｸ   　　　  0 雨     1002  -3"},
      // A four-digit pressure and a two-digit frost stay two numbers.
      {"ﾊﾊﾞﾛﾌｽｸ", {4, 12, 4, 1026, -22}, "ﾊﾊﾞﾛﾌｽｸ   西     12 雪     1026 -22"},
      // Nothing reported: no weather, whatever the list showed.
      {"那覇", {0, 0, 3, 0, 0}, "那覇      　　　  0" + nothing},
      // The summit reports no sea-level pressure: its column stays blank,
      // as the file leaves it out, even when an old store holds one.
      {"富士山", {4, 12, 4, 640, -15}, "富士山    西     12 雪          -15"},
      {"富士山", {4, 12, 4, 0, -15}, "富士山    西     12 雪          -15"},
      // A weather code the list has no name for shows none.
      {"名瀬", {0, 2, 11, 990, -5}, "名瀬      北      2         990  -5"},
  };
  ObservationStore store;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.row);
    EXPECT_EQ(StationRow(c.name, c.report), c.row);
    // The store's row of the same report is the same row.
    const int i = static_cast<int>(k);
    store.TitenMei[i] = c.name;
    store.TenkiData[i] = {
        0, c.report.direction, c.report.force, c.report.weather, c.report.pressure, c.report.temperature};
    EXPECT_EQ(StationRowAtLoad(store, i), c.row);
  }
  EXPECT_EQ(StationRowAtLoad(store, kCapacity), "");
}

TEST(ShipRow, OneLayoutFromTheReportOrTheStore) {
  const struct {
    ShipReport report;
    const char* row;
  } cases[] = {
      {{34, 135, 2, 5, 2, 1008}, "  34 135北西    5 くもり 1008"},
      {{34, 135, 2, 0, 2, 1008}, "  34 135　　　  0 くもり 1008"},
      // A three-character direction fills its column.
      {{30, 135, 7, 5, 3, 1002}, "  30 135南南西  5 雨     1002"},
      {{25, 128, 2, 0, 1, 0}, "  25 128　　　  0 晴れ      0"},
      {{36, 140, 0, 3, 11, 1008}, "  36 140北      3        1008"},
  };
  ObservationStore store;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.row);
    EXPECT_EQ(ShipRow(c.report), c.row);
    const int i = static_cast<int>(k);
    store.SenpakuIti[i] = {c.report.longitude, c.report.latitude};
    store.SenpakuData[i] = {0, c.report.direction, c.report.force, c.report.weather, c.report.pressure, 0};
    EXPECT_EQ(ShipRowAtLoad(store, i), c.row);
  }
  EXPECT_EQ(ShipRowAtLoad(store, -1), "");
}

TEST(FisheryRow, LeavesThePressureOutForFrontsAndMarkers) {
  const struct {
    const char* kind;
    int32_t latitude, longitude, pressure;
    const char* row;
  } cases[] = {
      {"低気圧", 40, 140, 990, "  40 140  990 低気圧"},
      {"寒冷前線", 35, 135, 1013, "  35 135      寒冷前線"},
      {"等圧線", 35, 135, 1016, "  35 135 1016 等圧線"},
      {"中心から", 40, 140, 0, "  40 140      中心から"},
      {"そこから", 32, 135, 0, "  32 135      そこから"},
      // A high read without its pressure shows none, never a 0.
      {"高気圧", 34, 135, 0, "  34 135      高気圧"},
  };
  ObservationStore store;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.row);
    EXPECT_EQ(FisheryRow(c.kind, c.latitude, c.longitude, c.pressure), c.row);
    const int i = static_cast<int>(k);
    store.GyogyouIti[i] = {c.longitude, c.latitude};
    store.GyogyouKiatu[i] = c.pressure;
    store.GyogyouSyurui[i] = c.kind;
    EXPECT_EQ(FisheryRowAtLoad(store, i), c.row);
  }
  EXPECT_EQ(FisheryPressure("温暖前線", " 1013"), 0);
  EXPECT_EQ(FisheryPressure("台風", " 965"), 965);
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
