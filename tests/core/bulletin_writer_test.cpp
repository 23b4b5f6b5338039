#include "store/bulletin_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>

#include "store/bulletin_text.h"
#include "store/codes.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "store/transcription_check.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Uses EXPECT rather than ASSERT, which cannot leave a function that returns a value. An
// unreadable file is therefore reported with its path and goes on as an empty string.
std::string Bytes(const fs::path& path) {
  auto bytes = ReadWholeFile(path.string());
  EXPECT_TRUE(std::holds_alternative<std::string>(bytes)) << path;
  return std::holds_alternative<std::string>(bytes) ? std::get<std::string>(bytes) : std::string();
}

// Every observation file the tests hold: the samples and the fuzzers' seeds.
std::vector<fs::path> ObservationFiles() {
  std::vector<fs::path> files;
  for (const char* dir : {"/samples", "/tests/fuzz/corpus/observation_file"})
    for (const auto& e : fs::directory_iterator(std::string(SORAZ_SOURCE_DIR) + dir))
      if (e.path().extension() == ".DAT") files.push_back(e.path());
  // A directory iterator promises no order; sorting makes the files run in the same order
  // everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

// Only NotUnderstood counts as a failure. Entries of other kinds, such as Clamped or NotUsed, may
// stand in the review.
void ExpectEveryWordRead(const BulletinText& t) {
  for (const ReviewEntry& e : t.review) EXPECT_NE(e.kind, ReviewKind::NotUnderstood) << e.line << " " << e.text;
}

// Written as text and read back as the user reads a bulletin text, a file
// whose entries the published form carries whole gives its own bytes again;
// of the others, what the text cannot carry is named and the rest is read.
TEST(BulletinWriter, ObservationFilesComeBackByteForByte) {
  // Counts the files that got as far as the byte comparison, since the two early continues below
  // could otherwise let the test pass without comparing anything.
  int whole = 0;
  for (const fs::path& path : ObservationFiles()) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = Bytes(path);
    auto data = ParseObservationFile(bytes);
    // A seed that does not parse holds no entries to write, so it is passed over without a
    // failure.
    if (!std::holds_alternative<ObservationFileData>(data)) continue;
    const WrittenBulletin written = WriteBulletin(std::get<ObservationFileData>(data));
    const BulletinText read = ParseBulletinText(BulletinTextOf(written));
    ExpectEveryWordRead(read);
    // With an entry left out the bytes cannot be asked to match; it is enough that the rest was
    // written and gives something when read.
    if (!written.left_out.empty()) {
      EXPECT_FALSE(read.Empty());
      continue;
    }
    // A new store for each file, so that nothing of the file before can fill in for an entry the
    // text failed to carry.
    ObservationStore store;
    ASSERT_TRUE(BulletinFits(store, read));
    ApplyBulletinText(store, read);
    EXPECT_EQ(WriteObservationFile(store), bytes);
    ++whole;
  }
  EXPECT_GE(whole, 6);  // the three samples and their copies among the seeds
}

TEST(BulletinWriter, SaysWhatItLeavesOut) {
  ObservationFileData d;
  // Gives every row the same report, plus one row past the end of the table. That last one has no
  // table row to take a name from, so the message must use its own.
  d.stations.resize(kStationCount + 1, {"", 0, 3, 1, 1012, 5});
  d.stations.back().name = "南鳥島";
  // Three ways for an item to be refused: a marker in the place of a kind, a front with a single
  // point, and an isobar whose pressure is 0.
  d.items = {{"中心から", 40, 140, 0}, {"寒冷前線", 40, 140, 0}, {"等圧線", 35, 135, 0}};
  const WrittenBulletin w = WriteBulletin(d);
  // The whole list is compared, so the order counts too: stations first, then the items in their
  // own order.
  EXPECT_EQ(w.left_out,
            (std::vector<std::string>{"地点の表にない地点です：南鳥島", "漁業気象の種類がわかりません：中心から",
                                      "寒冷前線の位置が一つだけです：北緯40度、東経140度",
                                      "気圧のない等圧線です：北緯35度、東経135度"}));
  // With all three items refused, the fishery heading must go as well. The messages must also stay
  // out of the text, since one of them contains this very word.
  EXPECT_EQ(BulletinTextOf(w).find("漁業気象"), std::string::npos);
}

