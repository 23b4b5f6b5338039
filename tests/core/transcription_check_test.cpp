#include "store/transcription_check.h"

#include <gtest/gtest.h>

#include "store/file_io.h"

namespace soraz {
namespace {

std::string Sample(const char* name) {
  auto bytes = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name);
  EXPECT_TRUE(std::holds_alternative<std::string>(bytes)) << name;
  return std::holds_alternative<std::string>(bytes) ? std::get<std::string>(bytes) : std::string();
}

CheckEntries Published(const char* name) {
  auto e = PublishedEntries(Sample(name));
  if (auto* error = std::get_if<FileError>(&e)) ADD_FAILURE() << error->message;
  return std::holds_alternative<CheckEntries>(e) ? std::get<CheckEntries>(e) : CheckEntries{};
}

// The typhoon bulletin typed while listening, from its observation file.
ObservationStore Typed() {
  ObservationStore store;
  auto data = ParseObservationFile(Sample("TYPHOON.DAT"));
  EXPECT_TRUE(std::holds_alternative<ObservationFileData>(data));
  if (auto* d = std::get_if<ObservationFileData>(&data)) ApplyObservationFile(store, *d);
  return store;
}

// 53 stations of five fields, the summit without its pressure; eight ships
// of six; a typhoon, a high and a low of three, three front points of two.
constexpr int kTyphoonFields = 53 * 5 + 4 + 8 * 6 + 3 * 3 + 3 * 2;

TEST(TranscriptionCheck, AFaithfulTranscriptionScoresEveryField) {
  for (const char* reference : {"TYPHOON.DAT", "TYPHOON.TXT"}) {
    SCOPED_TRACE(reference);
    const CheckResult r = CheckTranscription(EntriesOfStore(Typed()), Published(reference));
    EXPECT_EQ(r.published, kTyphoonFields);
    EXPECT_EQ(r.right, kTyphoonFields);
    EXPECT_TRUE(r.stations.empty() && r.ships.empty() && r.items.empty()) << CheckReport(r);
  }
}

// The window's text on the desktop and the page: the report alone where
// the text had nothing without a place in the entries, else the report,
// the heading and one line per unused sentence, with its line number when
// it has one.
TEST(TranscriptionCheck, TheWindowsTextIsTheReportAndThenWhatWasNotUsed) {
  const CheckResult r = CheckTranscription(EntriesOfStore(Typed()), Published("TYPHOON.TXT"));
  const std::string report = CheckReport(r);
  const struct {
    std::vector<ReviewEntry> review;
    std::string after;
  } cases[] = {
      {{}, ""},
      {{{12, ReviewKind::NotUsed, "最大風速は入力する所がありません（使いません）"}},
       "\n発表の文で使わなかったところ\n12行目　最大風速は入力する所がありません（使いません）\n"},
      {{{0, ReviewKind::NotUnderstood, "ファイルの終わり"}, {3, ReviewKind::NotUsed, "霧"}},
       "\n発表の文で使わなかったところ\nファイルの終わり\n3行目　霧\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    EXPECT_EQ(CheckReport(r, c.review), report + c.after);
  }
}

TEST(TranscriptionCheck, SlipsGiveExactlyTheirDifferences) {
  ObservationStore store = Typed();
  store.TenkiData[1][1] = 0;        // 那覇: 北 typed for 北北西
  store.TenkiData[5] = {};          // 福江 missed
  store.TenkiData[7][4] += 10;      // 足摺岬: 1010 for 1000
  store.SenpakuIti[8] = {150, 40};  // a ship that was not read out
  store.SenpakuData[8] = {0, 0, 3, 1, 1012, 0};
  store.SenpakuSu = 9;
  store.GyogyouKiatu[0] = 955;  // the typhoon 955 for 950
  store.GyogyouIti[4][1] = 44;  // a front point one degree off: a slip, not a new point

  const CheckResult r = CheckTranscription(EntriesOfStore(store), Published("TYPHOON.TXT"));
  ASSERT_EQ(r.stations.size(), 3u) << CheckReport(r);
  EXPECT_EQ(r.stations[0].label, "那覇");
  EXPECT_EQ(r.stations[0].kind, EntryCheck::Kind::Differs);
  ASSERT_EQ(r.stations[0].differences.size(), 1u);
  EXPECT_EQ(r.stations[0].differences[0].field, "風向");
  EXPECT_EQ(r.stations[0].differences[0].typed, "北");
  EXPECT_EQ(r.stations[0].differences[0].published, "北北西");
  EXPECT_EQ(r.stations[1].label, "福江");
  EXPECT_EQ(r.stations[1].kind, EntryCheck::Kind::Missing);
  EXPECT_EQ(r.stations[2].label, "足摺岬");
  ASSERT_EQ(r.stations[2].differences.size(), 1u);
  EXPECT_EQ(r.stations[2].differences[0].field, "気圧");
  EXPECT_EQ(r.stations[2].differences[0].typed, "1010");
  EXPECT_EQ(r.stations[2].differences[0].published, "1000");
  ASSERT_EQ(r.ships.size(), 1u);
  EXPECT_EQ(r.ships[0].kind, EntryCheck::Kind::Extra);
  EXPECT_EQ(r.ships[0].label, "北緯40度、東経150度");
  ASSERT_EQ(r.items.size(), 2u) << CheckReport(r);
  EXPECT_EQ(r.items[0].label, "台風　北緯28度、東経131度");
  EXPECT_EQ(r.items[0].differences.size(), 1u);
  EXPECT_EQ(r.items[1].label, "寒冷前線　北緯43度、東経120度");
  EXPECT_EQ(r.items[1].differences[0].field, "北緯");
  // The missed station costs its five fields, each slip one.
  EXPECT_EQ(r.published, kTyphoonFields);
  EXPECT_EQ(r.right, kTyphoonFields - 1 - 5 - 1 - 1 - 1);
  const std::string report = CheckReport(r);
  EXPECT_NE(report.find("得点　" + std::to_string(kTyphoonFields - 9) + "／" + std::to_string(kTyphoonFields)),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("那覇　風向 北（入力）／北北西（発表）"), std::string::npos) << report;
  EXPECT_NE(report.find("福江　入力がありません"), std::string::npos) << report;
  EXPECT_NE(report.find("北緯40度、東経150度　発表にありません"), std::string::npos) << report;
}

TEST(TranscriptionCheck, AReferenceThatIsNeitherIsRefused) {
  for (std::string_view bytes : {std::string_view("あしたは晴れ。"), std::string_view("\x01\x02\x03", 3),
                                 std::string_view("各地の天気, 54 \r\n")}) {
    EXPECT_TRUE(std::holds_alternative<FileError>(PublishedEntries(bytes))) << bytes;
  }
}

}  // namespace
}  // namespace soraz
