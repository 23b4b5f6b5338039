// The sample bulletins in samples/ are written by this program's own writer
// from the tables below, so they are byte-exact observation files.
//
// To change a sample on purpose, edit its table and run
//   SORAZ_UPDATE_SAMPLES=1 ./sample_bulletins_test
// in the build directory; then check the diff of samples/*.DAT and commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "store/codes.h"
#include "store/file_io.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

struct Station {
  const char* direction;
  int force;
  const char* weather;
  int pressure;
  int temperature;
};
struct Ship {
  int latitude, longitude;
  const char* direction;
  int force;
  const char* weather;
  int pressure;
};
struct Item {
  const char* kind;
  int latitude, longitude, pressure;
};
struct Bulletin {
  const char* file;
  std::array<Station, kStationCount> stations;  // in station table order
  std::vector<Ship> ships;
  std::vector<Item> items;
};

// January: a 1040 hPa high over the continent, a 970 hPa low deepening east
// of Hokkaido with its occluded, warm and cold fronts: north-west winds over
// Japan, snow on the Japan Sea side, clear skies on the Pacific side.
const Bulletin kWinter = {
    "WINTER.DAT",
    {{
        {"北東", 4, "くもり", 1021, 19},    // 石垣島
        {"北", 5, "くもり", 1021, 16},      // 那覇
        {"北", 4, "晴れ", 1019, 18},        // 南大東島
        {"北北西", 4, "くもり", 1020, 14},  // 名瀬
        {"北西", 3, "晴れ", 1020, 7},       // 鹿児島
        {"北西", 5, "みぞれ", 1019, 4},     // 福江
        {"北西", 5, "雪", 1018, 2},         // 厳原
        {"北西", 5, "晴れ", 1017, 8},       // 足摺岬
        {"西北西", 6, "晴れ", 1016, 7},     // 室戸岬
        {"北西", 3, "晴れ", 1018, 5},       // 松山
        {"北西", 5, "雪", 1016, 1},         // 浜田
        {"北西", 6, "雪", 1014, 0},         // 西郷
        {"北西", 3, "晴れ", 1016, 5},       // 大阪
        {"西北西", 6, "晴れ", 1015, 7},     // 潮岬
        {"西", 6, "晴れ", 1012, 11},        // 八丈島
        {"西北西", 5, "快晴", 1013, 8},     // 大島
        {"西北西", 5, "快晴", 1014, 7},     // 御前崎
        {"北西", 5, "快晴", 1011, 6},       // 銚子
        {"北西", 5, "快晴", 1013, 3},       // 前橋
        {"北西", 4, "晴れ", 1010, 5},       // 小名浜
        {"西北西", 6, "雪", 1011, 0},       // 輪島
        {"西北西", 6, "雪", 1009, 1},       // 相川
        {"西北西", 4, "晴れ", 1006, 1},     // 仙台
        {"西北西", 5, "晴れ", 1003, 0},     // 宮古
        {"西北西", 6, "雪", 1005, -1},      // 秋田
        {"北西", 5, "雪", 1001, -3},        // 函館
        {"北西", 5, "くもり", 996, -4},     // 浦河
        {"北北西", 7, "雪", 982, -4},       // 根室
        {"北北西", 6, "雪", 992, -7},       // 稚内
        {"北北西", 5, "雪", 996, -13},      // ﾎﾟﾛﾅｲｽｸ
        {"東北東", 7, "雪", 976, -3},       // ｼﾝｼﾙ島
        {"北東", 6, "雪", 981, -5},         // 松輪島
        {"北西", 2, "快晴", 1026, -22},     // ﾊﾊﾞﾛﾌｽｸ
        {"北西", 4, "晴れ", 1020, -15},     // ﾃﾁｭｰﾍ
        {"北西", 4, "快晴", 1026, -16},     // ｳﾗｼﾞｵ
        {"北西", 3, "快晴", 1030, -9},      // ソウル
        {"北西", 6, "雪", 1020, -1},        // ｳﾙﾙﾝ島
        {"北西", 5, "晴れ", 1023, 1},       // 釜山
        {"北西", 4, "雪", 1025, -1},        // モッポ
        {"北西", 5, "くもり", 1023, 4},     // ﾁｪｼﾞｭ島
        {"北東", 3, "雨", 1022, 14},        // 台北
        {"北東", 4, "くもり", 1019, 20},    // 恒春
        {"西北西", 2, "快晴", 1035, -20},   // 長春
        {"北西", 2, "快晴", 1038, -8},      // 北京
        {"北北西", 5, "晴れ", 1033, -7},    // 大連
        {"北", 4, "晴れ", 1032, -3},        // ﾁﾝﾀｵ
        {"北", 4, "くもり", 1029, 4},       // ｼｬﾝﾊｲ
        {"北", 2, "くもり", 1034, 2},       // 漢口
        {"北東", 3, "くもり", 1024, 13},    // アモイ
        {"北北東", 3, "晴れ", 1023, 15},    // 香港
        {"北東", 3, "晴れ", 1015, 23},      // ﾗﾜｰｸﾞ
        {"東北東", 2, "晴れ", 1013, 27},    // マニラ
        {"西", 4, "晴れ", 1014, 19},        // 父島
        {"西北西", 9, "晴れ", 0, -25},      // 富士山
    }},
    {
        {41, 146, "北北西", 7, "雪", 984},
        {38, 150, "西", 7, "くもり", 990},
        {35, 143, "西", 6, "晴れ", 1002},
        {30, 135, "北西", 5, "晴れ", 1014},
        {28, 128, "北東", 5, "くもり", 1020},
        {31, 125, "北", 6, "くもり", 1025},
        {45, 138, "北西", 6, "雪", 1010},
        {40, 134, "北西", 7, "雪", 1012},
        {50, 155, "東北東", 8, "雪", 982},
    },
    {
        {"高気圧", 43, 112, 1040},
        {"低気圧", 45, 153, 970},
        {"閉塞前線", 45, 153, 0},  // entered with "中心から"
        {"閉塞前線", 43, 157, 0},
        {"寒冷前線", 43, 157, 0},  // entered with "そこから"
        {"寒冷前線", 38, 155, 0},
        {"寒冷前線", 33, 149, 0},
        {"温暖前線", 43, 157, 0},
        {"温暖前線", 41, 160, 0},
    },
};

