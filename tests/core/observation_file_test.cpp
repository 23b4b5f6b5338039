/*
 * Checks the bulletin's text form in both directions. WriteObservationFile turns a store into
 * Shift-JIS text, ParseObservationFile turns bytes into either ObservationFileData or a FileError,
 * and ApplyObservationFile then puts the parsed data into a store. Parsing does not touch a store,
 * so a refused file leaves nothing half loaded. One small bulletin, kept as a store and as its
 * expected text, serves the writing test and several reading tests; the tests of broken files cut
 * or replace single lines of a written bulletin.
 */
#include "store/observation_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "store/entry_rows.h"
#include "store/text_rules.h"

namespace soraz {
namespace {

// Expected texts are typed as UTF-8 and converted here. A text that cannot be converted records a
// failure and gives an empty string, so the test goes on.
std::string Sjis(const std::string& utf8) {
  auto bytes = ToShiftJis(utf8);
  EXPECT_TRUE(bytes.has_value()) << utf8;
  return bytes.value_or("");
}

// For files that should parse. ASSERT macros cannot be used in a function that returns a value, so
// an error is recorded with ADD_FAILURE and empty data is returned.
ObservationFileData Parsed(std::string_view bytes) {
  auto result = ParseObservationFile(bytes);
  if (auto* e = std::get_if<FileError>(&result)) ADD_FAILURE() << e->message;
  return std::get_if<ObservationFileData>(&result) ? std::get<ObservationFileData>(result) : ObservationFileData{};
}

// Four stations (the last renamed to the summit, whose pressure is never
// saved), three ships and two items: every rule of the layout shows once.
ObservationStore SmallBulletin() {
  ObservationStore s;
  s.TitenSu = 4;
  // The summit is recognised by its name and not by its slot: with this name, slot 3 loses its 640
  // in the file.
  s.TitenMei[3] = "富士山";
  // After an unused first value come direction, force, weather, pressure and temperature.
  // Directions count anticlockwise from north in sixteen steps: 4 is west, 8 is south and 14, as
  // here, is north-east.
  s.TenkiData[0] = {0, 14, 3, 1, 1012, 25};  // the layout's own example line
  s.TenkiData[1] = {0, 5, 0, 2, 1010, 3};    // calm: no direction written
  s.TenkiData[2] = {0, 7, 0, 3, 0, 0};       // no report: "不明"
  s.TenkiData[3] = {0, 4, 12, 4, 640, -15};  // summit: pressure left out
  s.SenpakuSu = 3;
  // The store holds longitude first and the file writes latitude first, so {135, 30} appears as
  // "30 , 135".
  s.SenpakuIti[0] = {135, 30};
  s.SenpakuData[0] = {0, 7, 5, 3, 1002, 0};
  s.SenpakuIti[1] = {128, 25};
  s.SenpakuData[1] = {0, 2, 0, 1, 0, 0};  // no report: "不明"
  s.SenpakuIti[2] = {140, 36};
  s.SenpakuData[2] = {0, 0, 3, 11, 1008, 0};  // a weather name the list lacks
  s.GyogyouSu = 2;
  s.GyogyouSyurui[0] = "低気圧";
  s.GyogyouIti[0] = {140, 40};
  s.GyogyouKiatu[0] = 990;
  s.GyogyouSyurui[1] = "寒冷前線";
  s.GyogyouIti[1] = {135, 35};
  return s;
}

// Columns are measured in Shift-JIS bytes, not characters: "石垣島" takes six bytes and gets four
// blanks to fill its ten. The second item's pressure was never set in the store and is written as
// 0.
const char* const kSmallBulletinFile =
    "各地の天気, 4 \r\n"
    " 地 名　　　風向　風力　天気　 気圧　気温\r\n"
    "石垣島    ,北東  ,  3 ,晴れ  , 1012 ,  25\r\n"
    "那覇      ,      ,  0 ,くもり, 1010 ,   3\r\n"
    "南大東島  ,      ,  0 ,不明  ,    0 ,   0\r\n"
    "富士山    ,西    , 12 ,雪    ,      , -15\r\n"
    "\r\n"
    "船舶の報告, 3 \r\n"
    " 北緯 東経   風向   風力  天気　気圧\r\n"
    "  30 , 135 ,南南西,  5 ,雨    , 1002\r\n"
    "  25 , 128 ,      ,  0 ,不明  ,    0\r\n"
    "  36 , 140 ,北    ,  3 ,      , 1008\r\n"
    "\r\n"
    "漁業気象, 2 \r\n"
    "  種 類 　北緯　東経　 気圧\r\n"
    "低気圧  ,  40 , 140 ,  990\r\n"
    "寒冷前線,  35 , 135 ,    0\r\n";

TEST(ObservationFileWrite, LaysOutTheThreeSectionsByteForByte) {
  EXPECT_EQ(WriteObservationFile(SmallBulletin()), Sjis(kSmallBulletinFile));
}

TEST(ObservationFileWrite, LeavesTheRealSummitsPressureOutAndWritesLongTextsWhole) {
  ObservationStore s;
  s.TenkiData[53] = {0, 2, 9, 1, 636, -24};
  // Half-width kana and their voicing marks take one byte each in Shift-JIS: thirteen of them and
  // the two bytes of "港" make 15.
  s.TitenMei[0] = "ｻﾝｸﾄﾍﾟﾃﾙﾌﾞﾙｸﾞ港";  // 15 bytes in a 10-byte column
  // Direction 0 with force 1 is a real north wind and is written as "北"; the same column stays
  // blank when the force is 0.
  s.TenkiData[0] = {0, 0, 1, 0, 1000, -3};
  s.SenpakuSu = 0;
  s.GyogyouSu = 1;
  s.GyogyouSyurui[0] = "そこから前線";  // 12 bytes in an 8-byte column
  s.GyogyouIti[0] = {100, 14};
  std::string file = WriteObservationFile(s);
  // The line end at the front of the searched text ties the match to the start of a row, so extra
  // bytes before the name would not go unnoticed.
  EXPECT_NE(file.find(Sjis("\r\n富士山    ,北西  ,  9 ,晴れ  ,      , -24\r\n")), std::string::npos);
  EXPECT_NE(file.find(Sjis("\r\nｻﾝｸﾄﾍﾟﾃﾙﾌﾞﾙｸﾞ港,北    ,  1 ,快晴  , 1000 ,  -3\r\n")), std::string::npos);
  EXPECT_NE(file.find(Sjis("\r\nそこから前線,  14 , 100 ,    0\r\n")), std::string::npos);
  // The 17 bytes are ten for the title, five for ", 54 " and two for the line end.
  EXPECT_EQ(file.substr(0, 17), Sjis("各地の天気, 54 \r\n"));
}

TEST(ObservationFileWrite, NormalisingZeroesNegativeChoicesButNotTemperatures) {
  ObservationStore s;
  s.TitenSu = 2;
  // A value of -1 stands for nothing chosen and becomes 0, but -7 is a valid temperature and has
  // to stay.
  s.TenkiData[0] = {0, -1, -1, -1, -1, -7};
  s.TenkiData[2] = {0, -1, -1, -1, -1, -7};  // beyond the count: not a row
  s.SenpakuSu = 1;
  s.SenpakuData[0] = {0, -1, 4, -1, -1, 0};
  s.GyogyouSu = 1;
  s.GyogyouKiatu[0] = -1;
  NormaliseNegatives(s);
  EXPECT_EQ(s.TenkiData[0], (std::array<int32_t, 6>{0, 0, 0, 0, 0, -7}));
  EXPECT_EQ(s.TenkiData[2], (std::array<int32_t, 6>{0, -1, -1, -1, -1, -7}));
  EXPECT_EQ(s.SenpakuData[0], (std::array<int32_t, 6>{0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(s.GyogyouKiatu[0], 0);
}

TEST(ObservationFileRoundTrip, GivesBackTheObservationsWithTheKnownExceptions) {
  ObservationStore before;
  before.SenpakuSu = 2;
  before.GyogyouSu = 3;
  // The force runs from 1 to 12 and is never 0, so no ordinary station turns calm and loses its
  // direction. The remainders cover all sixteen directions and the weather numbers 0 to 9.
  for (int i = 0; i < before.TitenSu; ++i) before.TenkiData[i] = {0, i % 16, (i % 12) + 1, i % 10, 990 + i, i - 20};
  before.TenkiData[5] = {0, -1, -1, -1, -1, 4};   // nothing chosen
  before.TenkiData[6] = {0, 9, 0, 2, 1004, 8};    // calm
  before.TenkiData[7] = {0, 3, 0, 6, 0, 0};       // no report
  before.TenkiData[53] = {0, 2, 8, 4, 640, -20};  // summit
  before.SenpakuIti[0] = {131, 28};
  before.SenpakuData[0] = {0, 11, 9, 3, 955, 0};
  before.SenpakuIti[1] = {150, 45};
  before.SenpakuData[1] = {0, 4, 0, 2, 0, 0};  // no report
  const char* kinds[] = {"台風", "温暖前線", "中心から"};
  for (int i = 0; i < 3; ++i) {
    before.GyogyouSyurui[i] = kinds[i];
    before.GyogyouIti[i] = {130 + i, 28 + i};
    before.GyogyouKiatu[i] = i == 0 ? 950 : 0;
  }

  // Starts as a copy of the input, and the lines below change just the values that a trip through
  // the file loses.
  ObservationStore expected = before;
  // The temperature of 4 counts as a report, so this row is not written as "不明" and its weather
  // comes back as 0.
  expected.TenkiData[5] = {0, 0, 0, 0, 0, 4};
  expected.TenkiData[6][1] = 0;
  // Force, pressure and temperature are all 0, so the row is written as "不明", which reads back as
  // weather 10. The original direction 3 and weather 6 are lost.
  expected.TenkiData[7] = {0, 0, 0, 10, 0, 0};
  expected.TenkiData[53][4] = 0;
  expected.SenpakuData[1] = {0, 0, 0, 10, 0, 0};

  // Has to come before writing, as the expected row for station 5 already has zeros in place of
  // -1.
  NormaliseNegatives(before);
  ObservationStore after;
  ApplyObservationFile(after, Parsed(WriteObservationFile(before)));

  ASSERT_EQ(after.TitenSu, 54);
  ASSERT_EQ(after.SenpakuSu, 2);
  ASSERT_EQ(after.GyogyouSu, 3);
  for (int i = 0; i < 54; ++i) {
    EXPECT_EQ(after.TitenMei[i], expected.TitenMei[i]);
    EXPECT_EQ(after.TenkiData[i], expected.TenkiData[i]) << "station " << i;
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after.SenpakuIti[i], expected.SenpakuIti[i]) << "ship " << i;
    EXPECT_EQ(after.SenpakuData[i], expected.SenpakuData[i]) << "ship " << i;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(after.GyogyouSyurui[i], expected.GyogyouSyurui[i]);
    EXPECT_EQ(after.GyogyouIti[i], expected.GyogyouIti[i]);
    EXPECT_EQ(after.GyogyouKiatu[i], expected.GyogyouKiatu[i]);
  }
  // The point list holds the 54 stations alone after a load; the two ships just read are not
  // counted in it.
  EXPECT_EQ(after.KiatuTenSu, 54);
}

TEST(ObservationFileRead, FollowsTheFieldModelNotTheColumns) {
  // Blanks and tabs around fields, empty fields, LF line ends, other section
  // titles, numbers with text after them, halves and no final line end.
  const std::string file = Sjis(
      "天気,2\n"
      "heading\n"
      "\t 石垣島 , 北東 ,3,晴れ,1012hPa, 25.5\n"
      "那覇,,,,,\n"
      "\n"
      "ships, 0 \n"
      "\n"
      "\n"
      "items,1\n"
      "anything at all\n"
      "台風, 24.5 ,130.5,950");
  auto data = Parsed(file);
  ASSERT_EQ(data.stations.size(), 2u);
  EXPECT_EQ(data.stations[0].name, "石垣島");
  EXPECT_EQ(data.stations[0].direction, 14);
  EXPECT_EQ(data.stations[0].force, 3);
  EXPECT_EQ(data.stations[0].weather, 1);
  EXPECT_EQ(data.stations[0].pressure, 1012);
  // Halves go to the even neighbour: 25.5 becomes 26, while 24.5 and 130.5 below become 24 and
  // 130.
  EXPECT_EQ(data.stations[0].temperature, 26);
  EXPECT_EQ(data.stations[1].name, "那覇");
  EXPECT_EQ(data.stations[1].direction, 0);
  // Weather 11 marks a name that is not in the list, unlike "不明", which is a listed name with
  // number 10.
  EXPECT_EQ(data.stations[1].weather, 11);  // empty is not a weather name
  EXPECT_EQ(data.stations[1].pressure, 0);
  EXPECT_TRUE(data.ships.empty());
  ASSERT_EQ(data.items.size(), 1u);
  EXPECT_EQ(data.items[0].kind, "台風");
  EXPECT_EQ(data.items[0].latitude, 24);
  EXPECT_EQ(data.items[0].longitude, 130);
  EXPECT_EQ(data.items[0].pressure, 950);
}

TEST(ObservationFileRead, TextAfterTheLastItemIsIgnored) {
  // The counts in the section titles decide how much is read: after two items the reader stops, so
  // the added lines do not become a third.
  auto data = Parsed(Sjis(std::string(kSmallBulletinFile) + "\r\nメモ,明日も聞く\r\n"));
  EXPECT_EQ(data.items.size(), 2u);
  EXPECT_EQ(data.items[1].kind, "寒冷前線");
}

TEST(ObservationFileApply, ReplacesTheBulletinAndKeepsStationsBeyondTheFile) {
  ObservationStore s;
  s.SenpakuSu = 3;
  for (int i = 0; i < 3; ++i) s.SenpakuData[i] = {0, 1, 2, 3, 1000, 0};
  s.GyogyouSu = 2;
  s.GyogyouKiatu[0] = s.GyogyouKiatu[1] = 1020;
  s.TenkiData[10] = {0, 2, 3, 4, 1001, 5};
  s.TitenMei[1] = "old";
  s.KiatuGrid[0][0] = 101300;
  s.KiatuTenSu = 70;

  // Shorter than the store in each section, with two stations, one ship and no items, to show what
  // happens to the slots left over.
  ApplyObservationFile(s, Parsed(Sjis("a,2\nh\n"
                                      "石垣島,北東,3,晴れ,1012,25\n"
                                      "那覇,,,,,\n"
                                      "\nb,1\nh\n"
                                      "30,135,南,4,雨,1000\n"
                                      "\nc,0\nh\n")));
  EXPECT_EQ(s.TitenSu, 2);
  EXPECT_EQ(s.TitenMei[1], "那覇");
  EXPECT_EQ(s.TitenXY[1][0], 207);
  // Station 10 lies beyond the file's two rows and keeps its report, whereas the unused ship and
  // item slots below are cleared.
  EXPECT_EQ(s.TenkiData[10], (std::array<int32_t, 6>{0, 2, 3, 4, 1001, 5}));
  EXPECT_EQ(s.SenpakuSu, 1);
  EXPECT_EQ(s.SenpakuIti[0], (std::array<int32_t, 2>{135, 30}));
  EXPECT_EQ(s.SenpakuData[0], (std::array<int32_t, 6>{0, 8, 4, 3, 1000, 0}));
  for (int i = 1; i < 3; ++i) EXPECT_EQ(s.SenpakuData[i], (std::array<int32_t, 6>{})) << i;
  EXPECT_EQ(s.GyogyouSu, 0);
  EXPECT_EQ(s.GyogyouKiatu[0], 0);
  EXPECT_EQ(s.GyogyouKiatu[1], 0);
  EXPECT_EQ(s.KiatuTenSu, 2);
  EXPECT_FALSE(s.FieldComputed());
}

// Keeps the line end on each piece, so joining the pieces gives the same bytes back. The text must
// end in CR LF, as written bulletins do. Searching bytes is sound because the second byte of a
// Shift-JIS character is never CR or LF.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find("\r\n", pos);
    lines.push_back(bytes.substr(pos, end - pos) + "\r\n");
    pos = end + 2;
  }
  return lines;
}

// Cuts a file between two lines; asking for more lines than there are gives the whole text.
std::string FirstLines(const std::string& bytes, std::size_t n) {
  std::string out;
  auto lines = Lines(bytes);
  for (std::size_t i = 0; i < n && i < lines.size(); ++i) out += lines[i];
  return out;
}

// The index counts from 0 and must name an existing line. The new text is given without its line
// end, which is added here.
std::string ReplaceLine(const std::string& bytes, std::size_t n, const std::string& utf8) {
  auto lines = Lines(bytes);
  lines[n] = Sjis(utf8 + "\r\n");
  std::string out;
  for (const auto& l : lines) out += l;
  return out;
}

TEST(ObservationFileRead, RefusesBrokenFilesNamingTheProblem) {
  ObservationStore full;
  full.SenpakuSu = 2;
  full.GyogyouSu = 2;
  full.GyogyouSyurui[0] = full.GyogyouSyurui[1] = "高気圧";
  // Stations on lines 2..55, ship section 56..60, fishery section 61..65.
  const std::string good = WriteObservationFile(full);
  ASSERT_EQ(Lines(good).size(), 66u);

  // Counts are checked before the rows are read, so 200 stations are refused as too many and not
  // as a file cut short. The overflow cases pass the limit of 100 by one: 54 stations and 47
  // ships, or 54 stations, 2 ships and 45 items. In the Shift-JIS case 0x81 opens a double-byte
  // character that 0x20 cannot finish.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "ファイルが途中で終わっています（各地の天気）。"},
      {"only the title", FirstLines(good, 1), "ファイルが途中で終わっています（各地の天気）。"},
      {"cut among the stations", FirstLines(good, 30), "ファイルが途中で終わっています（各地の天気）。"},
      {"no ship section", FirstLines(good, 56), "ファイルが途中で終わっています（船舶の報告）。"},
      {"cut among the ships", FirstLines(good, 60), "ファイルが途中で終わっています（船舶の報告）。"},
      {"no fishery heading", FirstLines(good, 63), "ファイルが途中で終わっています（漁業気象）。"},
      {"cut among the items", FirstLines(good, 65), "ファイルが途中で終わっています（漁業気象）。"},
      {"station count 200", ReplaceLine(good, 0, "各地の天気, 200 "),
       "各地の天気の件数 200 が多すぎます（100 件まで）。"},
      {"station count -1", ReplaceLine(good, 0, "各地の天気,-1 "), "各地の天気の件数 -1 は正しくありません。"},
      {"station count abc", ReplaceLine(good, 0, "各地の天気,abc"), "各地の天気の件数が数字ではありません。"},
      {"station count 54abc", ReplaceLine(good, 0, "各地の天気, 54abc"), "各地の天気の件数が数字ではありません。"},
      {"empty ship count", ReplaceLine(good, 57, "船舶の報告,"), "船舶の報告の件数が数字ではありません。"},
      {"ships overflow the point list", ReplaceLine(good, 57, "船舶の報告, 47 "),
       "船舶の報告の件数 47 が多すぎます（各地の天気と合わせて 100 件まで）。"},
      {"items overflow the point list", ReplaceLine(good, 62, "漁業気象, 45 "),
       "漁業気象の件数 45 が多すぎます（各地の天気、船舶の報告と合わせて 100 件まで）。"},
      {"not Shift-JIS", good.substr(0, 200) + "\x81\x20" + good.substr(200),
       "Shift-JIS のテキストファイルではありません。"},
      {"cut inside a double-byte character", FirstLines(good, 65) + Sjis("高").substr(0, 1),
       "Shift-JIS のテキストファイルではありません。"},
  };
  for (const auto& c : cases) {
    auto result = ParseObservationFile(c.bytes);
    ASSERT_TRUE(std::holds_alternative<FileError>(result)) << c.what;
    EXPECT_EQ(std::get<FileError>(result).message, c.message) << c.what;
  }
  // 54 stations and 46 items fill the point list; one more item overflows it.
  ObservationStore at_limit;
  at_limit.GyogyouSu = 46;
  EXPECT_TRUE(std::holds_alternative<ObservationFileData>(ParseObservationFile(WriteObservationFile(at_limit))));
  // Writing does not enforce the limit, so a store with 47 items still gives a file, and it is the
  // reader that refuses it.
  at_limit.GyogyouSu = 47;
  auto over = ParseObservationFile(WriteObservationFile(at_limit));
  ASSERT_TRUE(std::holds_alternative<FileError>(over));
  EXPECT_EQ(std::get<FileError>(over).message,
            "漁業気象の件数 47 が多すぎます（各地の天気、船舶の報告と合わせて 100 件まで）。");
}

TEST(ObservationFileRows, TheStoreAsReadGivesTheEntryWindowsRows) {
  // Starts from the hand-written text and not from the writer's output, so the rows depend on
  // reading alone.
  auto parsed = ParseObservationFile(Sjis(kSmallBulletinFile));
  ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed));
  ObservationStore s;
  s.TitenMei[3] = "富士山";
  ApplyObservationFile(s, std::get<ObservationFileData>(parsed));
  // The three kinds of row treat missing values differently. A station without a report shows
  // blank weather but keeps its zeros, a ship without one shows "不明" and 0, and an item with
  // pressure 0 shows blanks there.
  struct Case {
    std::string row;
    std::string expected;
  } cases[] = {
      {StationRowAtLoad(s, 0), "石垣島    北東    3 晴れ   1012  25"},
      {StationRowAtLoad(s, 1), "那覇      　　　  0 くもり 1010   3"},
      // "不明": nothing reported, no weather shown.
      {StationRowAtLoad(s, 2), "南大東島  　　　  0" + std::string(11, ' ') + "0   0"},
      // The summit's pressure is left out of the file and of its row.
      {StationRowAtLoad(s, 3), "富士山    西     12 雪          -15"},
      {ShipRowAtLoad(s, 0), "  30 135南南西  5 雨     1002"},
      {ShipRowAtLoad(s, 1), "  25 128　　　  0 不明      0"},
      {ShipRowAtLoad(s, 2), "  36 140北      3        1008"},
      {FisheryRowAtLoad(s, 0), "  40 140  990 低気圧"},
      {FisheryRowAtLoad(s, 1), "  35 135      寒冷前線"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.row, c.expected);
}

}  // namespace
}  // namespace soraz
