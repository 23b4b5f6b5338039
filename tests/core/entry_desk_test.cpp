// The entry desk: which row each button acts on, what a chosen row shows,
// the question before replacing unsaved entries, what a text read over
// entries says it kept, the station search and the help texts.
#include "store/entry_desk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/chart_page.h"
#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

// Binary mode hands the bytes over without newline translation. A file that cannot be opened gives
// an empty string and no error here, so the caller has to check what it parses.
std::string Sample(const char* name) {
  std::ifstream in(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The model is built on the store and the desk on the model, and members are initialised in the
// order they are declared, so the three must stay in this order. What goes in through the desk can
// be checked in the store.
struct Desk {
  ObservationStore store;
  BulletinModel model{store};
  EntryDesk desk{model};
};

// Every rule works from the chosen row and the row count alone, so no desk is built. A target
// below the count is an existing row, a target equal to the count is a new row at the end, and -1
// means there is no row to act on.
TEST(EntryDesk, EachButtonActsOnTheRowItsRuleNames) {
  struct Case {
    const char* what;
    int (*rule)(int, int);
    int selected, count, target;
  };
  // For ships, items and markers the last row stands for the end of the list, so row 3 of 4 gives
  // 4; a station is held inside the table, so 60 of 54 gives 53. For a marker the last-row rule
  // goes before the refusal of the first row: row 0 of 5 gives -1, but row 0 of 1 gives 1.
  const Case cases[] = {
      {"station, chosen", EntryDesk::StationTarget, 3, 54, 3},
      {"station, nothing chosen: the first", EntryDesk::StationTarget, -1, 54, 0},
      {"station, past the end", EntryDesk::StationTarget, 60, 54, 53},
      {"station, no rows", EntryDesk::StationTarget, 0, 0, -1},
      {"ship, a row inside", EntryDesk::ShipTarget, 1, 4, 1},
      {"ship, the last row: a new one", EntryDesk::ShipTarget, 3, 4, 4},
      {"ship, past the last: a new one", EntryDesk::ShipTarget, 7, 4, 4},
      {"ship, nothing chosen", EntryDesk::ShipTarget, -1, 4, 0},
      {"ship, no rows", EntryDesk::ShipTarget, -1, 0, 0},
      {"item, a row inside", EntryDesk::ItemTarget, 2, 5, 2},
      {"item, the last row", EntryDesk::ItemTarget, 4, 5, 5},
      {"item, past the last", EntryDesk::ItemTarget, 9, 5, 5},
      {"item, nothing chosen", EntryDesk::ItemTarget, -1, 5, 0},
      {"item, no rows", EntryDesk::ItemTarget, -1, 0, 0},
      {"marker, after the last", EntryDesk::MarkerTarget, 4, 5, 5},
      {"marker, a row inside", EntryDesk::MarkerTarget, 2, 5, 2},
      {"marker, at the first row", EntryDesk::MarkerTarget, 0, 5, -1},
      {"marker, nothing chosen", EntryDesk::MarkerTarget, -1, 5, -1},
      {"marker, the only row", EntryDesk::MarkerTarget, 0, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.selected, c.count), c.target) << c.what;
}

TEST(EntryDesk, AChosenRowShowsItsReportSoACorrectionKeepsTheRest) {
  Desk d;
  // Typed station texts run direction, weather, force, pressure, temperature, while the report
  // inside the model puts force before weather. Here 0, 1, "5" comes back below as Huukou 0,
  // Huuryoku 5, Tenki 1.
  ASSERT_TRUE(d.desk.EnterStation(1, {0, 1, "5", "1021", "16"}).ok);  // 那覇 北 5 晴れ
  ASSERT_TRUE(d.desk.EnterShip(-1, {"30", "140", 3, 2, "6", "1004"}).ok);
  ASSERT_TRUE(d.desk.EnterItem(-1, {"40", "150", "996", "低気圧"}).ok);
  // Row 0 is the last of one, so this adds a second item instead of changing the low. The marker,
  // put on row 1 of 2, becomes row 2 in the same way.
  ASSERT_TRUE(d.desk.EnterItem(0, {"41", "151", "0", "温暖前線"}).ok);
  ASSERT_TRUE(d.desk.AddMarker(1, kFromThere).ok);

  struct Case {
    const char* what;
    EntryList list;
    int row;
    std::vector<std::pair<std::string_view, int32_t>> shown;
  };
  // The pairs are compared in order as well as by value. A marker, a station not entered and a row
  // outside the list give an empty list; a front point leaves Kiatu out instead of showing the
  // typed 0.
  const Case cases[] = {
      {"a station's report",
       EntryList::Stations,
       1,
       {{"Huukou", 0}, {"Huuryoku", 5}, {"Tenki", 1}, {"Kiatu", 1021}, {"Ondo", 16}}},
      {"a station without one", EntryList::Stations, 0, {}},
      {"a ship",
       EntryList::Ships,
       0,
       {{"Hokui", 30}, {"Toukei", 140}, {"Huukou", 3}, {"Huuryoku", 6}, {"Tenki", 2}, {"Kiatu", 1004}}},
      {"a low", EntryList::Items, 0, {{"Hokui", 40}, {"Toukei", 150}, {"Kiatu", 996}, {"Syurui", 1}}},
      {"a front point: no pressure", EntryList::Items, 1, {{"Hokui", 41}, {"Toukei", 151}, {"Syurui", 3}}},
      {"a marker", EntryList::Items, 2, {}},
      {"no such row", EntryList::Ships, 5, {}},
      {"no row", EntryList::Items, -1, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string_view, int32_t>> got;
    for (const ShownInput& in : d.desk.Shown(c.list, c.row)) got.emplace_back(in.control, in.value);
    EXPECT_EQ(got, c.shown) << c.what;
  }

  // Corrected from what was shown: only the temperature changes.
  StationTexts again{0, 1, "5", "1021", "17"};
  const DeskChange changed = d.desk.EnterStation(1, again);
  ASSERT_TRUE(changed.ok);
  // The index is the row that was written and selected is the row to go to next, so a station
  // entry moves on from 1 to 2.
  EXPECT_EQ(changed.index, 1);
  EXPECT_EQ(changed.selected, 2);
  EXPECT_EQ(d.model.stations()[1].report.pressure, 1021);
  EXPECT_EQ(d.model.stations()[1].report.temperature, 17);
}

// A missing name records a failure without ending the test, because a function that returns a
// value cannot use the fatal assertions. Row 0 is returned so that the caller still has an index.
int StationIndex(const BulletinModel& model, std::string_view name) {
  for (std::size_t i = 0; i < model.stations().size(); ++i)
    if (model.stations()[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no station " << name;
  return 0;
}

TEST(EntryDesk, ARowTypedIsTheRowReadFromTheFileOrTheText) {
  // The same reports typed, read back from the file they saved to, and read
  // from a bulletin text: each list shows the same rows, column for column.
  const struct {
    const char* station;
    StationTexts typed;
  } stations[] = {
      {"那覇", {14, 1, "3", "1013", "20"}},    {"南大東島", {7, 3, "5", "1008", "24"}},
      {"ﾊﾊﾞﾛﾌｽｸ", {4, 4, "4", "1026", "-22"}}, {"富士山", {4, 4, "12", "", "-15"}},
      {"石垣島", {0, 2, "0", "1012", "25"}},
  };
  Desk typed;
  for (const auto& s : stations)
    ASSERT_TRUE(typed.desk.EnterStation(StationIndex(typed.model, s.station), s.typed).ok) << s.station;
  ASSERT_TRUE(typed.desk.EnterShip(-1, {"30", "135", 7, 3, "5", "1002"}).ok);
  ASSERT_TRUE(typed.desk.EnterShip(0, {"36", "140", 0, 1, "0", "1016"}).ok);
  // After this first item each selection is the last row at that moment, so the list comes out as
  // low 0, marker 1, front 2 and high 3. The comparison further down names rows 0, 2 and 3 by
  // number and passes over the marker.
  ASSERT_TRUE(typed.desk.EnterItem(-1, {"40", "140", "990", "低気圧"}).ok);
  ASSERT_TRUE(typed.desk.AddMarker(0, kFromCentre).ok);
  ASSERT_TRUE(typed.desk.EnterItem(1, {"35", "135", "1013", "寒冷前線"}).ok);
  ASSERT_TRUE(typed.desk.EnterItem(2, {"45", "150", "1030", "高気圧"}).ok);

  auto parsed = ParseObservationFile(WriteObservationFile(StoreOfEntries(typed.model)));
  ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed));
  Desk read;
  read.model.ReadFile(std::get<ObservationFileData>(parsed));
  for (const auto& s : stations) {
    const int i = StationIndex(typed.model, s.station);
    EXPECT_EQ(read.model.stations()[i].row, typed.model.stations()[i].row) << s.station;
  }
  ASSERT_EQ(read.model.ships().size(), typed.model.ships().size());
  for (std::size_t k = 0; k < typed.model.ships().size(); ++k)
    EXPECT_EQ(read.model.ships()[k].row, typed.model.ships()[k].row) << "ship " << k;
  // The marker's row names its word only as typed; the file keeps the front.
  ASSERT_EQ(read.model.items().size(), typed.model.items().size());
  for (std::size_t k : {0u, 2u, 3u}) EXPECT_EQ(read.model.items()[k].row, typed.model.items()[k].row) << "item " << k;

  // The text spells the second station in full-width katakana while the table has it in
  // half-width, and it says 氷点下22度 where the box got -22. Both must end in the same row as the
  // typed 4, 4, "4", "1026", "-22".
  Desk text;
  ASSERT_TRUE(
      text.desk
          .ReadText(ParseBulletinText("那覇では、北東の風、風力3、晴れ、1013ヘクトパスカル、20度。\n"
                                      "ハバロフスクでは、西の風、風力4、雪、1026ヘクトパスカル、氷点下22度。\n"),
                    "a.txt")
          .ok);
  for (const char* name : {"那覇", "ﾊﾊﾞﾛﾌｽｸ"}) {
    const int i = StationIndex(typed.model, name);
    EXPECT_EQ(text.model.stations()[i].row, typed.model.stations()[i].row) << name;
  }
  // The rows a text read pressure and frost apart.
  EXPECT_NE(text.model.stations()[StationIndex(text.model, "ﾊﾊﾞﾛﾌｽｸ")].row.find("1026 -22"), std::string::npos);
}

TEST(EntryDesk, TheSummitKeepsNoPressureWhateverItsBoxShows) {
  // The box brings the last station's value back when it is emptied, so
  // 富士山 arrives with one; no other station loses its pressure.
  struct Case {
    const char* station;
    const char* pressure;
    int32_t kept;
    const char* printed;
  };
  const Case cases[] = {
      {"富士山", "1014", 0, ""},
      {"富士山", "", 0, ""},
      {"大阪", "1014", 1014, "1014"},
      {"稚内", "998", 998, "998"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.station) + " " + c.pressure);
    Desk d;
    int i = 0;
    while (i < d.store.TitenSu && d.store.TitenMei[i] != c.station) ++i;
    ASSERT_LT(i, d.store.TitenSu);
    const DeskChange done = d.desk.EnterStation(i, {3, 1, "4", c.pressure, "-12"});
    ASSERT_TRUE(done.ok);
    const StationLine& line = d.model.stations()[i];
    EXPECT_EQ(line.report.pressure, c.kept);
    EXPECT_EQ(line.report.temperature, -12);  // the rest of the report stays
    EXPECT_EQ(line.row.find("1014") != std::string::npos, c.kept == 1014) << line.row;
    const auto sections = ReportSections(d.store, false);
    // Section 0 is the station table, with pressure in column 4 and temperature in column 5. A
    // pressure that was not kept prints as an empty cell, not as 0.
    EXPECT_EQ(sections[0].rows[i][4], c.printed);
    EXPECT_EQ(sections[0].rows[i][5], "-12");
  }
  // Whatever put it into the store, the printed table leaves it out as the
  // file does.
  ObservationStore s;
  // This writes the store row directly, past the desk that would have dropped the 1014. The array
  // holds force before weather and has the pressure at index 4.
  s.TenkiData[53] = {0, 3, 4, 1, 1014, -12};
  ASSERT_EQ(s.TitenMei[53], "富士山");
  EXPECT_EQ(ReportSections(s, false)[0].rows[53][4], "");
}

TEST(EntryDesk, ButtonsSayWhichRowIsChosenNext) {
  Desk d;
  for (int k = 0; k < 3; ++k) {
    // With k ships in the list, k - 1 is nothing chosen on the first turn and the last row on the
    // later ones, so every turn adds a ship: targets 0, 1 and 2.
    const DeskChange c = d.desk.EnterShip(k - 1, {"30", std::to_string(140 + k), 0, 0, "1", "1010"});
    ASSERT_TRUE(c.ok) << k;
    EXPECT_EQ(c.index, k);
    EXPECT_EQ(c.selected, k);
  }
  // The last row chosen is a new report; a row inside is corrected.
  EXPECT_EQ(d.desk.EnterShip(2, {"31", "150", 0, 0, "1", "1010"}).index, 3);
  EXPECT_EQ(d.desk.EnterShip(1, {"32", "150", 0, 0, "1", "1010"}).index, 1);
  EXPECT_EQ(d.model.ships().size(), 4u);
  const DeskChange gone = d.desk.DeleteShip(2);
  EXPECT_TRUE(gone.ok);
  EXPECT_EQ(gone.selected, 1);
  EXPECT_FALSE(d.desk.DeleteShip(-1).ok);
  EXPECT_FALSE(d.desk.DeleteShip(9).ok);
  EXPECT_EQ(d.model.ships().size(), 3u);
}

TEST(EntryDesk, FullTablesAreRefusedWithTheirMessage) {
  Desk d;
  DeskChange last;
  // Row k is one past the last when k ships are in, so each turn adds a ship until one is refused,
  // and last then holds that refusal. The bound of 200 only ends the loop if no refusal comes.
  for (int k = 0; k < 200 && (last = d.desk.EnterShip(k, {"30", "140", 0, 0, "1", "1010"})).ok; ++k) {
  }
  EXPECT_FALSE(last.ok);
  EXPECT_FALSE(last.message.empty());
  EXPECT_EQ(last.title, std::string(kTablesFullTitle));
  // Stations and ships share one limit, and the stations count although none has a report here.
  // The refused ship is not in the list.
  EXPECT_EQ(static_cast<int>(d.model.ships().size()) + kStationCount, kLastPointIndex);
}

TEST(EntryDesk, ReplacingUnsavedEntriesAsksFirst) {
  Desk d;
  EXPECT_FALSE(d.desk.QuestionBeforeReplacing()) << "nothing entered";
  ASSERT_TRUE(d.desk.EnterStation(1, {0, 1, "5", "1021", "16"}).ok);
  auto q = d.desk.QuestionBeforeReplacing();
  ASSERT_TRUE(q);
  EXPECT_EQ(q->text, "観測データが変更されています。\r\n保存しますか？");
  EXPECT_EQ(q->title, "Soraz");
  // A second entry is needed so that undo leads to a state with entries that were never saved.
  // Redo returns to the saved one, so being unsaved depends on the place in the history, not on
  // whether something was done after the save.
  ASSERT_TRUE(d.desk.EnterStation(2, {0, 1, "3", "1019", "15"}).ok);
  d.model.MarkSaved();
  EXPECT_FALSE(d.desk.QuestionBeforeReplacing()) << "saved";
  d.model.Undo();
  EXPECT_TRUE(d.desk.QuestionBeforeReplacing()) << "undone past the save";
  d.model.Redo();
  EXPECT_FALSE(d.desk.QuestionBeforeReplacing()) << "back at the save";
}

TEST(EntryDesk, ATextReadOverEntriesSaysWhatItKeptAndReplaced) {
  Desk d;
  ASSERT_TRUE(d.desk.EnterStation(1, {0, 1, "5", "1021", "16"}).ok);   // 那覇
  ASSERT_TRUE(d.desk.EnterStation(12, {0, 1, "2", "1016", "20"}).ok);  // 大阪
  ASSERT_TRUE(d.desk.EnterShip(-1, {"30", "140", 3, 2, "6", "1004"}).ok);
  ASSERT_TRUE(d.desk.EnterItem(-1, {"40", "150", "996", "低気圧"}).ok);

  struct Case {
    const char* what;
    const char* text;
    int stations_kept, stations_replaced, ships_kept, ships_replaced, items_kept, items_replaced;
    std::vector<std::string> said;
  };
  // In the first text 那覇 goes from 1021 to 1020 and is replaced, 大阪 is not mentioned and is kept,
  // and 石垣島 had no entry and counts as neither, so the station counts are 1 and 1. In the second
  // 大阪 is given exactly as entered, so 2 are kept and 0 replaced.
  const Case cases[] = {
      {"stations only",
       "那覇では、北西の風、風力3、晴れ、1020ヘクトパスカル、17度。\n石垣島では、南の風、風力2、曇り、1012ヘクトパスカ"
       "ル、25度。\n",
       1,
       1,
       1,
       0,
       1,
       0,
       {"各地の天気：入力してあった 1 地点はそのまま残しました。",
        "各地の天気：入力してあった 1 地点を文の報告で置きかえました。",
        "船舶の報告：入力してあった 1 件はそのまま残しました。",
        "漁業気象：入力してあった 1 行はそのまま残しました。"}},
      {"the same values again keep the station",
       "大阪では、北の風、風力2、晴れ、1016ヘクトパスカル、20度。\n",
       2,
       0,
       1,
       0,
       1,
       0,
       {"各地の天気：入力してあった 2 地点はそのまま残しました。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading changes the entries, so each case starts from a new desk filled with the reports of
    // d, which itself stays as it was.
    Desk e;
    for (int i : {1, 12}) ASSERT_EQ(e.model.PutStation(i, d.model.stations()[i].report, "r"), EditResult::Done);
    ASSERT_EQ(e.model.PutShip(0, d.model.ships()[0].report, "r"), EditResult::Done);
    ASSERT_EQ(e.model.EnterItem(0, d.model.items()[0]), EditResult::Done);
    const DeskTextRead read = e.desk.ReadText(ParseBulletinText(c.text), "a.txt");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.stations_kept, c.stations_kept);
    EXPECT_EQ(read.stations_replaced, c.stations_replaced);
    EXPECT_EQ(read.ships_kept, c.ships_kept);
    EXPECT_EQ(read.ships_replaced, c.ships_replaced);
    EXPECT_EQ(read.items_kept, c.items_kept);
    EXPECT_EQ(read.items_replaced, c.items_replaced);
    for (const std::string& line : c.said) EXPECT_NE(read.review.find(line + "\n"), std::string::npos) << line;
    // The reader's own summary follows what the desk said.
    EXPECT_NE(read.review.find(" の文から入力しました"), std::string::npos);
  }
}

TEST(EntryDesk, ATextThatGivesNothingSaysWhy) {
  Desk d;
  struct Case {
    const char* what;
    std::string bytes;
    std::string said;
  };
  const Case cases[] = {
      // "那覇では" in EUC-JP: neither UTF-8 nor Shift-JIS.
      {"not a text", "\xC6\xE1\xC7\xC6\xA4\xC7\xA4\xCF\xA1\xA2\xCB\xCC\xA4\xCE\xC9\xF7", "文字の文書ではありません"},
      {"no sentence of the bulletin", "こんにちは。\n", "気象通報の文として読めるところがありませんでした"},
  };
  // One desk serves both cases. The checks after the loop then show that neither refusal left an
  // entry or an undo step behind.
  for (const Case& c : cases) {
    const DeskTextRead read = d.desk.ReadText(ParseBulletinText(c.bytes), "x.txt");
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_NE(read.message.find(c.said), std::string::npos) << c.what << ": " << read.message;
    EXPECT_NE(read.message.find("「x.txt」"), std::string::npos) << c.what;
    EXPECT_NE(read.message.find("何も変えていません。"), std::string::npos) << c.what;
  }
  EXPECT_TRUE(d.model.Empty());
  EXPECT_FALSE(d.model.CanUndo());
}

TEST(EntryDesk, AWeatherIsFoundByItsNameItsKanaAndItsKanji) {
  // A beginning is enough, and the first weather that fits wins: あ gives 3 for あめ, and only あら
  // reaches 6 for あられ. An empty text or a lone full-width blank begins every name, yet must find
  // nothing.
  const struct {
    const char* typed;
    int weather;  // 0 快晴, 1 晴れ, 2 くもり, 3 雨, 4 雪, 5 みぞれ, 6 あられ, 8 雷, 9 霧
  } cases[] = {
      {"晴れ", 1}, {"はれ", 1}, {"晴", 1},     {"ハレ", 1},     {"ﾊﾚ", 1},   {"は", 1},   {"くもり", 2},
      {"曇", 2},   {"曇り", 2}, {"クモリ", 2}, {"あめ", 3},     {"雨", 3},   {"あ", 3},   {"あら", 6},
      {"ゆき", 4}, {"霙", 5},   {"みぞれ", 5}, {"かみなり", 8}, {"かい", 0}, {"快晴", 0}, {"きり", 9},
      {"霧", 9},   {"xyz", -1}, {"", -1},      {"　", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryDesk::FindWeather(c.typed), c.weather) << c.typed;
}

TEST(EntryDesk, AStationIsFoundByEveryNameTheListenerMayKnow) {
  Desk d;
  struct Case {
    const char* typed;
    int row;
  };
  // The rows are places in the station table counted from 0, so a change in its order breaks these
  // numbers. A longer beginning can lead elsewhere: 大 stops at 12, 大島 goes on to 15. Bytes that
  // are not UTF-8 must come back as not found.
  const Case cases[] = {
      // Today's names, which the table keeps in older forms.
      {"上海", 46},
      {"青島", 45},
      {"武漢", 47},
      {"ウラジオストク", 34},
      {"バスコ", 50},
      {"済州島", 39},
      {"木浦", 38},
      {"厦門", 48},
      {"シムシル島", 30},
      {"マツア島", 31},
      {"ダリネゴルスク", 33},
      {"ホンコン", 49},
      // The table's own names, half-width katakana among them.
      {"ｼｬﾝﾊｲ", 46},
      {"漢口", 47},
      {"香港", 49},
      {"松輪島", 31},
      {"ﾃﾁｭｰﾍ", 33},
      // Full-width for half-width and back, kana readings in either script.
      {"シャンハイ", 46},
      {"ﾎﾝｺﾝ", 49},
      {"しゃんはい", 46},
      {"チンタオ", 45},
      {"ちんたお", 45},
      {"ﾁｪｼﾞｭ", 39},
      {"わっかない", 28},
      {"ワッカナイ", 28},
      {"　那覇 ", 1},
      // The beginning of a name: the first station in the table it begins.
      {"な", 1},
      {"なぜ", 3},
      {"大", 12},
      {"大島", 15},
      {"ふじ", 53},
      {"うら", 26},
      // Nothing.
      {"", -1},
      {"　", -1},
      {"ロンドン", -1},
      {"1016", -1},
      {"\xFF\xFE", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(d.desk.FindStation(c.typed), c.row) << c.typed;
}

// "データを消す" ends the evening: nothing of it stays, not even its date.
TEST(EntryDesk, ANewBulletinEmptiesTheEntriesAndTheirDate) {
  Desk d;
  d.model.PutStation(3, {1, 2, 3, 1012, 5}, "row");
  d.model.PutShip(0, {30, 135, 2, 4, 3, 1004}, "ship");
  d.model.EnterItem(0, {"低気圧", 40, 140, 990, "item"});
  ASSERT_FALSE(d.model.Empty());
  const DeskChange c = d.desk.NewBulletin();
  EXPECT_TRUE(c.ok);
  EXPECT_TRUE(d.model.Empty());
  // An empty noted_date and an absent one differ: the empty text clears the date box, the absent
  // one leaves it as it is.
  ASSERT_TRUE(c.noted_date);
  EXPECT_EQ(*c.noted_date, "");
  // The buttons set no date: the box is the listener's.
  EXPECT_FALSE(d.desk.EnterStation(0, {1, 1, "1", "1010", "5"}).noted_date);
}

TEST(EntryDesk, EachWindowHasItsHelp) {
  struct Case {
    EntryList list;
    std::string_view title, a_line;
  };
  const Case cases[] = {
      {EntryList::Stations, " 「各地の天気」の説明 ", "地名の最初の文字を打つと、その地点の行に移ります。"},
      {EntryList::Ships, " 「船舶、海洋ブイからの報告」の説明 ",
       "最後の行のデータは変更できません。削除して入力してください。"},
      {EntryList::Items, "漁業気象の説明 ",
       "　　Ａｌｔ＋Ｃ「中心から」、Ａｌｔ＋Ｓ「そこから」、Ａｌｔ＋Ａ「また、そこから」、"},
  };
  for (const Case& c : cases) {
    const HelpText help = EntryDesk::Help(c.list);
    EXPECT_EQ(help.title, c.title);
    const std::string message = EntryDesk::HelpMessage(c.list);
    EXPECT_NE(message.find(std::string(c.a_line) + "\r\n"), std::string::npos) << c.title;
    // The search steps two places past each match, so each CR LF counts once. With breaks only
    // between the lines the count would be one short.
    std::size_t breaks = 0;
    for (std::size_t at = 0; (at = message.find("\r\n", at)) != std::string::npos; at += 2) ++breaks;
    EXPECT_EQ(breaks, help.lines.size()) << "every line, the last too, ends with CR LF";
  }
}

// The entries are the model's: an isobar file read through it brings its
// field and point list and leaves the entries and their counts as they are.
TEST(BulletinOwner, AnIsobarFileLeavesTheEntriesAndTheirCounts) {
  Desk d;
  auto parsed = ParseObservationFile(Sample("WINTER.DAT"));
  ASSERT_TRUE(std::holds_alternative<ObservationFileData>(parsed));
  d.model.ReadFile(std::get<ObservationFileData>(parsed));
  RecordingCanvas canvas;
  // The isobar file is written from the store, so the field has to be computed first; the canvas
  // only takes the drawing.
  ComputeAndDrawIsobars(d.model.engine(), canvas);
  auto cnt = ParseIsobarFile(WriteIsobarFile(d.store), d.store.TitenSu);
  ASSERT_TRUE(std::holds_alternative<IsobarFileData>(cnt));
  const int file_items = static_cast<int>(std::get<IsobarFileData>(cnt).items.size());
  ASSERT_GT(file_items, 0);
  // Dropping the field here means that FieldCurrent can become true below only through the isobar
  // file.
  d.model.ForgetField();
  const ObservationStore entries = StoreOfEntries(d.model);
  const uint64_t change = d.model.Change();

  d.model.ReadIsobarFile(std::get<IsobarFileData>(cnt));
  EXPECT_TRUE(d.model.FieldCurrent());
  EXPECT_EQ(d.model.Change(), change);
  EXPECT_GT(d.model.ships().size(), 0u);
  // Two kinds of count stand side by side: SenpakuSu and GyogyouSu stay those of the entries,
  // while the point list now has no ships and as many items as the isobar file brought.
  EXPECT_EQ(d.store.SenpakuSu, static_cast<int>(d.model.ships().size()));
  EXPECT_EQ(d.store.GyogyouSu, static_cast<int>(d.model.items().size()));
  EXPECT_EQ(d.store.ShipsInPointList(), 0);
  EXPECT_EQ(d.store.ItemsInPointList(), file_items);
  EXPECT_EQ(WriteObservationFile(d.store), WriteObservationFile(entries));
}

TEST(BulletinOwner, RestoredEntriesNeverSavedStayUnsavedWhateverUndoDoes) {
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "never saved");
    Desk d;
    BulletinLists lists;
    for (int i = 0; i < kStationCount; ++i) lists.stations.push_back({d.store.TitenMei[i], {}, d.store.TitenMei[i]});
    lists.stations[1].report = {0, 5, 1, 1021, 16};
    // Laid out as an earlier version kept it: the row is laid out anew.
    lists.stations[1].row = "那覇    北      5 晴れ   1021 16";
    lists.ships.push_back({{30, 140, 3, 6, 2, 1004}, "ship as shown"});
    ASSERT_TRUE(d.model.Restore(lists, saved));
    EXPECT_EQ(d.model.Unsaved(), !saved);
    EXPECT_EQ(d.model.stations()[1].row, "那覇      北      5 晴れ   1021  16");
    EXPECT_EQ(d.model.stations()[2].row, d.store.TitenMei[2]) << "a station not taken down shows its name";
    EXPECT_EQ(d.model.ships()[0].row, "  30 140西北西  6 くもり 1004");
    // Restore fills the store as well as the lists, the ship count included, and leaves no undo
    // step that could lead behind the restored state.
    EXPECT_EQ(d.store.TenkiData[1][field::kPressure], 1021);
    EXPECT_EQ(d.store.SenpakuSu, 1);
    EXPECT_FALSE(d.model.CanUndo());
    // The undo comes back to the restored state itself. If that was saved, nothing is unsaved
    // again; if it was never saved, it must stay unsaved.
    ASSERT_TRUE(d.desk.EnterStation(2, {0, 1, "3", "1019", "15"}).ok);
    ASSERT_TRUE(d.model.Undo());
    EXPECT_EQ(d.model.Unsaved(), !saved);
  }
  Desk d;
  BulletinLists too_many;
  too_many.stations.resize(kStationCount);
  // The ships alone take up kLastPointIndex, so the stations push the total over the limit. The
  // lists are refused whole, and the model keeps its own stations.
  too_many.ships.resize(kLastPointIndex);
  EXPECT_FALSE(d.model.Restore(too_many, true));
  EXPECT_EQ(d.model.stations().size(), static_cast<std::size_t>(kStationCount));
  EXPECT_EQ(d.store.SenpakuSu, 0);
}

}  // namespace
}  // namespace soraz