// August: a typhoon of 950 hPa south of Kyushu, east of Amami, under the
// western edge of the Pacific high; a summer low over Manchuria.
const Bulletin kTyphoon = {
    "TYPHOON.DAT",
    {{
        {"北北西", 4, "くもり", 1000, 30},  // 石垣島
        {"北北西", 6, "雨", 994, 29},       // 那覇
        {"西南西", 7, "雨", 992, 28},       // 南大東島
        {"北", 9, "雨", 978, 27},           // 名瀬
        {"東北東", 6, "雨", 996, 28},       // 鹿児島
        {"北北東", 5, "くもり", 1001, 28},  // 福江
        {"北東", 4, "くもり", 1004, 27},    // 厳原
        {"東", 6, "雨", 1000, 27},          // 足摺岬
        {"東南東", 6, "雨", 1003, 27},      // 室戸岬
        {"東", 3, "くもり", 1004, 29},      // 松山
        {"東北東", 3, "くもり", 1006, 29},  // 浜田
        {"北東", 2, "晴れ", 1008, 28},      // 西郷
        {"東南東", 3, "くもり", 1007, 31},  // 大阪
        {"東南東", 6, "雨", 1006, 28},      // 潮岬
        {"南", 4, "くもり", 1012, 28},      // 八丈島
        {"南", 3, "晴れ", 1012, 29},        // 大島
        {"南南東", 4, "くもり", 1010, 29},  // 御前崎
        {"南南西", 4, "晴れ", 1013, 28},    // 銚子
        {"南東", 2, "晴れ", 1011, 33},      // 前橋
        {"南", 3, "晴れ", 1013, 28},        // 小名浜
        {"南東", 2, "晴れ", 1011, 30},      // 輪島
        {"南西", 2, "晴れ", 1012, 29},      // 相川
        {"南東", 2, "晴れ", 1014, 28},      // 仙台
        {"南", 2, "くもり", 1014, 26},      // 宮古
        {"南南西", 2, "晴れ", 1013, 30},    // 秋田
        {"南", 2, "くもり", 1014, 25},      // 函館
        {"南東", 2, "霧", 1014, 20},        // 浦河
        {"南東", 3, "霧", 1015, 17},        // 根室
        {"南南西", 2, "くもり", 1012, 21},  // 稚内
        {"南西", 2, "くもり", 1010, 19},    // ﾎﾟﾛﾅｲｽｸ
        {"南", 3, "霧", 1014, 13},          // ｼﾝｼﾙ島
        {"南", 3, "霧", 1014, 12},          // 松輪島
        {"南西", 2, "くもり", 1006, 26},    // ﾊﾊﾞﾛﾌｽｸ
        {"南南東", 2, "霧", 1009, 18},      // ﾃﾁｭｰﾍ
        {"南", 3, "霧", 1009, 22},          // ｳﾗｼﾞｵ
        {"西", 2, "くもり", 1007, 31},      // ソウル
        {"北東", 2, "くもり", 1008, 27},    // ｳﾙﾙﾝ島
        {"北東", 3, "くもり", 1006, 29},    // 釜山
        {"北", 3, "くもり", 1006, 29},      // モッポ
        {"北", 4, "雨", 1004, 29},          // ﾁｪｼﾞｭ島
        {"北北西", 2, "晴れ", 1005, 35},    // 台北
        {"西", 3, "晴れ", 1005, 32},        // 恒春
        {"南西", 2, "雷", 1004, 29},        // 長春
        {"南", 1, "晴れ", 1003, 34},        // 北京
        {"南", 2, "くもり", 1005, 29},      // 大連
        {"南東", 3, "くもり", 1005, 28},    // ﾁﾝﾀｵ
        {"北", 3, "くもり", 1004, 33},      // ｼｬﾝﾊｲ
        {"北東", 1, "晴れ", 1003, 36},      // 漢口
        {"西", 2, "晴れ", 1005, 33},        // アモイ
        {"西", 2, "晴れ", 1006, 32},        // 香港
        {"南西", 3, "雨", 1006, 30},        // ﾗﾜｰｸﾞ
        {"南西", 4, "雨", 1006, 29},        // マニラ
        {"東南東", 3, "晴れ", 1015, 29},    // 父島
        {"南", 5, "霧", 0, 6},              // 富士山
    }},
    {
        {30, 133, "東南東", 8, "雨", 988},
        {26, 134, "南", 8, "雨", 990},
        {25, 128, "西", 6, "雨", 996},
        {31, 126, "北北東", 5, "くもり", 1002},
        {33, 138, "南東", 5, "くもり", 1010},
        {30, 145, "南", 3, "晴れ", 1016},
        {37, 142, "南", 3, "霧", 1016},
        {24, 150, "東", 3, "晴れ", 1016},
    },
    {
        {"台風", 28, 131, 950},
        {"高気圧", 36, 153, 1022},
        {"低気圧", 47, 127, 998},
        {"寒冷前線", 47, 127, 0},  // entered with "中心から"
        {"寒冷前線", 43, 120, 0},
        {"寒冷前線", 40, 113, 0},
    },
};

