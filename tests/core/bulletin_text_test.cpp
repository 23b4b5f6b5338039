#include "store/bulletin_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "store/codes.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "store/text_rules.h"

namespace soraz {
namespace {

// One station sentence and the station fields it must give.
struct StationCase {
  const char* text;
  int index;
  int direction, force, weather, pressure, temperature;
  bool no_report = false;
};

// Every form the station reports come in: the long and the short form, each
// way of reading out pressures and temperatures, missing data, widths and
// line breaks anywhere.
const StationCase kStationCases[] = {
    {"石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。", 0, 14, 4, 2, 1016, 21},
    {"那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。", 1, 15, 3, 0, 1015, 22},
    {"名瀬では、南の風、風力2、雨、997ヘクトパスカル、20度。", 3, 8, 2, 3, 997, 20},
    {"名瀬では、南の風、風力2、雨、05ヘクトパスカル、20度。", 3, 8, 2, 3, 1005, 20},
    {"名瀬では、南の風、風力2、雨、1003ヘクトパスカル、20度。", 3, 8, 2, 3, 1003, 20},
    {"稚内では、北西の風、風力6、雪、08ヘクトパスカル、マイナス2度。", 28, 2, 6, 4, 1008, -2},
    {"稚内では、北西の風、風力6、雪、気圧1008ヘクトパスカル、気温マイナス12度。", 28, 2, 6, 4, 1008, -12},
    {"秋田では、風向・風力不明、天気不明、12ヘクトパスカル、3度。", 24, 0, 0, 10, 1012, 3},
    {"秋田では、西の風、風力3、天気不明、12ヘクトパスカル、3度。", 24, 4, 3, 10, 1012, 3},
    {"秋田では、静穏、霧、18ヘクトパスカル、0度。", 24, 0, 0, 9, 1018, 0},
    {"秋田では、入電がありません。", 24, 0, 0, 0, 0, 0, true},
    {"富士山では、西の風、風力8、霧、マイナス12度。", 53, 4, 8, 9, 0, -12},
    // Width: full-width digits, half-width katakana, a half-width comma.
    {"ﾎﾟﾛﾅｲｽｸでは、北の風、風力２、雪、１０ヘクトパスカル、マイナス１５度。", 29, 0, 2, 4, 1010, -15},
    {"ポロナイスクでは､北の風､風力2､雪､10ﾍｸﾄﾊﾟｽｶﾙ､-15度。", 29, 0, 2, 4, 1010, -15},
    // Line breaks inside a name, a word and a number; blanks between words.
    {"ハバロフ\nスクでは、南西の\r\n風、風力3、曇り、10\n12ヘクトパスカル、2\n6度。", 32, 6, 3, 2, 1012, 26},
    {"大阪 では、 北の風、 風力 3、 晴れ、 13 ヘクトパスカル、 9 度。", 12, 0, 3, 1, 1013, 9},
    // Today's names of stations whose table name is older.
    {"ウラジオストクでは、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 34, 0, 1, 1, 1020, 5},
    {"上海では、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 46, 0, 1, 1, 1020, 5},
    {"青島では、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 45, 0, 1, 1, 1020, 5},
    {"武漢では、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 47, 0, 1, 1, 1020, 5},
    {"バスコでは、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 50, 0, 1, 1, 1020, 5},
    {"ダリネゴルスクでは、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 33, 0, 1, 1, 1020, 5},
    {"済州島では、北の風、風力1、晴れ、20ヘクトパスカル、5度。", 39, 0, 1, 1, 1020, 5},
    // Weather kinds of the broadcast that the list does not have.
    {"輪島では、北の風、風力5、にわか雪、11ヘクトパスカル、0度。", 20, 0, 5, 4, 1011, 0},
    {"輪島では、北の風、風力5、天気雷強し、11ヘクトパスカル、0度。", 20, 0, 5, 8, 1011, 0},
    {"輪島では、北の風、風力5、霧雨、11ヘクトパスカル、0度。", 20, 0, 5, 3, 1011, 0},
    {"輪島では、北の風、風力5、煙霧、11ヘクトパスカル、0度。", 20, 0, 5, 9, 1011, 0},
    {"輪島では、北の風、風力5、地ふぶき、11ヘクトパスカル、0度。", 20, 0, 5, 4, 1011, 0},
    // Values beyond the entry windows' limits are brought to the limit.
    {"輪島では、北の風、風力15、雪、11ヘクトパスカル、マイナス45度。", 20, 0, 12, 4, 1011, -40},
    {"輪島では、北の風、風力5、雪、870ヘクトパスカル、45度。", 20, 0, 5, 4, 900, 40},
};

TEST(BulletinText, StationSentencesGiveTheFieldsTypingWould) {
  for (const StationCase& c : kStationCases) {
    SCOPED_TRACE(c.text);
    const BulletinText t = ParseBulletinText(c.text);
    ASSERT_EQ(t.stations.size(), 1u) << ReviewLines(t.review);
    const BulletinStation& s = t.stations[0];
    EXPECT_EQ(s.index, c.index);
    EXPECT_EQ(s.no_report, c.no_report);
    EXPECT_EQ(s.direction, c.direction);
    EXPECT_EQ(s.force, c.force);
    EXPECT_EQ(s.weather, c.weather);
    EXPECT_EQ(s.pressure, c.pressure);
    EXPECT_EQ(s.temperature, c.temperature);
  }
}

TEST(BulletinText, ClampedValuesAreNamedInTheReview) {
  const BulletinText t = ParseBulletinText("輪島では、北の風、風力15、雪、870ヘクトパスカル、45度。");
  const auto clamped = std::count_if(t.review.begin(), t.review.end(),
                                     [](const ReviewEntry& e) { return e.kind == ReviewKind::Clamped; });
  EXPECT_EQ(clamped, 3) << ReviewLines(t.review);
}

struct ShipCase {
  const char* text;
  int latitude, longitude, direction, force, weather, pressure;
};

const ShipCase kShipCases[] = {
    {"北緯16度、東経116度では、北の風、風力3、天気晴れ、気圧1013ヘクトパスカル。", 16, 116, 0, 3, 1, 1013},
    {"北緯35度20分、東経140度40分では、南西の風、風力5、雨、1002ヘクトパスカル。", 35, 141, 6, 5, 3, 1002},
    {"北緯２９度、東経１３５度の海洋ブイでは、東の風、風力４、天気曇り、気圧９９８ヘクトパスカル。", 29, 135, 12, 4, 2,
     998},
    {"北緯35度30分東経140度30分では、北の風、風力1、晴れ、16ヘクトパスカル。", 36, 140, 0, 1, 1, 1016},
    // Off the map's edge: brought to the window's limits.
    {"北緯10度、東経170度では、北の風、風力3、晴れ、1010ヘクトパスカル。", 15, 160, 0, 3, 1, 1010},
};

TEST(BulletinText, ShipSentencesGiveWholeDegrees) {
  for (const ShipCase& c : kShipCases) {
    SCOPED_TRACE(c.text);
    const BulletinText t = ParseBulletinText(c.text);
    ASSERT_EQ(t.ships.size(), 1u) << ReviewLines(t.review);
    const BulletinShip& s = t.ships[0];
    EXPECT_EQ(s.latitude, c.latitude);
    EXPECT_EQ(s.longitude, c.longitude);
    EXPECT_EQ(s.direction, c.direction);
    EXPECT_EQ(s.force, c.force);
    EXPECT_EQ(s.weather, c.weather);
    EXPECT_EQ(s.pressure, c.pressure);
  }
}

struct ItemCase {
  const char* kind;
  const char* marker;
  int latitude, longitude, pressure;
};

// Items as the fishery window stores them, with the marker button the user
// would have pressed for the row.
void ExpectItems(const BulletinText& t, const std::vector<ItemCase>& want) {
  ASSERT_EQ(t.items.size(), want.size()) << ReviewLines(t.review);
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.items[i].kind, want[i].kind);
    EXPECT_EQ(t.items[i].marker, want[i].marker);
    EXPECT_EQ(t.items[i].latitude, want[i].latitude);
    EXPECT_EQ(t.items[i].longitude, want[i].longitude);
    EXPECT_EQ(t.items[i].pressure, want[i].pressure);
  }
}

TEST(BulletinText, LowWithFrontsFromItsCentre) {
  const BulletinText t = ParseBulletinText(
      "漁業気象。北緯54度、東経140度には、990ヘクトパスカルの低気圧があって、東へ毎時30キロで進んでいます。"
      "中心から温暖前線が北緯51度、東経142度を通って、北緯48度、東経145度にのび、"
      "寒冷前線が北緯50度、東経138度を通って、北緯45度、東経132度に達しています。");
  ExpectItems(t, {{"低気圧", "", 54, 140, 990},
                  {"温暖前線", "中心から", 54, 140, 0},
                  {"温暖前線", "", 51, 142, 0},
                  {"温暖前線", "", 48, 145, 0},
                  {"寒冷前線", "", 54, 140, 0},
                  {"寒冷前線", "", 50, 138, 0},
                  {"寒冷前線", "", 45, 132, 0}});
  // The speed and direction of motion have no place in the store.
  EXPECT_TRUE(std::any_of(t.review.begin(), t.review.end(),
                          [](const ReviewEntry& e) { return e.kind == ReviewKind::NotUsed; }));
}

TEST(BulletinText, FrontFromAPointAndOneTurningIntoAnother) {
  ExpectItems(ParseBulletinText("漁業気象。停滞前線が北緯30度、東経125度から、北緯32度、東経135度を通って、"
                                "北緯33度、東経145度にのび、そこから寒冷前線が北緯30度、東経150度に達しています。"),
              {{"停滞前線", "", 30, 125, 0},
               {"停滞前線", "", 32, 135, 0},
               {"停滞前線", "", 33, 145, 0},
               {"寒冷前線", "そこから", 33, 145, 0},
               {"寒冷前線", "", 30, 150, 0}});
  // The points read before the front's name belong to it.
  ExpectItems(ParseBulletinText("漁業気象。北緯30度、東経125度から北緯33度、東経145度に停滞前線がのびています。"),
              {{"停滞前線", "", 30, 125, 0}, {"停滞前線", "", 33, 145, 0}});
}

TEST(BulletinText, TyphoonWithItsPressureInTheNextSentenceAndIsobarPoints) {
  const BulletinText t = ParseBulletinText(
      "漁業気象。台風第5号は、北緯22度20分、東経128度40分にあって、北西へ毎時15キロで進んでいます。"
      "中心気圧は960ヘクトパスカル、中心付近の最大風速は40メートルです。"
      "24時間後には、北緯25度、東経125度を中心とする半径200キロの円内に達する見込みです。"
      "日本付近を通る1016ヘクトパスカルの等圧線は、北緯45度、東経125度、北緯40度、東経13\n0度、"
      "北緯35度、東経140度を通っています。");
  ExpectItems(t, {{"台風", "", 22, 129, 960},
                  {"等圧線", "", 45, 125, 1016},
                  {"等圧線", "", 40, 130, 1016},
                  {"等圧線", "", 35, 140, 1016}});
  EXPECT_EQ(t.sentences_used, 3);
  EXPECT_TRUE(std::none_of(t.review.begin(), t.review.end(), [](const ReviewEntry& e) {
    return e.kind == ReviewKind::NotUnderstood;
  })) << ReviewLines(t.review);
}

// Each broken text is named in the review with its line, and none of it
// reaches the result.
struct BrokenCase {
  const char* text;
  ReviewKind kind;
  int line;
};

const BrokenCase kBrokenCases[] = {
    {"各地の天気です。\n那覇では、北北東の風、風力3、快", ReviewKind::CutShort, 2},
    {"各地の天気です。\n\n南鳥島では、北の風、風力3、晴れ、15ヘクトパスカル、25度。", ReviewKind::NotOnMap, 3},
    {"漁業気象です。\n南鳥島では、北の風、風力3、晴れ、15ヘクトパスカル、25度。", ReviewKind::NotOnMap, 2},
    {"那覇では、12の風、風力3、晴れ、15ヘクトパスカル、25度。", ReviewKind::NotUnderstood, 1},
    {"那覇では、北の風、風力3、晴れ、15ヘクトパスカル、25度、北の風。", ReviewKind::NotUnderstood, 1},
    {"\n\n北緯200度、東経116度では、北の風、風力3、晴れ、13ヘクトパスカル。", ReviewKind::NotUnderstood, 3},
    {"北緯20度、東経116度70分では、北の風、風力3、晴れ、13ヘクトパスカル。", ReviewKind::NotUnderstood, 1},
    {"南緯10度、東経150度では、北の風、風力3、晴れ、13ヘクトパスカル。", ReviewKind::NotOnMap, 1},
    {"漁業気象。\n北緯40度、東経140度には、低気圧と高気圧があります。", ReviewKind::NotUnderstood, 2},
    {"漁業気象。\n中心から寒冷前線が北緯40度、東経140度にのびています。", ReviewKind::NotUnderstood, 2},
    {"漁業気象。寒冷前線が北緯40度、東経140度です。", ReviewKind::NotUnderstood, 1},
    {"あしたは晴れるでしょう。", ReviewKind::NotUnderstood, 1},
};

TEST(BulletinText, BrokenTextsAreReviewedAndNothingOfThemIsUsed) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.text);
    const BulletinText t = ParseBulletinText(c.text);
    EXPECT_TRUE(t.Empty());
    ASSERT_EQ(t.review.size(), 1u) << ReviewLines(t.review);
    EXPECT_EQ(t.review[0].kind, c.kind) << t.review[0].text;
    EXPECT_EQ(t.review[0].line, c.line);
  }
}

TEST(BulletinText, AFileThatIsNoTextGivesNothing) {
  const BulletinText t = ParseBulletinText(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  EXPECT_TRUE(t.Empty());
  ASSERT_EQ(t.review.size(), 1u);
  EXPECT_EQ(t.review[0].kind, ReviewKind::NotUnderstood);
}

TEST(BulletinText, BadSentencesDoNotStopTheOthers) {
  const BulletinText t = ParseBulletinText(
      "石垣島では、北東の風、風力4、曇り、16ヘクトパスカル、21度。\n"
      "ほげでは、ふが。\n"
      "那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。");
  ASSERT_EQ(t.stations.size(), 2u);
  EXPECT_EQ(t.stations[1].index, 1);
  ASSERT_EQ(t.review.size(), 1u);
  EXPECT_EQ(t.review[0].line, 2);
}

// Arbitrary bytes never crash or hang the reader, whatever they hold.
TEST(BulletinText, ScrambledBytesAreRead) {
  std::string base =
      "北緯40度、東経140度には、996ヘクトパスカルの低気圧があって、中心から寒冷前線が北緯35度、東経135度に。";
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string s = base;
    for (int k = 0; k < 6; ++k) {
      seed = seed * 1664525u + 1013904223u;
      s[seed % s.size()] = static_cast<char>(seed >> 24);
    }
    const BulletinText t = ParseBulletinText("漁業気象。" + s);
    EXPECT_LE(t.items.size(), 4u);
  }
}

// ---- Whole bulletins ---------------------------------------------------------

// The sample bulletins as published texts (UTF-8 wrapped at fixed widths,
// Shift-JIS with the table's half-width names, Shift-JIS in full-width
// digits broken inside numbers) must fill the store exactly as the
// observation files of the same bulletins, which hold what the entry windows
// store.
TEST(BulletinText, SampleTextsGiveTheSampleObservationFiles) {
  for (const char* name : {"WINTER", "TYPHOON", "SPRING"}) {
    SCOPED_TRACE(name);
    const std::string dir = std::string(SORAZ_SOURCE_DIR) + "/samples/";
    auto text = ReadWholeFile(dir + name + ".TXT");
    auto dat = ReadWholeFile(dir + name + ".DAT");
    ASSERT_TRUE(std::holds_alternative<std::string>(text));
    ASSERT_TRUE(std::holds_alternative<std::string>(dat));
    const BulletinText t = ParseBulletinText(std::get<std::string>(text));
    for (const ReviewEntry& e : t.review) EXPECT_NE(e.kind, ReviewKind::NotUnderstood) << e.line << " " << e.text;
    ObservationStore store;
    ASSERT_TRUE(BulletinFits(store, t));
    ApplyBulletinText(store, t);
    EXPECT_EQ(WriteObservationFile(store), std::get<std::string>(dat));
  }
}

// Ships and items share the pressure point list with the stations: a text
// with more than it holds is refused whole, and one that fits with the
// reports it replaces is not.
TEST(BulletinText, TooManyReportsDoNotFit) {
  std::string ships = "船舶の報告です。";
  for (int k = 0; k < 46; ++k)
    ships += "北緯" + std::to_string(15 + k % 40) + "度、東経" + std::to_string(100 + k) +
             "度では、北の風、風力3、晴れ、13ヘクトパスカル。";
  ObservationStore store;
  EXPECT_TRUE(BulletinFits(store, ParseBulletinText(ships)));
  EXPECT_FALSE(BulletinFits(store, ParseBulletinText(ships + "北緯40度、東経150度では、北の風、風力3、晴れ、"
                                                             "13ヘクトパスカル。")));
  store.GyogyouSu = 1;  // one item typed already, which the ships do not replace
  EXPECT_FALSE(BulletinFits(store, ParseBulletinText(ships)));
}

TEST(BulletinText, ApplyingKeepsWhatTheTextDoesNotName) {
  ObservationStore store;
  store.TenkiData[5] = {0, 3, 4, 1, 1010, 8};
  store.SenpakuSu = 1;
  store.SenpakuIti[0] = {140, 30};
  store.SenpakuData[0] = {0, 1, 2, 3, 1000, 0};
  store.KiatuGrid[0][0] = 101300;
  const BulletinRows rows = ApplyBulletinText(
      store,
      ParseBulletinText("那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。石垣島では、入電がありません。"));
  EXPECT_EQ(store.TenkiData[1], (std::array<int32_t, 6>{0, 15, 3, 0, 1015, 22}));
  EXPECT_EQ(store.TenkiData[0], (std::array<int32_t, 6>{}));
  EXPECT_EQ(store.TenkiData[5], (std::array<int32_t, 6>{0, 3, 4, 1, 1010, 8}));
  EXPECT_EQ(store.SenpakuSu, 1);
  EXPECT_FALSE(rows.ships_replaced);
  EXPECT_FALSE(store.FieldComputed());
  ASSERT_EQ(rows.stations.size(), 2u);
  EXPECT_EQ(rows.stations[0], (std::pair<int, std::string>(1, "那覇      北北東  3 快晴   1015 22")));
  EXPECT_EQ(rows.stations[1], (std::pair<int, std::string>(0, "石垣島")));
}

TEST(BulletinText, FisheryRowsAreThoseTheWindowMakes) {
  ObservationStore store;
  const BulletinRows rows = ApplyBulletinText(
      store, ParseBulletinText("漁業気象。北緯40度、東経140度には、990ヘクトパスカルの低気圧があります。"
                               "中心から寒冷前線が北緯35度、東経135度にのびています。"));
  ASSERT_TRUE(rows.items_replaced);
  EXPECT_EQ(rows.items,
            (std::vector<std::string>{"  40 140  990 低気圧", "  40 140      中心から", "  35 135      寒冷前線"}));
  EXPECT_EQ(store.GyogyouSu, 3);
  EXPECT_EQ(store.GyogyouSyurui[1], "寒冷前線");
}

}  // namespace
}  // namespace soraz