// The announcer's wording, sentence for sentence.
TEST(BulletinWriter, WritesTheAnnouncersSentences) {
  ObservationFileData d;
  // Rows not set below stay at their default values, which is what makes a station read as
  // 入電がありません, as 鹿児島 does.
  d.stations.resize(kStationCount);
  // Rows 0 and 9 are expected in the long form, with the pressure in full. In the short form 1015
  // is read as 15 and 1020 as 20, while 998 keeps all its digits.
  d.stations[0] = {"", 14, 4, 2, 1016, 21};
  d.stations[1] = {"", 15, 3, 0, 1015, 22};
  d.stations[2] = {"", 8, 2, 3, 1005, -3};  // 1000 to 1009 hPa stay in full
  d.stations[3] = {"", 0, 0, 10, 998, 0};   // no force: no direction either
  d.stations[9] = {"", 2, 6, 4, 1008, -12};
  d.stations[34] = {"", 0, 1, 1, 1020, 5};
  d.stations[53] = {"", 4, 8, 9, 640, -12};  // the summit's pressure is not read out
  // The second ship has pressure 0, so its sentence must end after the weather.
  d.ships = {{35, 141, 6, 5, 3, 1002}, {29, 135, 12, 4, 2, 0}};
  // The first point of a front decides how its sentence opens. The warm front starts at 54/140,
  // the centre of the low, and gives 中心から; the next starts at 48/145, where the warm front ended,
  // and gives そこから; the one from 30/125 touches neither and names its first point with から.
  d.items = {{"低気圧", 54, 140, 990}, {"温暖前線", 54, 140, 0}, {"温暖前線", 51, 142, 0},  {"温暖前線", 48, 145, 0},
             {"閉塞前線", 48, 145, 0}, {"閉塞前線", 50, 150, 0}, {"停滞前線", 30, 125, 0},  {"停滞前線", 33, 145, 0},
             {"台風", 22, 129, 960},   {"高気圧", 40, 150, 0},   {"等圧線", 45, 125, 1016}, {"等圧線", 40, 130, 1016}};
  const std::string text = BulletinTextOf(WriteBulletin(d));
  // The line breaks around a sentence make sure it fills a line of its own, and the doubled ones
  // check the blank line between parts. Each string is searched from the start of the text, so the
  // order of the sentences is not checked beyond the strings that span a heading.
  for (const char* sentence : {
           "気象通報です。\n\nはじめに各地の天気です。\n",
           "\n石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。\n",
           "\n那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。\n",
           "\n南大東島では、南の風、風力2、雨、1005ヘクトパスカル、マイナス3度。\n",
           "\n名瀬では、風向・風力不明、天気不明、998ヘクトパスカル、0度。\n",
           "\n鹿児島では、入電がありません。\n",
           "\n松山では、北西の風、風力6、天気雪、気圧、1008ヘクトパスカル、気温マイナス12度。\n",
           "\nウラジオストクでは、北の風、風力1、晴れ、20ヘクトパスカル、5度。\n",
           "\n富士山では、西の風、風力8、霧、マイナス12度。\n\n次に船舶の報告です。\n",
           "\n北緯35度、東経141度では、南西の風、風力5、天気雨、気圧1002ヘクトパスカル。\n",
           "\n北緯29度、東経135度では、東の風、風力4、天気曇り。\n\n次に漁業気象です。\n",
           "\n北緯54度、東経140度には、990ヘクトパスカルの低気圧があります。\n",
           "\n中心から温暖前線が北緯51度、東経142度を通って、北緯48度、東経145度にのびています。\n",
           "\nそこから閉塞前線が北緯50度、東経150度にのびています。\n",
           "\n停滞前線が北緯30度、東経125度から、北緯33度、東経145度にのびています。\n",
           "\n台風は、北緯22度、東経129度にあって、中心気圧は960ヘクトパスカルです。\n",
           "\n北緯40度、東経150度には、高気圧があります。\n",
           "\n1016ヘクトパスカルの等圧線は、北緯45度、東経125度、北緯40度、東経130度を通っています。\n\n"
           "これで気象通報を終わります。\n",
       })
    EXPECT_NE(text.find(sentence), std::string::npos) << sentence << "\n" << text;
}