// April: a 996 hPa low over the Japan Sea with a warm front across Tohoku
// and a cold front to the south-west that turns into a stationary front over
// the East China Sea; migratory high over China, Pacific high to the
// south-east.
const Bulletin kSpring = {
    "SPRING.DAT",
    {{
        {"東", 3, "晴れ", 1015, 24},        // 石垣島
        {"南東", 3, "晴れ", 1015, 22},      // 那覇
        {"南", 3, "晴れ", 1016, 22},        // 南大東島
        {"南西", 4, "くもり", 1013, 20},    // 名瀬
        {"南南西", 4, "くもり", 1008, 19},  // 鹿児島
        {"南西", 6, "雨", 1006, 17},        // 福江
        {"南西", 6, "雨", 1004, 15},        // 厳原
        {"南西", 5, "くもり", 1008, 18},    // 足摺岬
        {"南南西", 5, "くもり", 1008, 17},  // 室戸岬
        {"南西", 3, "くもり", 1006, 18},    // 松山
        {"西南西", 5, "雨", 1002, 14},      // 浜田
        {"南南西", 5, "雨", 1000, 13},      // 西郷
        {"南南西", 3, "くもり", 1005, 19},  // 大阪
        {"南南西", 6, "くもり", 1008, 18},  // 潮岬
        {"南西", 5, "くもり", 1012, 18},    // 八丈島
        {"南南西", 4, "くもり", 1009, 17},  // 大島
        {"南南西", 5, "くもり", 1008, 18},  // 御前崎
        {"南", 5, "くもり", 1010, 16},      // 銚子
        {"南南東", 2, "くもり", 1006, 17},  // 前橋
        {"南", 3, "雨", 1008, 14},          // 小名浜
        {"南", 6, "雨", 1000, 15},          // 輪島
        {"南南東", 5, "雨", 999, 12},       // 相川
        {"東南東", 3, "雨", 1006, 10},      // 仙台
        {"東", 4, "雨", 1008, 7},           // 宮古
        {"東", 4, "雨", 1001, 9},           // 秋田
        {"東北東", 4, "雨", 1004, 6},       // 函館
        {"東", 4, "くもり", 1008, 5},       // 浦河
        {"東", 3, "くもり", 1012, 3},       // 根室
        {"北東", 4, "くもり", 1008, 2},     // 稚内
        {"北東", 3, "雪", 1010, -1},        // ﾎﾟﾛﾅｲｽｸ
        {"南東", 3, "くもり", 1016, 0},     // ｼﾝｼﾙ島
        {"南東", 3, "霧", 1017, 0},         // 松輪島
        {"北", 3, "くもり", 1010, 4},       // ﾊﾊﾞﾛﾌｽｸ
        {"北北東", 4, "みぞれ", 1004, 1},   // ﾃﾁｭｰﾍ
        {"北", 5, "雨", 1004, 5},           // ｳﾗｼﾞｵ
        {"西北西", 4, "晴れ", 1012, 11},    // ソウル
        {"北西", 5, "雨", 1002, 9},         // ｳﾙﾙﾝ島
        {"西", 5, "くもり", 1008, 13},      // 釜山
        {"北西", 4, "晴れ", 1013, 12},      // モッポ
        {"西北西", 5, "くもり", 1011, 14},  // ﾁｪｼﾞｭ島
        {"東", 2, "くもり", 1014, 22},      // 台北
        {"東", 3, "晴れ", 1013, 26},        // 恒春
        {"西", 4, "晴れ", 1016, 8},         // 長春
        {"北", 3, "晴れ", 1022, 14},        // 北京
        {"北北西", 4, "晴れ", 1018, 11},    // 大連
        {"北西", 3, "晴れ", 1019, 12},      // ﾁﾝﾀｵ
        {"北", 3, "晴れ", 1018, 16},        // ｼｬﾝﾊｲ
        {"北", 2, "快晴", 1022, 18},        // 漢口
        {"北東", 3, "くもり", 1016, 20},    // アモイ
        {"東", 3, "くもり", 1015, 23},      // 香港
        {"東", 3, "晴れ", 1012, 28},        // ﾗﾜｰｸﾞ
        {"南東", 2, "晴れ", 1010, 31},      // マニラ
        {"南南東", 3, "晴れ", 1019, 22},    // 父島
        {"西", 8, "くもり", 0, -10},        // 富士山
    }},
    {
        {38, 136, "南", 6, "雨", 998},
        {42, 139, "東", 5, "雨", 1000},
        {36, 146, "南", 5, "くもり", 1008},
        {33, 135, "南南西", 5, "くもり", 1008},
        {30, 128, "西", 5, "晴れ", 1012},
        {35, 130, "西", 6, "雨", 1004},
        {28, 140, "南", 3, "晴れ", 1016},
    },
    {
        {"低気圧", 40, 135, 996},
        {"温暖前線", 40, 135, 0},  // entered with "中心から"
        {"温暖前線", 38, 140, 0},
        {"温暖前線", 36, 145, 0},
        {"寒冷前線", 40, 135, 0},
        {"寒冷前線", 36, 131, 0},
        {"寒冷前線", 32, 127, 0},
        {"停滞前線", 32, 127, 0},  // entered with "そこから"
        {"停滞前線", 29, 122, 0},
        {"高気圧", 37, 118, 1024},
        {"高気圧", 30, 152, 1020},
    },
};

