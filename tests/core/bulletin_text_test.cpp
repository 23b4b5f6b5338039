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
    // Values beyond the entry windows' limits are entered as said.
    {"輪島では、北の風、風力15、雪、11ヘクトパスカル、マイナス45度。", 20, 0, 15, 4, 1011, -45},
    {"輪島では、北の風、風力5、雪、870ヘクトパスカル、45度。", 20, 0, 5, 4, 870, 45},
    {"マニラでは、南西の風、風力2、晴れ、05ヘクトパスカル、42度。", 51, 6, 2, 1, 1005, 42},
    // "不明" where the windows have an empty for it: the field stays empty.
    {"秋田では、西の風、風力3、天気不明、気圧不明、3度。", 24, 4, 3, 10, 0, 3},
    {"秋田では、西の風、風力3、曇り、気圧は不明、3度。", 24, 4, 3, 2, 0, 3},
    {"秋田では、風力不明、曇り、12ヘクトパスカル、3度。", 24, 0, 0, 2, 1012, 3},
    // The units of the manuscripts and of older texts.
    {"輪島では、北の風、風力5、雪、1011hPa、0℃。", 20, 0, 5, 4, 1011, 0},
    {"輪島では、北の風、風力5、雪、1011ミリバール、0°C。", 20, 0, 5, 4, 1011, 0},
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

TEST(BulletinText, ValuesBeyondTheLimitsAreNamedWithTheirSentence) {
  const BulletinText t = ParseBulletinText("輪島では、北の風、風力15、雪、870ヘクトパスカル、45度。");
  const auto beyond = std::count_if(t.review.begin(), t.review.end(), [](const ReviewEntry& e) {
    return e.kind == ReviewKind::OutOfRange && e.text.find("「輪島では") != std::string::npos;
  });
  EXPECT_EQ(beyond, 3) << ReviewLines(t.review);
  for (const char* value : {"輪島の風力 15 ", "輪島の気圧 870 ", "輪島の気温 45 "})
    EXPECT_NE(ReviewLines(t.review).find(value), std::string::npos) << value;
}

// "不明" never becomes a value: a field with an empty in the windows stays
// empty and is named; a field without one keeps the whole report out.
struct UnknownCase {
  const char* text;
  bool entered;
  const char* said;  // what the review names
};

const UnknownCase kUnknownCases[] = {
    {"秋田では、西の風、風力3、曇り、気圧不明、3度。", true, "秋田の気圧は不明です"},
    {"秋田では、西の風、風力3、曇り、気圧、不明、3度。", true, "秋田の気圧は不明です"},
    {"秋田では、西の風、風力3、曇り、12ヘクトパスカル、気温不明。", false, "秋田の気温は不明です"},
    {"秋田では、西の風、風力3、曇り、12ヘクトパスカル。", false, "秋田の気温がありません"},
    {"秋田では、風向不明、風力3、曇り、12ヘクトパスカル、3度。", false, "秋田の風向は不明です"},
    {"北緯30度、東経135度では、北の風、風力3、晴れ、気圧不明。", true, "船の気圧は不明です"},
    {"北緯30度、東経135度では、風向不明、風力3、晴れ、1012ヘクトパスカル。", false, "船の風向は不明です"},
};