// Without any report even the greeting and the closing sentence are dropped. One ship is enough
// for a bulletin, but the station part stays away while no station has a report.
TEST(BulletinWriter, NothingToReadWritesNothing) {
  ObservationFileData d;
  d.stations.resize(kStationCount);
  const WrittenBulletin w = WriteBulletin(d);
  EXPECT_TRUE(w.Empty());
  EXPECT_EQ(BulletinTextOf(w), "");
  d.ships = {{30, 140, 0, 3, 1, 1010}};
  EXPECT_FALSE(WriteBulletin(d).Empty());
  EXPECT_EQ(BulletinTextOf(WriteBulletin(d)).find("各地の天気"), std::string::npos);
}

// ---- The published excerpts of the reader's tests, written again -----------

// Excerpts in the published form, as the reader's own tests read them.
const char* const kExcerpts[] = {
    "石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。",
    "那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。",
    "名瀬では、南の風、風力2、雨、05ヘクトパスカル、20度。",
    "稚内では、北西の風、風力6、雪、気圧1008ヘクトパスカル、気温マイナス12度。",
    "秋田では、風向・風力不明、天気不明、12ヘクトパスカル、3度。",
    "秋田では、静穏、霧、18ヘクトパスカル、0度。",
    "秋田では、入電がありません。",
    "富士山では、西の風、風力8、霧、マイナス12度。",
    "ﾎﾟﾛﾅｲｽｸでは、北の風、風力２、雪、１０ヘクトパスカル、マイナス１５度。",
    "ハバロフ\nスクでは、南西の\r\n風、風力3、曇り、10\n12ヘクトパスカル、2\n6度。",
    "ウラジオストクでは、北の風、風力1、晴れ、20ヘクトパスカル、5度。"
    "上海では、北の風、風力1、晴れ、20ヘクトパスカル、5度。バスコでは、北の風、風力1、晴れ、20ヘクトパスカル、5度。",
    "輪島では、北の風、風力5、にわか雪、11ヘクトパスカル、0度。",
    "輪島では、北の風、風力15、雪、11ヘクトパスカル、マイナス45度。",
    "北緯35度20分、東経140度40分では、南西の風、風力5、雨、1002ヘクトパスカル。",
    "北緯２９度、東経１３５度の海洋ブイでは、東の風、風力４、天気曇り、気圧９９８ヘクトパスカル。",
    "北緯10度、東経170度では、北の風、風力3、晴れ、1010ヘクトパスカル。",
    "漁業気象。北緯54度、東経140度には、990ヘクトパスカルの低気圧があって、東へ毎時30キロで進んでいます。"
    "中心から温暖前線が北緯51度、東経142度を通って、北緯48度、東経145度にのび、"
    "寒冷前線が北緯50度、東経138度を通って、北緯45度、東経132度に達しています。",
    "漁業気象。停滞前線が北緯30度、東経125度から、北緯32度、東経135度を通って、"
    "北緯33度、東経145度にのび、そこから寒冷前線が北緯30度、東経150度に達しています。",
    "漁業気象。北緯30度、東経125度から北緯33度、東経145度に停滞前線がのびています。",
    "漁業気象。台風第5号は、北緯22度20分、東経128度40分にあって、北西へ毎時15キロで進んでいます。"
    "中心気圧は960ヘクトパスカル、中心付近の最大風速は40メートルです。"
    "24時間後には、北緯25度、東経125度を中心とする半径200キロの円内に達する見込みです。"
    "日本付近を通る1016ヘクトパスカルの等圧線は、北緯45度、東経125度、北緯40度、東経13\n0度、"
    "北緯35度、東経140度を通っています。",
};