const Bulletin* const kBulletins[] = {&kWinter, &kTyphoon, &kSpring};

template <std::size_t N>
int32_t CodeOf(const std::array<std::string_view, N>& names, std::string_view name) {
  auto it = std::find(names.begin(), names.end(), name);
  EXPECT_NE(it, names.end()) << name;
  return static_cast<int32_t>(it - names.begin());
}

ObservationStore StoreOf(const Bulletin& b) {
  ObservationStore s;
  for (int i = 0; i < kStationCount; ++i) {
    const Station& st = b.stations[i];
    s.TenkiData[i] = {0,           CodeOf(kDirectionNames, st.direction),
                      st.force,    CodeOf(kWeatherNames, st.weather),
                      st.pressure, st.temperature};
  }
  s.SenpakuSu = static_cast<int16_t>(b.ships.size());
  for (std::size_t i = 0; i < b.ships.size(); ++i) {
    const Ship& sh = b.ships[i];
    s.SenpakuIti[i] = {sh.longitude, sh.latitude};
    s.SenpakuData[i] = {
        0, CodeOf(kDirectionNames, sh.direction), sh.force, CodeOf(kWeatherNames, sh.weather), sh.pressure, 0};
  }
  s.GyogyouSu = static_cast<int16_t>(b.items.size());
  for (std::size_t i = 0; i < b.items.size(); ++i) {
    s.GyogyouSyurui[i] = b.items[i].kind;
    s.GyogyouIti[i] = {b.items[i].longitude, b.items[i].latitude};
    s.GyogyouKiatu[i] = b.items[i].pressure;
  }
  return s;
}