TEST(BulletinText, UnknownStaysUnknown) {
  for (const UnknownCase& c : kUnknownCases) {
    SCOPED_TRACE(c.text);
    const BulletinText t = ParseBulletinText(c.text);
    EXPECT_EQ(!t.Empty(), c.entered) << ReviewLines(t.review);
    for (const BulletinStation& s : t.stations)
      EXPECT_EQ(s.pressure == 0, std::string(c.said).ends_with("気圧は不明です"));
    for (const BulletinShip& s : t.ships) EXPECT_EQ(s.pressure, 0);
    EXPECT_TRUE(std::any_of(t.review.begin(), t.review.end(), [&](const ReviewEntry& e) {
      return e.kind == ReviewKind::Unknown && e.text.find(c.said) != std::string::npos;
    })) << ReviewLines(t.review);
    EXPECT_EQ(ReviewLines(t.review).find("900"), std::string::npos);
  }
  // The windows' empty wind, which the bulletin written from them says so
  // too: told beside the sentence, not as a finding.
  const BulletinText t = ParseBulletinText("秋田では、風向・風力不明、曇り、12ヘクトパスカル、3度。");
  ASSERT_EQ(t.stations.size(), 1u);
  EXPECT_EQ(t.stations[0].force, 0);
  EXPECT_TRUE(t.review.empty()) << ReviewLines(t.review);
  EXPECT_NE(t.sentences[0].done.find("風向・風力は不明です"), std::string::npos) << t.sentences[0].done;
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
    // Beyond the window's limits: entered as said (and named in the review).
    {"北緯10度、東経170度では、北の風、風力3、晴れ、1010ヘクトパスカル。", 10, 170, 0, 3, 1, 1010},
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
    {"北緯35.5度、東経140度では、北の風、風力3、晴れ、13ヘクトパスカル。", ReviewKind::NotUnderstood, 1},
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

// ---- Excerpts as the weather service publishes them -------------------------

bool Reviewed(const BulletinText& t, ReviewKind kind, int line) {
  return std::any_of(t.review.begin(), t.review.end(),
                     [&](const ReviewEntry& e) { return e.kind == kind && e.line == line; });
}

// The fishery part of a typhoon bulletin as the manuscripts write it: the
// pressure with "hPa" before the centre, and the forecast circles, which
// hold positions that are not the typhoon's.
TEST(BulletinText, TyphoonParagraphWithHpaAndForecastCircles) {
  const BulletinText t = ParseBulletinText(
      "漁業気象。\n"
      "9日3時の実況。\n"
      "北緯29度30分、東経138度00分には、994hPaの台風第10号があって、北北西へ毎時15キロで進んでいます。\n"
      "台風の中心付近の最大風速は20メートルです。\n"
      "台風第10号は、70パーセントの確率で12時間後の9日15時には北緯31度05分、東経137度40分を中心とする"
      "半径70キロの円内に達する見込みです。\n"
      "また、24時間後の10日3時には北緯32度40分、東経137度20分を中心とする半径110キロの円内に達する見込みです。\n"
      "北緯20度10分、東経125度20分には、1002hPaの台風第11号があって、ほとんど停滞しています。\n"
      "台風第11号は、70パーセントの確率で24時間後の10日3時には北緯21度、東経124度を中心とする"
      "半径150キロの円内に達する見込みです。\n"
      "日本付近を通る1012hPaの等圧線は、北緯40度、東経125度、北緯37度、東経130度、北緯35度、東経135度、"
      "北緯34度、東経140度を通っています。");
  ExpectItems(t, {{"台風", "", 30, 138, 994},
                  {"台風", "", 20, 125, 1002},
                  {"等圧線", "", 40, 125, 1012},
                  {"等圧線", "", 37, 130, 1012},
                  {"等圧線", "", 35, 135, 1012},
                  {"等圧線", "", 34, 140, 1012}});
  for (int forecast : {5, 6, 8}) EXPECT_TRUE(Reviewed(t, ReviewKind::NotUsed, forecast)) << forecast;
  for (const ReviewEntry& e : t.review) EXPECT_NE(e.kind, ReviewKind::NotUnderstood) << e.line << " " << e.text;
  EXPECT_EQ(t.sentences_used, 3);
  // Millibars are hectopascals, never metres.
  ExpectItems(ParseBulletinText("漁業気象。北緯40度、東経140度には、994mbの低気圧があります。"),
              {{"低気圧", "", 40, 140, 994}});
}

TEST(BulletinText, OcclusionWithWarmAndColdFrontFromItsEnd) {
  const BulletinText t = ParseBulletinText(
      "漁業気象。北緯47度、東経150度には、984hPaの低気圧があって、北東へ毎時30キロで進んでいます。\n"
      "低気圧の中心から閉塞前線が北緯45度、東経153度にのび、そこから温暖前線が北緯42度、東経158度にのび、\n"
      "また、そこから寒冷前線が北緯40度、東経150度を通って、北緯36度、東経143度に達しています。");
  // The cold front leaves the end of the occlusion, where the warm front
  // begins, and the row before it is the warm front's end: no marker.
  ExpectItems(t, {{"低気圧", "", 47, 150, 984},
                  {"閉塞前線", "中心から", 47, 150, 0},
                  {"閉塞前線", "", 45, 153, 0},
                  {"温暖前線", "そこから", 45, 153, 0},
                  {"温暖前線", "", 42, 158, 0},
                  {"寒冷前線", "", 45, 153, 0},
                  {"寒冷前線", "", 40, 150, 0},
                  {"寒冷前線", "", 36, 143, 0}});
  // The rows the fishery window shows, as the user would have typed them.
  ObservationStore store;
  EXPECT_EQ(ApplyBulletinText(store, t).items,
            (std::vector<std::string>{"  47 150  984 低気圧", "  47 150      中心から", "  45 153      閉塞前線",
                                      "  45 153      そこから", "  42 158      温暖前線", "  45 153      寒冷前線",
                                      "  40 150      寒冷前線", "  36 143      寒冷前線"}));
  // The same in two sentences.
  const BulletinText split = ParseBulletinText(
      "漁業気象。北緯47度、東経150度には、984hPaの低気圧があります。\n"
      "中心から閉塞前線が北緯45度、東経153度にのび、そこから温暖前線が北緯42度、東経158度にのびています。\n"
      "また、そこから寒冷前線が北緯40度、東経150度を通って、北緯36度、東経143度に達しています。");
  ASSERT_EQ(split.items.size(), t.items.size()) << ReviewLines(split.review);
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    EXPECT_EQ(split.items[i].latitude, t.items[i].latitude) << i;
    EXPECT_EQ(split.items[i].longitude, t.items[i].longitude) << i;
  }
}