// The entries of a text: the stations by row (a later sentence of a row
// wins), the ships and the items with the marker buttons of their rows.
struct Entries {
  std::map<int, BulletinStation> stations;
  std::vector<BulletinShip> ships;
  std::vector<BulletinItem> items;
};

Entries EntriesOf(const BulletinText& t) {
  Entries e;
  // Assigning through the index replaces an earlier sentence of the same row; emplace would keep
  // the first one.
  for (const BulletinStation& s : t.stations) e.stations[s.index] = s;
  e.ships = t.ships;
  e.items = t.items;
  return e;
}

// The stations are compared loosely in both directions, because the written text names either
// every row or none. Ships and items must agree in number and order.
void ExpectSameEntries(const Entries& want, const Entries& got) {
  for (const auto& [row, w] : want.stations) {
    SCOPED_TRACE(row);
    auto it = got.stations.find(row);
    if (it == got.stations.end()) {
      // A text of stations without reports has no station part at all.
      EXPECT_TRUE(w.no_report);
      continue;
    }
    const BulletinStation& g = it->second;
    EXPECT_EQ(g.no_report, w.no_report);
    EXPECT_EQ(std::tie(g.direction, g.force, g.weather, g.pressure, g.temperature),
              std::tie(w.direction, w.force, w.weather, w.pressure, w.temperature));
  }
  // Once one station reports, the writer also reads out the rows the first text never named. An
  // excerpt with 那覇 alone thus comes back with the other rows too, and these may only be without a
  // report.
  for (const auto& [row, g] : got.stations)
    if (!want.stations.count(row)) {
      EXPECT_TRUE(g.no_report) << row;
    }
  // The loop below indexes both lists by the same number, so a difference in size has to end the
  // function here.
  ASSERT_EQ(got.ships.size(), want.ships.size());
  for (std::size_t i = 0; i < want.ships.size(); ++i) {
    const BulletinShip &w = want.ships[i], &g = got.ships[i];
    EXPECT_EQ(std::tie(g.latitude, g.longitude, g.direction, g.force, g.weather, g.pressure),
              std::tie(w.latitude, w.longitude, w.direction, w.force, w.weather, w.pressure));
  }
  ASSERT_EQ(got.items.size(), want.items.size());
  for (std::size_t i = 0; i < want.items.size(); ++i) {
    const BulletinItem &w = want.items[i], &g = got.items[i];
    EXPECT_EQ(std::tie(g.kind, g.marker, g.latitude, g.longitude, g.pressure),
              std::tie(w.kind, w.marker, w.latitude, w.longitude, w.pressure))
        << i;
  }
}

// Read, put into the entries, written from them and read again, an excerpt
// gives the same entries, the marker rows of the fronts among them.
TEST(BulletinWriter, PublishedExcerptsWrittenAgainGiveTheSameEntries) {
  std::vector<std::string> texts(std::begin(kExcerpts), std::end(kExcerpts));
  for (const char* sample : {"WINTER", "TYPHOON", "SPRING"})
    texts.push_back(Bytes(std::string(SORAZ_SOURCE_DIR) + "/samples/" + sample + ".TXT"));
  // The reader's fixtures and fuzz seeds: published bulletins and broken
  // pieces of them.
  for (const char* dir : {"/tests/fixtures", "/tests/fuzz/corpus/bulletin_text"})
    for (const auto& e : fs::directory_iterator(std::string(SORAZ_SOURCE_DIR) + dir))
      if (e.path().extension() == ".TXT") texts.push_back(Bytes(e.path()));
  int written = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 120));
    const BulletinText first = ParseBulletinText(text);
    if (first.Empty()) continue;
    ++written;
    ObservationStore store;
    ApplyBulletinText(store, first);
    const WrittenBulletin written = WriteBulletin(EntriesOfStore(store));
    EXPECT_TRUE(written.left_out.empty());
    const BulletinText again = ParseBulletinText(BulletinTextOf(written));
    // Only the values beyond the entry windows' limits are named again, as
    // many as the first reading named.
    auto beyond = [](const BulletinText& t) {
      return std::count_if(t.review.begin(), t.review.end(),
                           [](const ReviewEntry& e) { return e.kind == ReviewKind::OutOfRange; });
    };
    EXPECT_EQ(beyond(again), static_cast<std::ptrdiff_t>(again.review.size())) << ReviewLines(again.review);
    EXPECT_EQ(beyond(again), beyond(first)) << ReviewLines(first.review) << "--\n" << BulletinTextOf(written);
    ExpectSameEntries(EntriesOf(first), EntriesOf(again));
  }
  EXPECT_GE(written, static_cast<int>(std::size(kExcerpts)) + 3);
}

