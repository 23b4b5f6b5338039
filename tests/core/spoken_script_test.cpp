#include "store/spoken_script.h"

#include <gtest/gtest.h>

#include "store/file_io.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

ObservationFileData Sample(const char* name) {
  auto bytes = ReadWholeFile(std::string(SORAZ_SOURCE_DIR) + "/samples/" + name);
  EXPECT_TRUE(std::holds_alternative<std::string>(bytes));
  auto data = ParseObservationFile(std::get<std::string>(bytes));
  EXPECT_TRUE(std::holds_alternative<ObservationFileData>(data));
  return std::get<ObservationFileData>(data);
}

std::u32string Wide(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += c;
    i += n + 1;
  }
  return out;
}

// A synthesiser reads kana as it stands; a kanji, a digit or a Latin letter
// it would have to guess.
bool SpeakableAsItStands(char32_t c) {
  return (c >= U'ぁ' && c <= U'ゖ') || (c >= U'ァ' && c <= U'ヺ') || c == U'ー' || c == U'、' || c == U'。';
}

TEST(SpokenScript, AWholeBulletinIsKanaWithEveryStationsReading) {
  for (const char* name : {"WINTER.DAT", "TYPHOON.DAT", "SPRING.DAT"}) {
    SCOPED_TRACE(name);
    const SpokenScript script = SpokenScriptOf(WriteBulletin(Sample(name)));
    for (const Utterance& u : script.utterances) {
      for (char32_t c : Wide(u.kana)) EXPECT_TRUE(SpeakableAsItStands(c)) << u.kana;
    }
    for (int row = 0; row < kStationCount; ++row) {
      const Utterance& u = script.utterances[2 + row];  // after the opening and the heading
      EXPECT_EQ(u.part, BulletinPart::Stations);
      EXPECT_EQ(u.entry, row);
      EXPECT_TRUE(u.kana.starts_with(std::string(StationSpokenName(row).kana) + "では、")) << u.kana;
    }
  }
}

TEST(SpokenScript, SpeaksNumbersWordsAndDirectionsAsTheAnnouncer) {
  ObservationFileData d;
  d.stations.resize(kStationCount);
  d.stations[0] = {"", 14, 4, 2, 1016, 21};
  d.stations[1] = {"", 6, 3, 4, 1012, -7};
  d.stations[2] = {"", 0, 0, 10, 1003, 0};
  d.ships = {{30, 145, 9, 7, 9, 998}};
  d.items = {{"低気圧", 40, 150, 980}, {"寒冷前線", 40, 150, 0}, {"寒冷前線", 35, 140, 0}};
  const SpokenScript s = SpokenScriptOf(WriteBulletin(d));
  auto kana_of = [&s](BulletinPart part, int entry) {
    for (const Utterance& u : s.utterances)
      if (u.part == part && u.entry == entry) return u.kana;
    return std::string();
  };
  EXPECT_EQ(kana_of(BulletinPart::Stations, 0),
            "いしがきじまでは、ほくとうのかぜ、ふうりょくよん、てんきくもり、きあつ、せんじゅうろくへくとぱすかる、"
            "きおんにじゅういちど。");
  EXPECT_EQ(kana_of(BulletinPart::Stations, 1),
            "なはでは、なんせいのかぜ、ふうりょくさん、ゆき、じゅうにへくとぱすかる、まいなすななど。");
  EXPECT_EQ(kana_of(BulletinPart::Stations, 2),
            "みなみだいとうじまでは、ふうこうふうりょくふめい、てんきふめい、せんさんへくとぱすかる、れいど。");
  EXPECT_EQ(kana_of(BulletinPart::Stations, 3), "なぜでは、にゅうでんがありません。");
  EXPECT_EQ(kana_of(BulletinPart::Ships, 0),
            "ほくいさんじゅうど、とうけいひゃくよんじゅうごどでは、なんなんとうのかぜ、ふうりょくなな、てんききり、"
            "きあつきゅうひゃくきゅうじゅうはちへくとぱすかる。");
  EXPECT_EQ(kana_of(BulletinPart::Fishery, 1),
            "ちゅうしんからかんれいぜんせんがほくいさんじゅうごど、とうけいひゃくよんじゅうどにのびています。");
}

// The silences are in the script itself, so every player keeps them: a short
// one after each report, a long one where a part ends, none at the end.
TEST(SpokenScript, CarriesTheBroadcastsPauses) {
  const SpokenScript s = SpokenScriptOf(WriteBulletin(Sample("SPRING.DAT")));
  ASSERT_GT(s.utterances.size(), 4u);
  for (std::size_t i = 0; i + 1 < s.utterances.size(); ++i) {
    const Utterance &u = s.utterances[i], &next = s.utterances[i + 1];
    const bool between_parts = u.entry < 0 || next.part != u.part;
    EXPECT_EQ(u.pause_ms, between_parts ? kPauseBetweenPartsMs : kPauseAfterEntryMs) << i;
  }
  EXPECT_EQ(s.utterances.back().pause_ms, 0);
  EXPECT_EQ(s.utterances.back().part, BulletinPart::Closing);
}

// The broadcast has twenty minutes for the whole bulletin; at its pace the
// script fits, and it does not hurry through it in half the time.
TEST(SpokenScript, AWholeBulletinFitsTheBroadcastsTwentyMinutes) {
  for (const char* name : {"WINTER.DAT", "TYPHOON.DAT", "SPRING.DAT"}) {
    const SpokenScript s = SpokenScriptOf(WriteBulletin(Sample(name)));
    const double seconds = SpokenSeconds(s, 1);
    EXPECT_LE(seconds, 20 * 60) << name;
    EXPECT_GE(seconds, 10 * 60) << name;
    EXPECT_DOUBLE_EQ(SpokenSeconds(s, 2), seconds / 2);
  }
}

TEST(SpokenScript, CountsMorae) {
  EXPECT_EQ(Morae("きしょうつうほう"), 7);  // き しょ う つ う ほ う: the small ょ joins
  EXPECT_EQ(Morae("わっかない、"), 5);
  EXPECT_EQ(Morae("ちぇじゅ。"), 2);
  EXPECT_EQ(Morae(""), 0);
}

TEST(SpokenScript, FileHoldsOneUtteranceALine) {
  ObservationFileData d;
  d.ships = {{30, 140, 0, 3, 1, 1010}};
  EXPECT_EQ(
      ScriptFileText(SpokenScriptOf(WriteBulletin(d))),
      "part\tentry\tpause_ms\tkana\n"
      "opening\t-1\t4000\tきしょうつうほうです。\n"
      "ships\t-1\t4000\tつぎにせんぱくのほうこくです。\n"
      "ships\t0\t4000\tほくいさんじゅうど、とうけいひゃくよんじゅうどでは、きたのかぜ、ふうりょくさん、てんきはれ、"
      "きあつせんじゅうへくとぱすかる。\n"
      "closing\t-1\t0\tこれできしょうつうほうをおわります。\n");
  EXPECT_TRUE(SpokenScriptOf(WriteBulletin(ObservationFileData{})).Empty());
}

}  // namespace
}  // namespace soraz