TEST(BulletinText, SmallWordsOfThePublishedText) {
  // A ship in a named sea.
  BulletinText t = ParseBulletinText(
      "船舶の報告です。\n本州南方の北緯28度、東経137度では、東の風、風力5、天気曇り、気圧1008ヘクトパスカル。");
  ASSERT_EQ(t.ships.size(), 1u) << ReviewLines(t.review);
  EXPECT_EQ(t.ships[0].latitude, 28);
  EXPECT_EQ(t.ships[0].longitude, 137);
  EXPECT_EQ(t.ships[0].direction, 12);
  EXPECT_EQ(t.ships[0].pressure, 1008);
  // "は" for "では" when nothing came in; "℃" for "度".
  t = ParseBulletinText(
      "ウラジオストクは入電がありません。\n那覇では、南の風、風力3、晴れ、1012hPa、20℃。\n"
      "稚内では、北西の風、風力6、雪、08ヘクトパスカル、気温マイナス3℃。");
  ASSERT_EQ(t.stations.size(), 3u) << ReviewLines(t.review);
  EXPECT_EQ(t.stations[0].index, 34);
  EXPECT_TRUE(t.stations[0].no_report);
  EXPECT_EQ(t.stations[1].temperature, 20);
  EXPECT_EQ(t.stations[1].pressure, 1012);
  EXPECT_EQ(t.stations[2].temperature, -3);
  EXPECT_TRUE(t.review.empty()) << ReviewLines(t.review);
}

// A bulletin copied from a web page: tags, <br>, "&nbsp;", non-breaking and
// zero-width blanks between the words.
TEST(BulletinText, TextCopiedFromAWebPage) {
  const BulletinText t = ParseBulletinText(
      "<div class=\"main\"><h3>各地の天気</h3>\n"
      "<p>石垣島では、&nbsp;北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。<br>\n"
      "那覇では、\u00a0北北東の風、風力3、快晴、<span>15</span>ヘクトパスカル、22\u200b度。<br/>\n"
      "名瀬では、南の風、風力2、雨、997&#12504;&#x30AF;トパスカル、20度。</p>\n"
      "<!-- 更新 -->\n<h3>船舶の報告</h3><p>北緯30度、東経135度では、北の風、風力3、晴れ、13ヘクトパスカル。</p>"
      "</div>");
  ASSERT_EQ(t.stations.size(), 3u) << ReviewLines(t.review);
  EXPECT_EQ(t.stations[0].pressure, 1016);
  EXPECT_EQ(t.stations[1].direction, 15);
  EXPECT_EQ(t.stations[1].pressure, 1015);
  EXPECT_EQ(t.stations[1].temperature, 22);
  EXPECT_EQ(t.stations[2].pressure, 997);
  ASSERT_EQ(t.ships.size(), 1u);
  EXPECT_TRUE(t.review.empty()) << ReviewLines(t.review);
  EXPECT_EQ(t.stations[1].line, 3);
}