// ---- Random stores through their own text ---------------------------------

// A store as the entry windows or an observation file could leave it; with
// `wild`, also values beyond the entry windows' limits and beyond what any
// bulletin says (a code without a name, a pressure of two digits, ...).
// Its own generator, so that every C++ library draws the same stores.
struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);  // 31 bits
  }
};

ObservationStore RandomStore(Random& rng, bool wild) {
  auto pick = [&rng](int lo, int hi) { return lo + static_cast<int>(rng.Next() % static_cast<uint32_t>(hi - lo + 1)); };
  auto chance = [&rng](double p) { return rng.Next() < p * 2147483648.0; };
  // Mostly ordinary, sometimes beyond the windows' limits as a real
  // bulletin may say (45 ℃ at マニラ, 870 hPa in a typhoon), and when wild
  // anything at all.
  auto value = [&](int lo, int hi, int far_lo, int far_hi) {
    if (wild && chance(0.003)) return pick(-20000, 20000);
    return chance(0.15) ? pick(far_lo, far_hi) : pick(lo, hi);
  };
  ObservationStore store;
  for (int i = 0; i < kStationCount; ++i) {
    if (chance(0.2)) continue;  // no report
    const int force = value(0, 12, 13, 20);
    store.TenkiData[i] = {0,
                          force == 0 ? 0 : pick(0, 15),
                          force,
                          wild && chance(0.005) ? 11 : pick(0, 10),
                          kStations[i].name == std::string_view("富士山") ? 0 : value(950, 1050, 860, 1120),
                          value(-30, 38, -60, 50)};
  }
  store.SenpakuSu = static_cast<int16_t>(pick(0, 10));
  for (int t = 0; t < store.SenpakuSu; ++t) {
    store.SenpakuIti[t] = {value(100, 160, 90, 180), value(15, 60, 0, 70)};
    const int force = value(0, 12, 13, 20);
    store.SenpakuData[t] = {0, force == 0 ? 0 : pick(0, 15), force, pick(0, 10), value(950, 1050, 860, 1120), 0};
  }
  // The fishery rows as the window's buttons make them: centres, fronts of
  // two points or more (from the last centre or where the last front ended)
  // and isobars.
  int k = 0;
  auto item = [&](std::string_view kind, int32_t lat, int32_t lon, int32_t hpa) {
    store.GyogyouSyurui[k] = std::string(kind);
    store.GyogyouIti[k] = {lon, lat};
    store.GyogyouKiatu[k] = hpa;
    ++k;
  };
  const int groups = pick(0, 6);
  for (int g = 0; g < groups && k < 26; ++g) {
    const int what = pick(0, 2);
    if (what == 0) {
      item(kFisheryKinds[pick(0, 2)], value(15, 60, 5, 70), value(100, 160, 90, 175), value(940, 1050, 870, 1110));
    } else if (what == 1) {
      const std::string_view kind = kFisheryKinds[pick(3, 6)];
      const int points = pick(2, 4);
      for (int p = 0; p < points; ++p) {
        if (p == 0 && k > 0 && chance(0.5))
          item(kind, store.GyogyouIti[k - 1][1], store.GyogyouIti[k - 1][0], 0);
        else
          item(kind, value(15, 60, 5, 70), value(100, 160, 90, 175), 0);
      }
    } else {
      const int hpa = value(990, 1030, 880, 1110);
      if (hpa <= 0) continue;
      for (int p = pick(2, 4); p > 0; --p) item(kIsobarPoint, value(15, 60, 5, 70), value(100, 160, 90, 175), hpa);
    }
  }
  store.GyogyouSu = static_cast<int16_t>(k);
  return store;
}