std::string SamplePath(const Bulletin& b) { return std::string(SORAZ_SOURCE_DIR) + "/samples/" + b.file; }

std::string SampleBytes(const Bulletin& b) {
  auto read = ReadWholeFile(SamplePath(b));
  if (auto* e = std::get_if<FileError>(&read)) ADD_FAILURE() << SamplePath(b) << ": " << e->message;
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : std::string();
}

TEST(SampleBulletins, AreTheirTablesAsTheWriterWritesThem) {
  const bool update = std::getenv("SORAZ_UPDATE_SAMPLES") != nullptr;
  for (const Bulletin* b : kBulletins) {
    const std::string written = WriteObservationFile(StoreOf(*b));
    if (update) {
      auto failed = SaveAtomically(SamplePath(*b), written);
      ASSERT_FALSE(failed.has_value()) << SamplePath(*b) << ": " << failed->message;
    }
    EXPECT_EQ(SampleBytes(*b), written) << b->file << " differs from its table (see the top of this file)";
  }
}

TEST(SampleBulletins, ReadBackAndWriteAgainByteForByte) {
  for (const Bulletin* b : kBulletins) {
    const std::string file = SampleBytes(*b);
    auto parsed = ParseObservationFile(file);
    ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed))
        << b->file << ": " << std::get<FileError>(parsed).message;
    ObservationStore s;
    ApplyObservationFile(s, std::get<ObservationFileData>(parsed));
    EXPECT_EQ(WriteObservationFile(s), file) << b->file;
  }
}

TEST(SampleBulletins, ShowTheWeatherTheyAreNamedFor) {
  for (const Bulletin* b : kBulletins) {
    for (int i = 0; i < kStationCount - 1; ++i) EXPECT_GT(b->stations[i].pressure, 900) << b->file << " " << i;
    EXPECT_GE(b->ships.size(), 6u);
    EXPECT_LE(b->ships.size(), 10u);
  }
  auto pressure_of = [](const Bulletin& b, std::string_view kind) {
    for (const Item& item : b.items)
      if (item.kind == kind) return item.pressure;
    return 0;
  };
  EXPECT_EQ(pressure_of(kWinter, "高気圧"), 1040);
  EXPECT_EQ(pressure_of(kWinter, "低気圧"), 970);
  EXPECT_EQ(pressure_of(kTyphoon, "台風"), 950);
  // The spring low's first front point is the low's centre, as "中心から"
  // leaves it.
  EXPECT_EQ(std::string(kSpring.items[0].kind), "低気圧");
  EXPECT_TRUE(IsFront(kSpring.items[1].kind));
  EXPECT_EQ(kSpring.items[1].latitude, kSpring.items[0].latitude);
  EXPECT_EQ(kSpring.items[1].longitude, kSpring.items[0].longitude);
}

}  // namespace
}  // namespace soraz