// A character that shows as nothing, or as a blank, is named by its code in
// what the user is told.
TEST(BulletinText, MessagesNameInvisibleCharacters) {
  const BulletinText t = ParseBulletinText("那覇では、北の風、風力3、晴れ\u3164、15ヘクトパスカル、22度。");
  ASSERT_EQ(t.review.size(), 1u);
  EXPECT_NE(t.review[0].text.find("晴れ〈U+3164〉"), std::string::npos) << t.review[0].text;
  const std::string shown = ReviewText(t);
  EXPECT_EQ(shown.find("\u3164"), std::string::npos) << shown;
  EXPECT_NE(shown.find("〈U+3164〉"), std::string::npos) << shown;
}

// Broken fragments of the fishery bulletin: each ends with a message, none
// with a signal, and nothing of it is used.
TEST(BulletinText, BrokenFisheryFragmentsEndWithAMessage) {
  const char* const kFragments[] = {
      "温暖前線そこから。",
      "漁業気象。寒冷前線そこから温暖前線が北緯40度、東経140度にのびています。",
      "漁業気象。そこから寒冷前線が北緯35度、東経135度にのびています。",
      "漁業気象。また、そこから寒冷前線が北緯35度、東経135度にのびています。",
      "漁業気象。中心から温暖前線が北緯35度、東経135度にのびています。",
      "漁業気象。日本付近を通る1012hPaの等圧線は、を通っています。",
      "漁業気象。日本付近を通る等圧線は、北緯40度、東経140度、北緯35度、東経135度を通っています。",
      // A number present but not understood becomes no value.
      "漁業気象。日本付近を通る1012の等圧線は、北緯40度、東経140度、北緯35度、東経135度を通っています。",
      "漁業気象。北緯29度、東経138度には、994の台風第10号があります。",
      "漁業気象。北緯29度、東経138度には、994パスカルの台風第10号があります。",
      "漁業気象。北緯29度、東経138度には、994hPaの台風第10号と高気圧があります。",
      "漁業気象。北緯40度付近には、1020hPaの高気圧があります。",
      "漁業気象。寒冷前線が北緯40度、東経140度から北緯35度、東経135度、北緯30度、東経130度には、1020hPaの"
      "高気圧があります。",
      "漁業気象。中心気圧は。",
      "漁業気象。中心気圧は994hPaです。",
      "漁業気象。そこから。",
      "漁業気象。、、、そこから、中心から、また、そこから前線が。",
  };
  for (const char* text : kFragments) {
    SCOPED_TRACE(text);
    const BulletinText t = ParseBulletinText(text);
    EXPECT_TRUE(t.Empty());
    ASSERT_FALSE(t.review.empty());
    EXPECT_EQ(t.review.back().kind, ReviewKind::NotUnderstood) << t.review.back().text;
  }
  // A sentence that fails leaves nothing to refer to: the low of the broken
  // first sentence is not the centre of the second.
  const BulletinText t = ParseBulletinText(
      "漁業気象。北緯40度、東経140度には、990hPaの低気圧があって、中心から寒冷前線がのびています。\n"
      "中心から温暖前線が北緯41度、東経145度にのびています。");
  EXPECT_TRUE(t.Empty());
  EXPECT_TRUE(Reviewed(t, ReviewKind::NotUnderstood, 1));
  EXPECT_TRUE(Reviewed(t, ReviewKind::NotUnderstood, 2));
}