// Any observation file, written as text and read back, gives its own bytes
// again, or the writer names what the text cannot carry; one holding
// values a bulletin can say (beyond the windows' limits too) is carried
// whole.
TEST(BulletinWriter, RandomStoresSurviveTheirOwnText) {
  Random rng{20270104};
  int named = 0, whole_wild = 0;
  for (int round = 0; round < 600; ++round) {
    const bool wild = round % 2 == 1;
    const std::string bytes = WriteObservationFile(RandomStore(rng, wild));
    SCOPED_TRACE(round);
    auto data = ParseObservationFile(bytes);
    ASSERT_TRUE(std::holds_alternative<ObservationFileData>(data));
    const WrittenBulletin written = WriteBulletin(std::get<ObservationFileData>(data));
    const BulletinText read = ParseBulletinText(BulletinTextOf(written));
    ExpectEveryWordRead(read);
    if (!wild) {
      ASSERT_TRUE(written.left_out.empty()) << written.left_out.front();
    }
    if (!written.left_out.empty()) {
      ++named;
      continue;
    }
    whole_wild += wild;
    ObservationStore store;
    ASSERT_TRUE(BulletinFits(store, read));
    ApplyBulletinText(store, read);
    ASSERT_EQ(WriteObservationFile(store), bytes) << BulletinTextOf(written);
  }
  // Both kinds of wild store occur: those the text carries and those it names.
  EXPECT_GT(named, 0);
  EXPECT_GT(whole_wild, 0);
}

// Each row's spoken name must lead back to that same row, so two rows can never share one, and a
// name changed in the writer must also be known to the reader.
TEST(BulletinWriter, StationNamesOfTodayReadBackToTheirRows) {
  for (int row = 0; row < kStationCount; ++row) {
    const std::string sentence =
        std::string(StationSpokenName(row).text) + "では、北の風、風力1、晴れ、20ヘクトパスカル、5度。";
    const BulletinText t = ParseBulletinText(sentence);
    ASSERT_EQ(t.stations.size(), 1u) << sentence;
    EXPECT_EQ(t.stations[0].index, row) << sentence;
  }
}

TEST(BulletinWriter, NumbersAsSpoken) {
  // Covers the sound changes at 300, 600, 800, 3000 and 8000, and the one that is not spoken
  // before a hundred or a thousand: 1100 is せんひゃく. Zero is spoken only when it stands alone, so
  // 1016 goes straight from せん to じゅうろく.
  const std::pair<int, const char*> cases[] = {
      {0, "れい"},          {4, "よん"},
      {7, "なな"},          {9, "きゅう"},
      {10, "じゅう"},       {16, "じゅうろく"},
      {21, "にじゅういち"}, {40, "よんじゅう"},
      {100, "ひゃく"},      {136, "ひゃくさんじゅうろく"},
      {300, "さんびゃく"},  {600, "ろっぴゃく"},
      {800, "はっぴゃく"},  {998, "きゅうひゃくきゅうじゅうはち"},
      {1000, "せん"},       {1016, "せんじゅうろく"},
      {1100, "せんひゃく"}, {3000, "さんぜん"},
      {8000, "はっせん"},
  };
  for (const auto& [n, kana] : cases) EXPECT_EQ(NumberKana(n), kana) << n;
}

}  // namespace
}  // namespace soraz