// The review says what became of each sentence, quoting it beside its line.
TEST(BulletinText, TheReviewQuotesEverySentenceWithWhatWasDone) {
  const BulletinText t = ParseBulletinText(
      "各地の天気です。\n"
      "石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。\n"
      "南鳥島では、東の風、風力3、晴れ、15ヘクトパスカル、26度。\n"
      "漁業気象。北緯30度、東経138度には、994hPaの台風第10号があって、北へ毎時15キロで進んでいます。\n"
      "台風第10号は、24時間後には北緯33度、東経137度を中心とする半径110キロの円内に達する見込みです。\n"
      "那覇では、北の風、風力3、快");
  ASSERT_EQ(t.sentences.size(), 7u);
  const std::string shown = ReviewText(t);
  for (const char* want : {
           "2 の文から入力しました（各地の天気 1、船舶の報告 0、漁業気象 1 行）。\n",
           "1行目　「各地の天気です」\n　　見出しです（各地の天気）\n",
           "2行目　「石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度」\n"
           "　　石垣島の報告として入力します\n",
           "3行目　「南鳥島では、東の風、風力3、晴れ、15ヘクトパスカル、26度」\n"
           "　　地図にない地点です（使いません）：南鳥島\n",
           "4行目　「漁業気象」\n　　見出しです（漁業気象）\n",
           "4行目　「北緯30度、東経138度には、994hPaの台風第10号があって、北へ毎時15キロで進んでいます」\n"
           "　　漁業気象の 1 行として入力します（台風）。進む速さ、進む向きは入力する所がありません（使いません）\n",
           "5行目　「台風第10号は、24時間後には北緯33度、東経137度を中心とする半径110キロの円内に達する見込みです」\n"
           "　　予報の位置です（予報は入力する所がありません。使いません）\n",
           "6行目　「那覇では、北の風、風力3、快」\n　　文が途中で終わっています（使いません）\n",
       })
    EXPECT_NE(shown.find(want), std::string::npos) << want << "\n--\n" << shown;
  EXPECT_TRUE(t.sentences[1].used);
  EXPECT_FALSE(t.sentences[2].used);
}

// Each sentence's fate in the listener's words: entered, not for the entries
// (and what it tells that has no place), or not understood with the part
// that was not.
struct FateCase {
  const char* text;
  bool used;
  const char* done;  // the beginning of the words beside the sentence
};

const FateCase kFateCases[] = {
    {"漁業気象。北緯40度、東経140度には、996hPaの低気圧があります。", true,
     "漁業気象の 1 行として入力します（低気圧）"},
    {"漁業気象。北緯30度、東経130度、北緯35度、東経135度、北緯35度、東経140度、北緯30度、東経140度の各点で囲まれた"
     "海域では、15から20メートルの北東の風が吹いています。",
     false, "海域、風速は入力する所がありません"},
    {"漁業気象。(30、130)、(35、135)、(35、140)、(30、140)の各点で囲まれた海域では、霧のため見通しが悪くなっています。",
     false, "海域、霧の範囲は入力する所がありません"},
    {"漁業気象。（３０、１３０）、（３５、１３５）、（３５、１４０）の各点で囲まれた海域では、風速15メートル以上の強い"
     "風が"
     "吹いています。",
     false, "海域、風速、強い風などの範囲は入力する所がありません"},
    {"漁業気象。三陸沖では、15から20メートルの強い風が吹いています。", false, "風速、強い風などの範囲は"},
    {"漁業気象。北海道の東の海上では、15メートルから20メートルの西の風が吹いています。", false, "風速は"},
    {"漁業気象。日本の東の海上では、霧のため見通しが0.5海里以下となっています。", false, "霧の範囲は"},
    {"漁業気象。台風第5号は、24時間後には北緯25度、東経125度を中心とする半径200キロの円内に達する見込みです。", false,
     "予報の位置です"},
    {"漁業気象。北緯40度、東経140度には、996ﾐﾘの低気圧があります。", false,
     "わからない文です（わからない数があります：「996ミリの」）"},
    {"漁業気象。あしたは晴れるでしょう。", false, "わからない文です（地点の名前も、緯度・経度も"},
    {"あしたは晴れるでしょう。", false, "わからない文です（地点の名前も、緯度・経度も"},
    {"那覇では、北の風、風力3、晴れ、15ヘクトパスカル、25度、波2メートル。", false,
     "わからない文です（わからない言葉があります：波2メートル）"},
};

TEST(BulletinText, EachSentenceIsToldItsFate) {
  for (const FateCase& c : kFateCases) {
    SCOPED_TRACE(c.text);
    const BulletinText t = ParseBulletinText(c.text);
    ASSERT_FALSE(t.sentences.empty());
    const SentenceNote& n = t.sentences.back();
    EXPECT_EQ(n.used, c.used);
    EXPECT_TRUE(n.done.starts_with(c.done)) << n.done;
    EXPECT_EQ(n.done.find("わからない数があります（"), std::string::npos) << n.done;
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
  EXPECT_EQ(rows.stations[0], (std::pair<int, std::string>(1, "那覇      北北東  3 快晴   1015  22")));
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
